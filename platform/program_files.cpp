// The running program's path from /proc/self/exe and the names of the files beside it.
#include "program_files.h"

#include <stdexcept>
#include <system_error>

namespace qy::platform {

namespace fs = std::filesystem;

namespace {

// The extension is appended to the stem and never replaces one: stem "Vistrel.bin" with "ini"
// gives "Vistrel.bin.ini". A stem that should lose its dots has to be cut before it comes here.
fs::path named(const fs::path& program, std::string_view stem, std::string_view extension) {
    std::string name(stem);
    name += '.';
    name += extension;
    return program.parent_path() / name;
}

} // namespace

fs::path programPath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        throw std::runtime_error("Cannot find the program's own file: " + ec.message());
    return exe;
}

fs::path programDir() {
    return programPath().parent_path();
}

fs::path besideProgram(const fs::path& program, std::string_view extension) {
    return named(program, program.filename().native(), extension);
}

fs::path besideProgram(std::string_view extension) {
    return besideProgram(programPath(), extension);
}

fs::path besideProgramCutAtFirstDot(const fs::path& program, std::string_view extension) {
    // Kept in a local because the view cut from it below points into its characters until named()
    // has copied them.
    const std::string file = program.filename().string();
    // Without a dot, find gives npos and substr keeps the whole name; a name that begins with a
    // dot gives an empty stem.
    return named(program, std::string_view(file).substr(0, file.find('.')), extension);
}

fs::path besideProgramCutAtFirstDot(std::string_view extension) {
    return besideProgramCutAtFirstDot(programPath(), extension);
}

} // namespace qy::platform

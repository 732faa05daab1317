// The program's folder and the files beside the program that the setup windows read.
#include "display/setup/setup_files.h"

#include "platform/program_files.h"

namespace qy::setup {

std::string ProgramFolder() {
    try {
        return platform::programDir().string() + "/";
    } catch (const std::exception&) {
        return "./";
    }
}

std::string BesideProgram(std::string_view file) {
    return ProgramFolder() + std::string(file);
}

} // namespace qy::setup

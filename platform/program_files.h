// The running program's file and folder, and the names of the files that live beside it, named
// after it.
#pragma once
#include <filesystem>
#include <string_view>

namespace qy::platform {

// The running program's file, from /proc/self/exe (the same from a program and from a library
// it loaded). Throws std::runtime_error when it cannot be read.
std::filesystem::path programPath();

// The folder of the running program.
std::filesystem::path programDir();

// A file beside a program named after it: folder + program file name + "." + extension
// ("/opt/qy/Vistrel", "ini" gives "/opt/qy/Vistrel.ini"). The extension is given without its dot.
std::filesystem::path besideProgram(const std::filesystem::path& program,
                                    std::string_view extension);
std::filesystem::path besideProgram(std::string_view extension);

// The server's naming: folder + program file name up to its first "." + "." + extension
// ("/opt/q.y/QYServer.bin", "mdl" gives "/opt/q.y/QYServer.mdl"); a dot in a folder name cuts
// nothing.
std::filesystem::path besideProgramCutAtFirstDot(const std::filesystem::path& program,
                                                 std::string_view extension);
std::filesystem::path besideProgramCutAtFirstDot(std::string_view extension);

} // namespace qy::platform

// The files the setup windows read from the program's folder.
#pragma once
#include <string>
#include <string_view>

namespace qy::setup {

// The program's folder with its trailing separator ("./" when it cannot be found).
std::string ProgramFolder();
// A file in the program's folder.
std::string BesideProgram(std::string_view file);

} // namespace qy::setup

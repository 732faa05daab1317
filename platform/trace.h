#pragma once
#include <string_view>

namespace qy::platform {

// Diagnostic output: writes the line and a newline to standard error when the environment
// variable QY_TRACE is set to a non-empty value, otherwise nothing. There is no log file.
void trace(std::string_view line);

} // namespace qy::platform

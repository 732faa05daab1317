// Diagnostic output: lines on standard error when QY_TRACE is set, nothing otherwise.
#pragma once
#include <string_view>

namespace qy::platform {

// Diagnostic output: lines on standard error when the environment variable QY_TRACE is set to a
// non-empty value, otherwise nothing. There is no log file. The variable is read once, when the
// process first asks.

// Whether tracing is on. Cheap: callers test it before they format a line.
bool tracing();

// Writes the line and a newline when tracing is on.
void trace(std::string_view line);

} // namespace qy::platform

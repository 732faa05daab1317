// A line typed on the controlling terminal without echo, for passwords: the prompt goes to the
// terminal, the typed characters are not shown (the line's end is), and the terminal gets its
// settings back afterwards, also when the program is interrupted while it waits.
#pragma once
#include <optional>
#include <string>

namespace qy::platform {

// The line without its end; nothing when the program has no controlling terminal or the input
// ends before a whole line.
std::optional<std::string> ReadHiddenLine(const std::string& prompt);

} // namespace qy::platform

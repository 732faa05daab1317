// A line typed on the controlling terminal without echo, for passwords: the prompt goes to the
// terminal, the typed characters are not shown (the line's end is), and the terminal gets its
// settings back afterwards, also when the program is interrupted while it waits.
#pragma once
#include <cstddef>
#include <string>

namespace qy::platform {

// How a reading ended: a whole line, the input's end before one (Ctrl-D at the prompt, or the
// terminal gone), or no controlling terminal to read from.
enum class THiddenRead { Line, InputEnded, NoTerminal };

struct THiddenLine {
    THiddenRead read = THiddenRead::NoTerminal;
    // The line without its end. A line longer than kMaxHiddenLine keeps kMaxHiddenLine + 1
    // characters, so that it never passes for one that fits.
    std::string text;
};

inline constexpr std::size_t kMaxHiddenLine = 4096;

THiddenLine ReadHiddenLine(const std::string& prompt);

} // namespace qy::platform

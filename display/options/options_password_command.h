// Vistrel's commands for the administrator: "--set-options-password" reads the options password
// twice from the terminal without echo and keeps its hash in the settings file beside the
// program; "--clear-options-password" removes it. Each acts on that file alone and ends: no
// window is made and the single-instance lock is not taken, so a running Vistrel goes on. A
// running Vistrel reads the password from the file at every prompt and writes only the keys it
// changes, so it takes the change at once and keeps it.
#pragma once
#include "platform/terminal_entry.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace options {

enum class TPasswordCommand { Set, Clear, Both };

// The command the arguments name; nothing when they name none.
std::optional<TPasswordCommand> PasswordCommandOf(int argc, const char* const* argv);

// A line typed without echo after the prompt, or how the reading ended without one.
using THiddenEntry = std::function<qy::platform::THiddenLine(const std::string& prompt)>;

// The longest options password kept, in bytes: a longer one is refused, never cut. It lies well
// under what a terminal takes in one line, so no line the terminal cut short can pass for it.
inline constexpr std::size_t kMaxOptionsPasswordBytes = 1024;

// Carries out the command on the settings of programFile; what it did, or why not, goes to
// report. The exit code: 0 done, 1 refused or failed (nothing changed), 2 a wrong call.
int RunPasswordCommand(TPasswordCommand command, const std::filesystem::path& programFile,
                       const THiddenEntry& entry, std::ostream& report);

} // namespace options

// The per-user runtime folder that holds the message sockets, the single-instance locks and the
// serial port map.
#pragma once
#include <string>

namespace qy::platform {

// The per-user folder for sockets, locks and the serial port map:
// $QY_RUNTIME_DIR, else $XDG_RUNTIME_DIR/qy, else /tmp/qy-<uid>. Created with mode 0700 on
// first use. Throws std::runtime_error when the folder cannot be created or is not private.
std::string runtimeDir();

} // namespace qy::platform

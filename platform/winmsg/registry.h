// The message layer's entries in the runtime folder: a socket per process and a link per registered
// window class.
#pragma once
#include "platform/winmsg/export.h"
#include "platform/winmsg/handle.h"

#include <optional>
#include <string>
#include <string_view>

namespace qy::winmsg {

// The layer's entries in the runtime folder: one listening socket per process ("winmsg-<pid>")
// and one link per registered class ("class-<name>", pointing at the handle as decimal text).

QY_WINMSG_EXPORT std::string socketPath(const std::string& dir, pid_t pid);

// Class names are 1..64 characters of letters, digits, '_' and '-', so that they name a file.
QY_WINMSG_EXPORT bool isValidClassName(std::string_view name);

QY_WINMSG_EXPORT bool processIsAlive(pid_t pid);

// Makes `name` point at hwnd (atomically replacing an older link).
QY_WINMSG_EXPORT bool registerClass(const std::string& dir, std::string_view name, HWND hwnd);
// Removes the link of `name` while it still points at hwnd.
QY_WINMSG_EXPORT void unregisterClass(const std::string& dir, std::string_view name, HWND hwnd);
QY_WINMSG_EXPORT std::optional<HWND> lookupClass(const std::string& dir, std::string_view name);

// Removes the sockets and class links that processes which no longer exist left behind.
QY_WINMSG_EXPORT void removeStaleEntries(const std::string& dir);

} // namespace qy::winmsg

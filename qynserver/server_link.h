// How the client library reaches the server: one message to its main window, found by class name at
// every call.
#pragma once
#include "platform/winmsg/handle.h"

#include <cstdint>
#include <span>

namespace qy::qynserver {

// Delivers one message to the server's main window, found by its class at every call.
// Every function gives 0 at once when no server window exists.
std::int32_t sendToServer(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam);
std::int32_t sendCommand(std::uint32_t word, std::uint32_t value);
std::int32_t sendCopyData(std::uint32_t word, std::span<const std::uint8_t> bytes,
                          winmsg::HWND from = 0);
// A text and its terminating zero, the text cut to 254 characters (a record of at most 255
// bytes, since the server reads the count as one byte).
std::int32_t sendText(std::uint32_t word, const char* text, winmsg::HWND from = 0);

} // namespace qy::qynserver

// How the client library reaches the server: one message to its main window, found by class name at
// every call, with a wait for the answer that never stalls the caller for longer than a frame.
#pragma once
#include "platform/winmsg/handle.h"
#include "qynserver/QYNServer.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace qy::qynserver {

// How long one call waits for the server, lookup and message together: one frame, so that a
// server that has stopped never holds the caller's (user-interface) thread for longer. A message
// that the server does not answer in time is not lost: it is handled when the server gets to it,
// and what is sent while the server still owes that answer waits and follows it in order. A
// server that has owed an answer for longer than the message layer's bounded wait is taken as
// not answering: calls then give no answer at once, until it answers again.
inline constexpr std::chrono::milliseconds kServerAnswerWait{40};

// The server's answer to one message, or nothing when no server window exists or the server gave
// no answer within kServerAnswerWait.
std::optional<std::int32_t> sendToServer(std::uint32_t msg, std::uint32_t wParam,
                                         std::uint32_t lParam);
std::optional<std::int32_t> sendCommand(std::uint32_t word, std::uint32_t value);
std::optional<std::int32_t> sendCopyData(std::uint32_t word, std::span<const std::uint8_t> bytes,
                                         winmsg::HWND from = 0);
// A text and its terminating zero, the text cut to 254 characters (a record of at most 255
// bytes, since the server reads the count as one byte).
std::optional<std::int32_t> sendText(std::uint32_t word, const char* text, winmsg::HWND from = 0);

// For the display program's client link. The server's window, found without waiting on the server
// for longer than kServerAnswerWait (0 when there is none).
QYNSERVER_API winmsg::HWND serverWindow();
// QYServer_ConnectClient that tells a refusal from silence: the server's answer (0: it has no
// free place for the window), or nothing when no server answered.
QYNSERVER_API std::optional<std::uint8_t> connectClient(winmsg::HWND window, std::uint8_t o1,
                                                        std::uint8_t o2, std::uint8_t o3,
                                                        std::uint8_t o4);

} // namespace qy::qynserver

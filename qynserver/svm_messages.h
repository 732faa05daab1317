// The window messages between the server's main window and its clients, shared by the server,
// the clients and the client library.
#pragma once
#include "platform/winmsg/message.h"

#include <cstdint>

namespace qy {

inline constexpr std::uint32_t WM_USER = 0x400;
inline constexpr std::uint32_t SVM_DISCONNECT = WM_USER + 16;   // client -> server
inline constexpr std::uint32_t SVM_CONNECT = WM_USER + 17;      // client -> server
inline constexpr std::uint32_t SVM_COMMAND = WM_USER + 18;      // client -> server
inline constexpr std::uint32_t SVM_FRAMEEDGE = WM_USER + 32;    // server -> client, sent
inline constexpr std::uint32_t SVM_TRANSFERDONE = WM_USER + 33; // server -> requester, posted
inline constexpr std::uint32_t SVM_BROADCAST = WM_USER + 34;    // server -> every client, sent
using winmsg::WM_COPYDATA;                                      // client -> server, 0x4A
static_assert(WM_COPYDATA == 0x4A && SVM_FRAMEEDGE == 0x420 && SVM_BROADCAST == 0x422);

// The class that the server's main window registers and by which the client library finds it.
inline constexpr const char* kServerWindowClass = "TQYServerF";

} // namespace qy

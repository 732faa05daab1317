#pragma once
// The test client program (hub_client) and what the hub tests send it.
//
// hub_client <mode> <format> <answer>: creates a window, connects it to the server with the
// options (mode, format, 4, 0), names it "client <pid>", and writes one line for each event:
//   "C <window> <connect result>"   once the server has answered the connect (a connect that
//                                   the server answers after the library's wait is made again),
//   "F <wParam> <lParam>"           for each SVM_FRAMEEDGE (answered with <answer>; with
//                                   the answer Hang it answers 1 only after 5 seconds),
//   "B <wParam> <lParam>"           for each SVM_BROADCAST,
// numbers in hexadecimal. It ends when its parent ends.
#include <cstdint>

namespace hubclient {
inline constexpr int Hang = -1;
// Sent to the client's window: QYServer_McnCommand(wParam, lParam), then the result is the
// machine's tally as this process reads it from the shared model once the server has answered.
inline constexpr std::uint32_t PlayAndReadTally = 0x500;
} // namespace hubclient

#pragma once
#include <cstdint>

// Messages that the test peer program (winmsg_peer) understands.
namespace peer {
inline constexpr std::uint32_t Echo = 0x500;       // result wParam + lParam
inline constexpr std::uint32_t Forward = 0x501;    // send lParam (wParam = this peer) to window
                                                   // wParam; result that + 1000
inline constexpr std::uint32_t Sleep = 0x502;      // hang wParam ms, then result lParam
inline constexpr std::uint32_t Exit = 0x503;       // end the process without answering
inline constexpr std::uint32_t Log = 0x504;        // (posted) append wParam to the log
inline constexpr std::uint32_t LogState = 0x505;   // log length when 1, 2, 3... else -1
inline constexpr std::uint32_t PostTo = 0x506;     // post Log 1..lParam to window wParam
inline constexpr std::uint32_t PostCheck = 0x507;  // send PleasePost to window wParam; result
                                                   // its result, or -1 when a posted message
                                                   // was delivered during that send
inline constexpr std::uint32_t PleasePost = 0x508; // (to the test) post Log to window wParam
inline constexpr std::uint32_t SendLater = 0x509;  // in 50 ms send lParam (wParam = this peer)
                                                   // to window wParam
inline constexpr std::uint32_t AskUntil = 0x50A;   // send lParam (wParam = this peer) to window
                                                   // wParam every 10 ms until it answers other
                                                   // than 0, for at most 1.5 s; result that
                                                   // answer, or 0
} // namespace peer

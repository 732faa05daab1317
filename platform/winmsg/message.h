// A window message as a handler sees it (with its copy-data and the sending process), and the
// handler type.
#pragma once
#include "platform/winmsg/handle.h"

#include <cstdint>
#include <functional>
#include <span>
#include <sys/types.h>

namespace qy::winmsg {

// The message number under which copy-data arrives (wParam = the sending window).
inline constexpr std::uint32_t WM_COPYDATA = 0x4A;

// The copy-data record of a WM_COPYDATA message: a 32-bit tag and at most 256 bytes.
struct CopyData {
    std::uint32_t dwData = 0;
    std::span<const std::uint8_t> bytes;
};

// One message as a window's handler sees it. copyData is set for WM_COPYDATA only; the bytes
// live until the handler returns. sender is the process that sent or posted the message, as the
// kernel vouches for it (this process for its own messages): a window that must accept messages
// only from one peer compares it with handleProcess() of that peer's window.
struct Message {
    HWND hwnd = 0;
    std::uint32_t msg = 0;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
    const CopyData* copyData = nullptr;
    pid_t sender = 0;
};

// A window's message handler; its result is what a synchronous sender receives.
using Handler = std::function<std::int32_t(const Message&)>;

} // namespace qy::winmsg

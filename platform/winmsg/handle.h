// Window handles of the message layer: the owning process id and a window number in one 32-bit
// value.
#pragma once
#include <cstdint>
#include <sys/types.h>

namespace qy::winmsg {

// A window handle: the owning process id shifted left by 8, or-ed with the window's number in
// that process (1..255). Never 0 for a live window; unique on the machine while the window lives.
using HWND = std::uint32_t;

inline constexpr unsigned kMaxWindowsPerProcess = 255;
inline constexpr pid_t kMaxHandlePid = 0xFFFFFF;

constexpr HWND makeHandle(pid_t pid, unsigned number) {
    return (static_cast<HWND>(pid) << 8) | (number & 0xFFu);
}
constexpr pid_t handleProcess(HWND hwnd) {
    return static_cast<pid_t>(hwnd >> 8);
}
constexpr unsigned handleNumber(HWND hwnd) {
    return hwnd & 0xFFu;
}

// A handle that can name a window at all: a positive process id and a window number 1..255.
constexpr bool isWellFormedHandle(HWND hwnd) {
    return handleProcess(hwnd) > 0 && handleNumber(hwnd) != 0;
}

} // namespace qy::winmsg

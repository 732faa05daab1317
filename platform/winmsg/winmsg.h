// The window-message layer: windows with handles that travel in messages, synchronous sends,
// copy-data and posted messages between the processes of one user. See endpoint.h.
#pragma once
#include "platform/winmsg/endpoint.h"

namespace qy::winmsg {

inline HWND createWindow(Handler handler, std::string_view className = {}) {
    return Endpoint::process().createWindow(std::move(handler), className);
}
inline void destroyWindow(HWND hwnd) {
    Endpoint::process().destroyWindow(hwnd);
}
inline HWND findWindow(std::string_view className) {
    return Endpoint::process().findWindow(className);
}
inline std::int32_t sendMessage(HWND hwnd, std::uint32_t msg, std::uint32_t wParam,
                                std::uint32_t lParam) {
    return Endpoint::process().sendMessage(hwnd, msg, wParam, lParam);
}
inline std::int32_t sendCopyData(HWND hwnd, HWND from, std::uint32_t dwData,
                                 std::span<const std::uint8_t> bytes) {
    return Endpoint::process().sendCopyData(hwnd, from, dwData, bytes);
}
inline bool postMessage(HWND hwnd, std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) {
    return Endpoint::process().postMessage(hwnd, msg, wParam, lParam);
}
inline void processEvents(int timeoutMs = 0) {
    Endpoint::process().processEvents(timeoutMs);
}

} // namespace qy::winmsg

// One connected client of the hub: its window, its name and its four connect options.
#pragma once

#include "platform/winmsg/handle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace qy::server {

// ClientSlot::mode: push only when due; any other mode gets a push after every status frame.
inline constexpr std::uint8_t kPushWhenDue = 1;
// ClientSlot::format: the two words of SVM_FRAMEEDGE.
inline constexpr std::uint8_t kUpdateFormatA = 0;
inline constexpr std::uint8_t kUpdateFormatB = 1;

struct ClientSlot {
    static constexpr std::size_t NameSize = 128; // 127 characters and the terminating zero

    std::array<char, NameSize> name{}; // all zero when free
    winmsg::HWND window = 0;           // 0 when free
    std::uint8_t mode = 0;
    std::uint8_t format = 0;
    std::uint8_t macroKeys = 0; // kept and shown only
    std::uint8_t spare = 0;     // kept and shown only

    bool isFree() const { return window == 0; }
    std::string_view nameText() const { return name.data(); }
    // Stores the name cut to 127 characters, zero-filled behind it.
    void setName(std::string_view text);
};

inline void ClientSlot::setName(std::string_view text) {
    name.fill('\0');
    text = text.substr(0, std::min(text.size(), NameSize - 1));
    text.copy(name.data(), text.size());
}

} // namespace qy::server

// Builds the master timecode and output event messages (system exclusive, every data byte below
// 0x80).
#include "display/midi/midi_messages.h"

#include <algorithm>

namespace {

// The low four bits of character `position` (1-based) of the text; 0 past its end.
std::uint8_t digitAt(std::string_view text, std::size_t position) {
    return position <= text.size() ? static_cast<std::uint8_t>(text[position - 1] & 0x0F) : 0;
}

} // namespace

std::array<std::uint8_t, 16> HuiTimecodeMessage(std::string_view tc) {
    return {0xF0,
            0x00,
            0x00,
            0x66,
            0x05,
            0x00,
            0x11,
            digitAt(tc, 11),
            digitAt(tc, 10),
            static_cast<std::uint8_t>(digitAt(tc, 8) | 0x10),
            digitAt(tc, 7),
            static_cast<std::uint8_t>(digitAt(tc, 5) | 0x10),
            digitAt(tc, 4),
            static_cast<std::uint8_t>(digitAt(tc, 2) | 0x10),
            digitAt(tc, 1),
            0xF7};
}

std::array<std::uint8_t, 10> GpoEventMessage(std::uint8_t definition, std::int32_t offset,
                                             std::int32_t duration, std::int32_t mask) {
    const std::int32_t o = std::clamp(offset, 0, 16383);
    const std::int32_t d = std::clamp(duration, 0, 127);
    return {0xF0,
            0x7E,
            0x7F,
            0x06,
            static_cast<std::uint8_t>(definition & 0x7F),
            static_cast<std::uint8_t>(o / 128),
            static_cast<std::uint8_t>(o & 0x7F),
            static_cast<std::uint8_t>(d),
            static_cast<std::uint8_t>(mask & 0x7F),
            0xF7};
}

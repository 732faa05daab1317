#pragma once
// Bit tests on one byte, shared by the display program's panels: a bit number above 7 tests
// false and changes nothing.
#include <cstdint>

namespace qy {

constexpr bool BitIsSet(std::uint8_t value, int bit) {
    return bit >= 0 && bit <= 7 && (value >> bit) & 1;
}

constexpr void SetBit(std::uint8_t& value, int bit, bool on) {
    if (bit < 0 || bit > 7)
        return;
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    value = on ? static_cast<std::uint8_t>(value | mask) : static_cast<std::uint8_t>(value & ~mask);
}

} // namespace qy

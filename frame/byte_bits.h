// Bits of a byte, shared by the display program's panels: bit 0 to 7; a bit number outside that
// tests false and changes nothing.
#pragma once
#include <cstdint>

namespace qy {

constexpr bool BitIsSet(std::uint8_t value, int bit) {
    return bit >= 0 && bit <= 7 && ((value >> bit) & 1U) != 0;
}

constexpr void SetBit(std::uint8_t& value, int bit, bool on) {
    if (bit < 0 || bit > 7)
        return;
    const auto mask = static_cast<std::uint8_t>(1U << bit);
    value = on ? static_cast<std::uint8_t>(value | mask) : static_cast<std::uint8_t>(value & ~mask);
}

// The system's button-face colour as a stored colour value.
inline constexpr std::uint32_t clBtnFace = 0x8000000F;

} // namespace qy

#pragma once
// Bits of a byte: bit 0 to 7; a bit number above 7 tests false and changes nothing.
#include <cstdint>

namespace qy {

constexpr bool BitIsSet(std::uint8_t value, unsigned bit) {
    return bit <= 7 && ((value >> bit) & 1U) != 0;
}

constexpr std::uint8_t SetBit(std::uint8_t value, unsigned bit, bool on) {
    if (bit > 7)
        return value;
    const auto mask = static_cast<std::uint8_t>(1U << bit);
    return on ? static_cast<std::uint8_t>(value | mask) : static_cast<std::uint8_t>(value & ~mask);
}

// The system's button-face colour as a stored colour value.
inline constexpr std::uint32_t clBtnFace = 0x8000000F;

} // namespace qy

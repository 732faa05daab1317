// Colours as stored (0x00BBGGRR, or a system colour by number), the named colours, and the one
// conversion to and from Qt colours.
#pragma once
#include <QColor>
#include <cstdint>

namespace qy {

// Colours are stored as 32-bit values with red in the low byte, then green, then blue
// (0x00BBGGRR). A value whose top byte is 0x80 names a system colour by its low byte.
// Every window converts through these two functions and nowhere else.
using TColor = std::uint32_t;

constexpr TColor RGBColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// Named colours as the stored values give them.
inline constexpr TColor clBlack = RGBColour(0, 0, 0);
inline constexpr TColor clSilver = RGBColour(192, 192, 192);
inline constexpr TColor clGray = RGBColour(128, 128, 128);
inline constexpr TColor clNavy = RGBColour(0, 0, 128);
inline constexpr TColor clWhite = RGBColour(255, 255, 255);
inline constexpr TColor clBlue = RGBColour(0, 0, 255);
inline constexpr TColor clRed = RGBColour(255, 0, 0);
inline constexpr TColor clLime = RGBColour(0, 255, 0);
inline constexpr TColor clTeal = RGBColour(0, 128, 128);
inline constexpr TColor clGreen = RGBColour(0, 128, 0);
inline constexpr TColor clMaroon = RGBColour(128, 0, 0);
inline constexpr TColor clAqua = RGBColour(0, 255, 255);

// The colour a stored value names; system colours resolve through the application palette,
// an unknown system colour or a top byte other than 0 and 0x80 gives black.
QColor QYColour(TColor value);

// The stored value of an opaque colour (alpha is dropped).
TColor QYColourValue(const QColor& colour);

} // namespace qy

// Timecode labels as 4 packed-BCD bytes (frames, seconds, minutes, hours), the 9-pin form.
#pragma once
#include "tc_hmsf.h"

#include <optional>
#include <span>

namespace qy::tcode {

constexpr std::size_t bcdLength = 4; // frames, seconds, minutes, hours

// Packs a label as 4 packed-BCD bytes: frames, seconds, minutes, hours.
void packBcd(const Hmsf& label, std::span<uint8_t, bcdLength> out);

// The label of 4 packed-BCD bytes; nothing when a nibble is above 9.
std::optional<Hmsf> unpackBcd(std::span<const uint8_t, bcdLength> in);
// The same, and nothing either when the label names no time of day under the standard
// (labelExists): what a command that carries a time must hold.
std::optional<Hmsf> unpackBcd(std::span<const uint8_t, bcdLength> in, const StandardInfo& std);

} // namespace qy::tcode

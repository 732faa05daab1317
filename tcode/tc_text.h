// Timecode labels as the text "hh:mm:ss:ff", and the check of a timecode text under a standard.
#pragma once
#include "tc_hmsf.h"

#include <optional>
#include <span>

namespace qy::tcode {

constexpr std::size_t textLength = 11; // "hh:mm:ss:ff"

// Writes "hh:mm:ss:ff" (two digits per field, colons).
void formatText(const Hmsf& label, std::span<char, textLength> out);

// Reads the digit pairs at characters 1-2, 4-5, 7-8 and 10-11 of a text. Characters after the
// 11th are ignored, the separators may be any non-digit. Nothing when the text is shorter than
// 11 characters or a digit position holds anything but a digit.
std::optional<Hmsf> parseText(std::span<const char> text);

// ":" or a drop-frame notation (";" or "."), the separators a timecode text may be written with.
constexpr bool isSeparator(char c) {
    return c == ':' || c == ';' || c == '.';
}

// The label of a timecode text of the standard: exactly 11 characters, digit pairs split by
// separators, naming a time of day under the standard (labelExists). Nothing for any other text.
std::optional<Hmsf> parseText(std::span<const char> text, const StandardInfo& std);

} // namespace qy::tcode

#pragma once
// Whether a text is a complete timecode "hh:mm:ss:ff" of a standard: digits where digits go,
// colons between, hours below 24, minutes and seconds below 60, frames below the frame rate.
#include <cstdint>
#include <string_view>

bool IsValidTimecode(std::string_view text, std::uint8_t standard);

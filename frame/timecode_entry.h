// A timecode typed by the operator: "hh:mm:ss:ff" with hours below 24, minutes and seconds
// below 60 and frames below the standard's rate. Blanks of a masked field read as digits '0'.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace qy {

// The frame count of a valid entry under the standard, or nothing when the text is not one.
std::optional<std::uint32_t> ParseTimecodeEntry(std::string_view text, std::uint8_t standard);

} // namespace qy

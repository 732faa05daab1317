// Text forms of the settings values: how integers, Booleans, 64-bit numbers, colours and byte
// arrays are written into the settings file and read back. One place for every encoding.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qy::settings {

// A whole text read as a number: optional sign and decimal digits, or "$" (also "0x") and
// hexadecimal digits. Hexadecimal gives the bit pattern, so "$FFFFFFFFFFFFFFFF" is -1.
// Anything else (blanks inside, trailing text, out of range) is no number.
std::optional<std::int64_t> parseInt64(std::string_view text);
// The same within 32 bits: decimal in the signed range, hexadecimal up to 8 significant digits.
std::optional<std::int32_t> parseInt32(std::string_view text);

std::string formatInteger(std::int32_t value);
// "$" and upper-case hexadecimal, at least 10 digits (more only when needed).
std::string formatInt64(std::int64_t value);
// "$" and the 32-bit pattern in upper-case hexadecimal, 10 digits.
std::string formatColour(std::int32_t colour);
// Two upper-case hexadecimal digits and a comma per byte: 10,255,0 gives "0A,FF,00,".
std::string formatBytes(std::span<const std::uint8_t> bytes);
// Fills bytes in place from a formatBytes text: one byte per group of three characters (the
// third is not looked at), at most bytes.size(); a pair that is no hexadecimal number gives 0;
// bytes beyond the parsed groups keep their values. Returns how many bytes were filled.
std::size_t parseBytesInto(std::string_view text, std::span<std::uint8_t> bytes);

} // namespace qy::settings

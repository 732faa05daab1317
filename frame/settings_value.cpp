// The text forms of settings values: decimal and "$" hexadecimal numbers, colours and byte lists,
// written and read back.
#include "frame/settings_value.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace qy::settings {
namespace {

// Leading zeros do not count toward maxDigits: "$00000000FF" is 255 in 32 bits.
std::optional<std::uint64_t> parseHex(std::string_view digits, std::size_t maxDigits) {
    // A bare "$" or "0x" leaves nothing here and is no number.
    if (digits.empty())
        return std::nullopt;
    const std::size_t significant = digits.find_first_not_of('0');
    // All zeros give zero at any length. This must return before the prefix is cut, because npos
    // is no valid count for remove_prefix.
    if (significant == std::string_view::npos)
        return 0;
    digits.remove_prefix(significant);
    if (digits.size() > maxDigits)
        return std::nullopt;
    std::uint64_t v = 0;
    // The value is unsigned, so from_chars takes no minus sign and "$-1" fails. It also stops
    // quietly at the first character that is no digit, so the end check is what refuses "$12G".
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (ec != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return v;
}

// Returns the digits after the prefix, or nullopt to send the caller to the decimal reading. A
// sign before the prefix, as in "-$10", is therefore refused there.
std::optional<std::string_view> hexDigits(std::string_view text) {
    if (text.starts_with('$'))
        return text.substr(1);
    if (text.starts_with("0x") || text.starts_with("0X"))
        return text.substr(2);
    return std::nullopt;
}

std::optional<std::int64_t> parseDecimal(std::string_view text) {
    // from_chars accepts no plus sign, so it is removed here. The minus test after it keeps "+-5"
    // from being read as -5.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::optional<std::int64_t> parseInt64(std::string_view text) {
    if (auto digits = hexDigits(text)) {
        auto v = parseHex(*digits, 16);
        if (!v)
            return std::nullopt;
        return static_cast<std::int64_t>(*v);
    }
    return parseDecimal(text);
}

std::optional<std::int32_t> parseInt32(std::string_view text) {
    if (auto digits = hexDigits(text)) {
        auto v = parseHex(*digits, 8);
        if (!v)
            return std::nullopt;
        // Eight digits at most fit 32 bits, so the narrowing loses nothing and "$FFFFFFFF" becomes
        // -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*v));
    }
    // Read in 64 bits and then checked, so decimal "4294967295" is refused although "$FFFFFFFF" is
    // accepted.
    auto v = parseDecimal(text);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
        *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::string formatInteger(std::int32_t value) {
    return std::to_string(value);
}

std::string formatInt64(std::int64_t value) {
    // Room for "$", up to 16 digits and the closing zero.
    char buf[24];
    std::snprintf(buf, sizeof buf, "$%010llX",
                  static_cast<unsigned long long>(static_cast<std::uint64_t>(value)));
    return buf;
}

std::string formatColour(std::int32_t colour) {
    // Going through the unsigned type stops sign extension: -1 gives "$00FFFFFFFF", not sixteen F
    // digits.
    return formatInt64(static_cast<std::uint32_t>(colour));
}

std::string formatBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0x0F];
        out += ',';
    }
    return out;
}

std::size_t parseBytesInto(std::string_view text, std::span<std::uint8_t> bytes) {
    // Only whole groups of three count, which keeps both digit reads inside the text. "0A,FF" has
    // five characters and fills one byte; "0A,FF," fills two.
    const std::size_t n = std::min(text.size() / 3, bytes.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int hi = hexValue(text[3 * i]);
        const int lo = hexValue(text[3 * i + 1]);
        bytes[i] = (hi < 0 || lo < 0) ? 0 : static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return n;
}

} // namespace qy::settings

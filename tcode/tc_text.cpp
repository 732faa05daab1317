// Writes and reads timecode text "hh:mm:ss:ff", and checks a text under a standard.
#include "tc_text.h"

#include <array>

namespace qy::tcode {

namespace {

constexpr std::array<std::size_t, 4> fieldAt{0, 3, 6, 9};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void formatText(const Hmsf& label, std::span<char, textLength> out) {
    const std::array<uint32_t, 4> values{label.hours, label.minutes, label.seconds, label.frames};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const uint32_t v = values[i] % 100;
        out[fieldAt[i]] = static_cast<char>('0' + v / 10);
        out[fieldAt[i] + 1] = static_cast<char>('0' + v % 10);
        if (fieldAt[i] + 2 < textLength)
            out[fieldAt[i] + 2] = ':';
    }
}

std::optional<Hmsf> parseText(std::span<const char> text) {
    if (text.size() < textLength)
        return std::nullopt;
    std::array<uint32_t, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const char hi = text[fieldAt[i]];
        const char lo = text[fieldAt[i] + 1];
        if (!isDigit(hi) || !isDigit(lo))
            return std::nullopt;
        values[i] = static_cast<uint32_t>((hi - '0') * 10 + (lo - '0'));
        if (fieldAt[i] + 2 < textLength && isDigit(text[fieldAt[i] + 2]))
            return std::nullopt;
    }
    return Hmsf{values[0], values[1], values[2], values[3]};
}

std::optional<Hmsf> parseText(std::span<const char> text, const StandardInfo& std) {
    if (text.size() != textLength)
        return std::nullopt;
    for (std::size_t i = 1; i < fieldAt.size(); ++i)
        if (!isSeparator(text[fieldAt[i] - 1]))
            return std::nullopt;
    const auto label = parseText(text);
    if (!label || !labelExists(*label, std))
        return std::nullopt;
    return label;
}

} // namespace qy::tcode

// Packs and unpacks timecode labels as packed BCD.
#include "tc_bcd.h"

#include <array>

namespace qy::tcode {

namespace {

uint8_t toBcd(uint32_t value) {
    return static_cast<uint8_t>((value / 10 % 10) << 4 | value % 10);
}

} // namespace

void packBcd(const Hmsf& label, std::span<uint8_t, bcdLength> out) {
    out[0] = toBcd(label.frames);
    out[1] = toBcd(label.seconds);
    out[2] = toBcd(label.minutes);
    out[3] = toBcd(label.hours);
}

std::optional<Hmsf> unpackBcd(std::span<const uint8_t, bcdLength> in) {
    std::array<uint32_t, bcdLength> values{};
    for (std::size_t i = 0; i < bcdLength; ++i) {
        const uint32_t hi = in[i] >> 4;
        const uint32_t lo = in[i] & 0x0Fu;
        if (hi > 9 || lo > 9)
            return std::nullopt;
        values[i] = hi * 10 + lo;
    }
    return Hmsf{values[3], values[2], values[1], values[0]};
}

std::optional<Hmsf> unpackBcd(std::span<const uint8_t, bcdLength> in, const StandardInfo& std) {
    const auto label = unpackBcd(in);
    if (!label || !labelExists(*label, std))
        return std::nullopt;
    return label;
}

} // namespace qy::tcode

// Runs of line noise for the simulated unit's line: pseudo-random bytes that a receiver must
// drop while it resynchronises on lengths and checksums. A run is drawn again where it would hide
// or hold back the frame behind it, so a test can count on every frame arriving.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace qy::unitsim {

class LineNoise {
public:
    static constexpr std::size_t RunLength = 28;

    explicit LineNoise(std::uint32_t seed = 1) : random_(seed) {}

    // A run of RunLength bytes to write right before the frame (its wire bytes, checksum last).
    std::vector<std::uint8_t> before(std::span<const std::uint8_t> frame);

private:
    std::minstd_rand random_;
};

} // namespace qy::unitsim

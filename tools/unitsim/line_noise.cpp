// Line noise that a receiver can tell from frames: drawn until the frame behind it is the first
// and only thing a fresh receive ring finds in the noise and the frame together.
#include "tools/unitsim/line_noise.h"

#include "model/link_frame.h"

#include <algorithm>

namespace qy::unitsim {

namespace {

bool frameComesThrough(std::span<const std::uint8_t> noise, std::span<const std::uint8_t> frame) {
    BasicLinkFrameRing<64> ring;
    static_assert(LineNoise::RunLength + LinkFrame::MaxLength <= decltype(ring)::Capacity);
    if (!ring.store(noise) || !ring.store(frame))
        return false;
    LinkFrame found;
    return ring.extract(found) && ring.pending() == 0 && std::ranges::equal(found.wire(), frame);
}

} // namespace

std::vector<std::uint8_t> LineNoise::before(std::span<const std::uint8_t> frame) {
    std::vector<std::uint8_t> noise(RunLength);
    std::uniform_int_distribution<unsigned> byte(0, 255);
    do {
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(byte(random_));
    } while (!frameComesThrough(noise, frame));
    return noise;
}

} // namespace qy::unitsim

// Frame counts to timecode labels and back, drop-frame included, and moving a label by seconds.
#include "tc_hmsf.h"

namespace qy::tcode {

namespace {

constexpr uint32_t dfFramesPer10Min = 17982; // 10 * 60 * 30 - 9 * 2
constexpr uint32_t dfFramesPerMin = 1798;    // a minute that drops two labels
constexpr int64_t secondsPerDay = 24 * 60 * 60;
constexpr uint32_t nominalPerDay = secondsPerDay * 30;

int64_t floorMod(int64_t value, int64_t modulus) {
    const int64_t r = value % modulus;
    return r < 0 ? r + modulus : r;
}

Hmsf splitNominal(uint64_t nominal, uint32_t fps) {
    Hmsf l;
    l.frames = static_cast<uint32_t>(nominal % fps);
    const uint64_t secs = nominal / fps;
    l.seconds = static_cast<uint32_t>(secs % 60);
    l.minutes = static_cast<uint32_t>(secs / 60 % 60);
    l.hours = static_cast<uint32_t>(secs / 3600);
    return l;
}

uint64_t nominalOf(const Hmsf& l, uint32_t fps) {
    return ((uint64_t{l.hours} * 60 + l.minutes) * 60 + l.seconds) * fps + l.frames;
}

} // namespace

uint32_t wrapToDay(int64_t frames, const StandardInfo& std) {
    return static_cast<uint32_t>(floorMod(frames, std.framesPerDay));
}

uint32_t normalise(uint32_t frames, const StandardInfo& std) {
    return wrapToDay(static_cast<int32_t>(frames), std);
}

Hmsf toHmsf(uint32_t frames, const StandardInfo& std) {
    uint64_t nominal = normalise(frames, std);
    if (std.dropFrame) {
        // Put back the labels skipped before this frame: 18 per full ten minutes, 2 per
        // started minute after the first of the current ten.
        const uint64_t tens = nominal / dfFramesPer10Min;
        const uint64_t rest = nominal % dfFramesPer10Min;
        nominal += 18 * tens + (rest >= 2 ? 2 * ((rest - 2) / dfFramesPerMin) : 0);
    }
    return splitNominal(nominal, std.fps);
}

uint32_t fromHmsf(const Hmsf& label, const StandardInfo& std) {
    const uint64_t nominal = nominalOf(label, std.fps);
    if (!std.dropFrame)
        return wrapToDay(static_cast<int64_t>(nominal % std.framesPerDay), std);
    Hmsf l = splitNominal(nominal % nominalPerDay, std.fps);
    if (isSkippedLabel(l, std))
        l.frames = 2;
    const uint64_t totalMinutes = uint64_t{l.hours} * 60 + l.minutes;
    const uint64_t dropped = 2 * (totalMinutes - totalMinutes / 10);
    return static_cast<uint32_t>(nominalOf(l, std.fps) - dropped);
}

uint32_t moveBySeconds(uint32_t frames, int64_t deltaSeconds, const StandardInfo& std) {
    Hmsf label = toHmsf(frames, std);
    const int64_t secs =
        floorMod((int64_t{label.hours} * 60 + label.minutes) * 60 + label.seconds + deltaSeconds,
                 secondsPerDay);
    label.hours = static_cast<uint32_t>(secs / 3600);
    label.minutes = static_cast<uint32_t>(secs / 60 % 60);
    label.seconds = static_cast<uint32_t>(secs % 60);
    return fromHmsf(label, std);
}

} // namespace qy::tcode

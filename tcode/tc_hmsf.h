// Timecode labels (hours, minutes, seconds, frames) and their frame counts, wrapped into one day.
#pragma once
#include "tc_standard.h"

#include <cstdint>

namespace qy::tcode {

// A timecode label: hours, minutes, seconds and frames.
struct Hmsf {
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
    uint32_t frames = 0;
};

// Whether the standard skips the label: drop-frame has no frames 00 and 01 at second 00 of a
// minute not divisible by 10.
constexpr bool isSkippedLabel(const Hmsf& label, const StandardInfo& std) {
    return std.dropFrame && label.seconds == 0 && label.frames < 2 && label.minutes % 10 != 0;
}

// Whether the label names a time of day under the standard: every field below its range (frames
// below the rate, seconds and minutes below 60, hours below 24) and no skipped label.
constexpr bool labelExists(const Hmsf& label, const StandardInfo& std) {
    return label.frames < std.fps && label.seconds < 60 && label.minutes < 60 && label.hours < 24 &&
           !isSkippedLabel(label, std);
}

// Any signed frame count wrapped into one day: 0 .. framesPerDay - 1.
uint32_t wrapToDay(int64_t frames, const StandardInfo& std);

// A frame count as the library takes it: a value of 2^31 or more is the negative number it
// would be as a signed 32-bit value (a difference from subfrms), then wrapped into one day.
uint32_t normalise(uint32_t frames, const StandardInfo& std);

// The label of a frame count (wrapped into the day first).
Hmsf toHmsf(uint32_t frames, const StandardInfo& std);

// The frame count of a label. Fields past their range carry into the next field (frames 29 at
// 25 fps is one second and 4 frames), hours wrap at 24. A drop-frame label that does not exist
// (frames 00 or 01 at the start of a minute not divisible by 10) counts as frame 02 of that
// second, the next label that does.
uint32_t fromHmsf(const Hmsf& label, const StandardInfo& std);

// The frame count whose label is that of frames moved by deltaSeconds (hours, minutes and
// seconds change, the frames digits stay), wrapped at 24 hours.
uint32_t moveBySeconds(uint32_t frames, int64_t deltaSeconds, const StandardInfo& std);

} // namespace qy::tcode

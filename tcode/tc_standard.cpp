// The table of the four timecode standards, their letters and their names.
#include "tc_standard.h"

#include <array>

namespace qy::tcode {

namespace {

constexpr uint32_t secondsPerDay = 24 * 60 * 60;
// Drop-frame: 2 labels dropped in 9 of every 10 minutes, 24 * 6 * 9 * 2 labels a day.
constexpr uint32_t droppedPerDay = 24 * 6 * 9 * 2;

constexpr std::array<StandardInfo, 4> standards{{
    {25, false, 25 * secondsPerDay},
    {30, false, 30 * secondsPerDay},
    {24, false, 24 * secondsPerDay},
    {30, true, 30 * secondsPerDay - droppedPerDay},
}};
static_assert(standards[3].framesPerDay == 2589408);

// E = 25 fps (EBU), N = 30 non-drop, F = 24 fps (film), D = 30 drop-frame.
constexpr std::array<char, 4> letters{'E', 'N', 'F', 'D'};
constexpr std::array<const char*, 4> names{"25 fps", "30 fps", "24 fps", "30 drop-frame"};

} // namespace

const StandardInfo& standardInfo(uint8_t standard) {
    return standard < standards.size() ? standards[standard] : standards[0];
}

char standardLetter(uint8_t standard) {
    return standard < letters.size() ? letters[standard] : '?';
}

const char* standardName(uint8_t standard) {
    return standard < names.size() ? names[standard] : names[0];
}

} // namespace qy::tcode

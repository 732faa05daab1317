// The four timecode standards: frames per second, drop-frame and frames a day, and the letter and
// name of each.
#pragma once
#include <cstdint>

namespace qy::tcode {

// What the conversions need to know of one timecode standard.
struct StandardInfo {
    uint32_t fps;          // frames per second of the labels (30 for drop-frame)
    bool dropFrame;        // labels 00 and 01 skipped at most minute starts
    uint32_t framesPerDay; // real frames in 24 hours
};

// The standard's facts; an unknown standard number is treated as standard 0 (25 fps).
const StandardInfo& standardInfo(uint8_t standard);

// One character naming the standard; '?' for an unknown standard number.
char standardLetter(uint8_t standard);

// The standard as the operator reads it: "25 fps", "30 fps", "24 fps", "30 drop-frame"; an unknown
// standard number is named as standard 0, as it converts.
const char* standardName(uint8_t standard);

} // namespace qy::tcode

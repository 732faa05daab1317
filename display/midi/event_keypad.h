// What the output event window needs of the timecode keypad: a modal entry of one timecode.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

class TEventKeypad {
public:
    virtual ~TEventKeypad() = default;
    // Shows the keypad modally with the caption, the timecode "hh:mm:ss:ff", the caret at
    // entryPos and the standard for its frame arithmetic; the accepted timecode, or nothing
    // when the entry was aborted.
    virtual std::optional<std::string> EditTimecode(const std::string& caption,
                                                    const std::string& timecode, int entryPos,
                                                    std::uint8_t standard) = 0;
};

// The timecode keypad as the cue list uses it: modal, nothing sent, the entry at the minutes.
#pragma once
#include "display/cues/cue_list_ports.h"

class TKeypadF;

class TKeypadCueEntry : public TCueKeypad {
public:
    explicit TKeypadCueEntry(TKeypadF& keypad) : keypad_(keypad) {}
    std::optional<std::string> EnterTimecode(const std::string& caption,
                                             const std::string& timecode,
                                             std::uint8_t standard) override;

private:
    TKeypadF& keypad_;
};

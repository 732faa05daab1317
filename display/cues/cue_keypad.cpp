// The cue list's timecode entry through the keypad window, shown modally with the caret at the
// minutes.
#include "display/cues/cue_keypad.h"

#include "frame/keypad_form.h"

std::optional<std::string> TKeypadCueEntry::EnterTimecode(const std::string& caption,
                                                          const std::string& timecode,
                                                          std::uint8_t standard) {
    constexpr int kEntryPos = 3;
    keypad_.setWindowTitle(QString::fromStdString(caption));
    keypad_.Timecode = timecode;
    keypad_.SetEntryPos(kEntryPos);
    keypad_.setstandard(standard);
    keypad_.Command = 0;
    if (keypad_.exec() != TKeypadF::kResultOk)
        return std::nullopt;
    return keypad_.Timecode;
}

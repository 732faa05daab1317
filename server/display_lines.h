// The four display-line keys of the Status page. "Bright" and "Dim" act while held, "On/Off"
// and the polarity key light both while held; the lines follow the keys at once:
// active high, RTS = the "Dim" key lit and DTR = the "Bright" key lit; active low inverts both.
// Note the captions: the key named Bright reads "Dim" and the key named Dim reads "Bright".
#pragma once

#include <functional>
#include <string_view>

namespace qy::server {

struct DisplayLineState {
    bool activeLow = false;
    bool dimLit = false;    // the key captioned "Dim" (drives RTS)
    bool brightLit = false; // the key captioned "Bright" (drives DTR)
};

class DisplayLines {
public:
    // Drives the modal lines from the state (only while the port is open: the link decides).
    using Apply = std::function<void(const DisplayLineState&)>;
    // Stores the changed polarity in the settings and saves them.
    using SavePolarity = std::function<void(bool activeLow)>;

    DisplayLines(Apply apply, SavePolarity save);

    const DisplayLineState& state() const { return state_; }
    // Start-up and the serial link's open: the polarity from the settings; nothing is saved.
    void SetPolarity(bool activeLow) { state_.activeLow = activeLow; }
    // "Active Low" or "Active High".
    std::string_view PolarityCaption() const;

    void ApplyDisplayLines();
    void DimKeyDown();    // the key captioned "Dim"
    void BrightKeyDown(); // the key captioned "Bright"
    void BothKeyDown();   // "On/Off" and the polarity key
    void KeyUp();         // any of the four
    void PolarityClick();

private:
    void light(bool dim, bool bright);

    DisplayLineState state_;
    Apply apply_;
    SavePolarity save_;
};

} // namespace qy::server

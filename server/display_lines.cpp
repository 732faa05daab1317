// The display-line keys of the Status page and the RTS and DTR levels they drive.
#include "server/display_lines.h"

namespace qy::server {

// Turns key presses into the lit state of the two lines and hands it to the apply hook; the key
// handlers all go through light, which sets both flags at once, so pressing one key clears the
// other.
DisplayLines::DisplayLines(Apply apply, SavePolarity save)
    : apply_(std::move(apply)), save_(std::move(save)) {}

std::string_view DisplayLines::PolarityCaption() const {
    return state_.activeLow ? "Active Low" : "Active High";
}

void DisplayLines::ApplyDisplayLines() {
    if (apply_)
        apply_(state_);
}

void DisplayLines::light(bool dim, bool bright) {
    state_.dimLit = dim;
    state_.brightLit = bright;
    ApplyDisplayLines();
}

void DisplayLines::DimKeyDown() {
    light(true, false);
}

void DisplayLines::BrightKeyDown() {
    light(false, true);
}

void DisplayLines::BothKeyDown() {
    light(true, true);
}

void DisplayLines::KeyUp() {
    light(false, false);
}

void DisplayLines::PolarityClick() {
    // Flipped before either hook runs, so the lines and the saved setting get the same new value.
    state_.activeLow = !state_.activeLow;
    ApplyDisplayLines();
    if (save_)
        save_(state_.activeLow);
}

} // namespace qy::server

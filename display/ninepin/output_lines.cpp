// Drives the 9-pin port's DTR and RTS output lines and returns them to their rest levels.
#include "display/ninepin/output_lines.h"

TNinePinOutputLines::TNinePinOutputLines(qy::platform::SerialPort& port,
                                         std::function<bool()> activeHigh)
    : port_(port), activeHigh_(std::move(activeHigh)) {}

void TNinePinOutputLines::SetLines(bool dtr, bool rts) {
    dtr_ = dtr;
    rts_ = rts;
    port_.setDtr(dtr);
    port_.setRts(rts);
}

void TNinePinOutputLines::Rest() {
    if (!port_.isOpen())
        return;
    const bool rest = !activeHigh_();
    SetLines(rest, rest);
}

// The 9-pin port's two general-purpose output lines, DTR and RTS, as the function dispatcher
// (which inverts them) and the master display's idle countdown (which returns them to rest
// unless they latch) drive them. The rest level
// is low for active-high lines and high for active-low ones. A port without modem lines (a
// pseudo-terminal) ignores them; the levels are kept here all the same.
#pragma once

#include "display/master/master_display_seams.h"
#include "platform/serial_port.h"

#include <functional>

class TNinePinOutputLines : public TGpOutputSeam {
public:
    // activeHigh reads the setting "gpouthigh".
    TNinePinOutputLines(qy::platform::SerialPort& port, std::function<bool()> activeHigh);

    bool PortOpen() const override { return port_.isOpen(); }
    void SetLines(bool dtr, bool rts) override;

    bool Dtr() const override { return dtr_; }
    bool Rts() const override { return rts_; }
    // Both lines to their rest level (after the port opens).
    void Rest();

private:
    qy::platform::SerialPort& port_;
    std::function<bool()> activeHigh_;
    bool dtr_ = false;
    bool rts_ = false;
};

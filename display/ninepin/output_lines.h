#pragma once
// The 9-pin port's two general-purpose output lines, DTR and RTS. The selectable functions
// "D. Frms" (DTR) and "D.TC/Ft" (RTS) invert a line while the port is open; the master
// display's idle countdown returns both to their rest level unless they latch. The rest level
// is low for active-high lines and high for active-low ones. A port without modem lines (a
// pseudo-terminal) ignores them; the levels are kept here all the same.

#include "display/master/MasterDisplaySeams.h"
#include "platform/serial_port.h"

#include <functional>

class TNinePinOutputLines : public TGpOutputSeam {
public:
    // activeHigh reads the setting "gpouthigh".
    TNinePinOutputLines(qy::platform::SerialPort& port, std::function<bool()> activeHigh);

    bool PortOpen() const override { return port_.isOpen(); }
    void SetLines(bool dtr, bool rts) override;

    // Both lines to their rest level (after the port opens).
    void Rest();
    // Inverts the line while the port is open; false (nothing done) while it is closed.
    bool InvertDtr();
    bool InvertRts();

    bool Dtr() const { return dtr_; }
    bool Rts() const { return rts_; }
    // The lit state of the functions' keys: off while the port is closed, else lit while the
    // line is at its active level.
    bool DtrLit() const;
    bool RtsLit() const;

private:
    bool Active(bool level) const;

    qy::platform::SerialPort& port_;
    std::function<bool()> activeHigh_;
    bool dtr_ = false;
    bool rts_ = false;
};

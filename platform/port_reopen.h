// Reopening a serial port that is to be open but is not (its device went away, or was not
// there when the port was opened): an attempt at every interval of ticks while the port stays
// closed, keeping its number so that a device plugged in later is found. Why the port does not
// open is reported once, not at every attempt; once it opens, an empty report clears it.
#pragma once

#include "platform/serial_port.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qy::platform {

class PortReopener {
public:
    using OpenFailed = std::function<void(const std::string& reason)>;

    PortReopener(SerialPort& port, std::int32_t intervalTicks, OpenFailed openFailed);

    // Opens the port of its present number now (no number chosen is no failure).
    bool Open();
    // One tick while the port is to be open: when it is closed, counts down and, at the end of
    // the interval, tries to open it.
    void Tick();
    // The next attempt a whole interval from now.
    void Restart() { countdown_ = interval_; }

private:
    SerialPort& port_;
    std::int32_t interval_;
    std::int32_t countdown_ = 0;
    OpenFailed openFailed_;
    std::string reported_;
};

} // namespace qy::platform

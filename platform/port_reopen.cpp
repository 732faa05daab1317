// The reopener of a serial port that is to be open: an attempt every interval, and the reason it
// stays closed reported once.
#include "platform/port_reopen.h"

namespace qy::platform {

PortReopener::PortReopener(SerialPort& port, std::int32_t intervalTicks, OpenFailed openFailed)
    : port_(port), interval_(intervalTicks), openFailed_(std::move(openFailed)) {}

bool PortReopener::Open() {
    const bool opened = port_.open();
    if (!opened)
        port_.close();
    const std::string reason =
        opened || port_.portNumber() == 0 ? std::string() : port_.errorText();
    if (reason != reported_) {
        reported_ = reason;
        if (openFailed_)
            openFailed_(reason);
    }
    return opened;
}

void PortReopener::Tick() {
    if (port_.isOpen())
        return;
    if (countdown_ < 0) {
        if (port_.portNumber() != 0)
            Open();
        countdown_ = interval_;
    } else {
        --countdown_;
    }
}

} // namespace qy::platform

// The serial port on QSerialPort: the port list, opening a numbered port through the port map (or
// the port prompt for 0), sending and draining, reading and the modem lines, which a
// pseudo-terminal may lack.
#include "platform/qt/qt_serial_port.h"

#include "platform/portmap.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace qy::platform {

namespace {

// The slave side of a Unix 98 pseudo-terminal (majors 136 to 143).
bool isPseudoTerminal(int fd) {
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && ::major(st.st_rdev) >= 136 &&
           ::major(st.st_rdev) <= 143;
}

// Why an open failed, in words of the program's own. A device that is locked by another program
// (its lock file) or held exclusively reads as a permission error, as does one this user may not
// use: a device the user may read and write is taken to be in use.
std::string openFailureOf(const QSerialPort& port, const std::string& device) {
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return "the device is not there";
    case QSerialPort::PermissionError:
        return ::access(device.c_str(), R_OK | W_OK) == 0 ? "it is in use by another program"
                                                          : "permission to use it is denied";
    default:
        return port.errorString().toStdString();
    }
}

} // namespace

std::vector<std::string> listSerialPorts() {
    std::vector<std::string> names;
    for (int n : linkedPorts())
        names.push_back(comName(n));
    for (const auto& info : QSerialPortInfo::availablePorts()) {
        if (auto n = comNumberOfDevice(info.systemLocation().toStdString()))
            names.push_back(comName(*n));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

QtSerialPort::QtSerialPort() {
    QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
        notifyDataAvailable(static_cast<std::size_t>(port_.bytesAvailable()));
    });
    // A device that goes away (adapter unplugged, peer gone) closes the port and says why; the
    // owner reopens it later. A line that hung up reads as a read error, again and again: it is
    // gone as well.
    QObject::connect(
        &port_, &QSerialPort::errorOccurred, &port_, [this](QSerialPort::SerialPortError e) {
            const bool gone = e == QSerialPort::ResourceError || e == QSerialPort::ReadError;
            if (!gone || !port_.isOpen())
                return;
            // Said in words of its own: the error number left beside these is often not the
            // one that ended the line.
            const std::string reason =
                e == QSerialPort::ReadError ? "the line hung up" : "the device is gone";
            port_.close();
            port_.clearError();
            notifyLost(reason);
        });
}

QtSerialPort::~QtSerialPort() {
    close();
}

bool QtSerialPort::open() {
    close();
    error_.clear();
    failure_.clear();
    if (number_ == 0 && prompt_)
        number_ = prompt_();
    const std::string name = comName(number_);
    std::string device = portDevice(number_);
    if (device.empty()) {
        error_ = name + ": no such port";
        failure_ = "there is no such port";
        return false;
    }
    // Open the device itself, so that its lock file is the same whichever link names it.
    std::error_code ec;
    if (auto real = std::filesystem::canonical(device, ec); !ec)
        device = real.string();
    port_.setPortName(QString::fromStdString(device));
    // The settings of an earlier open are not carried into this one: a pseudo-terminal keeps
    // the odd-parity flag without the parity bit, and the port would refuse to take odd parity
    // again on top of it.
    port_.setParity(QSerialPort::NoParity);
    const auto failed = [&](const char* what, std::string failure) {
        error_ = name + " (" + device + "): " + what + ": " + port_.errorString().toStdString();
        failure_ = std::move(failure);
        port_.close();
        port_.clearError();
        return false;
    };
    if (!port_.open(QIODevice::ReadWrite))
        return failed("cannot open", openFailureOf(port_, device));
    const bool configured =
        port_.setBaudRate(QSerialPort::Baud38400) && port_.setDataBits(QSerialPort::Data8) &&
        port_.setStopBits(QSerialPort::OneStop) && port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured)
        return failed("cannot configure", "it refuses the line settings");
    // A pseudo-terminal (the simulated unit) takes no parity: that is no port fault.
    if (!port_.setParity(QSerialPort::OddParity)) {
        if (!isPseudoTerminal(port_.handle()))
            return failed("cannot set odd parity", "it refuses odd parity");
        port_.clearError();
    }
    return true;
}

void QtSerialPort::close() {
    if (port_.isOpen())
        port_.close();
    port_.clearError();
}

bool QtSerialPort::isOpen() const {
    return port_.isOpen();
}

bool QtSerialPort::send(std::span<const std::uint8_t> bytes) {
    if (!port_.isOpen())
        return false;
    const auto written =
        port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) {
        port_.clearError();
        return false;
    }
    port_.flush();
    return true;
}

bool QtSerialPort::drainOutput() {
    // What Qt still holds goes to the device first; with no flow control the device takes it as
    // fast as the line carries it, so a wait that long ends only when the port has failed.
    constexpr int kHeldBytesWaitMs = 2000;
    while (port_.isOpen() && port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(kHeldBytesWaitMs)) {
            port_.clearError();
            return false;
        }
    }
    if (!port_.isOpen())
        return false;
    // Then the device's own buffer onto the line.
    while (::tcdrain(port_.handle()) != 0) {
        if (errno != EINTR)
            return false;
    }
    return port_.isOpen();
}

std::size_t QtSerialPort::inputWaiting() const {
    if (!port_.isOpen())
        return 0;
    // What Qt has read from the device and what the device holds beyond that.
    int held = 0;
    if (::ioctl(port_.handle(), FIONREAD, &held) != 0 || held < 0)
        held = 0;
    return static_cast<std::size_t>(port_.bytesAvailable()) + static_cast<std::size_t>(held);
}

std::size_t QtSerialPort::read(std::span<std::uint8_t> bytes) {
    if (!port_.isOpen())
        return 0;
    const auto n =
        port_.read(reinterpret_cast<char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void QtSerialPort::flushInput() {
    if (!port_.isOpen())
        return;
    port_.clear(QSerialPort::Input);
    port_.readAll(); // what Qt had already buffered
}

void QtSerialPort::lineResult(bool ok) {
    // A pseudo-terminal has no modem lines: the refusal leaves an error state behind that must
    // not make later calls look failed.
    if (!ok)
        port_.clearError();
}

void QtSerialPort::setRts(bool on) {
    if (port_.isOpen())
        lineResult(port_.setRequestToSend(on));
}

void QtSerialPort::setDtr(bool on) {
    if (port_.isOpen())
        lineResult(port_.setDataTerminalReady(on));
}

} // namespace qy::platform

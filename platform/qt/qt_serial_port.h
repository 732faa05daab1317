// The real serial port on QSerialPort: 38400 baud, odd parity, 8 data bits, 1 stop bit, no
// flow control, raw. Port numbers go through the port map. Number 0 asks the port prompt (if
// one is set) for a number before opening.
#pragma once

#include "platform/serial_port.h"

#include <QSerialPort>
#include <functional>
#include <string>
#include <vector>

namespace qy::platform {

// The "COMn" names of the ports on this machine: the links of the port map folder and the
// /dev/ttyS ports that QSerialPortInfo finds, without repeats, sorted as text.
std::vector<std::string> listSerialPorts();

class QtSerialPort : public SerialPort {
public:
    // Returns the chosen port number, or 0 for none.
    using PortPrompt = std::function<int()>;

    QtSerialPort();
    ~QtSerialPort() override;

    int portNumber() const override { return number_; }
    void setPortNumber(int number) override { number_ = number; }
    bool open() override;
    std::string errorText() const override { return error_; }
    std::string openFailure() const override { return failure_; }
    void close() override;
    bool isOpen() const override;
    bool send(std::span<const std::uint8_t> bytes) override;
    bool drainOutput() override;
    std::size_t inputWaiting() const override;
    std::size_t read(std::span<std::uint8_t> bytes) override;
    void flushInput() override;
    void setRts(bool on) override;
    void setDtr(bool on) override;

    void setPortPrompt(PortPrompt prompt) { prompt_ = std::move(prompt); }

private:
    void lineResult(bool ok);

    QSerialPort port_;
    int number_ = 0;
    PortPrompt prompt_;
    std::string error_;
    std::string failure_;
};

} // namespace qy::platform

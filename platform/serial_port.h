// The serial port as the programs use it: a numbered port ("COMn" of the port map), opened with
// 38400 baud, odd parity, 8 data bits, 1 stop bit and no flow control, that sends byte strings,
// announces received bytes through a data-available callback and drives the RTS and DTR lines.
// The real port is QtSerialPort (platform/qt); tests use FakeSerialPort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace qy::platform {

class SerialPort {
public:
    // Called on the owner's thread with the number of bytes waiting to be read.
    using DataAvailable = std::function<void(std::size_t count)>;

    virtual ~SerialPort() = default;

    virtual int portNumber() const = 0;
    virtual void setPortNumber(int number) = 0;
    // Opens the port of the current number; false when it cannot be opened (a port left half
    // open is closed again).
    virtual bool open() = 0;
    // Why the last open failed (the port and the reason), for the operator.
    virtual std::string errorText() const { return {}; }
    // Why the last open failed in a few words of its own, for a message that names the port
    // itself ("it is in use by another program"); empty when unknown.
    virtual std::string openFailure() const { return {}; }
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes the bytes in one call; false on a write error.
    virtual bool send(std::span<const std::uint8_t> bytes) = 0;
    // Waits until every byte sent has left the port for the line (with no flow control the line
    // takes them at its own pace, so the wait is bounded by their time on it); false when the
    // port is closed or fails meanwhile.
    virtual bool drainOutput() = 0;
    // Bytes received and not yet read.
    virtual std::size_t inputWaiting() const = 0;
    // Takes up to bytes.size() received bytes; returns how many were taken.
    virtual std::size_t read(std::span<std::uint8_t> bytes) = 0;
    // Drops everything received and not yet read.
    virtual void flushInput() = 0;
    // Modem lines. A port that cannot drive them (a pseudo-terminal) ignores the request; that
    // is not a fault, nor is a parity a pseudo-terminal cannot take.
    virtual void setRts(bool on) = 0;
    virtual void setDtr(bool on) = 0;

    void setDataAvailable(DataAvailable callback) { dataAvailable_ = std::move(callback); }

    // Called on the owner's thread when the port has closed itself because its device went
    // away (an adapter unplugged, the far end of a pseudo-terminal closed), with why.
    using Lost = std::function<void(const std::string& reason)>;
    void setLost(Lost callback) { lost_ = std::move(callback); }

protected:
    void notifyDataAvailable(std::size_t count) {
        if (dataAvailable_)
            dataAvailable_(count);
    }
    void notifyLost(const std::string& reason) {
        if (lost_)
            lost_(reason);
    }

private:
    DataAvailable dataAvailable_;
    Lost lost_;
};

} // namespace qy::platform

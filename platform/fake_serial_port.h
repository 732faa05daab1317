// A serial port for tests: records what is written and the modem lines, delivers bytes on
// demand, and can be told to fail opening, writing or draining.
#pragma once

#include "platform/serial_port.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace qy::platform {

class FakeSerialPort : public SerialPort {
public:
    int portNumber() const override { return number_; }
    void setPortNumber(int number) override { number_ = number; }
    bool open() override {
        ++openAttempts;
        if (number_ == 0 && prompt)
            number_ = prompt();
        open_ = !failOpen && number_ != 0;
        return open_;
    }
    std::string errorText() const override { return openError; }
    std::string openFailure() const override { return openFailureReason; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool send(std::span<const std::uint8_t> bytes) override {
        if (failWrite)
            return false;
        written.emplace_back(bytes.begin(), bytes.end());
        return true;
    }
    // What was sent has left at once; whileDraining runs first, as bytes may arrive meanwhile.
    bool drainOutput() override {
        ++drains;
        if (whileDraining)
            whileDraining();
        return open_ && !failDrain;
    }
    std::size_t inputWaiting() const override { return input_.size(); }
    std::size_t read(std::span<std::uint8_t> bytes) override {
        const auto n = std::min(bytes.size(), input_.size());
        std::copy_n(input_.begin(), n, bytes.begin());
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    void flushInput() override {
        ++flushes;
        input_.clear();
    }
    void setRts(bool on) override { rts.push_back(on); }
    void setDtr(bool on) override { dtr.push_back(on); }

    // Bytes arriving from the peer: queued, then, while the port is open, the data-available
    // callback runs with the number of bytes waiting. At a closed port they wait unannounced,
    // as a line keeps what was sent while nobody had it open.
    void deliver(std::span<const std::uint8_t> bytes) {
        input_.insert(input_.end(), bytes.begin(), bytes.end());
        if (open_)
            notifyDataAvailable(input_.size());
    }
    void deliver(std::initializer_list<std::uint8_t> bytes) {
        deliver(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
    }
    // The device goes away: the port closes itself and says why.
    void vanish(const std::string& reason) {
        open_ = false;
        notifyLost(reason);
    }

    // Asked for a number when port 0 is opened, as the real port's prompt is.
    std::function<int()> prompt;
    bool failOpen = false;
    std::string openError = "cannot open";
    std::string openFailureReason;
    bool failWrite = false;
    bool failDrain = false;
    std::function<void()> whileDraining;
    int openAttempts = 0;
    int flushes = 0;
    int drains = 0;
    std::vector<std::vector<std::uint8_t>> written;
    std::vector<bool> rts;
    std::vector<bool> dtr;

private:
    int number_ = 0;
    bool open_ = false;
    std::deque<std::uint8_t> input_;
};

} // namespace qy::platform

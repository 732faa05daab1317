// A MIDI system for tests: devices that exist by name, a record of every message each output
// device was handed, and switches that make a device vanish, refuse to open, or the whole
// system be absent.
#pragma once
#include "platform/midi/midi_device.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace qy::platform::midi {

class FakeMidiSystem : public MidiSystem {
public:
    // Belongs to a name, not to an open port: it outlasts closing and reopening, and an input and
    // an output of the same name share it.
    struct Device {
        std::vector<std::vector<std::uint8_t>> received;
        // The name stays listed. Opening it then ends in Failed, not NotFound, and an output
        // already open closes at its next Send.
        bool vanished = false;
        bool refusesOpen = false;
        int opens = 0;
    };

    std::vector<std::string> outputs;
    std::vector<std::string> inputs;
    bool running = true; // false: no MIDI system runs

    // Makes the record on first use, so switches can be set before anything is opened. It does not
    // list the name: that takes an entry in outputs or inputs.
    Device& device(const std::string& name) { return devices_[name]; }
    const std::vector<std::vector<std::uint8_t>>& Received(const std::string& name) {
        return devices_[name].received;
    }
    // Every message sent to any device, in order, with the device's name.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& Log() const {
        return log_;
    }

    std::vector<std::string> OutputNames() override { return running ? outputs : listNone(); }
    std::vector<std::string> InputNames() override { return running ? inputs : listNone(); }

    OpenResult<MidiOutput> OpenOutput(const std::string& name, const std::string&) override {
        OpenResult<MidiOutput> r;
        if (!check(name, outputs, r))
            return r;
        r.port = std::make_unique<Output>(*this, name);
        return r;
    }
    OpenResult<MidiInput> OpenInput(const std::string& name, const std::string&) override {
        OpenResult<MidiInput> r;
        if (!check(name, inputs, r))
            return r;
        r.port = std::make_unique<Input>();
        return r;
    }

private:
    static std::vector<std::string> listNone() { return {}; }

    // Fills status and error for both kinds of port; the caller makes the port only on true. The
    // order decides the answer: with running false even an unlisted name gives Failed, and an
    // unlisted name gives NotFound even if its refusesOpen is set.
    template <class R>
    bool check(const std::string& name, const std::vector<std::string>& list, R& r) {
        if (!running) {
            r.status = OpenStatus::Failed;
            r.error = "No MIDI system is running.";
            return false;
        }
        if (std::find(list.begin(), list.end(), name) == list.end()) {
            r.status = OpenStatus::NotFound;
            r.error = "not there";
            return false;
        }
        Device& d = devices_[name];
        if (d.refusesOpen || d.vanished) {
            r.status = OpenStatus::Failed;
            r.error = "The device refused to open.";
            return false;
        }
        // Counts successful opens only: two refusals and then one success leave it at 1.
        ++d.opens;
        r.status = OpenStatus::Opened;
        return true;
    }

    class Output : public MidiOutput {
    public:
        Output(FakeMidiSystem& system, std::string name)
            : system_(system), name_(std::move(name)) {}
        bool IsOpen() const override { return open_; }
        bool Send(std::span<const std::uint8_t> message) override {
            if (!open_)
                return false;
            // Looked up at each send, so a switch flipped after the port was opened takes effect
            // on the next message.
            Device& d = system_.devices_[name_];
            if (d.vanished || !system_.running) {
                error_ = "The device is gone.";
                // Closing is final for this port: clearing vanished later does not revive it, and
                // a new OpenOutput is needed.
                open_ = false;
                return false;
            }
            d.received.emplace_back(message.begin(), message.end());
            system_.log_.emplace_back(name_, d.received.back());
            return true;
        }
        void Close() override { open_ = false; }
        const std::string& Error() const override { return error_; }

    private:
        // A reference, so the system must outlive the ports it handed out.
        FakeMidiSystem& system_;
        std::string name_;
        bool open_ = true;
        std::string error_;
    };

    // Holds no link to the system, so running and vanished do not affect an input once it is open;
    // only Close ends it.
    class Input : public MidiInput {
    public:
        bool IsOpen() const override { return open_; }
        void Close() override { open_ = false; }
        std::size_t Received() const override { return 0; }

    private:
        bool open_ = true;
    };

    // A map keeps its elements in place, so a reference from device() stays valid while other
    // names are added.
    std::map<std::string, Device> devices_;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> log_;
};

} // namespace qy::platform::midi

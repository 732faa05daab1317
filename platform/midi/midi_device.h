// The MIDI devices as the display program uses them: output ports that take whole messages,
// input ports whose messages are read and dropped, and the system that lists the devices by
// the port names it reports and opens them by those names. No call throws; a failure is a
// result with the system's own words for it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qy::platform::midi {

class MidiOutput {
public:
    virtual ~MidiOutput() = default;
    virtual bool IsOpen() const = 0;
    // Hands one message (short or system-exclusive) to the device. False when it could not:
    // the port is then closed and Error() says why.
    virtual bool Send(std::span<const std::uint8_t> message) = 0;
    virtual void Close() = 0;
    virtual const std::string& Error() const = 0;
};

class MidiInput {
public:
    virtual ~MidiInput() = default;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // Messages received (and dropped) since the port opened.
    virtual std::size_t Received() const = 0;
};

enum class OpenStatus {
    Opened,
    NotFound, // no device of that name is listed
    Failed,   // listed, but it could not be opened (or no MIDI system runs)
};

template <class Port> struct OpenResult {
    OpenStatus status = OpenStatus::Failed;
    std::unique_ptr<Port> port; // set when opened
    std::string error;          // why not
};

class MidiSystem {
public:
    virtual ~MidiSystem() = default;
    // The port names of the output and input devices, in the system's order; empty when no
    // MIDI system runs.
    virtual std::vector<std::string> OutputNames() = 0;
    virtual std::vector<std::string> InputNames() = 0;
    // Opens the device listed under `device`; `ownPort` names this program's end of the link.
    virtual OpenResult<MidiOutput> OpenOutput(const std::string& device,
                                              const std::string& ownPort) = 0;
    virtual OpenResult<MidiInput> OpenInput(const std::string& device,
                                            const std::string& ownPort) = 0;
};

enum class MidiApi { Alsa, Jack };

// The MIDI system to use: "alsa" or "jack" in `forced` (QY_MIDI_API) decide; otherwise ALSA
// where the machine has its sequencer, else JACK.
MidiApi ChooseMidiApi(const char* forced, bool alsaPresent);

// The machine's MIDI system over RtMidi, as ChooseMidiApi picks it from the environment.
// `clientName` names the program to the MIDI system.
std::unique_ptr<MidiSystem> OpenMachineMidiSystem(const std::string& clientName);

} // namespace qy::platform::midi

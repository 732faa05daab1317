// The master display's MIDI devices: three outputs and one input, and the lock under which
// every message is handed to the open outputs, in the order 1, 2, 3. An output that fails
// (no MIDI system, a device gone, a send refused) is closed and reported once; the program
// goes on. The MIDI system is made on first use, so a program with no device open never
// touches it.
#pragma once
#include "display/master/master_display_seams.h"
#include "platform/midi/midi_device.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// The saved choice of devices: names as the MIDI system lists them and whether each is open.
struct TMidiDeviceChoice {
    std::string input;
    bool inputOpen = false;
    std::array<std::string, 3> outputs;
    std::array<bool, 3> outputOpen{};
};

class TMidiOutputs : public TMidiOutSeam {
public:
    static constexpr int kOutputs = 3;
    using SystemFactory = std::function<std::unique_ptr<qy::platform::midi::MidiSystem>()>;
    using Reporter = std::function<void(const std::string&)>;

    TMidiOutputs(SystemFactory makeSystem, Reporter report);
    ~TMidiOutputs() override;

    // The device lists of the MIDI system (empty when none runs).
    std::vector<std::string> OutputDevices();
    std::vector<std::string> InputDevices();

    // Output k (1..3) closed, then opened on the device; false when it did not open. A device
    // that is not listed leaves it closed quietly; one that fails to open is reported.
    bool OpenOutput(int k, const std::string& device);
    void CloseOutput(int k);
    bool OutputOpen(int k) const;
    bool OpenInput(const std::string& device);
    void CloseInput();
    bool InputOpen() const;
    // Messages the input received and dropped.
    std::size_t InputReceived() const;

    // Told, after the lock is given up, when outputs were closed because they failed (a device
    // gone, the MIDI system stopped), so that what shows them open shows them closed. One
    // listener; an empty one: none.
    void SetClosedListener(std::function<void()> listener);

    // Opens the saved devices that are marked open; failures are reported in one message.
    void RestoreMidiDevices(const TMidiDeviceChoice& saved);

    // One message to every open output, under the lock.
    void SendMidiToOutputs(const std::uint8_t* data, std::size_t length);
    void SendHuiTimecode(const std::string& timecode) override;
    void SendToOpenOutputs(const std::array<std::uint8_t, 3>& message) override;

private:
    qy::platform::midi::MidiSystem& System();
    bool openOutput(int k, const std::string& device, std::vector<std::string>& failures);
    bool openInput(const std::string& device, std::vector<std::string>& failures);
    void report(const std::vector<std::string>& failures);

    SystemFactory makeSystem_;
    Reporter report_;
    std::function<void()> closedListener_;
    std::unique_ptr<qy::platform::midi::MidiSystem> system_;
    std::array<std::unique_ptr<qy::platform::midi::MidiOutput>, kOutputs> outputs_;
    std::unique_ptr<qy::platform::midi::MidiInput> input_;
    std::mutex MidiOutLock;
};

// The saved device choice in the settings keys "midiin", "in1enab", "midiout", "out1enab",
// "midiout2", "out2enab", "midiout3" and "out3enab".
class TQYSettingsFile;
TMidiDeviceChoice ReadMidiDeviceChoice(TQYSettingsFile& settings);

// The master display's MIDI devices opened, closed and restored from the settings, and each message
// handed to every open output; an output that fails is closed and reported once.
#include "display/midi/midi_outputs.h"

#include "display/midi/midi_messages.h"
#include "frame/settings_file.h"
#include "platform/trace.h"

using qy::platform::midi::OpenStatus;

namespace {

std::string outputName(int k) {
    return "MIDI Output " + std::to_string(k);
}

} // namespace

TMidiOutputs::TMidiOutputs(SystemFactory makeSystem, Reporter report)
    : makeSystem_(std::move(makeSystem)), report_(std::move(report)) {}

// Taking the lock waits for a message that is still being handed out. The ports are released here,
// while the MIDI system they came from still exists.
TMidiOutputs::~TMidiOutputs() {
    std::lock_guard lock(MidiOutLock);
    for (auto& out : outputs_)
        out.reset();
    input_.reset();
}

// The factory runs once and its result is kept. It must return an object, since the pointer is
// dereferenced without a test.
qy::platform::midi::MidiSystem& TMidiOutputs::System() {
    if (!system_)
        system_ = makeSystem_();
    return *system_;
}

std::vector<std::string> TMidiOutputs::OutputDevices() {
    return System().OutputNames();
}

std::vector<std::string> TMidiOutputs::InputDevices() {
    return System().InputNames();
}

// Joins the failures into one text, one per line, so that several devices failing together give a
// single report. The trace is written even when no reporter is set.
void TMidiOutputs::report(const std::vector<std::string>& failures) {
    if (failures.empty())
        return;
    std::string text;
    for (const std::string& f : failures)
        text += (text.empty() ? "" : "\n") + f;
    qy::platform::trace("midi: " + text);
    if (report_)
        report_(text);
}

// Adds a failure to the list instead of reporting it, so a caller opening several devices can
// report them together.
bool TMidiOutputs::openOutput(int k, const std::string& device,
                              std::vector<std::string>& failures) {
    if (k < 1 || k > kOutputs)
        return false;
    {
        // The old port is released in a lock scope of its own. The device is then opened without
        // the lock, so messages to the other outputs are not held up meanwhile; output k is simply
        // skipped until the new port is put in place.
        std::lock_guard lock(MidiOutLock);
        outputs_[k - 1].reset();
    }
    auto result = System().OpenOutput(device, outputName(k));
    if (result.status == OpenStatus::Failed)
        failures.push_back("MIDI output " + std::to_string(k) + " (\"" + device +
                           "\") could not be opened: " + result.error);
    // Reached without a failure text when the status is not Failed but there is no port, as for a
    // device that is not listed.
    if (!result.port)
        return false;
    std::lock_guard lock(MidiOutLock);
    outputs_[k - 1] = std::move(result.port);
    return true;
}

// Works without the lock, which guards the outputs only. The earlier input is closed first and
// stays closed if the new one does not open.
bool TMidiOutputs::openInput(const std::string& device, std::vector<std::string>& failures) {
    input_.reset();
    auto result = System().OpenInput(device, "MIDI Input");
    if (result.status == OpenStatus::Failed)
        failures.push_back("MIDI input (\"" + device + "\") could not be opened: " + result.error);
    input_ = std::move(result.port);
    return input_ != nullptr;
}

bool TMidiOutputs::OpenOutput(int k, const std::string& device) {
    std::vector<std::string> failures;
    const bool opened = openOutput(k, device, failures);
    report(failures);
    return opened;
}

void TMidiOutputs::CloseOutput(int k) {
    if (k < 1 || k > kOutputs)
        return;
    std::lock_guard lock(MidiOutLock);
    outputs_[k - 1].reset();
}

bool TMidiOutputs::OutputOpen(int k) const {
    return k >= 1 && k <= kOutputs && outputs_[k - 1] && outputs_[k - 1]->IsOpen();
}

bool TMidiOutputs::OpenInput(const std::string& device) {
    std::vector<std::string> failures;
    const bool opened = openInput(device, failures);
    report(failures);
    return opened;
}

void TMidiOutputs::CloseInput() {
    input_.reset();
}

bool TMidiOutputs::InputOpen() const {
    return input_ && input_->IsOpen();
}

std::size_t TMidiOutputs::InputReceived() const {
    return input_ ? input_->Received() : 0;
}

void TMidiOutputs::SetClosedListener(std::function<void()> listener) {
    closedListener_ = std::move(listener);
}

// A device is opened only if it is marked open and has a name. One failure does not stop the rest:
// if output 1 fails, outputs 2 and 3 are still tried.
void TMidiOutputs::RestoreMidiDevices(const TMidiDeviceChoice& saved) {
    std::vector<std::string> failures;
    if (saved.inputOpen && !saved.input.empty())
        openInput(saved.input, failures);
    for (int k = 1; k <= kOutputs; ++k)
        if (saved.outputOpen[k - 1] && !saved.outputs[k - 1].empty())
            openOutput(k, saved.outputs[k - 1], failures);
    report(failures);
}

// The lock is held for the whole round, so two messages sent at once cannot mix and each output
// gets them in the same order. A failed output is dropped and the round goes on with the next one.
void TMidiOutputs::SendMidiToOutputs(const std::uint8_t* data, std::size_t length) {
    std::vector<std::string> failures;
    {
        std::lock_guard lock(MidiOutLock);
        for (int k = 1; k <= kOutputs; ++k) {
            auto& out = outputs_[k - 1];
            if (!out || !out->IsOpen())
                continue;
            if (!out->Send({data, length})) {
                // The error text belongs to the port, so it must be read before the port is
                // released.
                failures.push_back("MIDI output " + std::to_string(k) +
                                   " was closed: " + out->Error());
                out.reset();
            }
        }
    }
    // Runs after the lock is given up: the mutex is not recursive, so a listener or reporter that
    // called CloseOutput() or sent a message would otherwise deadlock. The listener comes first,
    // so the display is up to date before the report appears.
    if (!failures.empty() && closedListener_)
        closedListener_();
    report(failures);
}

// For "01:23:45:12" the bytes after the seven-byte header are 0x02 0x01, 0x15 0x04, 0x13 0x02,
// 0x11 0x00, from frames to hours with the units first.
void TMidiOutputs::SendHuiTimecode(const std::string& timecode) {
    const auto message = HuiTimecodeMessage(timecode);
    SendMidiToOutputs(message.data(), message.size());
}

void TMidiOutputs::SendToOpenOutputs(const std::array<std::uint8_t, 3>& message) {
    SendMidiToOutputs(message.data(), message.size());
}

TMidiDeviceChoice ReadMidiDeviceChoice(TQYSettingsFile& settings) {
    TMidiDeviceChoice c;
    c.input = settings.ReadString("midiin");
    c.inputOpen = settings.ReadBool("in1enab");
    // The position in the table is the output's slot: index 0 is output 1, whose device key
    // carries no number.
    static constexpr std::array<std::pair<const char*, const char*>, 3> keys{
        {{"midiout", "out1enab"}, {"midiout2", "out2enab"}, {"midiout3", "out3enab"}}};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        c.outputs[i] = settings.ReadString(keys[i].first);
        c.outputOpen[i] = settings.ReadBool(keys[i].second);
    }
    return c;
}

// The MIDI layer over RtMidi against a real JACK server (dummy driver): exact bytes through a
// port, a device that vanishes, the server stopped under an open output (quiet, reported once,
// no hang), and sending again after the output is reopened on a new server. Also the output
// event window's test key through the same path.
#include "display/midi/event_definitions_form.h"
#include "display/midi/midi_messages.h"
#include "display/midi/midi_outputs.h"
#include "frame/settings_store.h"
#include "tests/client/qt_app.h"
#include "tests/e2e_support/jack_server.h"

#include <gtest/gtest.h>
#include <optional>

using namespace qy::e2e;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The process id keeps client names and folders apart when test runs share one machine.
std::string uniqueName(const std::string& what) {
    return "qy-" + what + "-" + std::to_string(::getpid());
}

template <std::size_t N> Bytes bytes(const std::array<std::uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

class JackMidi : public ::testing::Test {
protected:
    // The variable is set before anything asks midi for a device, as the MIDI system is opened by
    // the callback given to midi and not here.
    void SetUp() override {
        ::setenv("QY_MIDI_API", "jack", 1);
        startServer();
    }
    // A failed ASSERT leaves only this helper, with no reader made. During SetUp, GoogleTest then
    // skips the test body.
    void startServer() {
        jack.emplace(uniqueName("midi"));
        ASSERT_TRUE(jack->ready()) << jack->process().output();
        reader = std::make_unique<MidiReader>(uniqueName("reader"));
    }
    void stopServer() {
        // The reader is a client of the server, so it closes while the server still runs.
        reader.reset();
        jack.reset(); // SIGTERM and wait
    }
    // The ping, sent until it arrives.
    bool pingReceived() {
        return reader->receives({bytes(MidiPingMessage)},
                                [&] { midi.SendToOpenOutputs(MidiPingMessage); });
    }

    // Members are destroyed from the last to the first, so midi goes before the reader and the
    // server, and reports outlives the callback that writes to it.
    std::optional<JackServer> jack;
    std::unique_ptr<MidiReader> reader;
    std::vector<std::string> reports;
    TMidiOutputs midi{[] { return qy::platform::midi::OpenMachineMidiSystem("qytest"); },
                      [this](const std::string& text) { reports.push_back(text); }};
};

} // namespace

TEST_F(JackMidi, ExactBytesThroughThePortAndTheDeviceListedByItsPortName) {
    const auto devices = midi.OutputDevices();
    ASSERT_NE(std::find(devices.begin(), devices.end(), reader->port()), devices.end());
    EXPECT_FALSE(midi.OpenOutput(2, "nobody:here"));
    EXPECT_TRUE(reports.empty()) << "a device not listed is left closed quietly";
    ASSERT_TRUE(midi.OpenOutput(1, reader->port()));
    // Digits travel from the frames back to the hours, units before tens, with 0x10 added to the
    // units of seconds, minutes and hours: 01:02:03:04 gives 04 00, 13 00, 12 00, 11 00 between
    // the header and F7.
    EXPECT_TRUE(
        reader->receives({Bytes{0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x11, 0x04, 0x00, 0x13, 0x00,
                                0x12, 0x00, 0x11, 0x00, 0xF7},
                          Bytes{0x90, 0x00, 0x00}, bytes(HuiTimecodeMessage("23:59:59:24"))},
                         [&] {
                             midi.SendHuiTimecode("01:02:03:04");
                             midi.SendToOpenOutputs(MidiPingMessage);
                             midi.SendHuiTimecode("23:59:59:24");
                         }))
        << ::testing::PrintToString(reader->messages());
}

TEST_F(JackMidi, ADeviceThatVanishesClosesItsOutputAndIsReportedOnce) {
    ASSERT_TRUE(midi.OpenOutput(1, reader->port()));
    ASSERT_TRUE(pingReceived());
    reader.reset();
    // The loss shows up on a send, so each pass sends a ping and then looks whether output 1 has
    // closed.
    ASSERT_TRUE(waitUntil([&] {
        midi.SendToOpenOutputs(MidiPingMessage);
        return !midi.OutputOpen(1);
    }));
    midi.SendToOpenOutputs(MidiPingMessage);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("is gone"), std::string::npos) << reports[0];
}

TEST_F(JackMidi, ServerStoppedUnderAnOutputStaysQuietAndReopenedItSendsAgain) {
    ASSERT_TRUE(midi.OpenOutput(1, reader->port()));
    ASSERT_TRUE(pingReceived());
    // Output 1 is still open here. The loop then hands it 5000 messages of 16 bytes, 80,000 bytes
    // that no server takes.
    stopServer();
    // Far more messages than the layer's buffer holds: none of them may block.
    for (int i = 0; i < 5000; ++i)
        midi.SendHuiTimecode("01:02:03:04");
    EXPECT_FALSE(midi.OutputOpen(1));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("MIDI output 1"), std::string::npos) << reports[0];

    // Opening while no server runs fails and says so.
    EXPECT_FALSE(midi.OpenOutput(1, "anything:capture"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[1].find("No JACK server"), std::string::npos) << reports[1];

    startServer();
    // The new server has a new reader, so its port is asked for again. The output closed itself
    // and needs an explicit reopening.
    ASSERT_TRUE(midi.OpenOutput(1, reader->port()));
    ASSERT_TRUE(reader->receives({bytes(HuiTimecodeMessage("01:02:03:04"))}, [&] {
        midi.SendHuiTimecode("01:02:03:04");
    })) << ::testing::PrintToString(reader->messages());
    EXPECT_EQ(reader->messages()[0], bytes(HuiTimecodeMessage("01:02:03:04")));
    // Still the two reports from the stop and the failed opening: a successful reopening adds
    // none.
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(JackMidi, InputIsOpenedByNameAndWhatArrivesIsDropped) {
    // A sending port for the display's input to read from.
    RtMidiOut source(RtMidi::UNIX_JACK, uniqueName("source"));
    source.openVirtualPort("out");
    const std::string sourcePort = uniqueName("source") + ":out";
    ASSERT_TRUE(midi.OpenInput(sourcePort));
    const unsigned char note[3] = {0x90, 0x40, 0x7F};
    // The note is sent again on each pass, as the first may leave before the connection is in
    // place.
    ASSERT_TRUE(waitUntil([&] {
        source.sendMessage(note, 3);
        return midi.InputReceived() >= 3;
    }));
    midi.CloseInput();
    EXPECT_FALSE(midi.InputOpen());
}

// The event window's test key with definition 1 saved as offset 300, duration 50, mask 0x11.
TEST_F(JackMidi, TestKeyOfTheEventWindowSendsItsDefinitionThroughJack) {
    testApp();
    const auto folder = std::filesystem::temp_directory_path() / uniqueName("events");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(binDir() / "Vistrel.def", folder / "Vistrel.def",
                               std::filesystem::copy_options::overwrite_existing);
    SettingsFile = std::make_unique<TQYSettingsFile>(
        folder / "Vistrel", [](const std::string&) {}, "https://example.test");
    SettingsFile->WriteInteger("gpoofst_1", 300);
    SettingsFile->WriteInteger("gpodur_1", 50);
    SettingsFile->WriteInteger("gpoevt_1", 0x11);
    struct NoKeypad : TEventKeypad {
        std::optional<std::string> EditTimecode(const std::string&, const std::string&, int,
                                                std::uint8_t) override {
            return std::nullopt;
        }
    } keypad;
    ASSERT_TRUE(midi.OpenOutput(3, reader->port()));
    {
        Teventf window(keypad, [&](std::span<const std::uint8_t> m) {
            midi.SendMidiToOutputs(m.data(), m.size());
        });
        // 300 frames at 25 a second are 12 seconds and 0 frames. Mask 0x11 has bits 0 and 4 set,
        // and column 7 shows the star of one of them.
        EXPECT_EQ(window.Grid1->item(1, 1)->text(), "12:00");
        EXPECT_EQ(window.Grid1->item(1, 7)->text(), "*");
        // The button acts on the current row, so row 1 is chosen before the click.
        window.Grid1->setCurrentCell(1, 2);
        window.Button1->click();
    }
    SettingsFile.reset();
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(waitUntil([&] { return reader->count() >= 1; }));
    // The offset is split into two 7-bit halves, high first: 300 = 2 * 128 + 44 gives 02 2C. The
    // duration 50 is 32 in hex and the mask stays 11.
    EXPECT_EQ(reader->messages()[0],
              (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0x02, 0x2C, 0x32, 0x11, 0xF7}));
}

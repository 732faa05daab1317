// The MIDI messages, the master display's three outputs over a recording MIDI system, and the
// timecode and keep-alive that the status updates send through them.
#include "display/midi/midi_messages.h"
#include "display/midi/midi_outputs.h"
#include "platform/midi/fake_midi_system.h"
#include "qynserver/QYNServer.h"
#include "tests/client/qt_app.h"
#include "tests/client/refresh_fakes.h"

#include <gtest/gtest.h>

using qy::platform::midi::FakeMidiSystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

template <std::size_t N> Bytes bytes(const std::array<std::uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

// No byte between the start and the end of a system-exclusive message reads as a status byte.
void expectDataBytesBelow0x80(const Bytes& m) {
    for (std::size_t i = 1; i + 1 < m.size(); ++i)
        EXPECT_LT(m[i], 0x80) << "byte " << i;
}

} // namespace

TEST(MidiMessages, TimecodeMessageCarriesTheDigitsOfTheText) {
    struct Case {
        const char* text;
        Bytes tail; // bytes 7 to 15
    };
    const Case cases[] = {
        {"01:02:03:04", {0x04, 0x00, 0x13, 0x00, 0x12, 0x00, 0x11, 0x00, 0xF7}},
        {"23:59:59:24", {0x04, 0x02, 0x19, 0x05, 0x19, 0x05, 0x13, 0x02, 0xF7}},
        {"00:00:00:00", {0x00, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0xF7}},
        // A short text reads as zeros past its end, never past the buffer.
        {"12", {0x00, 0x00, 0x10, 0x00, 0x10, 0x00, 0x12, 0x01, 0xF7}},
    };
    for (const Case& c : cases) {
        const Bytes m = bytes(HuiTimecodeMessage(c.text));
        Bytes expected{0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x11};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(m, expected) << c.text;
        expectDataBytesBelow0x80(m);
    }
}

TEST(MidiMessages, OutputEventMessageHoldsEveryDataByteBelow0x80) {
    struct Case {
        int n, offset, duration, mask;
        Bytes middle; // definition, offset high, offset low, duration, mask
    };
    const Case cases[] = {
        {1, 300, 50, 0x11, {0x01, 0x02, 0x2C, 0x32, 0x11}},
        {8, 16383, 127, 0x1F, {0x08, 0x7F, 0x7F, 0x7F, 0x1F}},
        {2, 16384, 128, 0xFF, {0x02, 0x7F, 0x7F, 0x7F, 0x7F}}, // held to the largest values
        {3, -25, -1, 0x80, {0x03, 0x00, 0x00, 0x00, 0x00}},    // negative values are 0
        {4, 128, 0, 0, {0x04, 0x01, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        const Bytes m =
            bytes(GpoEventMessage(static_cast<std::uint8_t>(c.n), c.offset, c.duration, c.mask));
        Bytes expected{0xF0, 0x7E, 0x7F, 0x06};
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.push_back(0xF7);
        EXPECT_EQ(m, expected) << c.offset << " " << c.duration << " " << c.mask;
        expectDataBytesBelow0x80(m);
    }
}

class Outputs : public ::testing::Test {
protected:
    Outputs() {
        fake->outputs = {"desk:in", "synth:in", "lights:in"};
        fake->inputs = {"desk:out"};
    }
    FakeMidiSystem* fake = new FakeMidiSystem; // owned by the outputs once made
    std::vector<std::string> reports;
    int systemsMade = 0;
    TMidiOutputs midi{[this] {
                          ++systemsMade;
                          return std::unique_ptr<qy::platform::midi::MidiSystem>(fake);
                      },
                      [this](const std::string& text) { reports.push_back(text); }};

    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const auto& [name, message] : fake->Log())
            names.push_back(name);
        return names;
    }
};

TEST_F(Outputs, MessageGoesToEachOpenOutputInTheOrderOneTwoThree) {
    ASSERT_TRUE(midi.OpenOutput(3, "lights:in"));
    ASSERT_TRUE(midi.OpenOutput(1, "desk:in"));
    midi.SendHuiTimecode("01:02:03:04");
    midi.SendToOpenOutputs(MidiPingMessage);
    EXPECT_EQ(order(), (std::vector<std::string>{"desk:in", "lights:in", "desk:in", "lights:in"}));
    EXPECT_EQ(fake->Received("desk:in").back(), bytes(MidiPingMessage));
    EXPECT_EQ(fake->Received("lights:in").front(), bytes(HuiTimecodeMessage("01:02:03:04")));
    EXPECT_TRUE(fake->Received("synth:in").empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(Outputs, NoOutputOpenSendsNothingAndMakesNoMidiSystem) {
    midi.SendHuiTimecode("01:02:03:04");
    midi.SendToOpenOutputs(MidiPingMessage);
    EXPECT_EQ(systemsMade, 0);
    EXPECT_TRUE(reports.empty());
    delete fake; // never handed over
}

TEST_F(Outputs, AVanishedDeviceClosesItsOutputReportedOnceAndTheOthersGoOn) {
    ASSERT_TRUE(midi.OpenOutput(1, "desk:in"));
    ASSERT_TRUE(midi.OpenOutput(2, "synth:in"));
    fake->device("desk:in").vanished = true;
    for (int i = 0; i < 5; ++i)
        midi.SendToOpenOutputs(MidiPingMessage);
    EXPECT_FALSE(midi.OutputOpen(1));
    EXPECT_TRUE(midi.OutputOpen(2));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("MIDI output 1"), std::string::npos) << reports[0];
    EXPECT_EQ(fake->Received("synth:in").size(), 5u);

    // Reopened once the device is back, it sends again.
    fake->device("desk:in").vanished = false;
    ASSERT_TRUE(midi.OpenOutput(1, "desk:in"));
    midi.SendToOpenOutputs(MidiPingMessage);
    EXPECT_EQ(fake->Received("desk:in").size(), 1u);
}

TEST_F(Outputs, RestoreOpensTheSavedDevicesAndReportsFailuresInOneMessage) {
    fake->device("synth:in").refusesOpen = true;
    TMidiDeviceChoice saved;
    saved.input = "desk:out";
    saved.inputOpen = true;
    saved.outputs = {"desk:in", "synth:in", "gone:in"};
    saved.outputOpen = {true, true, true};
    midi.RestoreMidiDevices(saved);
    EXPECT_TRUE(midi.InputOpen());
    EXPECT_TRUE(midi.OutputOpen(1));
    EXPECT_FALSE(midi.OutputOpen(2));
    EXPECT_FALSE(midi.OutputOpen(3)); // not listed: left closed without a word
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("MIDI output 2"), std::string::npos);
    EXPECT_EQ(reports[0].find("MIDI output 3"), std::string::npos);

    // A device saved but not marked open stays closed.
    saved.outputOpen = {false, false, false};
    saved.inputOpen = false;
    TMidiOutputs other{[] { return std::make_unique<FakeMidiSystem>(); }, {}};
    other.RestoreMidiDevices(saved);
    EXPECT_FALSE(other.OutputOpen(1));
    EXPECT_FALSE(other.InputOpen());
}

TEST_F(Outputs, NoMidiSystemReportsOnceAndTheDisplayGoesOn) {
    fake->running = false;
    TMidiDeviceChoice saved;
    saved.outputs = {"desk:in", "synth:in", ""};
    saved.outputOpen = {true, true, true};
    midi.RestoreMidiDevices(saved);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(midi.OutputOpen(1));
    midi.SendHuiTimecode("01:02:03:04");
    EXPECT_TRUE(fake->Log().empty());
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(midi.OutputDevices().empty());
}

TEST_F(Outputs, OutputNumbersOutsideOneToThreeAreRefused) {
    EXPECT_FALSE(midi.OpenOutput(0, "desk:in"));
    EXPECT_FALSE(midi.OpenOutput(4, "desk:in"));
    midi.CloseOutput(4);
    EXPECT_FALSE(midi.OutputOpen(-1));
    delete fake; // never handed over
}

// The status updates drive the outputs: the timecode on every change of position, the
// keep-alive on the first update and every 31st.
class UpdatesToMidi : public ::testing::Test {
protected:
    UpdatesToMidi() {
        fake->outputs = {"desk:in"};
        midi.OpenOutput(1, "desk:in");
    }
    void update(std::int32_t frames) {
        refresh.frameedge(static_cast<std::uint32_t>(frames) & 0xFFFFFF, 0);
    }
    bool app = (testApp(), true); // before the refresh's timer
    Log log;
    FakeModel model;
    FakeFace face{log};
    FakeMidiSystem* fake = new FakeMidiSystem;
    TMidiOutputs midi{[this] { return std::unique_ptr<qy::platform::midi::MidiSystem>(fake); }, {}};
    TFrameEdgeRefresh refresh{face, model, TRefreshSeams{.midiOut = &midi}};

    // 'T' for a timecode message, 'P' for a keep-alive, in the order sent.
    std::string sent() const {
        std::string s;
        for (const auto& [name, m] : fake->Log())
            s += m == bytes(MidiPingMessage) ? 'P' : (m.size() == 16 ? 'T' : '?');
        return s;
    }
};

TEST_F(UpdatesToMidi, KeepAliveOnTheFirstUpdateAndEvery31stWhileTimecodeFollowsThePosition) {
    const std::int32_t start = ((1 * 60 + 2) * 60 + 3) * 25 + 4;
    for (int i = 0; i < 63; ++i)
        update(start + i);
    // Update 1: timecode then keep-alive; updates 32 and 63 ping again.
    std::string expected = "TP" + std::string(30, 'T') + "TP" + std::string(30, 'T') + "TP";
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(fake->Log().front().second, bytes(HuiTimecodeMessage("01:02:03:04")));
}

TEST_F(UpdatesToMidi, StandingStillSendsOnlyTheKeepAlive) {
    for (int i = 0; i < 63; ++i)
        update(500);
    EXPECT_EQ(sent(), "TPPP"); // updates 1, 32 and 63
}

TEST_F(UpdatesToMidi, WithNoOutputOpenNothingIsSentButTheKeepAliveCountdownRuns) {
    midi.CloseOutput(1);
    for (int i = 0; i < 40; ++i)
        update(1000 + i);
    EXPECT_EQ(sent(), "");
    ASSERT_TRUE(midi.OpenOutput(1, "desk:in"));
    for (int i = 40; i < 63; ++i)
        update(1000 + i);
    // Updates 41 to 63: the next keep-alive is update 63's, as counted from the first.
    EXPECT_EQ(sent(), std::string(22, 'T') + "TP");
}

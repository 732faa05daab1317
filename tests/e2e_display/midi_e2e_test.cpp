// Vistrel's MIDI timecode output end to end: the simulated unit, QYServer and Vistrel
// (offscreen) on a JACK server of the test's own (dummy driver), with the bytes Vistrel sends
// read through an RtMidi input port. Output 1 is opened at start-up by its saved port name.
#include "display/midi/midi_messages.h"
#include "tests/e2e_support/jack_server.h"
#include "tests/e2e_support/processes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

using namespace qy::e2e;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kCom = 14;

std::string unique(const std::string& what) {
    return "qy-" + what + "-" + std::to_string(::getpid());
}

Bytes timecodeBytes(const char* text) {
    const auto m = HuiTimecodeMessage(text);
    return Bytes(m.begin(), m.end());
}

const Bytes kPing{0x90, 0x00, 0x00};

bool isTimecode(const Bytes& m) {
    return m.size() == 16 && m[0] == 0xF0 && m[3] == 0x66;
}

// The messages as a failure shows them: a timecode as its text's digits, the keep-alive as "P".
std::string describe(const std::vector<Bytes>& messages, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < std::min(count, messages.size()); ++i) {
        const Bytes& m = messages[i];
        if (isTimecode(m))
            for (std::size_t b = 14; b >= 7; --b)
                text += char('0' + (m[b] & 0x0F));
        else
            text += m == kPing ? "P" : "?";
        text += ' ';
    }
    return text;
}

// The shipped defaults file with the given factory values put in place of the shipped ones.
void writeDefaults(const fs::path& file,
                   const std::vector<std::pair<std::string, std::string>>& values) {
    std::ifstream in(binDir() / "Vistrel.def");
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        for (const auto& [key, value] : values)
            if (line.rfind(key + "=", 0) == 0)
                line = key + "=" + value;
        out << line << "\n";
    }
    std::ofstream(file) << out.str();
}

class MidiEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        jack.emplace(unique("e2e"));
        ASSERT_TRUE(jack->ready()) << jack->process().output();
        reader = std::make_unique<MidiReader>(unique("reader"));
        server = folder.copy("QYServer");
        vistrel = folder.copy("Vistrel");
        ASSERT_TRUE(unit.ready()) << unit.process().output();
        ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom));
    }
    std::vector<std::string> vistrelEnv() const {
        return {"QY_TRACE=1", "QY_MIDI_API=jack", "JACK_DEFAULT_SERVER=" + jack->name()};
    }

    ProgramFolder folder{"midi"};
    UnitSim unit{kCom};
    std::optional<JackServer> jack;
    std::unique_ptr<MidiReader> reader;
    fs::path server, vistrel;
};

} // namespace

TEST_F(MidiEndToEnd, NothingIsSentWithNoOutputEnabled) {
    writeDefaults(folder / "Vistrel.def", {{"midiout", reader->port()}, {"out1enab", "0"}});
    Child serverRun(server, {});
    Child display(vistrel, {}, vistrelEnv());
    // Over two seconds of status updates: more than one keep-alive period.
    ASSERT_TRUE(waitUntil([&] {
        return linesStartingWith(display.output(), "display: timecode ").size() >= 60;
    })) << display.output();
    EXPECT_EQ(reader->count(), 0u);
}

TEST_F(MidiEndToEnd, TimecodeAndKeepAliveBytesThenQuietWhenTheServerStops) {
    writeDefaults(folder / "Vistrel.def", {{"midiout", reader->port()}, {"out1enab", "1"}});
    Child serverRun(server, {});
    Child display(vistrel, {}, vistrelEnv());
    ASSERT_TRUE(display.waitForText("Vistrel: running")) << display.output();

    // The generator runs: a timecode on every update, the keep-alive on the first and every
    // 31st, so 31 timecodes between two keep-alives.
    ASSERT_TRUE(waitUntil([&] { return reader->count() >= 100; })) << display.output();
    auto got = reader->messages();
    ASSERT_TRUE(isTimecode(got[0]));
    EXPECT_EQ(got[1], kPing);
    std::vector<std::size_t> pings;
    for (std::size_t i = 0; i < 100; ++i)
        if (got[i] == kPing)
            pings.push_back(i);
        else
            EXPECT_TRUE(isTimecode(got[i])) << i;
    ASSERT_GE(pings.size(), 3u);
    for (std::size_t p = 1; p < pings.size(); ++p)
        EXPECT_EQ(pings[p] - pings[p - 1], 32u) << "keep-alive " << p << ": " << describe(got, 100);

    // The generator located to 01:02:03:04 and 23:59:59:24: it stops there, and the last
    // timecode sent is that position; standing, only the keep-alive goes on.
    Child client(testsDir() / "e2e_client", {"1", "0", "midi"}, {}, true);
    ASSERT_TRUE(client.waitForText("C ")) << client.output();
    for (const auto& [frames, text] :
         {std::pair{"93079", "01:02:03:04"}, std::pair{"2159999", "23:59:59:24"}}) {
        const std::size_t mark = reader->count();
        client.send(std::string("locate -1 ") + frames);
        ASSERT_TRUE(waitUntil([&] {
            got = reader->messages();
            std::size_t pingsSinceLast = 0;
            for (std::size_t i = got.size(); i-- > mark;) {
                if (got[i] == kPing) {
                    ++pingsSinceLast;
                    continue;
                }
                return pingsSinceLast >= 2 && got[i] == timecodeBytes(text);
            }
            return false;
        })) << text;
    }
    EXPECT_EQ(got.back(), kPing);

    // The JACK server stops under the open output: Vistrel reports it once, sends nothing,
    // and goes on following the generator.
    reader.reset();
    jack.reset();
    std::size_t mark = display.output().size();
    client.send("cmd -1 2");
    ASSERT_TRUE(display.waitForText("midi: MIDI output 1 was closed", mark)) << display.output();
    ASSERT_TRUE(waitUntil([&] {
        return linesStartingWith(display.output(), "display: timecode ", mark).size() >= 50;
    })) << display.output().substr(mark);
    std::size_t reports = 0;
    for (std::size_t at = 0;
         (at = display.output().find("MIDI output 1 was closed", at)) != std::string::npos; ++at)
        ++reports;
    EXPECT_EQ(reports, 1u);

    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
    EXPECT_EQ(display.waitForExit(), 0) << display.output();
}

// The Midi-1 page against a real JACK server (dummy driver): the port chosen in the output list
// and opened with its box receives the time display messages the refresh hands the outputs,
// byte for byte, and stops receiving them when the box is unticked.
#include "display/machines/full_display.h"
#include "display/midi/midi_messages.h"
#include "display/midi/midi_outputs.h"
#include "display/options/options_form.h"
#include "frame/settings_store.h"
#include "tests/e2e_support/jack_server.h"
#include "tests/machines/settings_fixture.h"

#include <gtest/gtest.h>
#include <optional>

using namespace qy::e2e;

namespace {

// The process id keeps the names of parallel runs apart.
std::string uniqueName(const std::string& what) {
    return "qy-" + what + "-" + std::to_string(::getpid());
}

} // namespace

TEST(MidiPageJack, TheChosenOutputReceivesTheTimeDisplayMessages) {
    machinesApp();
    ::setenv("QY_MIDI_API", "jack", 1);
    QTemporaryDir dir;
    makeTestSettings(dir);
    JackServer jack(uniqueName("prefs"));
    ASSERT_TRUE(jack.ready()) << jack.process().output();
    MidiReader reader(uniqueName("reader"));
    // Declared outside the block below because the outputs' callback writes to it until they are
    // destroyed.
    std::vector<std::string> reports;
    {
        TMidiOutputs midi([] { return qy::platform::midi::OpenMachineMidiSystem("qyprefs"); },
                          [&](const std::string& text) { reports.push_back(text); });
        TOptionScr form(nullptr, &midi);
        form.show();
        form.OptionTabs->setCurrentIndex(TOptionScr::miditab);
        // findText gives -1 when the reader's port is not listed, and the test stops there.
        const int at = form.MidiOutputselect->findText(QString::fromStdString(reader.port()));
        ASSERT_GE(at, 0) << "the reader's port is listed";
        form.MidiOutputselect->setCurrentIndex(at);
        form.OpenOut->click();
        ASSERT_TRUE(midi.OutputOpen(1)) << (reports.empty() ? "" : reports[0]);
        EXPECT_EQ(SettingsFile->ReadString("midiout"), reader.port());
        EXPECT_TRUE(SettingsFile->ReadBool("out1enab"));

        // Expected bytes come from the program's own message builder, so this test covers
        // delivery, not the encoding.
        const auto message = [](const std::string& time) {
            const auto m = HuiTimecodeMessage(time);
            return MidiReader::Message(m.begin(), m.end());
        };
        const std::vector<std::string> times{"01:02:03:04", "01:02:03:05", "23:59:59:24"};
        std::vector<MidiReader::Message> expected;
        for (const std::string& t : times)
            expected.push_back(message(t));
        // The sending is passed in as a function, so the reader runs it as part of the check.
        EXPECT_TRUE(reader.receives(expected, [&] {
            for (const std::string& t : times)
                midi.SendHuiTimecode(t);
        })) << ::testing::PrintToString(reader.messages());

        form.OpenOut->click();
        EXPECT_FALSE(midi.OutputOpen(1));
        midi.SendHuiTimecode("00:00:00:00");
        // The condition never holds, so this waits out the full 300 ms and gives a stray message
        // time to arrive before the check that none did.
        waitUntil([] { return false; }, std::chrono::milliseconds(300));
        const auto got = reader.messages();
        EXPECT_EQ(std::find(got.begin(), got.end(), message("00:00:00:00")), got.end());
        form.hide();
    }
    // Checked after the form and the outputs are gone, so a report made while closing counts too.
    EXPECT_TRUE(reports.empty());
    // Done before the temporary folder with the settings goes at the end of the test.
    ReleaseSettingsFile();
}

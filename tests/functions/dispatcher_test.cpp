// The function dispatcher against a recording server window in this process and the shared
// model: what each function sends (and the unit frame the server builds from it), how its key
// is lit afterwards, and which window it reaches.
#include "display/functions/function_dispatcher.h"
#include "display/master/master_display_values.h"
#include "frame/fake_dialog_service.h"
#include "frame/keypad_form.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"
#include "server/unit_command.h"
#include "tests/frame/qt_app.h"
#include "tests/functions/function_fakes.h"
#include "tests/qynserver/recording_server.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using recording::Received;
using Words = std::vector<std::string>;

// The unit frame the server builds from one received command, in hexadecimal; empty for a
// command that the server only broadcasts to its clients (a machine event, 0xF6).
std::string UnitFrame(const Received& r) {
    std::uint8_t cmd, m, p, fmt;
    qy::server::CommandArgs args;
    // A command with bytes arrives as a copy-data message with its word in dwData; a plain one has
    // the word in wParam and its value in lParam.
    if (r.dwData) {
        SplitCardinal(*r.dwData, &cmd, &m, &p, &fmt);
        args.data = r.bytes;
    } else {
        SplitCardinal(r.wParam, &cmd, &m, &p, &fmt);
        args.value = r.lParam;
    }
    auto frame = qy::server::BuildUnitFrame(args, cmd, m, p, fmt, 0);
    if (!frame || cmd == 0xF6)
        return {};
    // seal puts the checksum in before the bytes are read. It is the low byte of the sum of the
    // others: 03 A0 8B 01 02 add up to 131 in hexadecimal and so end in 31.
    frame->seal();
    std::string hex;
    for (std::uint8_t b : frame->wire()) {
        char t[4];
        std::snprintf(t, sizeof t, "%s%.2X", hex.empty() ? "" : " ", b);
        hex += t;
    }
    return hex;
}

// The model is shared by the whole process, so what one case leaves in it would change the tallies
// and frames of the next. Machines -1 to 6 run from the generator over the reader (0) to machine
// F, the ones these tests select.
void ResetModel() {
    setQY_Master(0);
    setQY_WindMax1(0);
    setQY_Editmode(0);
    setQY_SystemStatus(0);
    for (std::int8_t m = -1; m <= 6; ++m) {
        setQY_McnTally(m, 0);
        setQY_McnIsChasing(m, false);
        setQY_McnIsRecordEnabled(m, false);
        setQY_McnPosition(m, 0);
    }
    SelectedMcn = 0;
    MasterMcn = 0;
}

class Dispatcher : public recording::RecordingServer {
protected:
    void SetUp() override {
        qytest::App();
        RecordingServer::SetUp();
        ResetModel();
    }
    // Clicks a key carrying the number; gives the unit frames of what was sent.
    Words Click(int id) {
        key.SetTag(id);
        // Cleared first, so the result covers this click alone.
        received.clear();
        functions.qykeyclick(&key);
        Words frames;
        for (const auto& r : received)
            frames.push_back(UnitFrame(r));
        return frames;
    }

    fntest::FakeSettings settings;
    fntest::FakeWindows windows;
    TKeypadF keypad;
    TFunctionDispatcher functions{settings, &keypad, windows.Seams()};
    qy::TQynButton key;
};

// selected goes into SelectedMcn and setup runs after the model is reset, both before the click.
// An empty frames list demands that nothing is sent, whereas a list with one empty string demands
// a message that builds no unit frame.
struct Case {
    const char* what;
    int id;
    std::int8_t selected;
    std::function<void()> setup;
    Words frames;
    int lit; // the key's lit level after the click and its relight
};

TEST_F(Dispatcher, EachFunctionSendsItsCommandAndRelightsItsKey) {
    // In 03 A0 8B 01 02 31 the fourth byte is the machine and the fifth the command, so play goes
    // to machine 1 as command 2. The tally stays as setup left it, and a transport key shows that
    // tally and not the command just sent: play gives level 0 with tally 0 and level 3 with tally
    // 3.
    const std::vector<Case> cases{
        {"play", 3, 1, {}, {"03 A0 8B 01 02 31"}, 0},
        {"play shows the tally", 3, 1, [] { setQY_McnTally(1, 3); }, {"03 A0 8B 01 02 31"}, 3},
        {"stop", 1, 1, [] { setQY_McnTally(1, 1); }, {"03 A0 8B 01 0D 3C"}, 3},
        {"pause lights as stop", 2, 2, [] { setQY_McnTally(2, 2); }, {"03 A0 8B 02 01 31"}, 3},
        {"reverse", 4, 1, [] { setQY_McnTally(1, 14); }, {"03 A0 8B 01 04 33"}, 3},
        {"shuttle forward", 5, 1, [] { setQY_McnTally(1, 11); }, {"03 A0 8B 01 07 36"}, 2},
        {"rewind", 6, 1, [] { setQY_McnTally(1, 10); }, {"03 A0 8B 01 06 35"}, 3},
        {"chased master's tally",
         3,
         2,
         [] {
             // Machine 2 follows master 1, so its play key shows machine 1's tally 3, but the
             // command still goes to machine 2.
             setQY_McnIsChasing(2, true);
             MasterMcn = 1;
             setQY_McnTally(1, 3);
         },
         {"03 A0 8B 02 02 32"},
         3},
        {"select A", 10, 0, {}, {"03 A0 8B 01 00 2F"}, 3},
        {"select F", 25, 0, {}, {"03 A0 8B 06 00 34"}, 3},
        {"reader keeps the selection", 26, 2, {}, {"03 A0 8B 00 00 2E"}, 0},
        {"generator keeps the selection", 27, 2, {}, {"03 A0 8B FF 00 2D"}, 0},
        {"record on", 20, 1, {}, {"03 A0 8B 01 08 37"}, 0},
        {"record off", 21, 1, {}, {"03 A0 8B 01 09 38"}, 3},
        {"8x lights at once", 30, 1, {}, {"04 A0 CB 87 00 00 F6"}, 3},
        {"full", 31, 1, {}, {"04 A0 CB CA 00 00 39"}, 3},
        {"auto record", 32, 1, [] { setQY_Editmode(2); }, {"04 A0 CB 4E 00 00 BD"}, 3},
        {"instant replay has no rule", 37, 1, {}, {"04 A0 CB 79 00 00 E8"}, 3},
        {"eject all", 55, 1, {}, {"04 A0 CB 89 05 00 FD"}, 3},
        {"local", 71, 1, {}, {"04 A0 CB 48 05 00 BC"}, 0},
        {"remote", 72, 1, {}, {"04 A0 CB 48 00 00 B7"}, 3},
        {"chase", 56, 2, {}, {"04 A0 8B 02 1B 01 4D"}, 3},
        {"chase of the master", 56, 0, {}, {}, 0},
        {"record enable", 57, 1, {}, {"04 A0 8B 01 1C 01 4D"}, 3},
        {"make master", 58, 2, {}, {"03 A0 8B 02 0F 3F"}, 3},
        {"master again sends nothing", 58, 0, {}, {}, 3},
        {"mark goes to every client only", 15, 1, {}, {""}, 3},
        {"unit setup read", 67, 1, {}, {"01 A0 00 A1"}, 3},
        {"number without a function", 120, 1, {}, {}, 0},
    };
    for (const auto& c : cases) {
        // The order matters: the reset would wipe the selection and the setup, and the key is
        // shared by the cases, so a lit level left from the last one has to go before the click.
        ResetModel();
        key.SetLit(false);
        SelectedMcn = c.selected;
        if (c.setup)
            c.setup();
        EXPECT_EQ(Click(c.id), c.frames) << c.what;
        EXPECT_EQ(int(key.LitState()), c.lit) << c.what;
    }
}

TEST_F(Dispatcher, MarkInSendsThePositionAndMarksTheCueList) {
    SelectedMcn = 1;
    setQY_McnPosition(1, 100);
    key.SetTag(8);
    received.clear();
    functions.qykeyclick(&key);
    ASSERT_EQ(received.size(), 1u);
    // Adding 16 to command 34 marks a position given as a frame count in the message value, here
    // 100; Locate adds 48 to its command and sends a timecode text instead.
    EXPECT_EQ(received[0], recording::command(BuildCardinal(0x8B, 1, 34 + 16, 0), 100));
    EXPECT_EQ(windows.cueList.calls, Words{"markin"});
    EXPECT_TRUE(key.Lit());
}

TEST_F(Dispatcher, WindowFunctionsReachTheirWindows) {
    struct Toggle {
        int id;
        // Gives true when the key should be lit. Full mode counts the other way round: key 48 is
        // lit while the panels are not in full mode.
        std::function<bool()> shown;
    };
    const std::vector<Toggle> toggles{
        {39, [&] { return windows.details.visible; }},
        {69, [&] { return windows.cueList.visible; }},
        {70, [&] { return windows.variSpeed.visible; }},
        {83, [&] { return windows.ninePin.visible; }},
        {40, [&] { return windows.panels.trackArm; }},
        {48, [&] { return !windows.panels.fullMode; }},
        {89, [&] { return windows.menuShortcut.visible; }},
    };
    for (const auto& t : toggles) {
        Click(t.id);
        EXPECT_TRUE(t.shown()) << t.id;
        EXPECT_TRUE(key.Lit()) << t.id;
        Click(t.id);
        EXPECT_FALSE(t.shown()) << t.id;
        EXPECT_FALSE(key.Lit()) << t.id;
    }
    EXPECT_EQ(windows.menuShortcut.line, 2);
    Click(82);
    EXPECT_EQ(windows.menuShortcut.line, 1);

    for (int id : {77, 78, 79, 80, 16, 17, 18})
        Click(id);
    EXPECT_EQ(windows.cueList.calls,
              (Words{"decin", "incin", "insert", "delete", "locate", "prev", "next"}));

    Click(62);
    EXPECT_EQ(windows.sysRec.armType, 1);
    EXPECT_TRUE(key.Lit());
    Click(43);
    EXPECT_EQ(windows.details.calls, Words{"SetupClick"});
    Click(44);
    EXPECT_EQ(windows.desktops.setups, 1);
    Click(45);
    EXPECT_EQ(windows.panels.popups, 1);
}

TEST_F(Dispatcher, ShowMachineTogglesTheGeneratorsOwnSetting) {
    // The number is written with two digits, after a minus sign if it is negative, so the
    // generator's key ends in -01.
    EXPECT_EQ(TFunctionDispatcher::ShowMachineKey(3), "FULL_ShowMCN03");
    EXPECT_EQ(TFunctionDispatcher::ShowMachineKey(-1), "FULL_ShowMCN-01");
    SelectedMcn = -1;
    // The setting is missing and reads as false, so the click writes 1. The window is told of the
    // machine before it is asked to take up the changed settings.
    Click(60);
    EXPECT_EQ(settings.values["FULL_ShowMCN-01"], "1");
    EXPECT_EQ(windows.details.calls, (Words{"SetShowMachine -1 1", "QYFormSettingsChange"}));
    EXPECT_TRUE(key.Lit());
}

TEST_F(Dispatcher, OutputLinesToggleOnlyWithThePortOpen) {
    Click(74);
    EXPECT_FALSE(windows.gpOutput.dtr);
    EXPECT_EQ(windows.panels.countdown, 0);
    EXPECT_FALSE(key.Lit());
    windows.gpOutput.open = true;
    settings.values["gpouthigh"] = "1";
    Click(74);
    EXPECT_TRUE(windows.gpOutput.dtr);
    EXPECT_EQ(windows.panels.countdown, 2);
    EXPECT_TRUE(key.Lit());
    Click(75);
    EXPECT_TRUE(windows.gpOutput.rts);
    // RTS is still raised, yet the key goes dark once gpouthigh is 0: its light depends on that
    // setting and not on the line alone.
    settings.values["gpouthigh"] = "0";
    functions.qykeytally(&key);
    EXPECT_FALSE(key.Lit());
}

TEST_F(Dispatcher, ClipboardGetsTheElevenTimecodeCharacters) {
    SelectedMcn = 1;
    // At 25 frames per second, 25 * 3600 frames are one hour, and 7 remain.
    setQY_McnPosition(1, 25 * 3600 + 7);
    Click(19);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "01:00:00:07");
}

TEST_F(Dispatcher, AutoOffsetGoesToTheSelectedMachine) {
    SelectedMcn = 2;
    // The offset is the machine's position less the master's: 1000 - 400 = 600. It goes to the
    // record tracks window and no message is sent.
    setQY_McnPosition(2, 1000);
    setQY_MasterPosition(400);
    Click(86);
    EXPECT_EQ(windows.recordTracks.offsets, (std::vector<std::pair<int, int>>{{2, 600}}));
    EXPECT_TRUE(received.empty());
}

TEST_F(Dispatcher, ShortcutChaseChangesTheMachineButLightsNoKey) {
    SelectedMcn = 3;
    // A shortcut has no key to light, so null is passed. The chase state still reaches the model,
    // and a key tagged 56 picks it up at its next tally.
    functions.OutputCommand(nullptr, 56);
    EXPECT_TRUE(getQY_McnIsChasing(3));
    key.SetTag(56);
    functions.qykeytally(&key);
    EXPECT_TRUE(key.Lit());
}

TEST_F(Dispatcher, LocateOpensTheKeypadAndActsAsItsOk) {
    SelectedMcn = 2;
    // The first click opens the keypad for the selected machine and sends nothing; the second
    // finds its command open and sends the text that was entered.
    Click(7);
    ASSERT_TRUE(keypad.CommandOpen());
    EXPECT_EQ(keypad.windowTitle(), "Locate To...");
    EXPECT_EQ(keypad.Machine, 2);
    EXPECT_TRUE(received.empty());
    keypad.SetEntryText("01:00:00:00");
    const Words frames = Click(7);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], recording::copyData(BuildCardinal(0x8B, 2, 32 + 48, 0),
                                               recording::textBytes("01:00:00:00")));
    EXPECT_FALSE(keypad.isVisible());
}

TEST_F(Dispatcher, NoKeypadCommandWhileItIsOpenModally) {
    keypad.Command = 0;
    keypad.SetEntryText("00:00:10:00");
    bool opened = true;
    // exec blocks, so the clicks are queued and arrive while the modal entry is open. ModalOpen is
    // read before AbortClick, which ends the entry and lets exec return.
    QTimer::singleShot(0, &keypad, [&] {
        Click(22); // Set In: must not take over the modal entry
        Click(7);  // nor may Locate act as its OK
        opened = keypad.ModalOpen();
        keypad.AbortClick();
    });
    EXPECT_EQ(keypad.exec(), TKeypadF::kResultAbort);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(keypad.Command, 0);
}

TEST_F(Dispatcher, DesktopKeysLoadOnlyTheDesktopTheyShow) {
    qy::TQYFakeDialogs dialogs;
    key.SetTag(162);
    functions.GetDesktopNames();
    functions.ShowFunction(&key);
    EXPECT_EQ(key.Caption(), "Mix B");
    EXPECT_EQ(key.toolTip(), "Select Desktop");
    EXPECT_EQ(key.Colors()->GetColor(qy::TQYColors::Fill_Lit), qy::RGBColour(0, 128, 128));
    functions.qykeyclick(&key);
    EXPECT_EQ(windows.desktops.loaded, Words{"Mix B"});

    // "Studio A" deleted: "Mix B" is now number 1 and number 2 is past the list.
    windows.desktops.names = {"<FACTORY DEFAULT>", "Mix B"};
    // Number 2 is past the two remaining entries, so the first message names the number. Number 1
    // exists but is Mix B and not the Studio A on the key, so the second names the caption.
    // Neither click loads a desktop.
    functions.qykeyclick(&key);
    key.SetTag(161);
    key.SetCaption("Studio A");
    functions.qykeyclick(&key);
    EXPECT_EQ(windows.desktops.loaded, Words{"Mix B"});
    ASSERT_EQ(dialogs.Requests().size(), 2u);
    EXPECT_TRUE(dialogs.Requests()[0].text.contains("no saved desktop number 2"));
    EXPECT_TRUE(dialogs.Requests()[1].text.contains("Studio A"));
    // The key keeps its face and its number.
    functions.GetDesktopNames();
    key.SetTag(162);
    functions.ShowFunction(&key);
    EXPECT_EQ(key.Caption(), "Studio A");

    // Studio A is gone from the list, so the light comes from the key's caption matching the last
    // user.
    settings.values["App/LastUser"] = "Studio A";
    functions.qykeytally(&key);
    EXPECT_TRUE(key.Lit());
}

TEST_F(Dispatcher, KeyFacesComeFromTheTable) {
    struct Face {
        int id;
        const char* caption;
        const char* hint;
        qy::TColor text;
    };
    const qy::TColor white = qy::RGBColour(255, 255, 255), black = qy::RGBColour(0, 0, 0);
    for (const Face& f : {Face{1, "[]", "Stop", white}, Face{10, "A", "Mcn A Select", black},
                          Face{21, "Off", "Record Off", black},
                          Face{65, "TMap Wr", "Write Sys TMap to unit", white}}) {
        key.SetTag(f.id);
        functions.ShowFunction(&key);
        EXPECT_EQ(key.Caption().toStdString(), f.caption);
        EXPECT_EQ(key.toolTip().toStdString(), f.hint);
        EXPECT_EQ(key.statusTip().toStdString(), f.hint) << "the status bar shows it too";
        EXPECT_EQ(key.Colors()->GetColor(qy::TQYColors::Text_Lit), f.text) << f.id;
    }
    key.SetTag(100);
    functions.ShowFunction(&key);
    EXPECT_EQ(key.Caption(), "TMap Wr");
}

TEST(FunctionTable, EveryNumberHasExactlyOneRow) {
    std::vector<int> seen(kFunctionCount, 0);
    // Id is used as an index, so numbers must stay below kFunctionCount. A duplicate would show as
    // 2 and a gap as 0, and either lowers the count of ones.
    for (const auto& f : FunctionTable)
        ++seen[f.Id];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kFunctionCount);
    EXPECT_EQ(FunctionRow(87), 8);
    EXPECT_EQ(FunctionRow(91), std::nullopt);
}

} // namespace

// The master display's refresh, driven by status words and model states.
#include "display/master/frame_edge_refresh.h"
#include "display/master/master_display_values.h"
#include "qynserver/QYNServer.h"
#include "tests/client/qt_app.h"
#include "tests/client/refresh_fakes.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One status update as the server sends it (format A).
struct Update {
    // Sent as the low 24 bits of the first status word, so a position must lie between 0 and
    // 0xFFFFFF to arrive unchanged.
    std::int32_t frames = 0;
    std::uint8_t error = 0;
    // The low values pick the timecode standard: 0 counts 25 frames a second, 1 counts 30 non-drop
    // and 2 counts 24.
    std::uint8_t status = 0;
    // A change event, packed as (machine + 1) * 8 + flag. Machine 1's identity event is 2 * 8 + 3
    // = 19; the codes from 248 to 254 stand for changes that belong to no single machine.
    std::uint8_t event = 0;
};

// Frames of hh:mm:ss:ff at a whole frame rate.
std::int32_t at(int fps, int h, int m, int s, int f) {
    // A plain count without dropped frames: 01:02:03:04 at 25 is 3723 * 25 + 4 = 93079. The parts
    // are not range checked, so a frame number of fps or more runs into the next second.
    return ((h * 60 + m) * 60 + s) * fps + f;
}

// Drives the refresh through a rig of fakes that write what they are asked to do into one log. The
// tests set the fake model, send an update, then compare the fake face, the global display values
// and the log.
class Refresh : public ::testing::Test {
protected:
    // Also called inside the table tests, to give each case a fresh rig. Without that, a case
    // would inherit the position, error and lock state of the one before, and steps that run only
    // on a change would stay silent.
    void SetUp() override {
        testApp();
        // Values such as LastMasterTc live outside the rig, so replacing the rig alone would not
        // put them back.
        ResetMasterDisplayValues();
        rig = std::make_unique<RefreshRig>();
    }

    // Packs the two words the refresh takes. Position 93079 is 0x016B97, so the first word becomes
    // 0x55016B97; the refresh has to drop the top byte again, which the LastMasterFrames check
    // confirms. The second word takes error, status, a filler byte and the event.
    void send(const Update& u) {
        const std::uint32_t w = (static_cast<std::uint32_t>(u.frames) & 0xFFFFFF) | 0x55000000;
        const std::uint32_t l = BuildCardinal(u.error, u.status, 0xAA, u.event);
        rig->refresh.frameedge(w, l);
    }
    // One update with nothing new, then an empty log.
    void settle() {
        // The first update has effects that do not come back on the next one: it marks the rows,
        // sends the MIDI keep-alive and ends the idle timer. Tests that compare the whole log use
        // that update up here.
        send({});
        rig->log.clear();
    }
    // Matches a whole entry, not a part of one, and says nothing about order or how often it
    // occurs. Tests that care about order compare the log itself.
    bool logged(const std::string& entry) const {
        return std::ranges::find(rig->log, entry) != rig->log.end();
    }

    std::unique_ptr<RefreshRig> rig;
};

// What runs on every update, after the event steps.
Log everyUpdate(Log entries) {
    // The order counts, because callers compare the complete log: the event's own entries first,
    // then these two.
    entries.push_back("tallyupdate");
    entries.push_back("RefreshPlayingRows");
    return entries;
}

} // namespace

TEST_F(Refresh, TimecodeLabelsShowThePositionInTheMastersStandard) {
    struct Case {
        const char* what;
        std::int32_t frames;
        std::uint8_t standard;
        // Either flag is enough to show the frames. With both off the fourth label holds two
        // blanks, while LastMasterTc still carries the frames.
        bool slow, showFrames;
        std::array<std::string, 4> labels;
        std::string tc;
    };
    const std::vector<Case> cases{
        {"frames hidden while running",
         at(25, 1, 2, 3, 4),
         0,
         false,
         false,
         {"01:", "02:", "03.", "  "},
         "01:02:03:04"},
        {"frames shown by the setting",
         at(25, 1, 2, 3, 4),
         0,
         false,
         true,
         {"01:", "02:", "03.", "04"},
         "01:02:03:04"},
        {"frames shown while slow",
         at(25, 1, 2, 3, 4),
         0,
         true,
         false,
         {"01:", "02:", "03.", "04"},
         "01:02:03:04"},
        {"30 non-drop",
         at(30, 10, 0, 59, 29),
         1,
         true,
         false,
         {"10:", "00:", "59.", "29"},
         "10:00:59:29"},
        {"24", at(24, 23, 59, 59, 23), 2, true, false, {"23:", "59:", "59.", "23"}, "23:59:59:23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        rig->model.generatorSlow = c.slow;
        rig->face.showFrames = c.showFrames;
        // The case's standard goes in as the status byte, so the same label code is tried with 25,
        // 30 and 24 frames a second.
        send({c.frames, 0, c.standard, 0});
        EXPECT_EQ(rig->face.labels, c.labels);
        EXPECT_EQ(LastMasterTc, c.tc);
        EXPECT_EQ(LastMasterFrames, c.frames);
        EXPECT_TRUE(logged("hui " + c.tc));
    }
}

TEST_F(Refresh, LabelsChangeOnlyWithThePosition) {
    // Position 0 equals the value the refresh starts from, so this counts as no change and the
    // labels are not written.
    send({0, 0, 0, 0});
    EXPECT_FALSE(logged("labels")) << "position 0 at start keeps the design captions";
    EXPECT_EQ(rig->face.labels, (std::array<std::string, 4>{"00:", "00:", "00.", "00"}));
    EXPECT_EQ(LastMasterTc, "00:00:00:00");

    rig->face.showFrames = true;
    send({at(25, 0, 0, 1, 0), 0, 0, 0});
    EXPECT_EQ(LastMasterTc, "00:00:01:00");
    rig->log.clear();
    // Frame 25 would read 00:00:00:25 at 30 frames a second. The text stays 00:00:01:00 because it
    // is worked out only when the position changes, not when the standard does.
    send({at(25, 0, 0, 1, 0), 0, 1, 0});
    EXPECT_FALSE(logged("labels")) << "same position, other standard: unchanged";
    EXPECT_EQ(LastMasterTc, "00:00:01:00");
}

TEST_F(Refresh, CueListFollowsThePositionOnlyWhenShownAndFollowing) {
    // Each of the three updates brings a new position, so only the window's state decides: 100
    // finds the list shown but not following, 101 finds both, and 102 finds it following but
    // hidden.
    rig->cues.visible = true;
    send({100, 0, 0, 0});
    rig->cues.followLit = true;
    send({101, 0, 0, 0});
    rig->cues.visible = false;
    send({102, 0, 0, 0});
    EXPECT_EQ(std::ranges::count_if(
                  rig->log, [](const std::string& e) { return e.starts_with("cuefollow"); }),
              1);
    EXPECT_TRUE(logged("cuefollow 101"));
}

TEST_F(Refresh, MachinePositionTextIsReplacedOnlyWhenItDiffers) {
    rig->model.selected = 2;
    rig->control.positions = {{2, "00:10:00:00"}};
    // The position line is written before the update takes over the new selection from the model.
    // Machine 2's text therefore needs a second update to appear, and the third finds nothing to
    // change.
    send({});
    EXPECT_EQ(rig->face.tcPos, "") << "the line shows the selection of the previous update";
    send({});
    EXPECT_EQ(rig->face.tcPos, "00:10:00:00");
    rig->log.clear();
    send({});
    EXPECT_FALSE(logged("TCPos 00:10:00:00")) << "unchanged text is not written again";
}

TEST_F(Refresh, ErrorLineShowsNumberAndTextAndHidesAtZero) {
    // The number in the caption comes from the status word and the text from the model, so the
    // test sets both to match. The caption is two blanks, the number, a colon and the text.
    rig->model.errorText = "No Track Mapped";
    send({0, 8, 0, 0});
    EXPECT_EQ(rig->face.errorCaption, "  8: No Track Mapped");
    EXPECT_EQ(rig->refresh.LastError, 8);
    EXPECT_TRUE(logged("ResizeMasterDisplay"));

    rig->log.clear();
    send({0, 8, 0, 0});
    EXPECT_FALSE(logged("ResizeMasterDisplay")) << "same error: nothing redone";

    // Going back to 0 counts as a change too: the caption is still written, the line is hidden and
    // the display is resized once more.
    rig->model.errorText = "System OK";
    send({0, 0, 0, 0});
    EXPECT_EQ(rig->face.errorCaption, "  0: System OK");
    EXPECT_EQ(rig->refresh.LastError, 0) << "the line is hidden";
    EXPECT_TRUE(logged("ResizeMasterDisplay"));

    rig->model.errorText = "Unknown Error : 200";
    send({0, 200, 0, 0});
    EXPECT_EQ(rig->face.errorCaption, "  200: Unknown Error : 200");
}

// While the server sends nothing the lock lamp is out, the timecode looks unlocked and the error
// line says what is silent; the next update brings back what the model shows.
TEST_F(Refresh, ASilentLinkPutsTheLampOutAndSaysSoUntilTheNextUpdate) {
    // Two separate states: inLockedPlay lights the lamp, while masterInLockedPlay gives the
    // timecode its colour and the caption "Locked".
    rig->model.inLockedPlay = true;
    rig->model.masterInLockedPlay = true;
    rig->model.errorText = "System OK";
    settle();
    ASSERT_TRUE(rig->face.lockLed);
    EXPECT_FALSE(rig->refresh.ErrorLineShown());

    struct Case {
        TQYLinkSilence silence;
        std::string line;
    };
    // The cases share one rig on purpose. Each ends with an update that restores the normal
    // display, which is the starting point of the next.
    for (const Case& c : {Case{TQYLinkSilence::ServerNotAnswering, "  QYServer not answering"},
                          Case{TQYLinkSilence::ServerFull, "  QYServer has no free place"},
                          Case{TQYLinkSilence::UnitNotAnswering, "  Unit not answering"}}) {
        rig->log.clear();
        rig->refresh.LinkSilent(c.silence);
        EXPECT_FALSE(rig->face.lockLed);
        EXPECT_EQ(rig->face.colour, qy::clGray);
        EXPECT_EQ(rig->face.errorCaption, c.line);
        EXPECT_TRUE(rig->refresh.ErrorLineShown());
        EXPECT_TRUE(logged("ResizeMasterDisplay"));

        rig->log.clear();
        // This update carries the same zeros as the one before the silence. The error line must
        // come back all the same, although an unchanged error normally leaves it alone.
        send({});
        EXPECT_TRUE(rig->face.lockLed);
        EXPECT_EQ(rig->face.caption, "Locked");
        EXPECT_EQ(rig->face.errorCaption, "  0: System OK");
        EXPECT_FALSE(rig->refresh.ErrorLineShown());
        EXPECT_TRUE(logged("ResizeMasterDisplay"));
    }
}

TEST_F(Refresh, LockStatesSetColourCaptionAndRedrawTheMachineLine) {
    struct Case {
        const char* what;
        std::function<void(FakeModel&)> state;
        // 2 means the master is in locked play, 1 that the system is locked, and 0 neither. In
        // state 0 the model's locating and inPlay flags choose between the three captions.
        std::int32_t lock;
        qy::TColor colour;
        std::string caption;
    };
    const qy::TColor locked = qy::RGBColour(0, 255, 0);
    const std::vector<Case> cases{
        {"master in locked play", [](FakeModel& m) { m.masterInLockedPlay = true; }, 2, locked,
         "Locked"},
        {"system locked", [](FakeModel& m) { m.systemLocked = true; }, 1, qy::clSilver, ""},
        {"locating",
         [](FakeModel& m) {
             // Both flags are set to show that locating wins over inPlay; inPlay alone gives
             // "Parking...".
             m.locating = true;
             m.inPlay = true;
         },
         0, qy::clGray, "Locating..."},
        {"parking", [](FakeModel& m) { m.inPlay = true; }, 0, qy::clGray, "Parking..."},
        {"slewing", [](FakeModel&) {}, 0, qy::clGray, "Slewing..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Colour and caption are written only when the lock state changes. A case that expects 0
        // therefore has to pass through 1 first, or the settling update would already have reached
        // 0 and the next one would write nothing.
        if (c.lock == 0) { // from locked back to 0
            rig->model.systemLocked = true;
            settle();
            rig->model.systemLocked = false;
        } else {
            settle();
        }
        c.state(rig->model);
        send({});
        EXPECT_EQ(rig->refresh.LockState, c.lock);
        EXPECT_EQ(rig->face.colour, c.colour);
        EXPECT_EQ(rig->face.caption, c.caption);
        EXPECT_TRUE(logged("UpdateMachineControl")) << "redrawn in the same update";
    }
}

TEST_F(Refresh, UnchangedLockStateTouchesNothing) {
    rig->model.masterInLockedPlay = true;
    settle();
    // A marker that any write to the caption would replace, so a needless redraw shows up even if
    // it would set the same text again.
    rig->face.caption = "x";
    send({});
    EXPECT_EQ(rig->face.caption, "x");
    EXPECT_FALSE(logged("UpdateMachineControl"));
}

TEST_F(Refresh, LampsFollowLockedPlayAndRecord) {
    settle();
    // A change of the lock lamp redraws the machine line in the same update; a change of the
    // record lamp does not. The record state also moves the arm label between 3 while recording
    // and 2 otherwise.
    rig->model.inLockedPlay = true;
    send({});
    EXPECT_TRUE(rig->face.lockLed);
    EXPECT_TRUE(logged("UpdateMachineControl"));

    rig->log.clear();
    rig->model.inRecord = true;
    send({});
    EXPECT_TRUE(rig->face.recLed);
    EXPECT_EQ(rig->strip.armLabel, 3);
    EXPECT_FALSE(logged("UpdateMachineControl")) << "record does not redraw the line";

    rig->model.inRecord = false;
    rig->model.inLockedPlay = false;
    send({});
    EXPECT_FALSE(rig->face.recLed);
    EXPECT_FALSE(rig->face.lockLed);
    EXPECT_EQ(rig->strip.armLabel, 2);
}

TEST_F(Refresh, MasterAndSelectionChangesMarkRowsAndNameTheMaster) {
    // The key -1 is the generator, 0 the reader, and machines count from 1. Only machines get a
    // letter before the name, so machine 2 shows as "B:VTR2" while the reader shows its bare name.
    rig->model.names = {{-1, "Gen"}, {0, "Reader"}, {2, "VTR2"}};
    // The update lowers this flag again after marking, so the forced refresh lasts for one update
    // and the next is quiet.
    ForceMcnRefresh = true;
    send({});
    EXPECT_TRUE(logged("MarkMaster 0") && logged("MarkSelected 0"))
        << "the first update marks even when both are 0";
    EXPECT_EQ(rig->face.masterName, "Reader");
    EXPECT_FALSE(ForceMcnRefresh);

    rig->log.clear();
    send({});
    EXPECT_FALSE(logged("MarkMaster 0")) << "no change, no marks";

    rig->model.master = 2;
    send({});
    EXPECT_EQ(rig->face.masterName, "B:VTR2");
    EXPECT_EQ(MasterMcn, 2);

    // The generator is -1 in the model and in the marking calls, but byte 255 in SelectedMcn. The
    // cast below compares only that byte.
    rig->model.master = -1;
    rig->model.selected = -1;
    rig->log.clear();
    send({});
    EXPECT_EQ(rig->face.masterName, "Gen");
    EXPECT_EQ(static_cast<std::uint8_t>(SelectedMcn), 255) << "the generator is the byte 255";
    EXPECT_TRUE(logged("MarkSelected -1"));
    EXPECT_TRUE(logged("UpdateMachineControl"));

    rig->model.selected = 3;
    rig->log.clear();
    send({});
    EXPECT_EQ(SelectedMcn, 3);
    EXPECT_TRUE(logged("MarkSelected 3") && logged("UpdateMachineControl"));
}

TEST_F(Refresh, ANameThatArrivesLaterIsShownForTheMasterAndTheSelectedMachine) {
    rig->model.master = 2;
    rig->model.selected = 3;
    settle();
    EXPECT_EQ(rig->face.masterName, "B:") << "no name reported yet";
    // Identity events: machine 2's (master), machine 3's (selected), machine 1's (neither).
    rig->model.names = {{2, "VTR2"}};
    // Event 27 is machine 2's identity. The master's number has not changed, so without this event
    // the late name would not reach the label.
    send({0, 0, 0, 3 * 8 + 3});
    EXPECT_EQ(rig->face.masterName, "B:VTR2");
    EXPECT_FALSE(logged("UpdateMachineControl"));
    rig->log.clear();
    // Event 35 belongs to machine 3, the selected one, so the machine line is redrawn. Event 19
    // below belongs to machine 1, which is neither master nor selected, and redraws nothing.
    send({0, 0, 0, 4 * 8 + 3});
    EXPECT_TRUE(logged("UpdateMachineControl"));
    rig->log.clear();
    send({0, 0, 0, 2 * 8 + 3});
    EXPECT_FALSE(logged("UpdateMachineControl"));
    EXPECT_FALSE(logged("mastername B:VTR2"));
}

TEST_F(Refresh, EachChangeEventReachesItsWindow) {
    struct Case {
        const char* what;
        std::uint8_t event;
        std::function<void(RefreshRig&)> state;
        Log expected;
    };
    const auto none = [](RefreshRig&) {};
    // Codes split into machine and flag: 1 is the generator (-1), 9 the reader (0) and 17 to 20
    // are machine 1. Flag 1 is status, 2 arming, 3 identity and 4 record points. Code 49 is 6 * 8
    // + 1, the status of machine 5. By the same sum 255 is machine 30 with flag 7, and it adds
    // nothing to the log.
    const std::vector<Case> cases{
        {"none", 0, none, {}},
        {"generator", 1, none, {"HandlePanelEvent 1"}},
        {"reader", 9, none, {"HandlePanelEvent 9"}},
        {"machine 1 identity",
         19,
         none,
         {"HandlePanelEvent 19", "RefreshTracks", "UpdateArmCaption"}},
        {"machine 1 record points", 20, none, {"HandlePanelEvent 20"}},
        {"machine 1 arming", 18, none, {"HandlePanelEvent 18", "RefreshTally"}},
        {"machine 1 status, record state new",
         17,
         [](RefreshRig& r) {
             // State 2 differs from what the arm key shows, so the key is relit and the tally
             // refreshed. The same event without a new state goes only to the panel.
             r.model.recordState = {{1, 2}};
         },
         {"HandlePanelEvent 17", "arm key 1 2", "RefreshTally"}},
        {"machine 1 status, record state as lit", 17, none, {"HandlePanelEvent 17"}},
        {"machine past MaxMachine",
         49,
         [](RefreshRig& r) {
             r.model.recordState = {{5, 3}};
         },
         {"HandlePanelEvent 49"}},
        {"machine without an arm key",
         49,
         [](RefreshRig& r) {
             // Now machine 5 is within the machine count, yet arm keys exist only for machines 1
             // to 4, so its new record state still lights nothing.
             r.model.maxMachine = 8;
             r.model.recordState = {{5, 3}};
         },
         {"HandlePanelEvent 49"}},
        {"master", 248, none, {}},
        {"selection", 249, none, {}},
        {"record bank",
         250,
         [](RefreshRig& r) { r.model.recordBank = 0x4A; },
         {"SetRecordBank 74"}},
        {"configuration", 251, none, {}},
        {"track map, physical", 252, none, {}},
        {"track map, logical",
         252,
         [](RefreshRig& r) { r.strip.logical = true; },
         {"RefreshTracks"}},
        {"logical arming, physical", 253, none, {}},
        {"logical arming, logical",
         253,
         [](RefreshRig& r) { r.strip.logical = true; },
         {"RefreshTally"}},
        {"loops", 254, none, {"cues doloopcmd"}},
        {"255 reaches machine 30 flag 7", 255, [](RefreshRig& r) { r.model.maxMachine = 30; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Settling comes before the case changes the state, so that the compared log holds only
        // what this one event causes.
        settle();
        c.state(*rig);
        send({0, 0, 0, c.event});
        // Compares the entire log, so an extra call, a missing one or a changed order fails, not
        // just a wrong entry.
        EXPECT_EQ(rig->log, everyUpdate(c.expected));
    }
}

TEST_F(Refresh, MidiKeepAliveOnTheFirstUpdateThenEvery31st) {
    std::vector<int> pings;
    // Updates are numbered from 0. The log is emptied on every turn so that a ping is counted only
    // for the update that sent it; after 62 the next would be due at 93, beyond this loop.
    for (int n = 0; n < 64; ++n) {
        rig->log.clear();
        send({});
        if (logged("midi 144 0 0"))
            pings.push_back(n);
    }
    EXPECT_EQ(pings, (std::vector<int>{0, 31, 62}));
}

TEST_F(Refresh, BroadcastsRunTheirActions) {
    struct Case {
        std::uint8_t code, byte2, byte3;
        Log expected;
    };
    // Code 0xF4 picks a function by byte2, and two of these also look at byte3. Function 10 steps
    // between stars when it is 5 and toggles the star when it is 0. Function 19 deletes the cue
    // when it is 5, but with 0 only shows message 30. Codes and functions without an action leave
    // the log empty.
    const std::vector<Case> cases{
        {0xF4, 0, 0, {"details visible 1"}},
        {0xF4, 1, 0, {"cues visible 1"}},
        {0xF4, 2, 0, {"dominmax"}},
        {0xF4, 3, 0, {}},
        {0xF4, 9, 0, {}},
        {0xF4, 10, 5, {"cues PrevNextStarClick"}},
        {0xF4, 10, 0, {"cues togglestar"}},
        {0xF4, 11, 0, {"cues GotoPrevClick"}},
        {0xF4, 12, 0, {"cues GotoNextClick"}},
        {0xF4, 13, 0, {"cues GotoinClick"}},
        {0xF4, 14, 0, {"cues followcodeClick"}},
        {0xF4, 15, 0, {"cues markinClick"}},
        {0xF4, 16, 0, {"cues MarkOutClick"}},
        {0xF4, 17, 0, {"cues incin1Click"}},
        {0xF4, 18, 0, {"cues decin1Click"}},
        {0xF4, 19, 0, {"Errormess 30"}},
        {0xF4, 19, 5, {"cues DeleteCue"}},
        {0xF4, 20, 0, {"cues Download2kbdClick"}},
        {0xF4, 21, 0, {"cues nextrow"}},
        {0xF4, 22, 0, {"cues prevrow"}},
        {0xF4, 23, 0, {"cues InsertKClick"}},
        {0xF4, 24, 0, {}},
        {0xF4, 255, 5, {}},
        {0xF5, 0, 0, {}},
        {0xF6, 7, 0, {"cues markinClick"}},
        {0xF7, 0, 0, {}},
        {0xF8, 1, 0, {"cues prevrow"}},
        {0xF9, 0, 0, {"cues nextrow"}},
        {0xFA, 0, 0, {"SaveAllFormsAndClose"}},
        {0x00, 0, 0, {}},
        {0xFF, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << int(c.code) << " byte2 " << int(c.byte2)
                                          << " byte3 " << int(c.byte3));
        rig->log.clear();
        // The display functions toggle a window, so both windows must start hidden in every case
        // for "visible 1" to be the right answer.
        rig->details.visible = false;
        rig->cues.visible = false;
        // The fourth byte and the second word carry filler that appears in no expected entry.
        rig->refresh.QYClientBroadcastMsg(BuildCardinal(c.code, c.byte2, c.byte3, 0x77), 0x1234);
        EXPECT_EQ(rig->log, c.expected);
    }
    rig->details.visible = true;
    rig->refresh.QYClientBroadcastMsg(BuildCardinal(0xF4, 0, 0, 0), 0);
    EXPECT_FALSE(rig->details.visible) << "the display functions toggle";
}

TEST_F(Refresh, FirstConnectLightsArmKeysAndSetsUpTheTrackPanel) {
    // Machines 5 and 6 lie within the count but have no arm key, so machine 6's state 2 must not
    // appear. Machines 3 and 4 have a key but no reported state, and are set to 0.
    rig->model.maxMachine = 6;
    rig->model.recordState = {{1, 3}, {2, 1}, {6, 2}};
    // Armtype 0 switches the strip to logical tracks before the tracks are drawn. The second half
    // of the test leaves the setting at its default and expects no such entry.
    rig->face.settings["Armtype"] = 0;
    rig->refresh.QYClientConnect();
    EXPECT_EQ(rig->log, (Log{"arm key 1 3", "arm key 2 1", "arm key 3 0", "arm key 4 0",
                             "logical tracks", "RefreshTracks", "UpdateArmCaption"}))
        << "machines 5 and 6 have no key";

    SetUp();
    rig->model.maxMachine = 0;
    rig->refresh.QYClientConnect();
    EXPECT_EQ(rig->log, (Log{"RefreshTracks", "UpdateArmCaption"})) << "Armtype 1: physical";
}

// The idle timer runs until the first update; the track map goes to the unit through the server,
// so it stays pending while no update has shown a server there (a display started before the
// server) and while the unit has not said how big its map is (the server would send nothing);
// the first update after both sends it.
TEST_F(Refresh, IdleTimerRunsUntilTheFirstUpdateWhichSendsThePendingTrackMap) {
    EXPECT_TRUE(rig->refresh.Timer2().isActive());
    EXPECT_EQ(rig->refresh.Timer2().interval(), 50);
    TrackMapDownloadPending = true;
    // The countdown serves as a probe: it drops by one per idle tick, so reaching 0 proves that
    // the 50 ms timer runs and that the track map was passed over on those ticks.
    rig->refresh.GpoCountdown = 2;
    ASSERT_TRUE(runUntil([&] { return rig->refresh.GpoCountdown == 0; })) << "the timer ticks";
    EXPECT_FALSE(logged("track map to unit"));
    EXPECT_TRUE(TrackMapDownloadPending) << "no server has taken it";

    rig->model.logicalDataSize = 0;
    // A server has now been seen, but a map size of 0 means the unit has not reported yet. The
    // timer stops anyway, and from here on the updates do the idle work.
    send({});
    EXPECT_FALSE(rig->refresh.Timer2().isActive()) << "the first update ends the idle timer";
    EXPECT_FALSE(logged("track map to unit")) << "the unit's map size is not known yet";
    EXPECT_TRUE(TrackMapDownloadPending);

    rig->model.logicalDataSize = 192;
    rig->log.clear();
    send({});
    EXPECT_EQ(rig->log.at(0), "track map to unit") << "idle work first";
    EXPECT_TRUE(logged("beep"));
    EXPECT_FALSE(TrackMapDownloadPending);

    rig->log.clear();
    TrackMapDownloadPending = true;
    // Long enough for several 50 ms ticks, had the timer still been running. The pending map must
    // wait for the next update.
    runFor(200);
    EXPECT_FALSE(logged("track map to unit")) << "no timer any more";
    send({});
    EXPECT_EQ(rig->log.at(0), "track map to unit");
}

TEST_F(Refresh, IdleWorkWaitsForTheCueListWindowAndPacesItsDownload) {
    rig->cues.exists = false;
    TrackMapDownloadPending = true;
    // Without the cue list window the poll returns before doing anything, so even the countdown
    // keeps its 1.
    rig->refresh.GpoCountdown = 1;
    rig->refresh.IdlePoll();
    EXPECT_TRUE(rig->log.empty());
    EXPECT_TRUE(TrackMapDownloadPending);
    EXPECT_EQ(rig->refresh.GpoCountdown, 1);

    rig->cues.exists = true;
    rig->cues.downloading = true;
    rig->refresh.IdlePoll();
    EXPECT_FALSE(logged("cues buildxmc")) << "the download ticks only while the list is shown";
    rig->cues.visible = true;
    // The poll above also ran the countdown from 1 to 0, which can log work on the output lines.
    // The log is emptied so that the next poll shows only the download step.
    rig->log.clear();
    rig->refresh.IdlePoll();
    EXPECT_EQ(rig->log, (Log{"cues buildxmc"}));
}

TEST_F(Refresh, OutputLinesReturnToRestAfterTheirCountdown) {
    struct Case {
        const char* what;
        bool open;
        // The rest level is the opposite of gpouthigh: 0 rests with both lines at 1 and 1 rests
        // with both at 0. A latch of 1 leaves the lines as they are but still updates the tally.
        int latch, high;
        Log expected;
    };
    const std::vector<Case> cases{
        {"rest high", true, 0, 0, {"lines 11", "tallyupdate"}},
        {"rest low", true, 0, 1, {"lines 00", "tallyupdate"}},
        {"latched", true, 1, 0, {"tallyupdate"}},
        {"port closed", false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        rig->gpo.open = c.open;
        rig->face.settings["gpoutlatch"] = c.latch;
        rig->face.settings["gpouthigh"] = c.high;
        // From 2, the first poll leaves 1 and does nothing, the second reaches 0 and acts once,
        // and the third finds 0 and must not act again.
        rig->refresh.GpoCountdown = 2;
        rig->refresh.IdlePoll();
        EXPECT_TRUE(rig->log.empty()) << "one tick left";
        rig->refresh.IdlePoll();
        EXPECT_EQ(rig->log, c.expected);
        rig->log.clear();
        rig->refresh.IdlePoll();
        EXPECT_TRUE(rig->log.empty()) << "the countdown stays at 0";
    }
}

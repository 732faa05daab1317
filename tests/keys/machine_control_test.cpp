// The machine-control line and the track-arm strip: what they show for model states, the bank
// markers, the strip's caption, and the commands their keys and the space bar send.
#include "display/functions/macro_key_frame.h"
#include "display/master/machine_control_line.h"
#include "display/master/machine_control_state.h"
#include "display/master/master_display.h"
#include "qynserver/QYNServer.h"
#include "tests/keys/keys_fixture.h"

#include <QEnterEvent>
#include <QStatusBar>
#include <QTest>

namespace {

using recording::command;

// Status bytes that put machine m in locked play or stopped unlocked (the derived flags are
// computed on a change, so each goes through another value first).
void setLockedPlay(std::int8_t m, bool on) {
    setQY_McnStatus1(m, 0x80);
    setQY_McnStatus2(m, 0x40);
    // The first Status1 value, 0x80, differs from both final values, 0x00 and 0x40, so this write
    // is a change whichever way the machine is being set.
    setQY_McnStatus1(m, on ? 0x00 : 0x40);
    setQY_McnStatus2(m, on ? 0x00 : 0x40);
}

void setMachines(std::initializer_list<std::int8_t> lockedPlay,
                 std::initializer_list<std::int8_t> chasing) {
    setQY_MaxMachine(4);
    // The model outlives each test, so machines -1 (the generator) to 4 are cleared first;
    // otherwise a machine left playing or chasing by an earlier call would light keys here.
    for (std::int8_t m = -1; m <= 4; ++m) {
        setLockedPlay(m, false);
        setQY_McnIsChasing(m, false);
    }
    for (std::int8_t m : lockedPlay)
        setLockedPlay(m, true);
    for (std::int8_t m : chasing)
        setQY_McnIsChasing(m, true);
}

// Each pair is a lit level and a ring width, in machine order: {3, 1} is a key at its playing
// level with a ring 1 wide.
std::vector<TSelectKeyFace> faces(std::vector<std::pair<int, int>> levelsAndRings) {
    std::vector<TSelectKeyFace> v;
    for (auto [level, ring] : levelsAndRings)
        v.push_back({std::uint8_t(level), std::uint16_t(ring)});
    return v;
}

} // namespace

TEST(MachineControlView, ShowsTheSelectedMachineAndWhatFollowsIt) {
    // The name carries its length in the first byte, here 4. The hex escape ends before the V,
    // which is no hex digit.
    setQY_McnIDName(2, reinterpret_cast<const std::uint8_t*>("\x04VTR2"));
    // Machine 2 selected, chasing master 1, both in locked play.
    setMachines({1, 2}, {2});
    // The arguments are the selected machine, the master and the machine count. Machine 1 lights
    // because the selected machine chases it, and only machine 2, the selected one, has a ring.
    TMachineControlView v = ComputeMachineControl(2, 1, 4);
    EXPECT_EQ(v.Chase, "C");
    EXPECT_EQ(v.Port, "B:");
    EXPECT_EQ(v.Indicator, "L");
    EXPECT_EQ(v.McnName, "VTR2");
    EXPECT_EQ(v.Keys, faces({{3, 0}, {3, 1}, {0, 0}, {0, 0}}));

    // The selected machine is the master: every chasing machine lights with it.
    setMachines({}, {3});
    // Nothing is in locked play now, so the lit keys show level 1 instead of 3.
    v = ComputeMachineControl(1, 1, 4);
    EXPECT_EQ(v.Chase, "M");
    EXPECT_EQ(v.Indicator, "");
    EXPECT_EQ(v.Keys, faces({{1, 1}, {0, 0}, {1, 0}, {0, 0}}));

    // Neither master nor chasing: the selected machine's key only.
    v = ComputeMachineControl(4, 1, 4);
    // Machine 3 still chases from the step above, but its key stays dark because the selected
    // machine is not the master.
    EXPECT_EQ(v.Chase, "");
    EXPECT_EQ(v.Port, "D:");
    EXPECT_EQ(v.Keys, faces({{0, 0}, {0, 0}, {0, 0}, {1, 1}}));

    // The generator: no port letter, no key ringed.
    v = ComputeMachineControl(-1, 1, 4);
    EXPECT_EQ(v.Port, "");
    for (const TSelectKeyFace& f : v.Keys)
        EXPECT_EQ(f.RingWidth, 0);
    EXPECT_EQ(ComputeMachineControl(17, 1, 4).Port, "") << "machines above 16 have no letter";
    EXPECT_EQ(ComputeMachineControl(1, 1, 2).Keys.size(), 2u) << "only machines with a key";
}

TEST(MachineControlView, PositionTextHidesFramesUnlessSlowOrAsked) {
    setQY_McnStatus4(3, 0); // 25 frames a second
    // The position counts frames: 3723 seconds * 25 + 4 = 93079. Dividing by 25 gives back
    // 01:02:03 with 4 frames over.
    setQY_McnPosition(3, ((1 * 60 + 2) * 60 + 3) * 25 + 4);
    setQY_McnStatus2(3, 0x00);
    // Hidden frames become two spaces, so the text stays 11 characters long in both forms.
    EXPECT_EQ(MachinePositionText(3, false), "01:02:03:  ");
    EXPECT_EQ(MachinePositionText(3, true), "01:02:03:04");
    setQY_McnStatus2(3, 0x80); // slow
    EXPECT_EQ(MachinePositionText(3, false), "01:02:03:04");
}

// A bank byte holds the machine code above its low three bits and the bank number in them: 0x11 is
// machine 2, bank 1, and 0x80 is code 16, bank 0. Apply reports which part changed, so 0x11 to
// 0x12 is a change of bank only, and repeating a byte reports nothing.
TEST(RecordBank, AppliesBankBytesAndPlacesTheMarkers) {
    TRecordBank bank;
    EXPECT_EQ(bank.Apply(0), TRecordBank::Change::None) << "0 at start changes nothing";
    EXPECT_EQ(bank.Apply(0x11), TRecordBank::Change::Machine);
    EXPECT_EQ(bank.BankMachine, 2);
    EXPECT_EQ(bank.Apply(0x11), TRecordBank::Change::None);
    EXPECT_EQ(bank.Apply(0x12), TRecordBank::Change::Bank);
    EXPECT_EQ(bank.Apply(0x80), TRecordBank::Change::Machine);
    EXPECT_TRUE(bank.Logical()) << "machine code 16 is the logical panel";

    struct Case {
        std::uint8_t bank;
        int rowsPerBank;
        bool logical, special;
        int row;
    };
    // The row is the bank number times the rows per bank, plus 1 when there is a special row on
    // top: 1 * 1 + 1 = 2, and 2 * 2 = 4 without one. Bank 6 goes to row 0 when the special row is
    // present.
    const Case cases[] = {
        {0x11, 1, false, true, 2}, // bank 1 below the special row: the third LED row
        {0x16, 1, false, true, 0}, // bank 6 is the special row
        {0x11, 1, false, false, 1},
        {0x82, 2, true, false, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BankMarkerRow(c.bank, c.rowsPerBank, c.logical, c.special), c.row) << int(c.bank);
    EXPECT_EQ(RowsPerBank(0), 1);
    EXPECT_EQ(RowsPerBank(16), 2);
    EXPECT_EQ(ArmCaption(true, 0, ""), "System Track Arming");
    EXPECT_EQ(ArmCaption(false, 2, "VTR2"), "B: VTR2 Track Arming");
}

// The machine number is shifted left by 3, or by 4 when the flag is true, and the result must fit
// one byte. So 5 gives 40 or 80, and the largest machine is 31 or 15; beyond that the shift
// reaches 256 and there is no value.
TEST(RecordBank, TheRecordMachineRequestFitsItsBits) {
    EXPECT_EQ(RecordMachineParam(5, false), 40);
    EXPECT_EQ(RecordMachineParam(5, true), 80);
    EXPECT_EQ(RecordMachineParam(15, true), 0xF0);
    EXPECT_EQ(RecordMachineParam(16, true), std::nullopt) << "16 does not fit four bits";
    EXPECT_EQ(RecordMachineParam(31, false), 0xF8);
    EXPECT_EQ(RecordMachineParam(32, false), std::nullopt);
}

class MachineControlLine : public KeysFixture {
protected:
    void SetUp() override {
        KeysFixture::SetUp();
        owner = std::make_unique<QWidget>();
        line = new TMachineControlLine(owner.get());
    }
    void TearDown() override {
        // The widgets go before the base TearDown, while the dispatcher and the settings store
        // they use still exist. The raw pointer in line must not be used after this.
        owner.reset();
        KeysFixture::TearDown();
    }
    std::unique_ptr<QWidget> owner;
    TMachineControlLine* line = nullptr;
};

TEST_F(MachineControlLine, SpaceBarPausesAPlayingMachineAndPlaysAnyOther) {
    SelectedMcn = 3;
    // The line asks the dispatcher for the tally, so setting it here is enough and the model needs
    // no change. Only 3 counts as playing; 1 and 9 both lead to play.
    keys.tally = 3;
    line->HandleKeyUp(Qt::Key_Space, {});
    keys.tally = 1;
    line->HandleKeyUp(Qt::Key_Space, {});
    keys.tally = 9;
    line->HandleKeyUp(Qt::Key_Space, {});
    line->HandleKeyUp(Qt::Key_F5, {});
    // Four key releases give three commands, since F5 goes to the dispatcher as a shortcut and
    // sends nothing itself.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], command(BuildCardinal(0x8B, 3, 1, 0), 0)) << "pause";
    EXPECT_EQ(received[1], command(BuildCardinal(0x8B, 3, 2, 0), 0)) << "play";
    EXPECT_EQ(received[2], command(BuildCardinal(0x8B, 3, 2, 0), 0)) << "play";
    EXPECT_EQ(keys.shortcuts, std::vector<int>{Qt::Key_F5}) << "the space bar is no shortcut";
}

TEST_F(MachineControlLine, TransportAndSelectKeysGoThroughTheDispatcher) {
    QTest::mouseClick(line->K_Play, Qt::LeftButton);
    EXPECT_EQ(keys.clicked, std::vector<qy::TQynButton*>{line->K_Play});
    line->tallyupdate();
    // One relight passes each transport key to the dispatcher once, in the order of
    // TransportKeys().
    EXPECT_EQ(keys.tallied, line->TransportKeys());
    EXPECT_EQ(line->K_Play->Tag(), 3);
    EXPECT_EQ(line->k_recenable->Tag(), 57);

    QTest::mouseClick(line->MSelect->Key(2), Qt::LeftButton);
    QTest::mouseClick(line->MSelect->Lablekey, Qt::LeftButton);
    // The dispatcher takes an unsigned byte, and 255 is what the generator's number -1 becomes in
    // one.
    EXPECT_EQ(keys.selected, (std::vector<std::uint8_t>{2, 255}))
        << "\"Gen\" selects the generator";
    EXPECT_EQ(line->MSelect->Lablekey->Tag(), 255);

    // The rows follow the machine count at the next relight.
    setQY_MaxMachine(6);
    // Changing the count in the model does not touch the rows; tallyupdate rebuilds both the
    // select row and the arm row.
    line->tallyupdate();
    EXPECT_EQ(line->MSelect->KeyCount(), 6);
    EXPECT_EQ(line->ArmF->KeyCount(), 6);
    EXPECT_FALSE(line->ArmF->Key(6)->isHidden());
}

TEST_F(MachineControlLine, ArmKeysStepTheBankOrRequestARecordMachine) {
    line->SetRecordBank(0x11); // machine 2, bank 1
    // Key 2 belongs to the bank's own machine, so this click steps the bank and requests no record
    // machine.
    QTest::mouseClick(line->ArmF->Key(2), Qt::LeftButton);
    SettingsFile->WriteInteger("Armtype", 1);
    QTest::mouseClick(line->ArmF->Key(3), Qt::LeftButton);
    ASSERT_EQ(received.size(), 1u) << "another machine's key does nothing unless Armtype is 3";
    EXPECT_EQ(received[0], command(BuildCardinal(0xCB, 0, 0, 0), 65u << 24)) << "Bank macro";

    SettingsFile->WriteInteger("Armtype", 3);
    SettingsFile->WriteBool("96Track", true);
    QTest::mouseClick(line->ArmF->Key(3), Qt::LeftButton);
    ASSERT_EQ(received.size(), 2u);
    // With 96Track on, the machine number is shifted by 4, so machine 3 is sent as 48. The choice
    // is also kept in the settings under recmcn.
    EXPECT_EQ(received[1], command(BuildCardinal(141, 0, 3 << 4, 64), 0));
    EXPECT_EQ(SettingsFile->ReadInteger("recmcn"), 3);

    setQY_MaxMachine(16);
    // The arm row is arranged directly here, as key 16 must exist before it can be clicked.
    line->ArmF->ArrangeKeys(3);
    QTest::mouseClick(line->ArmF->Key(16), Qt::LeftButton);
    EXPECT_EQ(received.size(), 2u) << "machine 16 does not fit the 96-track request";
    SettingsFile->WriteBool("96Track", false);
    // Without 96Track the shift is 3, so machine 16 becomes 128 and fits. The same key that was
    // refused above now sends its request.
    QTest::mouseClick(line->ArmF->Key(16), Qt::LeftButton);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2], command(BuildCardinal(141, 0, 16 << 3, 64), 0));
}

TEST_F(MachineControlLine, TheBankByteSetsThePanelCaptionAndMarkers) {
    setQY_McnIDName(2, reinterpret_cast<const std::uint8_t*>("\x04VTR2"));
    setQY_McnRecordTracks(2, 0x03);
    setQY_McnStatus4(2, 0);
    setQY_RdyKeyLength(8);
    line->SetRecordBank(0x11);
    EXPECT_EQ(line->TrkPanel->PanelType(), TQYTrkPanelType::tptPhysical);
    EXPECT_EQ(line->TrkPanel->McnRef(), 2);
    EXPECT_EQ(line->TrackArmLable->text(), "B: VTR2 Track Arming");
    // The ring marks whose bank is shown. It sits on machine 2's key for 0x11 and moves to the
    // label for the logical panel below, and the key that had it must lose it.
    EXPECT_EQ(line->ArmF->Key(2)->RingWidth(), 2);
    EXPECT_EQ(line->ArmF->Lablekey->RingWidth(), 0);
    // The pitch is read from the panel, so the check holds for whatever LED height the layout
    // chose. Bank 1 with one row per bank and the special row on top lands on row 2, counted from
    // 0.
    const int pitch = line->TrkPanel->LedHeight() + line->TrkPanel->LedSpacing();
    EXPECT_EQ(line->Bank1->y(), line->TrkPanel->y() + 2 * pitch) << "third LED row";
    EXPECT_EQ(line->Bank2->y(), line->Bank1->y());
    EXPECT_EQ(line->Bank1->height(), line->TrkPanel->LedHeight());

    line->SetRecordBank(0x80);
    EXPECT_EQ(line->TrkPanel->PanelType(), TQYTrkPanelType::tptLogical);
    EXPECT_EQ(line->TrackArmLable->text(), "System Track Arming");
    EXPECT_EQ(line->ArmF->Lablekey->RingWidth(), 2);
    EXPECT_EQ(line->ArmF->Key(2)->RingWidth(), 0);
}

// The arm keys are white on their red levels and keep the key's black ring and text on their
// light grey off level, where white would not show (and neither would the bank machine's ring).
// The bank markers are black with grey edges.
TEST_F(MachineControlLine, ArmKeysAndBankMarkersCanBeSeen) {
    using qy::TQYColors;
    const qy::TColor white = qy::clWhite, black = qy::clBlack, red = qy::clRed;
    const qy::TColor lightGrey = qy::RGBColour(211, 211, 211),
                     paleRed = qy::RGBColour(255, 160, 160);
    struct Level {
        qy::TColor fill, ring, text;
    };
    // One entry for each lit level, from off to 3. The loop adds the level to the Off colour
    // indexes, so the four levels of fill, ring and text must stay consecutive in TQYColors.
    const Level levels[] = {{lightGrey, black, black},
                            {paleRed, white, white},
                            {paleRed, white, white},
                            {red, white, white}};
    // This local list hides the fixture's dispatcher of the same name for the rest of the test.
    std::vector<qy::TQynButton*> keys = {line->ArmF->Lablekey};
    for (int m = 1; m <= line->ArmF->KeyCount(); ++m)
        keys.push_back(line->ArmF->Key(m));
    for (qy::TQynButton* key : keys)
        for (int l = 0; l < 4; ++l) {
            const TQYColors& c = *key->Colors();
            EXPECT_EQ(c.GetColor(TQYColors::Fill_Off + l), levels[l].fill)
                << key->Tag() << " " << l;
            EXPECT_EQ(c.GetColor(TQYColors::Ring_Off + l), levels[l].ring)
                << key->Tag() << " " << l;
            EXPECT_EQ(c.GetColor(TQYColors::Text_Off + l), levels[l].text)
                << key->Tag() << " " << l;
        }

    // The marker half needs a strip with tracks and a current bank, so both are set up before the
    // picture is taken.
    setQY_McnRecordTracks(2, 0x03);
    setQY_RdyKeyLength(8);
    line->SetRecordBank(0x11);
    owner->show(); // as shown, with the window's style applied
    // Pictured within the strip, as the screen shows them (a marker pictured alone gets a
    // background of its own).
    const QImage strip = line->BasePanel->grab().toImage();
    const QColor grey(128, 128, 128);
    for (QWidget* marker : {line->Bank1, line->Bank2}) {
        // With fewer than 3 pixels the left edge, the centre and the right edge would not be three
        // separate pixels. QRect::right() is the last column inside the marker, not the one after
        // it.
        ASSERT_GE(marker->width(), 3);
        const QRect r = marker->geometry();
        const int middle = r.center().y();
        EXPECT_EQ(strip.pixelColor(r.center().x(), middle), QColor(Qt::black));
        EXPECT_EQ(strip.pixelColor(r.left(), middle), grey);
        EXPECT_EQ(strip.pixelColor(r.right(), middle), grey);
    }
}

TEST_F(MachineControlLine, ALongPressEndsAsARightClickAndNeverTouchesAKeyThatIsGone) {
    int opened = -1;
    // The popup is replaced by a callback that stores the tag it is given, so no window opens; -1
    // means it was not called.
    line->ShowRecordTracks = [&](int tag) { opened = tag; };
    QTest::mousePress(line->ArmF->Key(3), Qt::LeftButton);
    EXPECT_TRUE(line->Timer1.isActive());
    // The timer's handler is called directly, so the test need not wait for the long press to
    // elapse.
    line->Timer1Timer();
    EXPECT_EQ(opened, 3) << "the record tracks popup for machine C";
    QTest::mouseRelease(line->ArmF->Key(3), Qt::LeftButton);
    EXPECT_TRUE(received.empty()) << "the release after a long press is no click";

    QTest::mousePress(line->K_Stop, Qt::LeftButton);
    // The key is destroyed while the line still has it as the pressed key. The member is cleared
    // as well, because it would otherwise point at freed memory when the handler runs.
    delete line->K_Stop;
    line->K_Stop = nullptr;
    line->Timer1Timer(); // the pressed key is gone
    // A long press on a living transport key would end in AssignFunction, so an empty list shows
    // the handler stopped at the missing key.
    EXPECT_TRUE(keys.assigned.empty());
}

// Adds nothing to KeysFixture but a suite name. Each test makes its own TMasterDisplay as a local,
// which is destroyed before TearDown removes the dispatcher.
class MasterDisplayKeys : public KeysFixture {};

TEST_F(MasterDisplayKeys, TheWindowShowsThePartsTogglesThemAndTakesTheSpaceBar) {
    TMasterDisplay display;
    TQYForm::SetMainForm(&display);
    ApplyFormSettings(display);
    TMachineControlLine& line = display.MachineControl();
    // The window is not shown in this test, so isVisible() would be false for its parts;
    // isHidden() tells each part's own state.
    EXPECT_FALSE(line.mpanel->isHidden()) << "factory \"MControl\" is on";
    EXPECT_FALSE(line.BasePanel->isHidden());
    EXPECT_TRUE(display.MacroKey->isHidden()) << "factory \"MKShow\" is off";
    EXPECT_FALSE(display.Syskey->isHidden()) << "factory \"SKShow\" is on";
    EXPECT_EQ(display.TCPos, line.TCPos) << "the refresh writes the line's position";

    struct Toggle {
        void (TMasterDisplay::*click)();
        QWidget* part;
        const char* key;
    };
    const Toggle toggles[] = {
        {&TMasterDisplay::MachineControl1Click, line.mpanel, "MControl"},
        {&TMasterDisplay::TrackArmNew1Click, line.BasePanel, "NewTrackArm"},
        {&TMasterDisplay::Macros1Click, display.MacroKey, "MKShow"},
        {&TMasterDisplay::Locate1Click, display.LocateKey, "LKShow"},
        {&TMasterDisplay::MachineSelect1Click, line.MSelect, "MSelShow"},
    };
    // Each part is toggled twice, so the test covers both directions from whatever the factory
    // value is and leaves the part as it was for the checks that follow.
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.key);
        const bool shown = !t.part->isHidden();
        (display.*t.click)();
        EXPECT_EQ(t.part->isHidden(), shown);
        EXPECT_EQ(SettingsFile->ReadBool(t.key), !shown);
        (display.*t.click)();
        EXPECT_EQ(SettingsFile->ReadBool(t.key), shown);
    }

    SelectedMcn = 2;
    keys.tally = 0;
    // The release is delivered to the Play key, as if it had the focus, and must still be handled
    // as the space bar. Tally 0 is not playing, so machine 2 gets play.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(line.K_Play, &release);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], command(BuildCardinal(0x8B, 2, 2, 0), 0));
    // The display is a local, so the main form pointer is cleared before it goes out of scope.
    TQYForm::SetMainForm(nullptr);
}

// With hints on, the status bar names the key or LED under the pointer, and empties when the
// pointer leaves it. The transport keys have their functions' hints from the start, the upper
// keys with their design faces.
TEST_F(MasterDisplayKeys, TheStatusBarShowsTheHintOfTheKeyUnderThePointer) {
    // Hints, machine count and record tracks are set before the display is built, so that it
    // starts with them.
    SettingsFile->WriteBool("showhints", true);
    setQY_MaxMachine(4);
    setQY_McnRecordTracks(2, 0x23); // two rows of tracks
    TMasterDisplay display;
    TQYForm::SetMainForm(&display);
    ApplyFormSettings(display);
    display.show();
    TMachineControlLine& line = display.MachineControl();
    // Stops the test here if the panel made no LEDs, as the table below hands this pointer to
    // sendEvent.
    ASSERT_NE(line.TrkPanel->Led(0), nullptr);
    struct Case {
        QWidget* control;
        QString hint;
    };
    for (const Case& c :
         {Case{line.K_Play, "Play"}, Case{line.k_master, "Make Master"},
          Case{line.K_Chase, "Chase On/Off Selected Machine"},
          Case{line.k_recenable, "Record Enable"}, Case{line.MSelect->Lablekey, "Generator Select"},
          Case{line.MSelect->Key(2), "Mcn B Select"},
          Case{line.ArmF->Lablekey, "System Track Arming, Right Click for System Record"},
          Case{line.ArmF->Key(1), "Mcn A Track Arming, Right Click for Record Tracks"},
          Case{line.TrkPanel->Led(0), "Click or Drag to Arm Tracks"}}) {
        // Enter and leave events are sent directly, so the result does not depend on where the
        // real pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(c.control, &enter);
        EXPECT_EQ(display.StatusBarx->currentMessage(), c.hint);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(c.control, &leave);
        // Checked after each control, so a hint that lingers is reported for the control that left
        // it and cannot pass for the next one.
        EXPECT_EQ(display.StatusBarx->currentMessage(), "") << c.hint.toStdString();
    }
    TQYForm::SetMainForm(nullptr);
}

// Each key frame takes its columns and rows from the settings; a 0 there is the frame's own
// default, one row of 5 keys, never one key across the whole width.
TEST_F(MasterDisplayKeys, KeyFramesOfZeroColumnsAndRowsShowOneRowOfFiveKeys) {
    for (const char* key : {"MKCol", "MKRow", "SKCol", "LKCol", "LKRow"})
        SettingsFile->WriteInteger(key, 0);
    TMasterDisplay display;
    TQYForm::SetMainForm(&display);
    ApplyFormSettings(display);
    for (TMacroKeyF* frame : {display.MacroKey, display.Syskey, display.LocateKey}) {
        SCOPED_TRACE(frame->objectName().toStdString());
        EXPECT_EQ(frame->Columns(), 5);
        EXPECT_EQ(frame->Rows(), 1);
        ASSERT_NE(frame->Key(5), nullptr);
        EXPECT_FALSE(frame->Key(5)->isHidden());
        EXPECT_EQ(frame->Key(5)->y(), frame->Key(1)->y());
        // Five keys across each take less than a fifth of the width, so they pass this limit,
        // while a single key stretched over the whole frame fails it.
        EXPECT_LT(frame->Key(1)->width(), frame->width() / 4);
    }
    TQYForm::SetMainForm(nullptr);
}

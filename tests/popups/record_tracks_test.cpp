// The record tracks popup and the system record dialog against a recording server window and
// the shared model: what each key sends, and that showing and hiding sends nothing the operator
// did not change.
#include "frame/record_tracks_form.h"
#include "frame/sys_rec_form.h"
#include "tests/popups/popup_fixture.h"

#include <QRadioButton>

#include <functional>

namespace {

using recording::Received;
using Sent = std::vector<Received>;

std::uint8_t IFaceByte(std::int8_t m, std::uint8_t index) {
    // Starts at 0xFF so that a read that stored nothing cannot pass for a cleared byte.
    std::uint8_t b = 0xFF;
    std::uint8_t* p = &b;
    getQY_McnIFaceData(m, &p, index, 0, 1);
    return b;
}

class RecordTracksPopup : public PopupFixture {
protected:
    // Shows the popup for machine m and forgets what showing sent.
    void Open(int m) {
        // The tag selects the machine and must be set before show(). Whatever showing sends stays
        // in received, so tests clear it afterwards when they want only what follows.
        form.SetTag(m);
        form.show();
        QCoreApplication::processEvents();
    }
    void Press(QWidget* key) { QTest::mouseClick(key, Qt::LeftButton); }
    // Returns everything received since the last clear, not only what hiding sent.
    Sent Close() {
        form.hide();
        return received;
    }

    TRecordTracksF form;
};

TEST_F(RecordTracksPopup, KeysSendTheirCommandsAndWriteTheModel) {
    struct Case {
        const char* what;
        int machine;
        // May be left empty when the state from ResetModel() is already right for the case.
        std::function<void()> setup;
        std::function<void(TRecordTracksF&)> act;
        Sent sent;
        // What the model holds afterwards: the popup writes record enable, the master and the
        // interface bytes itself; offsets and chasing come back from the unit through the server.
        std::function<bool()> model;
    };
    // Offsets travel as 32-bit two's complement, so Dec from 0 sends 0xFFFFFFFF. Inc, Dec, Reset
    // and Auto expect the model's offset to stay as it was, since the popup only asks for the
    // change.
    const std::vector<Case> cases{
        {"Master on machine 3",
         3,
         [] { setQY_Master(1); },
         [](TRecordTracksF& f) { QTest::mouseClick(f.Master, Qt::LeftButton); },
         {Command(0x8B, 3, 15, 0)},
         [] { return getQY_Master() == 3; }},
        {"Master on the master machine does nothing",
         3,
         [] { setQY_Master(3); },
         [](TRecordTracksF& f) { QTest::mouseClick(f.Master, Qt::LeftButton); },
         {},
         [] { return getQY_Master() == 3; }},
        {"Enable",
         2,
         {},
         [](TRecordTracksF& f) { QTest::mouseClick(f.RecEnable, Qt::LeftButton); },
         {Command(0x8B, 2, 28, 1)},
         [] { return getQY_McnIsRecordEnabled(2); }},
        {"Enable again disables",
         2,
         [] { setQY_McnIsRecordEnabled(2, true); },
         [](TRecordTracksF& f) { QTest::mouseClick(f.RecEnable, Qt::LeftButton); },
         {Command(0x8B, 2, 28, 0)},
         [] { return !getQY_McnIsRecordEnabled(2); }},
        {"Chase",
         2,
         {},
         [](TRecordTracksF& f) { QTest::mouseClick(f.Chase1, Qt::LeftButton); },
         {Command(0x8B, 2, 27, 1)},
         [] { return !getQY_McnIsChasing(2); }},
        {"Reset with an offset",
         2,
         [] { setQY_McnOffset(2, 250); },
         [](TRecordTracksF& f) { QTest::mouseClick(f.ResetOffset, Qt::LeftButton); },
         {Command(0x8B, 2, 52, 0)},
         [] { return getQY_McnOffset(2) == 250; }},
        {"Reset without an offset sends nothing",
         2,
         {},
         [](TRecordTracksF& f) { QTest::mouseClick(f.ResetOffset, Qt::LeftButton); },
         {},
         [] { return getQY_McnOffset(2) == 0; }},
        {"Inc",
         2,
         [] { setQY_McnOffset(2, 250); },
         [](TRecordTracksF& f) { QTest::mouseClick(f.IncOffset, Qt::LeftButton); },
         {Command(0x8B, 2, 52, 251)},
         [] { return getQY_McnOffset(2) == 250; }},
        {"Dec below zero",
         2,
         {},
         [](TRecordTracksF& f) { QTest::mouseClick(f.DecOffset, Qt::LeftButton); },
         {Command(0x8B, 2, 52, 0xFFFFFFFF)},
         [] { return getQY_McnOffset(2) == 0; }},
        {"Auto",
         2,
         [] {
             // Auto sends the machine position less the master position: 1000 - 900 = 100.
             setQY_McnPosition(2, 1000);
             setQY_MasterPosition(900);
         },
         [](TRecordTracksF& f) { QTest::mouseClick(f.AutoOffset, Qt::LeftButton); },
         {Command(0x8B, 2, 52, 100)},
         [] { return getQY_McnOffset(2) == 0; }},
        {"OK with layout 3",
         2,
         [] { setQY_McnRecordTracks(2, 0x22); },
         [](TRecordTracksF& f) {
             // Button 3 differs from the layout shown for 0x22, so OK sends it and writes
             // interface byte 0. The analogue choice goes to byte 1 in the same way.
             f.RecordTracks->Button(3)->click();
             f.BitBtn1->click();
         },
         {Bytes(129, 2, 0, {3})},
         [] { return IFaceByte(2, 0) == 3; }},
        {"OK with analogue A1 - A2 + V",
         2,
         {},
         [](TRecordTracksF& f) {
             f.Analogue->Button(2)->click();
             f.BitBtn1->click();
         },
         {Bytes(129, 2, 1, {2})},
         [] { return IFaceByte(2, 1) == 2; }},
        {"OK with the groups as shown sends nothing",
         2,
         [] { setQY_McnRecordTracks(2, 0x28); },
         [](TRecordTracksF& f) { f.BitBtn1->click(); },
         {},
         [] { return IFaceByte(2, 0) == 0 && IFaceByte(2, 1) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one form and one model, so each starts from the reset state. The setup
        // has to run before Open(), because the popup takes its display from the model when shown.
        ResetModel();
        if (c.setup)
            c.setup();
        Open(c.machine);
        received.clear();
        c.act(form);
        // Hidden before the comparison, so a command sent on hiding would count as well.
        form.hide();
        EXPECT_EQ(received, c.sent);
        EXPECT_TRUE(c.model());
    }
}

TEST_F(RecordTracksPopup, ShowingAndHidingSendsNothing) {
    // No offset, a positive one, a small negative one and one of a whole hour: 90000 frames at 25
    // a second is 3600 seconds.
    for (const std::int32_t offset : {0, 125, -5, -90000}) {
        SCOPED_TRACE(offset);
        setQY_McnOffset(2, offset);
        // Cleared before Open() here, so that traffic caused by showing is caught too.
        received.clear();
        Open(2);
        EXPECT_EQ(form.Offset1->Lit(), offset != 0);
        EXPECT_TRUE(Close().empty());
    }
}

TEST_F(RecordTracksPopup, AnAutoResultIsNotOverwrittenWhenTheOffsetIsShownAsTimecode) {
    setQY_McnPosition(2, 100);
    setQY_MasterPosition(400);
    Open(2);
    received.clear();
    QTest::mouseClick(form.AutoOffset, Qt::LeftButton);
    // 100 - 400 = -300, sent once. Hiding applies an edited offset field, and the result that Auto
    // put there must not be taken for an edit.
    EXPECT_EQ(Close(), Sent{Command(0x8B, 2, 52, static_cast<std::uint32_t>(-300))});
}

TEST_F(RecordTracksPopup, ATypedOffsetIsSentOnceWhenValidAndRefusedOtherwise) {
    Open(2);
    form.Panel1->show();
    received.clear();
    form.Offset->setText("00:00:10:00");
    form.OffsetExit();
    form.OffsetExit(); // the same text again
    // Ten seconds at 25 frames a second is 250 frames. Leaving the field a second time with the
    // same text adds no second command.
    EXPECT_EQ(received, Sent{Command(0x8B, 2, 52, 250)});

    received.clear();
    form.Offset->setText("00:00:10:30"); // 30 frames at 25 frames a second
    form.OffsetExit();
    EXPECT_TRUE(received.empty());
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    // The refused text is replaced by the last valid offset, after a single dialog.
    EXPECT_EQ(form.Offset->text(), "00:00:10:00");

    // An edited but unconfirmed offset is applied as the popup hides.
    form.Offset->setText("00:00:20:00");
    // 20 seconds make 500 frames; hiding sends them without OffsetExit() being called.
    EXPECT_EQ(Close(), Sent{Command(0x8B, 2, 52, 500)});
}

TEST_F(RecordTracksPopup, TheKeypadEntryIsAppliedAsTyped) {
    // Takes the place of the keypad: it checks the caption and the current offset it is handed,
    // then answers one second, which goes out as 25 frames.
    form.EnterTimecode = [](const std::string& caption, const std::string& text, std::uint8_t) {
        EXPECT_EQ(caption, "Set Offset");
        EXPECT_EQ(text, "00:00:00:00");
        return std::optional<std::string>("00:00:01:00");
    };
    Open(2);
    received.clear();
    QTest::mouseClick(form.QynButton1, Qt::LeftButton);
    EXPECT_EQ(received, Sent{Command(0x8B, 2, 52, 25)});
}

TEST_F(RecordTracksPopup, EveryLayoutTheUnitReportsShowsAsItself) {
    // Pairs of the reported code and the button expected to be chosen. 0x07 and 0x27 both show as
    // 7, and 0x08 and 0x28 both as 8, so bit 0x20 makes no difference there. 0x0F matches no
    // button and leaves none chosen.
    const std::vector<std::pair<std::uint8_t, int>> layouts{
        {0x00, 0}, {0x21, 1}, {0x03, 3}, {0x07, 7}, {0x27, 7}, {0x08, 8}, {0x28, 8}, {0x0F, -1}};
    for (auto [code, index] : layouts) {
        SCOPED_TRACE(int(code));
        setQY_McnRecordTracks(2, code);
        Open(2);
        EXPECT_EQ(form.RecordTracks->ItemIndex(), index);
        received.clear();
        form.BitBtn1->click();
        // OK must not send the layout back when nobody changed it, even when no button is chosen.
        EXPECT_TRUE(received.empty());
    }
}

TEST_F(RecordTracksPopup, ChaseIsDisabledOnTheMaster) {
    setQY_Master(2);
    Open(2);
    EXPECT_TRUE(form.Master->Lit());
    EXPECT_FALSE(form.Chase1->isEnabled());
    form.hide();
    // The same form is shown for another machine, so the key's state has to be worked out again on
    // each showing.
    Open(3);
    EXPECT_TRUE(form.Chase1->isEnabled());
}

TEST_F(RecordTracksPopup, AutoOffsetFromTheFunctionKeysIsSentForTheGivenMachine) {
    setQY_McnOffset(4, 10);
    // The form is never shown here; the machine comes from the argument. An offset equal to the
    // one in the model sends nothing.
    form.SetOffsetFor(4, 10);
    EXPECT_TRUE(received.empty());
    form.SetOffsetFor(4, -20);
    EXPECT_EQ(received, Sent{Command(0x8B, 4, 52, static_cast<std::uint32_t>(-20))});
}

class SystemRecord : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        setQY_SystemRdyLength(0);
        setQY_RdyKeyLength(8);
        SetUnitByte(29, 0);
        // Counts how often the dialog asks for the tracks to be rebuilt.
        form.Logic().RefreshTracks = [this] { ++rebuilt; };
    }
    static void SetUnitByte(std::uint8_t index, std::uint8_t value) {
        const std::uint8_t* p = &value;
        // The source offset comes before the target offset: writing passes 0 then the index, while
        // reading in UnitByte() passes the index then 0.
        setQY_UnitData(&p, 0, index, 1);
    }
    static std::uint8_t UnitByte(std::uint8_t index) {
        std::uint8_t b = 0;
        std::uint8_t* p = &b;
        getQY_UnitData(&p, index, 0, 1);
        return b;
    }
    void Open() {
        form.show();
        QCoreApplication::processEvents();
    }

    TSysRec form;
    int rebuilt = 0;
};

// The banks come from the model; the arm type is the setting "Armtype" that the arm keys and
// the start-up follow, whatever unit byte 29 holds.
TEST_F(SystemRecord, ShowsTheModelsValuesAndSendsNothing) {
    struct Case {
        std::uint8_t banks, size;
        int armType;
        int banksIndex, sizeIndex, armIndex;
    };
    // The bank value is itself the button index, and values above 5 choose none. Sizes go in steps
    // of 8 from button 0, so 16 gives 16 / 8 - 1 = 1 and 48 gives 5, while 0 and 56 match no
    // button.
    for (const Case& c : {Case{2, 16, 3, 2, 1, 3}, Case{5, 48, 0, 5, 5, 0},
                          Case{6, 0, 4, -1, -1, -1}, Case{200, 56, -1, -1, -1, -1}}) {
        setQY_SystemRdyLength(c.banks);
        setQY_RdyKeyLength(c.size);
        // No case expects arm index 1, so a dialog that followed this byte instead of the setting
        // would fail.
        SetUnitByte(29, 1);
        SettingsFile->WriteInteger("Armtype", c.armType);
        received.clear();
        Open();
        EXPECT_EQ(form.NumBanks->ItemIndex(), c.banksIndex);
        EXPECT_EQ(form.banksize1->ItemIndex(), c.sizeIndex);
        EXPECT_EQ(form.armtype->ItemIndex(), c.armIndex);
        // The bank choice stays hidden until banktypeClick() reveals it.
        EXPECT_FALSE(form.NumBanks->isVisibleTo(&form));
        form.hide();
        EXPECT_TRUE(received.empty());
    }
}

TEST_F(SystemRecord, ChoicesTakeEffectAsTheyAreClicked) {
    Open();
    form.banktypeClick();
    ASSERT_TRUE(form.NumBanks->isVisibleTo(&form));

    form.NumBanks->Button(2)->click(); // "3 Banks"
    // The model and the server get the button index, so three banks are stored as 2.
    EXPECT_EQ(getQY_SystemRdyLength(), 2);
    EXPECT_EQ(received, Sent{Bytes(128, 0, 3, {2})});
    EXPECT_EQ(rebuilt, 1);

    received.clear();
    form.banksize1->Button(1)->click(); // "16 Tracks": the model and the strip only
    EXPECT_EQ(getQY_RdyKeyLength(), 16);
    // Unlike the number of banks, the bank size is not sent to the server.
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(rebuilt, 2);

    form.armtype->Button(3)->click(); // "3=Macro"
    // The arm type goes to three places: unit byte 29, the server and the "Armtype" setting, which
    // the dialog reads when it is next shown.
    EXPECT_EQ(UnitByte(29), 3);
    EXPECT_EQ(received, Sent{Bytes(128, 0, 29, {3})});
    EXPECT_EQ(SettingsFile->ReadInteger("Armtype"), 3);
}

} // namespace

// The quick popup and the track map entry dialog: what their keys reach, and that opening the
// popup sends nothing.
#include "frame/popup_form.h"
#include "frame/trk_map_edit.h"
#include "tests/popups/popup_fixture.h"

#include <QRadioButton>

namespace {

// Plays the window behind the popup. Most calls are noted in order, while the details and cue list
// toggles keep real state, so the popup can read back the effect of its own keys.
struct RecordingHost : TPopUpHost {
    int fontSize = 40;
    int hrsSize = 40;
    std::vector<int> fontSizesAsked;
    std::vector<std::string> calls;
    bool cueList = false;
    bool details = false;
    bool DetailsVisible() const override { return details; }
    void Details1Click() override {
        details = !details;
        calls.push_back("details");
    }
    bool CueListVisible() const override { return cueList; }
    void ToggleCueList() override { cueList = !cueList; }
    void TrackMapItem(int i) override { calls.push_back("map " + std::to_string(i)); }
    void OffsetsItem(int i) override { calls.push_back("offsets " + std::to_string(i)); }
    int MasterFontSize() const override { return fontSize; }
    int HrsFontSize() const override { return hrsSize; }
    // Only noted: fontSize stays as the test set it, so one key's request does not change what the
    // next key starts from.
    void SetMasterFontSize(int n) override { fontSizesAsked.push_back(n); }
    void tallyupdate() override { calls.push_back("tally"); }
};

class QuickPopup : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        form = std::make_unique<TPopUpF>();
        form->SetHost(&host);
    }
    // Declared before the form, so it is destroyed after the form that was given its address.
    RecordingHost host;
    std::unique_ptr<TPopUpF> form;
};

TEST_F(QuickPopup, OpeningSendsNothingAndShowsTheViewsAndTheSize) {
    host.details = true;
    form->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(form->VDetails->Lit());
    EXPECT_FALSE(form->VTrackArm->Lit());
    // Opening asks the host for one tally update and calls none of its other recorded actions.
    EXPECT_EQ(host.calls, std::vector<std::string>{"tally"});
    // The host starts with details on, so this click turns them off and the key must go dark.
    QTest::mouseClick(form->VDetails, Qt::LeftButton);
    EXPECT_FALSE(form->VDetails->Lit());
}

TEST_F(QuickPopup, SizeKeysLightByTheMasterFontSize) {
    struct Case {
        int size;
        bool small, medium, large;
    };
    // The sizes sit on both sides of each limit: small up to 20, medium from 21 to 59, large from
    // 60.
    for (const Case& c : {Case{20, true, false, false}, Case{21, false, true, false},
                          Case{59, false, true, false}, Case{60, false, false, true}}) {
        host.fontSize = c.size;
        form->ShowSizeStates();
        EXPECT_EQ(form->QynButton2->Lit(), c.small) << c.size;
        EXPECT_EQ(form->QynButton3->Lit(), c.medium) << c.size;
        EXPECT_EQ(form->QynButton1->Lit(), c.large) << c.size;
    }
    // The loop leaves fontSize at 60, so the 40 that PgUp asks for is the hour size 39 plus one,
    // not a step from the master size. Large asks for a fixed 60.
    host.hrsSize = 39;
    QTest::mouseClick(form->QynButton5, Qt::LeftButton); // PgUp
    QTest::mouseClick(form->QynButton1, Qt::LeftButton); // Large
    EXPECT_EQ(host.fontSizesAsked, (std::vector<int>{40, 60}));
    EXPECT_EQ(SettingsFile->ReadInteger("smallfontsize"), 13);
}

// A key's fill at a lit level.
qy::TColor fill(const qy::TQynButton* key, int level) {
    // The fills for the levels follow Fill_Off in order, so level 0 is the unlit fill.
    return key->Colors()->GetColor(qy::TQYColors::Fill_Off + level);
}

// Lit keys stand out from unlit ones, and a view that is on does not look like a chosen size.
TEST_F(QuickPopup, LitKeysDifferFromUnlitAndViewsFromSizes) {
    const std::vector<qy::TQynButton*> views{form->VDetails, form->VTrackArm, form->VMacros,
                                             form->LocateV,  form->VSelect,   form->VControl,
                                             form->Views9in};
    const std::vector<qy::TQynButton*> sizes{form->QynButton1, form->QynButton3, form->QynButton2};
    for (const auto* group : {&views, &sizes})
        for (const qy::TQynButton* key : *group) {
            EXPECT_NE(fill(key, 3), fill(key, 0)) << key->Caption().toStdString();
            // Every key is held to the lit fill of its group's first key, which is why comparing
            // one key from each group is enough after the loop.
            EXPECT_EQ(fill(key, 3), fill(group->front(), 3)) << key->Caption().toStdString();
        }
    EXPECT_NE(fill(views.front(), 3), fill(sizes.front(), 3));
}

TEST_F(QuickPopup, FileKeysAndTheCueList) {
    for (qy::TQynButton* k : {form->refreshtm, form->Open1, form->Save1, form->QynButton8,
                              form->Clear1, form->Refresh, form->SaveAs2})
        QTest::mouseClick(k, Qt::LeftButton);
    // In click order: refreshtm to Clear1 reach track map items 0 to 4, then Refresh and SaveAs2
    // reach offsets items 0 and 3.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"map 0", "map 1", "map 2", "map 3", "map 4",
                                                    "offsets 0", "offsets 3"}));
    form->show();
    QTest::mouseClick(form->Cuelist, Qt::LeftButton);
    EXPECT_TRUE(host.cueList);
    // The cue list key also ends the popup with its own result code.
    EXPECT_EQ(form->result(), TPopUpF::kResultCueList);
    EXPECT_TRUE(received.empty());
}

TEST_F(QuickPopup, TrackMapEntryHidesTheStartForNoPort) {
    TTrkMapEdit edit;
    edit.FromTrk->setText("7");
    edit.PortSelect->setCurrentIndex(0);
    edit.show();
    EXPECT_FALSE(edit.FromTrk->isVisible());
    // With port 0 the start track is 1 whatever the hidden field holds, here "7".
    EXPECT_EQ(edit.FromTrack(), 1);
    edit.FromTrk->setText("12");
    edit.PortSelect->setCurrentIndex(2);
    EXPECT_TRUE(edit.FromTrk->isVisible());
    EXPECT_EQ(edit.FromTrack(), 12);
    edit.ToTrk->setText("x");
    // Text that is not a number counts as track 0.
    EXPECT_EQ(edit.ToTrack(), 0);
    edit.BitBtn1->click();
    EXPECT_EQ(edit.result(), TTrkMapEdit::kResultReset);
}

} // namespace

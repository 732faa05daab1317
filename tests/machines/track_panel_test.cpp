// The system track panel's rows and lit LEDs, and what the track-arming window sends.
#include "frame/sys_track_panel.h"
#include "frame/track_arm_form.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"
#include "tests/client/qt_app.h"
#include "tests/machines/settings_fixture.h"
#include "tests/qynserver/recording_server.h"

#include <gtest/gtest.h>

using qy::TQYSysTrackPanel;
using recording::command;
using recording::copyData;

namespace {

std::vector<int> shownLeds(TQYSysTrackPanel& p) {
    std::vector<int> v;
    for (int i = 0; i < TQYSysTrackPanel::kLeds; ++i)
        if (p.Led(i).isVisibleTo(&p))
            v.push_back(i);
    return v;
}

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(SysTrackPanel, ConfigurationByteChoosesRowsAndTags) {
    machinesApp();
    struct Case {
        std::uint8_t config;
        int maxRows;
        int rowsInUse;
        std::vector<int> shown;
        int firstTrackTag; // Tag of the first numbered track LED, -1 none
    };
    const std::vector<Case> cases = {
        {0x33, 3, 3, join({0, 1, 2, 5}, range(8, 23)), 8},
        {0x03, 3, 3, join({0, 1, 2, 3, 4, 5}, range(8, 23)), 8},
        {0x23, 3, 2, range(0, 15), 8}, // no special row: first row shows byte 1
        {0x21, 3, 1, {0, 1, 2, 5}, -1},
        {0x3A, 3, 3, join({0, 1, 2, 5}, range(8, 23)), 8}, // 10 banks cut at MaxRows
        {0x3A, 13, 10, join({0, 1, 2, 5}, range(8, 79)), 8},
    };
    for (const Case& c : cases) {
        TQYSysTrackPanel p;
        p.SetMaxRows(c.maxRows);
        p.SetTrackConfig(c.config);
        EXPECT_EQ(p.RowsInUse(), c.rowsInUse) << std::hex << int(c.config);
        EXPECT_EQ(shownLeds(p), c.shown) << std::hex << int(c.config);
        if (c.config == 0x23) {
            EXPECT_EQ(p.Led(0).Tag(), 8);
            EXPECT_EQ(p.Led(15).Tag(), 23);
        }
    }
}

TEST(SysTrackPanel, LedsShowTheBitTheirTagNames) {
    machinesApp();
    TQYSysTrackPanel p;
    p.SetTrackConfig(0x23); // tracks 1-16 from bytes 1 and 2
    TQYSysTrackPanel::Arming a{};
    a[0] = 0xFF; // special tracks: not shown in this layout
    a[1] = 0x01;
    a[2] = 0x80;
    p.SetArming(a);
    EXPECT_TRUE(p.Led(0).Lit());
    EXPECT_FALSE(p.Led(1).Lit());
    EXPECT_TRUE(p.Led(15).Lit());
    p.SetTrackConfig(0x33); // the special row is lit from byte 0
    EXPECT_TRUE(p.Led(0).Lit());
    EXPECT_TRUE(p.Led(8).Lit());
}

TEST(SysTrackPanel, SizesAndLimits) {
    machinesApp();
    TQYSysTrackPanel p;
    p.SetTrackConfig(0x33);
    const QSize before = p.size();
    p.SetTrackConfig(0x30); // no banks: all hidden, size kept
    EXPECT_TRUE(shownLeds(p).empty());
    EXPECT_EQ(p.size(), before);
    p.SetMaxRows(0);
    p.SetMaxRows(14);
    EXPECT_EQ(p.MaxRows(), 3);
    // Without rows the height would be negative (no rows, minus a spacing): it comes to 0.
    ASSERT_GT(p.height(), 0);
    p.SetSpacing(10);
    EXPECT_EQ(p.height(), 0);

    TQYSysTrackPanel q;
    q.SetTrackConfig(0x33);
    const int x3 = q.Led(3).x(), x4 = q.Led(4).x(), w = q.width();
    q.SetQuadGap(5);
    EXPECT_EQ(q.Led(4).x(), x4 + 5);
    EXPECT_EQ(q.Led(3).x(), x3) << "the first four keep their places";
    EXPECT_EQ(q.width(), w + 5);
    // A changed MaxRows shows only after the next different configuration byte.
    q.SetMaxRows(2);
    q.SetTrackConfig(0x33);
    EXPECT_EQ(q.RowsInUse(), 3);
    q.SetTrackConfig(0x34);
    EXPECT_EQ(q.RowsInUse(), 2);
}

class TrackArmForm : public recording::RecordingServer {
protected:
    void SetUp() override {
        machinesApp();
        RecordingServer::SetUp();
        ASSERT_TRUE(dir.isValid());
        makeTestSettings(dir);
        form = std::make_unique<qy::TQYTrackArmForm>(2);
    }
    void TearDown() override {
        form.reset();
        ReleaseSettingsFile();
        RecordingServer::TearDown();
    }
    std::vector<std::uint8_t> sentArming() const {
        return received.empty() ? std::vector<std::uint8_t>{} : received.back().bytes;
    }
    QTemporaryDir dir;
    std::unique_ptr<qy::TQYTrackArmForm> form;
};

TEST_F(TrackArmForm, KeysSendRecordCommandsAndArming) {
    form->Led_RecEnbClick();
    form->Led_RecEnbClick();
    form->Led_RecOnClick();
    form->Led_RecOffClick();
    EXPECT_EQ(received,
              (std::vector<recording::Received>{command(BuildCardinal(0x8B, 2, 28, 0), 1),
                                                command(BuildCardinal(0x8B, 2, 28, 0), 0),
                                                command(BuildCardinal(0x8B, 2, 8, 0), 0),
                                                command(BuildCardinal(0x8B, 2, 9, 0), 0)}));
    received.clear();

    form->ArmAllClick();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(*received[0].dwData, BuildCardinal(0x83, 2, 0, 0x16));
    std::vector<std::uint8_t> armAll(11, 0xFF);
    armAll[0] = 0x13;
    EXPECT_EQ(sentArming(), armAll);
    // The panel shows exactly what was sent: nothing past byte 10 lights.
    form->SetTrackConfig(0x0D); // 13 banks: rows for bytes 0..12
    EXPECT_TRUE(form->Panel().Led(8 * 10).Lit());
    EXPECT_FALSE(form->Panel().Led(8 * 11).Lit());
    EXPECT_FALSE(form->Panel().Led(8 * 11).isEnabled());
    EXPECT_TRUE(form->Panel().Led(8 * 10).isEnabled());

    form->ClearAllClick();
    EXPECT_EQ(sentArming(), std::vector<std::uint8_t>(11, 0));
}

// A sizeable tool window: the operator's size is saved and comes back; a new configuration sets
// the height to the panel's again.
TEST_F(TrackArmForm, IsSizeableAndKeepsTheOperatorsSize) {
    EXPECT_EQ(form->objectName(), "TAF02");
    EXPECT_EQ(form->Machine(), 2);
    EXPECT_EQ(form->FormBorderStyle(), TQYForm::BorderStyle::SizeableToolWindow);
    EXPECT_NE(form->minimumSize(), form->maximumSize());
    const QSize designed = form->size();
    form->resize(designed.width() + 120, designed.height() + 40);
    SettingsFile->SaveForm(*form);
    EXPECT_EQ(SettingsFile->ReadInteger("<FORM>TAF02_FWidth"), designed.width() + 120);

    qy::TQYTrackArmForm again(2);
    SettingsFile->RestoreForm(again);
    EXPECT_EQ(again.size(), QSize(designed.width() + 120, designed.height() + 40));
    again.SetTrackConfig(0x35); // two more rows of LEDs 20 high, 4 apart
    EXPECT_EQ(again.width(), designed.width() + 120);
    EXPECT_EQ(again.height(), designed.height() + 2 * 24);
    EXPECT_EQ(again.BasePanel->width(), again.width());
}

TEST_F(TrackArmForm, AnLedTogglesItsBitInTheLastStateReceived) {
    TQYSysTrackPanel::Arming a{};
    a[1] = 0x01;
    form->SetArming(a);
    form->LedMouseDown(9); // byte 1, bit 1
    EXPECT_EQ(sentArming()[1], 0x03);
    form->LedMouseDown(9); // the state has not come back: the same change again
    EXPECT_EQ(sentArming()[1], 0x03);
    const std::size_t sent = received.size();
    form->LedMouseDown(8 * 12); // byte 12 cannot be sent
    EXPECT_EQ(received.size(), sent);
}

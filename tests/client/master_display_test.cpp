// The master display window: status updates through its client link, read from the shared model,
// shown on its labels and lamps; the server's shutdown broadcast saves and closes it.
#include "display/functions/macro_key_frame.h"
#include "display/master/master_display.h"
#include "frame/colours.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"
#include "tests/client/qt_app.h"
#include "tests/qynserver/recording_server.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Runs the real window against the recording server. The tests put values into the shared model,
// send a status message to the client's own window handle and read the widgets.
class MasterDisplayWindow : public recording::RecordingServer {
protected:
    void SetUp() override {
        testApp();
        RecordingServer::SetUp();
        ASSERT_TRUE(dir.isValid());
        const std::filesystem::path folder = dir.path().toStdString();
        // QY_BIN_DIR must name the folder that holds Vistrel.def. Each test works on its own copy,
        // so saved settings do not reach the next one.
        std::filesystem::copy_file(std::filesystem::path(std::getenv("QY_BIN_DIR")) / "Vistrel.def",
                                   folder / "Vistrel.def");
        SettingsFile = std::make_unique<TQYSettingsFile>(
            folder / "Vistrel", [](const std::string&) {}, "https://example.test");
        display = std::make_unique<TMasterDisplay>();
        TQYForm::SetMainForm(display.get());
        ApplyFormSettings(*display);
        // The model outlives the window, so status and error are put back for every test. The
        // master is not, which is why a test that changes it must restore it.
        setQY_SystemStatus(0x40); // not locked, stopped
        setQY_Error(0);
    }
    void TearDown() override {
        // The display goes before the settings it was built on, and the server base class is taken
        // down last.
        display.reset();
        TQYForm::SetMainForm(nullptr);
        ReleaseSettingsFile();
        RecordingServer::TearDown();
    }

    // Delivers the message and waits for its result, so the widgets can be checked straight
    // afterwards; the tests expect 1 for a handled update. The window takes its lamps and texts
    // from the model, so set that first and pass matching bytes here.
    std::int32_t update(std::int32_t frames, std::uint8_t error, std::uint8_t status) {
        return qy::winmsg::sendMessage(display->QYClient().Control().Handle(), qy::SVM_FRAMEEDGE,
                                       static_cast<std::uint32_t>(frames) & 0xFFFFFF,
                                       BuildCardinal(error, status, 0, 0));
    }
    QColor timecodeColour() const { return display->Hrs->palette().color(QPalette::WindowText); }

    QTemporaryDir dir;
    std::unique_ptr<TMasterDisplay> display;
};

} // namespace

TEST_F(MasterDisplayWindow, ConnectsAsTheDisplayClientOnceShown) {
    const auto& c = display->QYClient();
    EXPECT_EQ(c.ClientName, "QY Vistrel New");
    EXPECT_EQ(c.Control().Option1, 0);
    EXPECT_EQ(c.Control().Option2, 0);
    EXPECT_EQ(c.Control().Option3, 4);
    EXPECT_EQ(c.Control().Option4, 0);
    // Showing the window is what connects the client. The starting status, not locked and stopped,
    // then gives the grey "Slewing..." state.
    display->show();
    EXPECT_TRUE(c.Active());
    EXPECT_EQ(display->windowTitle(), "Slewing...");
    EXPECT_EQ(timecodeColour(), qy::QYColour(qy::clGray));
}

TEST_F(MasterDisplayWindow, StatusUpdatesDriveLabelsLampsAndTheErrorLine) {
    display->show();
    setQY_SystemStatus(0x00); // locked, stopped
    ASSERT_EQ(update(((1 * 60 + 2) * 60 + 3) * 25 + 4, 0, 0x00), 1);
    EXPECT_EQ(display->Hrs->text(), "01:");
    EXPECT_EQ(display->Mins->text(), "02:");
    EXPECT_EQ(display->Secs->text(), "03.");
    EXPECT_EQ(display->Frms->text(), "  ") << "factory \"MShowFrames\" is off";
    EXPECT_EQ(display->windowTitle(), "") << "system locked";
    EXPECT_EQ(timecodeColour(), qy::QYColour(qy::clSilver));
    EXPECT_FALSE(display->Refresh().Timer2().isActive());

    // Bit 0x80 is playing, 0x40 not locked and 0x20 recording, together the 0xE0 passed to the
    // update below.
    setQY_SystemStatus(0xC0 | 0x20); // playing, not locked, recording
    setQY_Error(8);
    ASSERT_EQ(update(100, 8, 0xE0), 1);
    EXPECT_EQ(display->windowTitle(), "Parking...");
    // Asks whether the lamp would show within its window, which does not depend on the window
    // being on screen.
    EXPECT_TRUE(display->SysRecLed->isVisibleTo(display.get()));
    EXPECT_FALSE(display->SysLockLed->isVisibleTo(display.get()));
    EXPECT_EQ(display->ErrorDisplay->text(), "  8: No Track Mapped");
    EXPECT_TRUE(display->ErrorDisplay->isVisibleTo(display.get()));

    setQY_Error(0);
    // Playing with the 0x40 bit clear is locked play. The error text is still written for 0, but
    // its line is hidden.
    setQY_SystemStatus(0x80); // locked play
    ASSERT_EQ(update(101, 0, 0x80), 1);
    EXPECT_EQ(display->ErrorDisplay->text(), "  0: System OK");
    EXPECT_FALSE(display->ErrorDisplay->isVisibleTo(display.get()));
    EXPECT_TRUE(display->SysLockLed->isVisibleTo(display.get()));
    EXPECT_FALSE(display->SysRecLed->isVisibleTo(display.get()));
}

TEST_F(MasterDisplayWindow, MasterNameFollowsTheModel) {
    setQY_McnIDNamePChar(2, "VTR2");
    setQY_Master(2);
    ASSERT_EQ(update(0, 0, 0x40), 1);
    EXPECT_EQ(display->mastername->text(), "B:VTR2");
    // The master number stays in the shared model after this test, so it is put back to the
    // reader.
    setQY_Master(0);
}

// A key frame holds rows x columns keys up to 24, whichever of the two is the larger.
TEST_F(MasterDisplayWindow, KeyFramesTakeUpTo24KeysInOneRowOrOneColumn) {
    struct Case {
        int mkCol, mkRow, lkCol, lkRow, skCol;
        // Columns are limited to 24 first, then rows to 24 / columns, with at least one row. So 30
        // x 2 becomes 24 x 1, 2 x 30 becomes 2 x 12, and 5 x 0 becomes 5 x 1. The system keys form
        // a single row, and a column count of 0 or less falls back to 5.
        int macroColumns, macroRows, locateColumns, locateRows, systemColumns;
    };
    const Case cases[] = {
        {24, 1, 1, 24, 24, 24, 1, 1, 24, 24},
        {30, 2, 2, 30, 0, 24, 1, 2, 12, 5},
        {6, 4, 5, 0, -3, 6, 4, 5, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mkCol << "x" << c.mkRow);
        SettingsFile->WriteInteger("MKCol", c.mkCol);
        SettingsFile->WriteInteger("MKRow", c.mkRow);
        SettingsFile->WriteInteger("LKCol", c.lkCol);
        SettingsFile->WriteInteger("LKRow", c.lkRow);
        SettingsFile->WriteInteger("SKCol", c.skCol);
        // Applied again to the same window, so the frames must grow and shrink in place from one
        // case to the next.
        ApplyFormSettings(*display);
        EXPECT_EQ(display->MacroKey->Columns(), c.macroColumns);
        EXPECT_EQ(display->MacroKey->Rows(), c.macroRows);
        EXPECT_EQ(display->MacroKey->Count(), std::min(c.macroColumns * c.macroRows, 24));
        EXPECT_EQ(display->LocateKey->Columns(), c.locateColumns);
        EXPECT_EQ(display->LocateKey->Rows(), c.locateRows);
        EXPECT_EQ(display->LocateKey->Count(), std::min(c.locateColumns * c.locateRows, 24));
        EXPECT_EQ(display->Syskey->Count(), c.systemColumns);
        for (TMacroKeyF* frame : {display->MacroKey, display->LocateKey, display->Syskey}) {
            // The key numbered Count() is the highest one, so this shows that the frame really
            // holds as many keys as it reports. The window is never shown here, hence isHidden,
            // which looks at the key's own state.
            ASSERT_NE(frame->Key(frame->Count()), nullptr);
            EXPECT_FALSE(frame->Key(frame->Count())->isHidden());
        }
    }
}

TEST_F(MasterDisplayWindow, ServerShutdownSavesTheWindowsAndCloses) {
    display->show();
    ASSERT_TRUE(display->isVisible());
    // The call returns only after the broadcast has been handled, so the window is already closed
    // and the client disconnected when the checks below run.
    EXPECT_EQ(qy::winmsg::sendMessage(display->QYClient().Control().Handle(), qy::SVM_BROADCAST,
                                      BuildCardinal(0xFA, 0, 0, 0), 0),
              1);
    EXPECT_FALSE(display->isVisible());
    EXPECT_FALSE(display->QYClient().Active());
    const auto& ini = SettingsFile->SettingsIni();
    // The default "<absent>" tells an entry that was never written from one saved with any other
    // value.
    EXPECT_NE(ini.readString("Current", "<FORM>MasterDisplay_FLeft", "<absent>"), "<absent>")
        << "the window's geometry was saved";
}

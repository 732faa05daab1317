// The System Details window against the shared model and a recording server window: rows
// follow change events, commands go out as the client library encodes them, edits survive
// refreshes, offsets are saved and loaded whole, and the setup sequence steps on
// SVM_TRANSFERDONE.
#include "display/machines/full_display.h"
#include "frame/fake_dialog_service.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"
#include "tests/client/qt_app.h"
#include "tests/machines/settings_fixture.h"
#include "tests/qynserver/recording_server.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using recording::command;
using recording::copyData;
using recording::Received;

namespace {

std::vector<std::uint8_t> fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

std::uint8_t event(std::int8_t m, std::uint8_t kind) {
    return static_cast<std::uint8_t>((m + 1) * 8 + kind);
}

class SystemDetails : public recording::RecordingServer {
protected:
    void SetUp() override {
        machinesApp();
        RecordingServer::SetUp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        makeTestSettings(dir, [this](const std::string& m) { settingsMessages.push_back(m); });
        setQY_MaxMachine(4);
        for (std::int8_t m = -1; m <= 35; ++m) {
            setQY_McnOffset(m, 0);
            setQY_McnSyncPoint(m, 0);
            setQY_McnStatus2(m, 1); // a change, so the derived flags are worked out
            setQY_McnStatus2(m, 0);
            setQY_McnStatus3(m, 0);
            setQY_McnAlias(m, "");
        }
        setQY_Master(-1);
        setQY_SelectedMcn(1);
        setQY_McnIDNamePChar(2, "VTR1");
        while (getQY_LastChange() != 0) {
        }
        getQY_OffsetChange();
        window = std::make_unique<TQYFullDisplay>();
        window->show();
        received.clear();
    }
    void TearDown() override {
        window.reset();
        ReleaseSettingsFile();
        RecordingServer::TearDown();
    }

    QTemporaryDir dir;
    fs::path folder;
    std::vector<std::string> settingsMessages;
    std::unique_ptr<TQYFullDisplay> window;
};

} // namespace

TEST_F(SystemDetails, RowsShowTheMachinesUpToMaxMachine) {
    for (std::int8_t m = -1; m <= 35; ++m)
        EXPECT_EQ(window->Row(m).isVisibleTo(window.get()), m <= 4) << int(m);
    EXPECT_EQ(window->Row(2).PortID->text(), "B");
    EXPECT_EQ(window->Row(2).McnName->text(), "VTR1");
    EXPECT_EQ(window->windowTitle(), "System Details");
    // The rows' track-arm windows were never saved: no message about their keys.
    EXPECT_TRUE(settingsMessages.empty());
    // A MaxMachine past the rows the window has indexes nothing past them.
    setQY_MaxMachine(100);
    window->RefreshFullDisplay();
    window->ArrangePanels();
    window->HandlePanelEvent(255);
    setQY_MaxMachine(4);
}

TEST_F(SystemDetails, StatusEventsRefreshOneRow) {
    setQY_McnStatus2(2, 7); // no communication
    window->HandlePanelEvent(event(2, 1));
    EXPECT_EQ(window->Row(2).McnName->text(), "N/C");
    EXPECT_FALSE(window->Row(2).Data->isVisibleTo(window.get()));
    setQY_McnStatus2(2, 3);
    window->HandlePanelEvent(event(2, 1));
    EXPECT_EQ(window->Row(2).McnName->text(), "VTR1");
    EXPECT_EQ(window->Row(2).Data->text(), "No Tape");
    setQY_McnStatus2(2, 0);
    setQY_McnPosition(2, 90000 + 25 * 3); // 01:00:03:00
    window->HandlePanelEvent(event(2, 1));
    EXPECT_EQ(window->Row(2).Data->text(), "01:00:03:  ");
    // Event 0 and kinds 5..7 refresh nothing.
    setQY_McnPosition(2, 0);
    window->HandlePanelEvent(0);
    window->HandlePanelEvent(event(2, 5));
    EXPECT_EQ(window->Row(2).Data->text(), "01:00:03:  ");
}

TEST_F(SystemDetails, CommandsFromRowsPopupAndMenus) {
    window->Row(2).ToggleRecEnable();
    window->PopupCommand(3, 1); // Set as master
    window->PopupCommand(3, 2); // Chase Enable, not ticked
    window->ResetAll1Click();
    EXPECT_EQ(received, (std::vector<Received>{
                            command(BuildCardinal(0x8B, 2, 28, 0), 1),
                            command(BuildCardinal(0x8B, 3, 15, 0), 0),
                            command(BuildCardinal(0x8B, 3, 27, 0), 1),
                            command(BuildCardinal(0xCB, 0, 0, 0), BuildCardinal(175, 5, 0, 0))}));
}

TEST_F(SystemDetails, TypedRecordPointAndOffsetAreSentWhenValid) {
    qy::TQYFakeDialogs dialogs;
    auto& row = window->Row(2);
    row.RecIn->setReadOnly(false);
    row.RecIn->setText("00:01:00:00");
    window->FinishRecordPointEdit(row.RecIn, 34);
    window->OffDataDblClick(row.OffData);
    row.OffData->setText("00:00:10:00");
    window->FinishOffsetEdit(row.OffData);
    EXPECT_EQ(received, (std::vector<Received>{copyData(BuildCardinal(0x8B, 2, 34 + 48, 0),
                                                        recording::textBytes("00:01:00:00")),
                                               command(BuildCardinal(0x8B, 2, 36 + 16, 0), 250)}));
    EXPECT_TRUE(dialogs.Requests().empty());

    // A timecode past its ranges is refused with a message; the old value shows again.
    received.clear();
    window->OffDataDblClick(row.OffData);
    row.OffData->setText("00:00:10:25");
    window->FinishOffsetEdit(row.OffData);
    row.RecOut->setReadOnly(false);
    row.RecOut->setText("24:00:00:00");
    window->FinishRecordPointEdit(row.RecOut, 35);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(dialogs.Requests().size(), 2U);
    EXPECT_EQ(row.OffData->displayText(), "00:00:00:00");
    EXPECT_TRUE(row.RecOut->displayText().isEmpty() || row.RecOut->displayText() == "00:00:00:00");
}

TEST_F(SystemDetails, ARefreshNeverEndsAnEditAndEscapeCancelsIt) {
    auto& row = window->Row(2);
    window->OffDataDblClick(row.OffData);
    row.OffData->setFocus();
    row.OffData->setText("00:00:07:00");
    setQY_McnOffset(2, 500);
    window->HandlePanelEvent(event(2, 2));
    window->MarkSelected(2);
    window->RefreshFullDisplay();
    EXPECT_EQ(row.OffData->displayText(), "00:00:07:00");
    EXPECT_FALSE(row.OffData->isReadOnly());
    EXPECT_TRUE(received.empty());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(row.OffData, &escape);
    EXPECT_TRUE(row.OffData->isReadOnly());
    EXPECT_EQ(row.OffData->displayText(), "00:00:20:00");
    EXPECT_TRUE(received.empty());
}

TEST_F(SystemDetails, SyncPointOfTheMasterSetsEveryWorkingSlave) {
    setQY_Master(1);
    for (std::int8_t m : {2, 3})
        setQY_McnDataOK(m);
    setQY_McnSyncPoint(2, 25 * 30);
    setQY_McnSyncPoint(3, 25 * 5);
    setQY_McnOffset(1, 77);
    // A slave ahead of the master gets its offset as addfrms gives it: wrapped into the day.
    window->Offsets().SendOffsetEdit(machines::ModeSyncPoint, 1, 250);
    EXPECT_EQ(getQY_McnOffset(1), 0);
    EXPECT_EQ(getQY_McnSyncPoint(-1), 250U);
    EXPECT_EQ(received, (std::vector<Received>{
                            command(BuildCardinal(0x8B, 1, 52, 0), 0),
                            command(BuildCardinal(0x8B, 2, 52, 0), 750 - 250),
                            command(BuildCardinal(0x8B, 3, 52, 0), 25 * 86400 + 125 - 250)}));
}

TEST_F(SystemDetails, OffsetChangesAreSavedAndFilesLoadedWhole) {
    qy::TQYFakeDialogs dialogs;
    setQY_McnOffset(2, 250);
    setQY_McnOffset(3, -25);
    window->HandlePanelEvent(event(2, 2));
    const fs::path current = folder / "currentoffsets.off";
    const auto saved = fileBytes(current);
    ASSERT_EQ(saved.size(), 48U); // machines -1..4
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + 24, saved.begin() + 32),
              (std::vector<std::uint8_t>{2, 0, 0, 0, 0xFA, 0, 0, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + 36, saved.begin() + 40),
              (std::vector<std::uint8_t>{0xE7, 0xFF, 0xFF, 0xFF}));

    // Loading what the model holds sends nothing; a record for machine 9 is skipped.
    window->Refresh1Click();
    EXPECT_TRUE(received.empty());
    const fs::path other = folder / "other.off";
    writeBytes(other, {9, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 100, 0, 0, 0});
    window->Offsets().LoadOffsets(other.string());
    EXPECT_EQ(received, (std::vector<Received>{command(BuildCardinal(0x8B, 1, 52, 0), 100)}));
    EXPECT_EQ(getQY_McnOffset(1), 100);

    // Refused whole: nothing is applied or sent, one message names the file.
    received.clear();
    writeBytes(other, {1, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0x30, 0});
    window->Offsets().LoadOffsets(other.string());
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(getQY_McnOffset(1), 100);
    ASSERT_EQ(dialogs.Requests().size(), 1U);
    EXPECT_TRUE(dialogs.Requests()[0].text.contains("other.off"));

    // Three whole records and 3 bytes more: the records apply, and the operator hears that the
    // trailing bytes were ignored.
    writeBytes(other, {1, 0, 0, 0, 7, 0, 0, 0, 2,    0,    0,   0, 250, 0, 0, 0, //
                       3, 0, 0, 0, 9, 0, 0, 0, 0xAA, 0xBB, 0xCC});
    EXPECT_TRUE(window->Offsets().LoadOffsets(other.string()));
    EXPECT_EQ(received, (std::vector<Received>{command(BuildCardinal(0x8B, 1, 52, 0), 7),
                                               command(BuildCardinal(0x8B, 3, 52, 0), 9)}));
    EXPECT_EQ(getQY_McnOffset(1), 7);
    EXPECT_EQ(getQY_McnOffset(3), 9);
    ASSERT_EQ(dialogs.Requests().size(), 2U);
    EXPECT_TRUE(dialogs.Requests()[1].text.contains("other.off"))
        << dialogs.Requests()[1].text.toStdString();
    EXPECT_TRUE(dialogs.Requests()[1].text.contains("last 3 bytes"))
        << dialogs.Requests()[1].text.toStdString();
    EXPECT_EQ(dialogs.Requests()[1].iconType, qy::dtDefault) << "a notice, not a refusal";
    setQY_McnOffset(1, 100);
    setQY_McnOffset(3, -25);
    // A name without a dot gets ".off"; a name too long is refused.
    window->Offsets().SaveOffsets((folder / "abc").string());
    EXPECT_TRUE(fs::exists(folder / "abc.off"));
    EXPECT_FALSE(window->Offsets().SaveOffsets("/" + std::string(300, 'a')));

    // A file chosen in the dialog is remembered for the next dialog only once it was loaded.
    window->Seams.OpenFile = [&](const QString&, const QString&) {
        return QString::fromStdString(other.string());
    };
    writeBytes(other, {1, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0x30, 0});
    window->Load1Click(); // the refused file
    EXPECT_NE(SettingsFile->ReadPath("Offsetpath"), other.string());
    writeBytes(other, {1, 0, 0, 0, 50, 0, 0, 0});
    window->Load1Click();
    EXPECT_EQ(getQY_McnOffset(1), 50);
    EXPECT_EQ(SettingsFile->ReadPath("Offsetpath"), other.string());
}

TEST_F(SystemDetails, AFailedAutosaveIsReportedOnceAfterTheUpdate) {
    qy::TQYFakeDialogs dialogs;
    fs::create_directory(folder / "currentoffsets.off"); // cannot be replaced by a file
    setQY_McnOffset(2, 1);
    window->HandlePanelEvent(event(2, 2));
    EXPECT_TRUE(dialogs.Requests().empty()); // not inside the update
    runFor(50);
    EXPECT_EQ(dialogs.Requests().size(), 1U);
    setQY_McnOffset(2, 2);
    window->HandlePanelEvent(event(2, 2));
    runFor(50);
    EXPECT_EQ(dialogs.Requests().size(), 1U);
}

TEST_F(SystemDetails, SetupSequenceStepsOnTransferDone) {
    int shown = 0;
    std::int8_t setupMachine = 0;
    window->Seams.ShowSystemSetupModal = [&] { ++shown; };
    window->Seams.SetSystemSetupMachine = [&](std::int8_t m) { setupMachine = m; };
    window->SetupClick();
    ASSERT_EQ(received,
              (std::vector<Received>{command(BuildCardinal(0, 0, 0, 0), window->Handle())}));
    qy::winmsg::postMessage(window->Handle(), qy::SVM_TRANSFERDONE, 0, 5); // ignored
    qy::winmsg::postMessage(window->Handle(), qy::SVM_TRANSFERDONE, 0, 0);
    ASSERT_TRUE(runUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[1], command(BuildCardinal(1, 1, 0, 0), window->Handle()));
    EXPECT_EQ(setupMachine, 1);
    qy::winmsg::postMessage(window->Handle(), qy::SVM_TRANSFERDONE, 0, 0);
    ASSERT_TRUE(runUntil([&] { return shown == 1; }));
    EXPECT_EQ(window->SetupStage(), 3);

    // With the password on and refused, nothing is sent.
    SettingsFile->WriteBool("Password", true);
    window->Seams.AskOptionsPassword = [] { return false; };
    received.clear();
    window->SetupClick();
    EXPECT_TRUE(received.empty());
}

TEST_F(SystemDetails, TrackArmWindowOfAMachineRow) {
    auto& row = window->Row(2);
    row.TrackPanelMouseDown();
    ASSERT_NE(row.TrackForm, nullptr);
    EXPECT_EQ(row.TrackForm->objectName(), "TAF02");
    // The machine's letter, ": " and its name, without the blanks that pad a name.
    EXPECT_EQ(row.TrackForm->windowTitle(), "B: VTR1");
    EXPECT_TRUE(row.TrackForm->isVisible());
    setQY_McnIDNamePChar(2, "MCN B ");
    window->HandlePanelEvent(event(2, 3));
    EXPECT_EQ(row.TrackForm->windowTitle(), "B: MCN B");
    row.TrackPanelMouseDown();
    EXPECT_FALSE(row.TrackForm->isVisible());
    window->Row(0).TrackPanelMouseDown();
    window->Row(-1).TrackPanelMouseDown();
    EXPECT_EQ(window->Row(0).TrackForm, nullptr);
    EXPECT_EQ(window->Row(-1).TrackForm, nullptr);
}

// A press on a row's LEDs hides the machine's arming window only while it is in front of the
// operator: a minimised one comes back, whether it is shown or was hidden while minimised.
TEST_F(SystemDetails, APressOnTheLedsBringsBackAMinimisedTrackArmWindow) {
    auto& row = window->Row(2);
    row.TrackPanelMouseDown();
    ASSERT_NE(row.TrackForm, nullptr);
    const auto inFront = [&] {
        return row.TrackForm->isVisible() && !row.TrackForm->isMinimized();
    };
    for (const bool hiddenToo : {false, true}) {
        row.TrackForm->setWindowState(Qt::WindowMinimized);
        if (hiddenToo)
            row.TrackForm->hide();
        row.TrackPanelMouseDown();
        EXPECT_TRUE(inFront()) << (hiddenToo ? "hidden while minimised" : "minimised");
        row.TrackPanelMouseDown();
        EXPECT_FALSE(row.TrackForm->isVisible()) << "the next press hides it";
        row.TrackPanelMouseDown();
    }
}

// "hide track Arm" makes the windows it hides; each keeps its geometry under its machine's
// name, so that no two machines share keys.
TEST_F(SystemDetails, TrackArmWindowsKeepTheirGeometryUnderTheirMachineNames) {
    window->hidetrackArm1Click();
    window->Row(3).TrackPanelMouseDown();
    window->Row(3).TrackForm->move(40, 50);
    SettingsFile->SaveAllForms();
    for (int m = 1; m <= 4; ++m) {
        const std::string name = "<FORM>TAF0" + std::to_string(m);
        EXPECT_EQ(SettingsFile->ReadInteger(name + "_FVisible"), m == 3 ? 1 : 0) << name;
    }
    EXPECT_EQ(SettingsFile->ReadInteger("<FORM>TAF03_FLeft"), 40);
    EXPECT_EQ(SettingsFile->ReadInteger("<FORM>TrackArmForm_FVisible"),
              qy::settings::MissingInteger);
}

TEST_F(SystemDetails, HeaderClickCyclesTheOffsetColumn) {
    for (int expected : {1, 2, 0}) {
        window->OffDataLabelMouseDown(Qt::LeftButton);
        EXPECT_EQ(SettingsFile->ReadInteger("Full_Offset"), expected);
    }
    setQY_Master(2);
    setQY_McnSyncError(2, static_cast<std::uint8_t>(-5));
    window->OffDataLabelMouseDown(Qt::LeftButton);
    window->OffDataLabelMouseDown(Qt::LeftButton);
    window->MarkMaster(2);
    EXPECT_EQ(window->Row(2).OffData->displayText(), " Master +5");
    EXPECT_EQ(window->OffDataLabel->text(), "Sync Error");
    // A stored mode outside 0..2 is brought back to the offset.
    SettingsFile->WriteInteger("Full_Offset", 7);
    window->QYFormSettingsChange();
    EXPECT_EQ(window->OffsetMode(), 0);
    EXPECT_EQ(SettingsFile->ReadInteger("Full_Offset"), 0);
}

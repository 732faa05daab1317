// System Details against the simulated unit (8 machines) and a real QYServer. The window made in
// this process acts as the operator would and the unit's log shows the frames that arrive; a
// running Vistrel shows each machine's status and position in its rows and follows a play.
#include "display/machines/full_display.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "platform/winmsg/winmsg.h"
#include "tests/e2e_support/processes.h"

#include <QApplication>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

using namespace qy::e2e;

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "details_e2e";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Waits while Qt's events and this process's messages run, so posted messages reach the window
// and the answers of calls the server made late are collected.
bool waitWithEvents(const std::function<bool()>& condition) {
    return waitUntil([&] {
        qy::winmsg::processEvents(0);
        QCoreApplication::processEvents();
        return condition();
    });
}

// Waits with Qt's events running: a call the server answers late is collected there, and what
// the window sends meanwhile goes out behind it.
bool unitReceived(UnitSim& unit, const std::string& frame, std::size_t from = 0) {
    return waitWithEvents([&] {
        return unit.process().output().find("RX " + frame + "\n", from) != std::string::npos;
    });
}

// A Setup click runs the whole sequence: unit block, then the selected machine's interface block on
// the first SVM_TRANSFERDONE, then System Setup (counted in setupShown) on the second.
void expectSetupOpensSystemSetup(TQYFullDisplay& window, const int& setupShown) {
    window.SetupClick();
    EXPECT_TRUE(waitWithEvents([&] { return setupShown == 1; }))
        << "stage " << int(window.SetupStage());
    EXPECT_EQ(window.SetupStage(), 3);
}

} // namespace

TEST(DetailsEndToEnd, WindowActionsReachTheUnitAndTheSetupSequenceRuns) {
    app();
    ProgramFolder folder("details_actions");
    const fs::path server = folder.copy("QYServer");
    folder.copy("Vistrel.def");
    constexpr int kCom = 16;
    UnitSim unit(kCom, {"--machines", "8"});
    ASSERT_TRUE(unit.ready()) << unit.process().output();
    ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom));
    Child serverRun(server, {}, {});
    SettingsFile = std::make_unique<TQYSettingsFile>(
        folder / "Vistrel", [](const std::string&) {}, "https://example.test");
    ASSERT_TRUE(waitWithEvents([] { return getQY_MaxMachine() >= 3 && getQY_McnDataOK(2); }));
    {
        TQYFullDisplay window;
        window.show();
        auto& row = window.Row(2);
        // Record enable from machine 2's row LED.
        row.ToggleRecEnable();
        EXPECT_TRUE(unitReceived(unit, "04 A0 8B 02 1C 01 4E")) << unit.process().output();
        // Arm All in machine 2's arming window.
        row.ToggleTrackArmWindow(false);
        ASSERT_NE(row.TrackForm, nullptr);
        row.TrackForm->ArmAllClick();
        EXPECT_TRUE(unitReceived(unit, "0D A0 83 02 13 FF FF FF FF FF FF FF FF FF FF 3B"));
        // Machine 3 set as master from the popup.
        window.PopupCommand(3, 1);
        EXPECT_TRUE(unitReceived(unit, "03 A0 8B 03 0F 40"));
        // Record In 00:01:00:00 typed on machine 2: the unit takes it as frames (1500).
        row.RecIn->setReadOnly(false);
        row.RecIn->setText("00:01:00:00");
        window.FinishRecordPointEdit(row.RecIn, 34);
        EXPECT_TRUE(unitReceived(unit, "06 A0 8B 02 32 00 05 DC 46"));
        // Offset 250 typed on machine 2.
        window.OffDataDblClick(row.OffData);
        row.OffData->setText("00:00:10:00");
        window.FinishOffsetEdit(row.OffData);
        EXPECT_TRUE(unitReceived(unit, "06 A0 8B 02 34 00 00 FA 61"));
        // Clear All from the offsets menu.
        window.ResetAll1Click();
        EXPECT_TRUE(unitReceived(unit, "04 A0 CB AF 05 00 23"));

        int setupShown = 0;
        window.Seams.ShowSystemSetupModal = [&] { ++setupShown; };
        expectSetupOpensSystemSetup(window, setupShown);
    }
    ReleaseSettingsFile();
    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
}

// A setup block that never arrives whole ends the server's transfer as failed, with no
// SVM_TRANSFERDONE: the sequence waits at its first step, System Setup does not open on a partial
// block, and the next Setup click runs the sequence again from the start.
TEST(DetailsEndToEnd, SetupSequenceStopsAtAFailedTransferAndRunsAgainFromTheNextClick) {
    app();
    ProgramFolder folder("details_failed_setup");
    const fs::path server = folder.copy("QYServer");
    folder.copy("Vistrel.def");
    constexpr int kCom = 17;
    // The first three answers to a block request miss their first chunk.
    UnitSim unit(kCom, {"--lose-reply-chunk", "0", "3"});
    ASSERT_TRUE(unit.ready()) << unit.process().output();
    ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom));
    Child serverRun(server, {}, {"QY_TRACE=1"});
    SettingsFile = std::make_unique<TQYSettingsFile>(
        folder / "Vistrel", [](const std::string&) {}, "https://example.test");
    // This server talks to the unit (the model may hold an earlier test's figures).
    ASSERT_TRUE(unitReceived(unit, "02 A0 85 01 28")) << unit.process().output();
    ASSERT_TRUE(waitWithEvents([] { return getQY_UnitDataSize() > 0 && getQY_McnDataOK(1); }));
    {
        TQYFullDisplay window;
        window.show();
        int setupShown = 0;
        window.Seams.ShowSystemSetupModal = [&] { ++setupShown; };
        window.SetupClick();
        ASSERT_TRUE(waitWithEvents([&] {
            return serverRun.output().find("Unit Setup not received") != std::string::npos;
        })) << serverRun.output();
        EXPECT_EQ(window.SetupStage(), 1);
        EXPECT_EQ(setupShown, 0);

        expectSetupOpensSystemSetup(window, setupShown);
    }
    ReleaseSettingsFile();
    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
}

TEST(DetailsEndToEnd, VistrelRowsShowEveryMachineAndFollowAPlay) {
    ProgramFolder folder("details_rows");
    const fs::path server = folder.copy("QYServer");
    const fs::path vistrel = folder.copy("Vistrel");
    folder.copy("Vistrel.def");
    {
        // System Details was open when the settings were last saved.
        std::ofstream ini(folder / "Vistrel.ini");
        ini << "[App]\nExe=Vistrel\n[Current]\n<FORM>QYFullDisplay_FVisible=1\n";
    }
    constexpr int kCom = 17;
    UnitSim unit(kCom, {"--machines", "8"});
    ASSERT_TRUE(unit.ready()) << unit.process().output();
    ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom));
    Child serverRun(server, {}, {});
    Child display(vistrel, {}, {"QY_TRACE=1"});
    ASSERT_TRUE(display.waitForText("Vistrel: running")) << display.output();

    // Every simulated machine gets its row: a name and a position.
    for (int m = 1; m <= 6; ++m) {
        EXPECT_TRUE(display.waitForText("details: row " + std::to_string(m) + " name "))
            << m << display.output();
        EXPECT_TRUE(display.waitForText("details: row " + std::to_string(m) + " data "));
    }
    // The generator plays: its row's position moves.
    const std::size_t mark = display.output().size();
    EXPECT_TRUE(display.waitForText("details: row -1 data ", mark));

    // Machine 3 plays: its row shows the play picture and its position follows.
    Child client(testsDir() / "e2e_client", {"1", "0", "commands"}, {}, true);
    ASSERT_TRUE(client.waitForText("C ")) << client.output();
    const std::size_t before = display.output().size();
    client.send("cmd 3 2");
    EXPECT_TRUE(display.waitForText("details: row 3 tally 3\n", before))
        << display.output().substr(before);
    EXPECT_TRUE(waitUntil([&] {
        return linesStartingWith(display.output(), "details: row 3 data ", before).size() >= 3;
    })) << display.output().substr(before);

    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
    EXPECT_EQ(display.waitForExit(), 0);
}

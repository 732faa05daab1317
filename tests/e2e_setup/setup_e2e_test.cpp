// The unit's setup through the real server and the simulated unit: both blocks uploaded into
// the model, a choice in System Setup and in the menu shortcut panel changing the unit's stored
// byte (read back by a new upload), a saved unit configuration loaded back to restore it, and
// the close command on hiding. The unit's log ("RX ...") shows every frame as it arrived.
#include "display/machines/full_display.h"
#include "display/setup/menu_shortcut_form.h"
#include "display/setup/system_setup_form.h"
#include "display/setup/system_setup_wiring.h"
#include "frame/fake_dialog_service.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"
#include "tests/e2e_support/processes.h"
#include "tests/frame/qt_app.h"

#include <QRadioButton>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

using namespace qy::e2e;

namespace {

constexpr int kCom = 14;

// Waits while serving this process's windows and Qt's events.
bool pumpUntil(const std::function<bool()>& condition) {
    return waitUntil([&] {
        qy::winmsg::processEvents(0);
        QCoreApplication::processEvents();
        return condition();
    });
}

std::uint8_t unitByte(std::uint8_t index) {
    std::uint8_t v = 0;
    std::uint8_t* p = &v;
    getQY_UnitData(&p, index, 0, 1);
    return v;
}

std::uint8_t ifaceByte(std::int8_t m, std::uint8_t index) {
    std::uint8_t v = 0;
    std::uint8_t* p = &v;
    getQY_McnIFaceData(m, &p, index, 0, 1);
    return v;
}

class SetupEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        qytest::App();
        requester = qy::winmsg::createWindow([this](const qy::winmsg::Message& m) {
            if (m.msg == qy::SVM_TRANSFERDONE)
                ++transfersDone;
            return 0;
        });
        unit = std::make_unique<UnitSim>(kCom);
        ASSERT_TRUE(unit->ready()) << unit->process().output();
        const fs::path server = folder.copy("QYServer");
        ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom));
        serverRun = std::make_unique<Child>(server, std::vector<std::string>{});
        // The server runs and has the unit's block sizes.
        ASSERT_TRUE(pumpUntil([] {
            return qy::winmsg::findWindow(qy::kServerWindowClass) != 0 &&
                   getQY_UnitDataSize() == 64 && getQY_IFaceDataSize() == 32;
        })) << serverRun->output();
        std::filesystem::copy_file(binDir() / "Vistrel.def", folder / "Vistrel.def");
        SettingsFile = std::make_unique<TQYSettingsFile>(
            folder / "Vistrel", [](const std::string&) {}, "https://example.test");
    }
    void TearDown() override {
        ReleaseSettingsFile();
        serverRun.reset();
        unit.reset();
        qy::winmsg::destroyWindow(requester);
    }

    // Fetches a block from the unit into the model, as the setup sequence does.
    void upload(std::uint8_t kind, std::int8_t machine) {
        const int before = transfersDone;
        QYServer_UploadData(kind, machine, requester);
        ASSERT_TRUE(pumpUntil([&] { return transfersDone > before; }));
    }
    // Waits for a frame in the unit's log after the mark.
    bool unitReceives(const std::string& frame, std::size_t mark) {
        return pumpUntil([&] {
            return unit->process().output().find("RX " + frame + "\n", mark) != std::string::npos;
        });
    }
    std::size_t mark() const { return unit->process().output().size(); }
    void choose(TRadioGroup* group, int item) {
        ASSERT_TRUE(group->isVisible());
        ASSERT_NE(group->Button(item), nullptr);
        group->Button(item)->click();
    }

    ProgramFolder folder{"setup"};
    std::unique_ptr<UnitSim> unit;
    std::unique_ptr<Child> serverRun;
    qy::winmsg::HWND requester = 0;
    int transfersDone = 0;
};

} // namespace

TEST_F(SetupEndToEnd, ChoicesReachTheUnitAndASavedConfigurationRestoresThem) {
    qy::TQYFakeDialogs dialogs;
    // The setup sequence: the unit block, then machine 2's interface block.
    ASSERT_NO_FATAL_FAILURE(upload(0, 0));
    ASSERT_NO_FATAL_FAILURE(upload(1, 2));
    EXPECT_EQ(unitByte(3), 9);      // the simulated unit keeps 3 x index
    EXPECT_EQ(ifaceByte(2, 5), 37); // and 16 x machine + index in an interface block

    TSystemSetup window(nullptr, (binDir() / "unitconfig.qyf").string());
    window.SetSetupMachine(2);
    std::size_t at = mark();
    window.show();
    EXPECT_EQ(window.windowTitle(), "Setup | Unit1 | Record");
    EXPECT_EQ(window.Groups[0]->Caption(), " Record Banks ");
    EXPECT_EQ(window.Groups[0]->ItemIndex(), -1); // 9 names no choice of eight

    // A choice: the model at once, the unit through the server.
    choose(window.Groups[0], 1);
    EXPECT_EQ(unitByte(3), 1);
    ASSERT_TRUE(unitReceives("03 A0 80 03 01 27", at)) << unit->process().output().substr(at);
    EXPECT_EQ(unit->process().output().find("RX 03 A0 80", at),
              unit->process().output().find("RX 03 A0 80 03 01 27", at))
        << "showing the page sent nothing";
    // The unit stored it: a fresh upload brings it back over a different model value.
    const std::uint8_t other = 77;
    const std::uint8_t* p = &other;
    setQY_UnitData(&p, 0, 3, 1);
    ASSERT_NO_FATAL_FAILURE(upload(0, 0));
    EXPECT_EQ(unitByte(3), 1);

    // Saved as a unit configuration...
    const fs::path saved = folder / "studio.qyu";
    window.SaveFileDialog = [&](const qy::setup::TFileDialogText&, const std::string&) {
        return saved.string();
    };
    dialogs.Answer(qy::mrOk);
    window.SaveAs1Click();
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(fs::file_size(saved), 135u);

    // ...then changed on the unit...
    at = mark();
    choose(window.Groups[0], 4);
    ASSERT_TRUE(unitReceives("03 A0 80 03 04 2A", at));
    ASSERT_NO_FATAL_FAILURE(upload(0, 0));
    EXPECT_EQ(unitByte(3), 4);

    // ...and loaded back: the block goes to the unit in chunks of 8 bytes, and the unit holds
    // the saved value again.
    at = mark();
    window.OpenFileDialog = [&](const qy::setup::TFileDialogText&, const std::string&) {
        return saved.string();
    };
    dialogs.Answer(qy::mrOk);
    window.Open1Click();
    EXPECT_EQ(window.Groups[0]->ItemIndex(), 1);
    ASSERT_TRUE(unitReceives("0A A0 80 38 A8 AB AE B1 B4 B7 BA BD F6", at))
        << unit->process().output().substr(at);
    const auto chunks = linesStartingWith(unit->process().output(), "RX 0A A0 80 ", at);
    ASSERT_EQ(chunks.size(), 8u);
    EXPECT_EQ(chunks[0].substr(0, 15), "00 00 03 06 01 "); // byte 3 holds 1 again
    ASSERT_NO_FATAL_FAILURE(upload(0, 0));
    EXPECT_EQ(unitByte(3), 1);

    // An interface page: machine 2's byte 5 := 1.
    window.SectionKeyClick(window.SectionKeys[2]);
    window.SubSectionKeyClick(window.SubKeys[1]);
    EXPECT_EQ(window.windowTitle().toStdString(), "Setup | IFace (B: MCN B ) | Record");
    at = mark();
    choose(window.Groups[1], 1);
    ASSERT_TRUE(unitReceives("04 A0 81 02 05 01 2D", at)) << unit->process().output().substr(at);
    ASSERT_NO_FATAL_FAILURE(upload(1, 2));
    EXPECT_EQ(ifaceByte(2, 5), 1);

    // Hiding tells the server, which tells the unit.
    at = mark();
    window.hide();
    EXPECT_TRUE(unitReceives("01 A0 8F 30", at));
    EXPECT_TRUE(dialogs.Requests().size() == 2u); // the two confirmations
}

TEST_F(SetupEndToEnd, TheMenuShortcutPanelSetsTheGeneratorStandard) {
    ASSERT_NO_FATAL_FAILURE(upload(0, 0));
    TMushortcutf panel;
    panel.ShortcutFileName = (binDir() / "shortcuts.txt").string();
    panel.SetLine(2);
    std::size_t at = mark();
    panel.SetVisible(true);
    EXPECT_EQ(panel.RG->Caption(), " Gen Std ");
    ASSERT_NO_FATAL_FAILURE(choose(panel.RG, 2));
    ASSERT_TRUE(unitReceives("03 A0 80 0C 02 31", at)) << unit->process().output().substr(at);
    EXPECT_EQ(unit->process().output().find("RX 03 A0 80", at),
              unit->process().output().find("RX 03 A0 80 0C 02 31", at));
    ASSERT_NO_FATAL_FAILURE(upload(0, 0));
    EXPECT_EQ(unitByte(12), 2);
    at = mark();
    panel.SetVisible(false);
    EXPECT_TRUE(unitReceives("01 A0 8F 30", at));
}

TEST_F(SetupEndToEnd, SystemDetailsFetchesBothBlocksThenShowsSystemSetup) {
    TQYFullDisplay details;
    TSystemSetup window(nullptr, (binDir() / "unitconfig.qyf").string());
    ConnectSystemSetup(window, details);
    ASSERT_TRUE(pumpUntil([] { return getQY_SelectedMcn() == 1; })); // the unit selects A
    const std::uint8_t stale = 200;
    const std::uint8_t* p = &stale;
    setQY_UnitData(&p, 0, 3, 1);
    setQY_McnIFaceData(1, &p, 0, 5, 1);

    // While the window shows modally, look at it and close it.
    bool seen = false;
    std::int8_t machine = 0;
    std::uint8_t unit3 = 0, iface5 = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window.isVisible())
            return;
        seen = true;
        machine = window.SetupMachine();
        unit3 = unitByte(3);
        iface5 = ifaceByte(1, 5);
        window.MExitClick();
    });
    watch.start(20);
    const std::size_t at = mark();
    details.SetupClick();
    ASSERT_TRUE(pumpUntil([&] { return seen; })) << unit->process().output().substr(at);
    EXPECT_EQ(machine, 1);
    EXPECT_EQ(unit3, 9);   // from the unit before the window showed
    EXPECT_EQ(iface5, 21); // machine 1's interface byte 5: 16 + 5
    // The unit answered the request, so it has logged it; the log is read once it is there.
    ASSERT_TRUE(unitReceives("02 A0 01 01 A4", at)) << unit->process().output().substr(at);
    const std::string received = unit->process().output().substr(at);
    EXPECT_LT(received.find("RX 01 A0 00 A1\n"), received.find("RX 02 A0 01 01 A4\n"));
    EXPECT_TRUE(unitReceives("01 A0 8F 30", at)); // closed
}

// In the running display, function 89 (here on F7) shows the menu shortcut panel, which sends
// nothing, and pressed again hides it, which sends the close command.
TEST(SetupInTheDisplay, FunctionKeyTogglesTheMenuShortcutPanel) {
    ProgramFolder folder("panel");
    const fs::path server = folder.copy("QYServer");
    const fs::path vistrel = folder.copy("Vistrel");
    folder.copy("Vistrel.def");
    folder.copy("shortcuts.txt");
    std::string shortcuts;
    for (int n = 0; n < 100; ++n)
        shortcuts += n == 89 ? "76," : "00,";
    {
        std::ofstream ini(folder / "Vistrel.ini");
        ini << "[App]\nExe=Vistrel\n[Current]\nshortcuts=" << shortcuts << "\n";
    }
    UnitSim unit(kCom + 1);
    ASSERT_TRUE(unit.ready()) << unit.process().output();
    ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom + 1));
    Child serverRun(server, {});
    Child display(vistrel, {}, {"QY_TRACE=1", "QY_TEST_KEYS=F7,F7"});
    ASSERT_TRUE(display.waitForText("Vistrel: running")) << display.output();
    ASSERT_TRUE(display.waitForText("test key: F7")) << display.output();
    EXPECT_TRUE(unit.process().waitForText("RX 01 A0 8F 30\n")) << unit.process().output();
    EXPECT_EQ(unit.process().output().find("RX 03 A0 80"), std::string::npos)
        << "showing the panel sent a setup byte";
    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
    EXPECT_EQ(display.waitForExit(), 0) << display.output();
}

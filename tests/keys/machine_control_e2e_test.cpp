// The master display's machine-control line against the simulated unit and a real QYServer:
// clicking Play on the line makes the selected machine play, and the status updates light the
// key at its playing level. The display and the dispatcher run in this process, offscreen, so
// the keys are clicked as widgets.
#include "display/functions/sckey_form.h"
#include "display/functions/sel_function_form.h"
#include "display/functions/sel_function_keys.h"
#include "display/master/master_display.h"
#include "display/master/master_display_values.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"
#include "tests/client/qt_app.h"
#include "tests/e2e_support/processes.h"
#include "tests/frame/qt_app.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace qy::e2e;

namespace {

constexpr int kCom = 14;
constexpr std::uint8_t kPlayTally = 3;

} // namespace

TEST(MachineControlEndToEnd, PlayOnTheLinePlaysTheMachineAndLightsTheKey) {
    qytest::App();
    ProgramFolder folder("keys");
    const fs::path server = folder.copy("QYServer");
    folder.copy("Vistrel.def");
    UnitSim unit(kCom);
    ASSERT_TRUE(unit.ready()) << unit.process().output();
    ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom));
    Child serverRun(server, {});

    SettingsFile = std::make_unique<TQYSettingsFile>(
        folder / "Vistrel", [](const std::string&) {}, "https://example.test");
    {
        TMasterDisplay display;
        TQYForm::SetMainForm(&display);
        // The program's dispatcher, as start-up wires it.
        TSelFunctionF functions;
        Tsckeyf shortcuts;
        TSelFunctionKeys keys(functions, shortcuts);
        SetFunctionKeys(&keys);
        functions.Dispatcher().Seams().masterPanels = &display;
        functions.Dispatcher().Seams().machineControl = &display.MachineControl();
        ApplyFormSettings(display);
        display.show();
        TMachineControlLine& line = display.MachineControl();
        ASSERT_TRUE(runUntil([&] { return getQY_McnDataOK(1); }, 60000)) << unit.process().output();

        QTest::mouseClick(line.MSelect->Key(1), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return getQY_SelectedMcn() == 1; }, 60000));
        ASSERT_TRUE(runUntil([&] { return line.D_Port->text() == "A:"; }, 60000))
            << line.D_Port->text().toStdString();
        EXPECT_NE(line.K_Play->LitState(), 3);

        QTest::mouseClick(line.K_Play, Qt::LeftButton);
        // Waits with the event loop running: the display answers every status update meanwhile.
        ASSERT_TRUE(runUntil(
            [&] {
                unit.process().drain();
                return unit.process().output().find("RX 03 A0 8B 01 02") != std::string::npos;
            },
            60000))
            << unit.process().output();
        ASSERT_TRUE(runUntil([] { return getQY_McnTally(1) == kPlayTally; }, 60000));
        // The echo comes first; a status the unit sent before it played may still say stop. Once
        // the position moves, the unit's statuses say play.
        const std::uint32_t at = getQY_McnPosition(1);
        ASSERT_TRUE(runUntil(
            [&] { return getQY_McnTally(1) == kPlayTally && getQY_McnPosition(1) > at; }, 60000));
        // The status updates relight the key from the model: it shows its playing level.
        EXPECT_TRUE(runUntil([&] { return line.K_Play->LitState() == 3; }, 60000));
        runFor(200);
        EXPECT_EQ(line.K_Play->LitState(), 3);
        EXPECT_NE(line.K_Stop->LitState(), 3);
        // A picture of the window for a reader, when asked for.
        if (const char* shots = std::getenv("QY_SHOT_DIR"))
            display.grab().save(QString(shots) + "/machine_control_playing.png");

        display.close();
        TQYForm::SetMainForm(nullptr);
        SetFunctionKeys(nullptr);
    }
    ReleaseSettingsFile();
    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
}

// Vistrel ends whatever windows are open and however the system is ended: a termination
// request to both programs (what the run script does on Ctrl-C), to either alone (the server's
// end reaches Vistrel as its closing broadcast), and the main window's close button. Each end is
// tried with System Details and a track-arming window open, several times, since which window
// the program meets first as it ends varies from run to run.
#include "tests/e2e_support/processes.h"
#include "tests/e2e_support/x_window_close.h"
#include "tests/e2e_support/xvfb_server.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iostream>

using namespace qy::e2e;

namespace {

constexpr int kCom = 18;
// Far longer than an end takes; a program that does not end never meets it.
constexpr auto kEndDeadline = std::chrono::seconds(30);

enum class Ending { BothTerminated, VistrelTerminated, ServerTerminated, MainWindowClosed };

struct EndingCase {
    const char* name;
    Ending ending;
    int tries;
};

} // namespace

TEST(ShutdownEndToEnd, VistrelEndsWithSystemDetailsAndATrackArmingWindowOpen) {
    if (!XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    const EndingCase cases[] = {
        {"both programs terminated", Ending::BothTerminated, 3},
        {"Vistrel terminated", Ending::VistrelTerminated, 1},
        {"the server terminated", Ending::ServerTerminated, 1},
        {"the main window closed", Ending::MainWindowClosed, 1},
    };
    for (const EndingCase& c : cases) {
        for (int attempt = 1; attempt <= c.tries; ++attempt) {
            SCOPED_TRACE(std::string(c.name) + ", try " + std::to_string(attempt));
            // A server of its own for each try: it ends with its last client.
            const XvfbServer x;
            const std::string display = x.Display();
            ASSERT_FALSE(display.empty()) << "Xvfb did not come up";
            const std::vector<std::string> onX{"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                                               "QY_TRACE=1"};
            ProgramFolder folder("shutdown");
            const fs::path server = folder.copy("QYServer");
            const fs::path vistrel = folder.copy("Vistrel");
            folder.copy("Vistrel.def");
            std::ofstream(folder / "Vistrel.ini") << "[App]\nExe=Vistrel\n[Current]\n"
                                                     "<FORM>QYFullDisplay_FVisible=1\n"
                                                     "<FORM>TAF02_FVisible=1\n";
            UnitSim unit(kCom);
            ASSERT_TRUE(unit.ready()) << unit.process().output();
            ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom));
            Child serverRun(server, {}, onX);
            Child program(vistrel, {}, onX);
            // Running, and connected: the server's status updates reach the display.
            ASSERT_TRUE(program.waitForText("display: timecode ")) << program.output();

            const auto asked = std::chrono::steady_clock::now();
            switch (c.ending) {
            case Ending::BothTerminated:
                serverRun.signal(SIGTERM);
                program.signal(SIGTERM);
                break;
            case Ending::VistrelTerminated:
                program.signal(SIGTERM);
                break;
            case Ending::ServerTerminated:
                serverRun.signal(SIGTERM);
                break;
            case Ending::MainWindowClosed:
                ASSERT_TRUE(waitUntil(
                    [&] { return closeWindowOf(display, program.pid(), {"System Details"}); }));
                break;
            }
            const bool ended =
                waitUntil([&] { return !program.running(); },
                          std::chrono::duration_cast<std::chrono::milliseconds>(kEndDeadline));
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - asked);
            EXPECT_TRUE(ended) << program.output();
            if (!ended)
                continue;
            std::cout << "Vistrel ended " << took.count() << " ms after " << c.name << "\n";
            EXPECT_EQ(program.exitCode(), 0) << program.output();
            if (c.ending == Ending::BothTerminated || c.ending == Ending::ServerTerminated) {
                EXPECT_EQ(serverRun.waitForExit(), 0) << serverRun.output();
            }

            // The windows were saved open, each with its place.
            const std::string ini = readText(folder / "Vistrel.ini");
            for (const char* key : {"<FORM>QYFullDisplay_FVisible=1", "<FORM>TAF02_FVisible=1",
                                    "<FORM>TAF02_FLeft=", "<FORM>QYFullDisplay_FLeft="}) {
                EXPECT_NE(ini.find(key), std::string::npos) << key << "\n" << ini;
            }
        }
    }
}

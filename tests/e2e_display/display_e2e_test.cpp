// The simulated unit, QYServer and Vistrel together: the master display follows the unit's
// generator, and commands sent through the client library show in the display's refresh. The
// display is watched through its trace lines ("display: ..."), which it writes as it sets its
// labels, caption and lamps.

#include "tests/e2e_support/processes.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <set>
#include <vector>

using namespace qy::e2e;

namespace {

constexpr int kCom = 12;

// "HH:MM:SS." of a timecode line ("10:00:03.  ", frames blank unless asked for) in seconds.
std::vector<int> timecodeSeconds(const Child& display, std::size_t from = 0) {
    static const std::regex tc(R"((\d\d):(\d\d):(\d\d)\..*)");
    std::vector<int> seconds;
    for (const std::string& text :
         linesStartingWith(display.output(), "display: timecode ", from)) {
        std::smatch m;
        if (std::regex_match(text, m, tc))
            seconds.push_back(std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]));
    }
    return seconds;
}

// A program folder with the server, the display and the shipped defaults, and the simulated
// unit on the port the server is set to.
struct SystemFolder {
    explicit SystemFolder(const std::string& name)
        : folder(name), server(folder.copy("QYServer")), vistrel(folder.copy("Vistrel")),
          unit(kCom) {
        folder.copy("Vistrel.def");
    }
    // The unit runs and the server is set to its port.
    ::testing::AssertionResult ready() {
        if (!unit.ready())
            return ::testing::AssertionFailure() << unit.process().output();
        if (!seedServerPort(folder / "QYServer.ini", kCom))
            return ::testing::AssertionFailure() << "the server's port was not set";
        return ::testing::AssertionSuccess();
    }

    ProgramFolder folder;
    fs::path server;
    fs::path vistrel;
    UnitSim unit;
};

} // namespace

TEST(SystemEndToEnd, MasterDisplayFollowsTheGeneratorAndShowsAPlay) {
    SystemFolder system("system");
    ASSERT_TRUE(system.ready());
    Child serverRun(system.server, {}, {"QY_TRACE=1"});
    Child display(system.vistrel, {}, {"QY_TRACE=1"});
    ASSERT_TRUE(display.waitForText("Vistrel: running")) << display.output();

    // The generator starts at 10:00:00:00 and runs at 25 frames a second: the labels follow it.
    ASSERT_TRUE(waitUntil([&] {
        const auto s = timecodeSeconds(display);
        return s.size() >= 2 && s.back() - s.front() >= 3;
    })) << display.output();
    const auto seconds = timecodeSeconds(display);
    EXPECT_GE(seconds.front(), 10 * 3600);
    EXPECT_LT(seconds.front(), 10 * 3600 + 120);
    EXPECT_TRUE(std::is_sorted(seconds.begin(), seconds.end()));
    // The generator is the master and plays: the system is in locked play, its lamp is lit.
    EXPECT_TRUE(display.waitForText("display: lock lamp on\n"));

    // Machine 1 becomes the master: it stands, so the system leaves play and the lamp goes out.
    Child client(testsDir() / "e2e_client", {"1", "0", "commands"}, {}, true);
    ASSERT_TRUE(client.waitForText("C ")) << client.output();
    std::size_t mark = display.output().size();
    client.send("cmd 1 15");
    ASSERT_TRUE(display.waitForText("display: lock lamp off\n", mark))
        << display.output().substr(mark);

    // Play for machine 1: the master in locked play gives the full display, captioned
    // "Locked", and the lamp lights again.
    mark = display.output().size();
    client.send("cmd 1 2");
    ASSERT_TRUE(client.waitForText("T 1 3\n")) << client.output();
    EXPECT_TRUE(display.waitForText("display: caption Locked\n", mark))
        << display.output().substr(mark);
    EXPECT_TRUE(display.waitForText("display: lock lamp on\n", mark));

    // The server's end closes the display (broadcast 0xFA) after it saved its windows.
    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
    EXPECT_EQ(display.waitForExit(), 0) << display.output();
    EXPECT_TRUE(fs::exists(system.folder / "Vistrel.ini"));
}

// A display started before the server keeps its stored track map for the unit until a server is
// there to take it: once the server runs, the unit receives the whole map.
TEST(SystemEndToEnd, ADisplayStartedFirstSendsItsTrackMapOnceTheServerRuns) {
    SystemFolder system("displayfirst");
    ASSERT_TRUE(system.ready());
    Child display(system.vistrel, {}, {"QY_TRACE=1"});
    ASSERT_TRUE(display.waitForText("display: error line   QYServer not answering\n"))
        << display.output();
    EXPECT_TRUE(linesStartingWith(system.unit.process().output(), "RX ").empty());

    Child serverRun(system.server, {}, {"QY_TRACE=1"});
    const auto chunks = [&] {
        return linesStartingWith(system.unit.process().output(), "RX 0A A0 82 ");
    };
    EXPECT_TRUE(waitUntil([&] { return chunks().size() >= 24; })) << system.unit.process().output();
    std::set<std::string> offsets;
    for (const std::string& chunk : chunks())
        offsets.insert(chunk.substr(0, 2));
    EXPECT_EQ(offsets.size(), 24u) << "every 8 bytes of the 192";

    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
    EXPECT_EQ(display.waitForExit(), 0) << display.output();
}

// Keyboard shortcuts pressed in the running display reach the unit: F4 selects machine A, F5
// plays the selected machine, and F6 pressed twice opens the keypad for a locate and sends it.
TEST(SystemEndToEnd, KeyboardShortcutsReachTheUnit) {
    SystemFolder system("shortcuts");
    std::string shortcuts;
    for (int n = 0; n < 100; ++n)
        shortcuts += n == 10 ? "73," : n == 3 ? "74," : n == 7 ? "75," : "00,";
    {
        std::ofstream ini(system.folder / "Vistrel.ini");
        ini << "[App]\nExe=Vistrel\n[Current]\nshortcuts=" << shortcuts << "\n";
    }
    ASSERT_TRUE(system.ready());
    Child serverRun(system.server, {}, {"QY_TRACE=1"});
    Child display(system.vistrel, {}, {"QY_TRACE=1", "QY_TEST_KEYS=F4,F5,F6,F6"});
    ASSERT_TRUE(display.waitForText("Vistrel: running")) << display.output();
    ASSERT_TRUE(display.waitForText("test key: F6")) << display.output();

    // Select machine 1, play it, then locate it to the keypad's 00:00:00:00 (the server sends
    // a timecode command to the unit as frames).
    EXPECT_TRUE(system.unit.process().waitForText("RX 03 A0 8B 01 00 2F\n"))
        << system.unit.process().output();
    EXPECT_TRUE(system.unit.process().waitForText("RX 03 A0 8B 01 02 31\n"))
        << system.unit.process().output();
    EXPECT_TRUE(system.unit.process().waitForText("RX 06 A0 8B 01 30 00 00 00 62\n"))
        << system.unit.process().output();

    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
    EXPECT_EQ(display.waitForExit(), 0) << display.output();
}

// The display shows when the link falls silent: killed or stopped, the server leaves the lock lamp
// out and the error line saying so, and all comes back when it runs again; a silent unit is named
// too.
TEST(SystemEndToEnd, TheDisplayShowsASilentServerOrUnitAndRecovers) {
    SystemFolder system("silence");
    ASSERT_TRUE(system.ready());
    const auto startServer = [&system] {
        return std::make_unique<Child>(system.server, std::vector<std::string>{},
                                       std::vector<std::string>{"QY_TRACE=1"});
    };
    auto serverRun = startServer();
    Child display(system.vistrel, {}, {"QY_TRACE=1"});
    ASSERT_TRUE(display.waitForText("display: lock lamp on\n")) << display.output();

    std::size_t mark = display.output().size();
    serverRun->signal(SIGKILL);
    serverRun->waitForExit();
    EXPECT_TRUE(display.waitForText("display: error line   QYServer not answering\n", mark))
        << display.output().substr(mark);
    EXPECT_TRUE(display.waitForText("display: lock lamp off\n", mark));

    mark = display.output().size();
    serverRun = startServer();
    EXPECT_TRUE(display.waitForText("display: lock lamp on\n", mark))
        << display.output().substr(mark);
    EXPECT_TRUE(display.waitForText("display: error line   0: ", mark));
    const std::size_t back = display.output().size();
    ASSERT_TRUE(display.waitForText("display: timecode ", back)) << "the timecode runs again";

    // A server that is stopped but not dead is found silent too, and found again once it runs on.
    mark = display.output().size();
    serverRun->signal(SIGSTOP);
    EXPECT_TRUE(display.waitForText("display: error line   QYServer not answering\n", mark))
        << display.output().substr(mark);
    mark = display.output().size();
    serverRun->signal(SIGCONT);
    EXPECT_TRUE(display.waitForText("display: lock lamp on\n", mark))
        << display.output().substr(mark);
    EXPECT_TRUE(display.waitForText("display: error line   0: ", mark));

    // The unit falls silent (and speaks again) on SIGUSR1.
    mark = display.output().size();
    system.unit.process().signal(SIGUSR1);
    EXPECT_TRUE(display.waitForText("display: error line   Unit not answering\n", mark))
        << display.output().substr(mark);
    EXPECT_TRUE(display.waitForText("display: lock lamp off\n", mark));
    mark = display.output().size();
    system.unit.process().signal(SIGUSR1);
    EXPECT_TRUE(display.waitForText("display: lock lamp on\n", mark))
        << display.output().substr(mark);

    serverRun->signal(SIGTERM);
    EXPECT_EQ(serverRun->waitForExit(), 0);
    EXPECT_EQ(display.waitForExit(), 0) << display.output();
}

// With all eight places of the server taken, a display says so on its error line (the server
// answers, so it is not "not answering"), and takes the place that a leaving client frees.
TEST(SystemEndToEnd, ADisplayFindingNoFreePlaceSaysSoAndTakesAFreedOne) {
    SystemFolder system("full");
    ASSERT_TRUE(system.ready());
    Child serverRun(system.server, {}, {"QY_TRACE=1"});
    std::vector<std::unique_ptr<Child>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<Child>(testsDir() / "e2e_client",
                                                  std::vector<std::string>{"1", "0", "client"},
                                                  std::vector<std::string>{}, true));
        ASSERT_TRUE(clients.back()->waitForText("C ")) << clients.back()->output();
        ASSERT_NE(clients.back()->output().find(" 1\n"), std::string::npos)
            << "client " << i << " has a place: " << clients.back()->output();
    }
    Child display(system.vistrel, {}, {"QY_TRACE=1"});
    ASSERT_TRUE(display.waitForText("Vistrel: running")) << display.output();
    EXPECT_TRUE(display.waitForText("display: error line   QYServer has no free place\n"))
        << display.output();
    // An attempt that a loaded server answers only after the library's one-frame wait is shown as
    // silence; an answered one says the server is full, never that it is not answering.
    EXPECT_TRUE(waitUntil([&] {
        const std::size_t silent = display.output().rfind("not answering");
        return silent == std::string::npos ||
               display.output().find("QYServer has no free place\n", silent) != std::string::npos;
    })) << display.output();

    const std::size_t mark = display.output().size();
    clients.front()->send("quit");
    EXPECT_EQ(clients.front()->waitForExit(), 0);
    EXPECT_TRUE(display.waitForText("display: error line   0: ", mark))
        << display.output().substr(mark);

    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0) << serverRun.output();
    EXPECT_EQ(display.waitForExit(), 0) << display.output();
}

// Vistrel ends whatever windows are open and however the system is ended: a termination
// request to both programs (what the run script does on Ctrl-C), to either alone (the server's
// end reaches Vistrel as its closing broadcast), and the main window's close button. Each end is
// tried with System Details and a track-arming window open, several times, since which window
// the program meets first as it ends varies from run to run. A termination request with a
// modified cue list asks nobody and keeps the changes as a recovery copy.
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
constexpr auto kEndDeadline = std::chrono::seconds(60);

// A terminate request asks nothing, so Vistrel ends in far less; the bound leaves room for a
// loaded machine or a sanitizer build, and a question that waits for an answer never meets it.
constexpr auto kTerminateBound = std::chrono::seconds(60);
constexpr std::size_t kCueRecordSize = 439;

// Writes a cue list of one cue, the name "001" and the In 10:00:00:00 as length-prefixed texts,
// and returns its bytes.
std::string writeOneCueList(const fs::path& list) {
    std::string record(kCueRecordSize, '\0');
    record.replace(3, 4,
                   "\x03"
                   "001");
    record.replace(39, 12,
                   "\x0b"
                   "10:00:00:00");
    std::ofstream(list, std::ios::binary) << record;
    return record;
}

// Has the unit add a loop until the cue list shows it and has that many rows. A frame lost on the
// link of a loaded machine is sent again: the same loop twice still makes one cue.
bool unitAddsALoop(UnitSim& unit, Child& program, int rows) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        unit.process().send("loop 154 1 95000 95100 0042");
        if (waitUntil(
                [&] {
                    return program.output().find("cuelist: rows " + std::to_string(rows)) !=
                           std::string::npos;
                },
                std::chrono::milliseconds(10000)))
            return true;
    }
    return false;
}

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

// A logout or a system shutdown ends Vistrel with a termination request while nobody is at the
// screen. With a cue list that the unit changed (a loop added), Vistrel asks nothing, ends within
// the bound and keeps the changes as a recovery copy: beside the list, or beside the program when
// the list's folder has gone. The list's own file is left as it was, and the next start says
// where the copy is.
TEST(ShutdownEndToEnd, TerminatingWithAModifiedCueListKeepsARecoveryCopyWithoutAsking) {
    if (!XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    for (const bool folderGone : {false, true}) {
        SCOPED_TRACE(folderGone ? "the list's folder gone" : "the list's folder there");
        const XvfbServer x;
        ASSERT_FALSE(x.Display().empty()) << "Xvfb did not come up";
        const std::vector<std::string> onX{"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb",
                                           "QY_TRACE=1"};
        ProgramFolder folder("shutdown-cues");
        const fs::path server = folder.copy("QYServer");
        const fs::path vistrel = folder.copy("Vistrel");
        folder.copy("Vistrel.def");
        const fs::path lists = folder / "lists";
        fs::create_directories(lists);
        const fs::path list = lists / "show.qyl";
        const std::string record = writeOneCueList(list);
        std::ofstream(folder / "Vistrel.ini")
            << "[App]\nExe=Vistrel\n[Current]\nlastfile=" << list.string()
            << "\nedldir=" << lists.string() << "\n<FORM>cuelistf_FVisible=1\n";
        UnitSim unit(kCom, {}, true);
        ASSERT_TRUE(unit.ready()) << unit.process().output();
        ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom));
        Child serverRun(server, {}, onX);
        Child program(vistrel, {}, onX);
        ASSERT_TRUE(program.waitForText("cuelist: rows 1")) << program.output();
        ASSERT_TRUE(program.waitForText("display: timecode ")) << program.output();
        ASSERT_TRUE(unitAddsALoop(unit, program, 2)) << program.output();
        if (folderGone)
            fs::remove_all(lists);

        program.signal(SIGTERM);
        const bool ended =
            waitUntil([&] { return !program.running(); },
                      std::chrono::duration_cast<std::chrono::milliseconds>(kTerminateBound));
        ASSERT_TRUE(ended) << program.output();
        EXPECT_EQ(program.exitCode(), 0) << program.output();
        EXPECT_EQ(program.output().find("could not be kept"), std::string::npos)
            << program.output();
        const fs::path copy = (folderGone ? folder.dir() : lists) / "show recovered.qyl";
        ASSERT_TRUE(fs::exists(copy)) << program.output();
        EXPECT_EQ(fs::file_size(copy), 2 * kCueRecordSize);
        if (!folderGone) {
            EXPECT_EQ(readText(list), record) << "nothing was saved over the list";
        }

        Child again(vistrel, {}, {"QY_TRACE=1", "QY_DIALOG_ANSWERS=1"});
        EXPECT_TRUE(again.waitForText("kept in " + copy.string() + ". -> 1")) << again.output();
        EXPECT_TRUE(again.waitForText("Vistrel: running")) << again.output();
        again.signal(SIGTERM);
        EXPECT_EQ(again.waitForExit(), 0) << again.output();
        serverRun.signal(SIGTERM);
        EXPECT_EQ(serverRun.waitForExit(), 0) << serverRun.output();
    }
}

// A termination request that comes while a message of the start is still up (here the notice of
// an earlier recovery copy, which nobody answers) ends Vistrel the same way: the changes the unit
// made meanwhile are kept as a recovery copy, not lost to the signal.
TEST(ShutdownEndToEnd, TerminatingWhileAStartMessageIsUpKeepsTheChanges) {
    if (!XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    const XvfbServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not come up";
    const std::vector<std::string> onX{"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb",
                                       "QY_TRACE=1"};
    ProgramFolder folder("shutdown-start");
    const fs::path server = folder.copy("QYServer");
    const fs::path vistrel = folder.copy("Vistrel");
    folder.copy("Vistrel.def");
    const fs::path list = folder / "show.qyl";
    writeOneCueList(list);
    std::ofstream(folder / "Vistrel.ini")
        << "[App]\nExe=Vistrel\n[Current]\nlastfile=" << list.string()
        << "\nedldir=" << folder.dir().string()
        << "\ncuerecovery=" << (folder / "earlier recovered.qyl").string()
        << "\n<FORM>cuelistf_FVisible=1\n";
    UnitSim unit(kCom, {}, true);
    ASSERT_TRUE(unit.ready()) << unit.process().output();
    ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom));
    Child serverRun(server, {}, onX);
    Child program(vistrel, {}, onX);
    // The notice comes before the last list is reopened: the loop is the list's one row.
    ASSERT_TRUE(program.waitForText("display: timecode ")) << program.output();
    ASSERT_TRUE(unitAddsALoop(unit, program, 1)) << program.output();
    ASSERT_EQ(program.output().find("Vistrel: running"), std::string::npos)
        << "the notice still holds the start";

    program.signal(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return !program.running(); },
                          std::chrono::duration_cast<std::chrono::milliseconds>(kTerminateBound)))
        << program.output();
    EXPECT_EQ(program.exitCode(), 0) << program.output();
    const fs::path copy = folder / "show recovered.qyl";
    ASSERT_TRUE(fs::exists(copy)) << program.output();
    EXPECT_EQ(fs::file_size(copy), kCueRecordSize);
    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0) << serverRun.output();
}

// Vistrel's cue list with the simulated unit and QYServer: the last list is reopened at start,
// two cues are marked on the running master (the unit's mark broadcast), the main window is
// closed on a private X server and the list saved when asked, and the next start reopens the
// same grid. The grid is watched through the window's trace lines ("cuelist: row <r>|<cells>");
// the save question is answered by the program's scripted dialogs. A terminate request keeps a
// modified list as a recovery copy without asking; closing the window when the list cannot be
// saved offers to stay open.
#include "display/cues/cue_list_file.h"
#include "tests/e2e_support/processes.h"
#include "tests/e2e_support/x_window_close.h"
#include "tests/e2e_support/xvfb_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace qy::e2e;

namespace {

constexpr int kCom = 13;
constexpr int kEndCom = 18;   // the unit of the tests that end with a failed save
constexpr int kCloseCom = 19; // and of the test that closes the window

// The grid of the last whole "cuelist: rows <n>" block in the output (its n row lines all
// written), cells trimmed of spaces (a blank star or flag cell is saved as a space).
std::vector<std::string> lastGrid(const std::string& output) {
    std::vector<std::string> lines;
    bool whole = false;
    for (std::size_t at = output.rfind("cuelist: rows "); at != std::string::npos && !whole;
         at = at == 0 ? std::string::npos : output.rfind("cuelist: rows ", at - 1)) {
        const auto count = static_cast<std::size_t>(std::atoi(output.c_str() + at + 14));
        lines = linesStartingWith(output, "cuelist: row ", at);
        whole = lines.size() >= count;
        lines.resize(std::min(lines.size(), count));
    }
    std::vector<std::string> rows;
    if (!whole)
        return rows;
    for (const std::string& line : lines) {
        std::string row;
        std::size_t start = 0;
        for (;;) {
            const std::size_t bar = line.find('|', start);
            std::string cell = line.substr(start, bar == std::string::npos ? bar : bar - start);
            while (!cell.empty() && cell.back() == ' ')
                cell.pop_back();
            row += cell;
            if (bar == std::string::npos)
                break;
            row += '|';
            start = bar + 1;
        }
        rows.push_back(row);
    }
    return rows;
}

// The in time of a grid row as lastGrid gives it: its fourth cell (row, name, star, in, ...).
std::string markIn(const std::string& row) {
    std::istringstream cells(row);
    std::string cell;
    for (int n = 0; n < 4 && std::getline(cells, cell, '|'); ++n) {
    }
    return cell;
}

// The rows without their footage cell, which the file does not keep: it is filled when a cue is
// marked, and on opening only while Feet is shown.
std::vector<std::string> withoutFootage(std::vector<std::string> rows) {
    for (std::string& row : rows) {
        std::size_t at = 0;
        for (int bar = 0; bar < 4 && at != std::string::npos; ++bar)
            at = row.find('|', at + (bar > 0));
        const std::size_t end = at == std::string::npos ? at : row.find('|', at + 1);
        if (end != std::string::npos)
            row.erase(at + 1, end - at - 1);
    }
    return rows;
}

// The simulated unit, QYServer and a program folder with Vistrel whose settings name the last
// list; the unit's mark broadcast adds a cue to the running list.
class CueSession {
public:
    CueSession(const std::string& name, int com, const std::string& lastFile)
        : folder_(name), unit_(com) {
        server_ = folder_.copy("QYServer");
        vistrel_ = folder_.copy("Vistrel");
        folder_.copy("Vistrel.def");
        std::ofstream(folder_ / "Vistrel.ini")
            << "[App]\nExe=Vistrel\n[Current]\nlastfile=" << lastFile
            << "\n<FORM>cuelistf_FVisible=0\n"; // the main window is the one window shown
        if (unit_.ready() && seedServerPort(folder_ / "QYServer.ini", com))
            serverRun_ = std::make_unique<Child>(server_, std::vector<std::string>{},
                                                 std::vector<std::string>{"QY_TRACE=1"});
    }
    ~CueSession() {
        if (serverRun_) {
            serverRun_->signal(SIGTERM);
            serverRun_->waitForExit();
        }
    }
    bool ready() const { return serverRun_ != nullptr; }
    const ProgramFolder& folder() const { return folder_; }
    const fs::path& vistrel() const { return vistrel_; }
    // The unit's mark broadcast; true once the list shows the rows it then has.
    bool mark(Child& display, int rows) {
        // Broadcasts reach the display once it takes status updates.
        if (!display.waitForText("display: timecode "))
            return false;
        Child client(testsDir() / "e2e_client", {"1", "0", "mark"}, {}, true);
        if (!client.waitForText("C ")) {
            ADD_FAILURE() << client.output();
            return false;
        }
        client.send("generic 246 0 0 0");
        const bool marked = display.waitForText("cuelist: rows " + std::to_string(rows));
        client.send("quit");
        if (!marked)
            ADD_FAILURE() << client.output();
        return marked;
    }

private:
    ProgramFolder folder_;
    UnitSim unit_;
    fs::path server_, vistrel_;
    std::unique_ptr<Child> serverRun_;
};

} // namespace

TEST(CueListEndToEnd, MarkedCuesAreSavedAtTheEndAndReopenedAtTheNextStart) {
    if (!XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    const XvfbServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not come up";
    ProgramFolder folder("cues");
    const fs::path server = folder.copy("QYServer");
    const fs::path vistrel = folder.copy("Vistrel");
    folder.copy("Vistrel.def");
    const fs::path list = folder / "session.qyl";
    CueRecord first;
    first.name.set("001");
    first.in.set("10:00:00:00");
    first.out.set("10:00:02:00");
    first.comment.set("opening line");
    first.star = '*';
    first.flag = ' ';
    ASSERT_EQ(WriteCueListFile(list.string(), std::span(&first, 1)), "");
    std::ofstream(folder / "Vistrel.ini")
        << "[App]\nExe=Vistrel\n[Current]\nlastfile=" << list.string()
        << "\n<FORM>cuelistf_FVisible=1\n";

    UnitSim unit(kCom);
    ASSERT_TRUE(unit.ready()) << unit.process().output();
    ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom));
    Child serverRun(server, {}, {"QY_TRACE=1"});
    const std::vector<std::string> env = {"QY_TRACE=1", "QY_DIALOG_ANSWERS=1"};
    std::vector<std::string> marked;
    {
        std::vector<std::string> onX = env;
        onX.insert(onX.end(), {"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb"});
        Child display(vistrel, {}, onX);
        ASSERT_TRUE(display.waitForText("Vistrel: running")) << display.output();
        ASSERT_TRUE(display.waitForText("cuelist: row 1|001|*|10:00:00:00|")) << display.output();
        ASSERT_TRUE(display.waitForText("display: timecode ")) << display.output();

        // The unit's mark broadcast, twice, a second apart on the running generator.
        Child client(testsDir() / "e2e_client", {"1", "0", "marks"}, {}, true);
        ASSERT_TRUE(client.waitForText("C ")) << client.output();
        client.send("generic 246 0 0 0");
        ASSERT_TRUE(waitUntil([&] { return lastGrid(display.output()).size() == 2; }))
            << display.output();
        // The second mark comes once the display shows the running master a second past the
        // first one (a loaded machine may hold its updates back).
        const std::string firstIn = markIn(lastGrid(display.output()).at(1));
        ASSERT_EQ(firstIn.size(), 11u) << display.output();
        const std::size_t firstMark = display.output().size();
        ASSERT_TRUE(waitUntil([&] {
            for (const std::string& shown :
                 linesStartingWith(display.output(), "display: timecode ", firstMark))
                if (shown.substr(0, 8) > firstIn.substr(0, 8)) // hh:mm:ss
                    return true;
            return false;
        })) << display.output();
        client.send("generic 246 0 0 0");
        ASSERT_TRUE(waitUntil([&] { return lastGrid(display.output()).size() == 3; }))
            << display.output();
        client.send("quit");
        marked = lastGrid(display.output());
        ASSERT_EQ(marked.size(), 3u) << display.output();
        EXPECT_NE(marked[1].find("|002|"), std::string::npos) << marked[1];
        EXPECT_NE(marked[1].find("Keyboard Mark In"), std::string::npos) << marked[1];
        EXPECT_NE(marked[2].find("|003|"), std::string::npos) << marked[2];
        EXPECT_LT(markIn(marked[1]), markIn(marked[2]))
            << "the second mark is later on the running master";

        // Closing the main window asks to save the modified list; the answer is OK.
        ASSERT_TRUE(waitUntil([&] {
            return closeWindowOf(x.Display(), display.pid(), {"Cue List", list.string()});
        })) << display.output();
        EXPECT_EQ(display.waitForExit(), 0) << display.output();
        EXPECT_NE(display.output().find("dialog: Save: Current file modified, save? -> 1"),
                  std::string::npos)
            << display.output();
    }
    EXPECT_EQ(fs::file_size(list), 3 * kCueRecordSize);

    Child again(vistrel, {}, env);
    ASSERT_TRUE(again.waitForText("cuelist: rows 3")) << again.output();
    ASSERT_TRUE(again.waitForText("Vistrel: running")) << again.output();
    ASSERT_TRUE(waitUntil([&] { return lastGrid(again.output()).size() == 3; }))
        << again.output(); // the last row traced
    EXPECT_EQ(withoutFootage(lastGrid(again.output())), withoutFootage(marked));
    again.signal(SIGTERM);
    EXPECT_EQ(again.waitForExit(), 0);
    EXPECT_EQ(again.output().find("dialog: "), std::string::npos)
        << "an unchanged list asks nothing";
    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
}

// An EDL whose event lines once ended the program at every start opens; a terminate request
// asks nothing and keeps the modified list as a recovery copy, beside the program when the
// list's folder has gone, and the next start says where.
TEST(CueListEndToEnd, AnEarlyTimecodeEdlOpensAndATerminateRequestKeepsARecoveryCopy) {
    const fs::path lists = fs::path(std::getenv("QY_RUNTIME_DIR")) / "edl-lists";
    fs::remove_all(lists);
    fs::create_directories(lists);
    std::ofstream(lists / "reel.edl", std::ios::binary)
        << "1 00:00:00:00 00:00:00:00 00:00:00:00 00:00:00:00\r"
           "001 AX 01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\r";
    CueSession session("cues-terminate", kEndCom, (lists / "reel.edl").string());
    ASSERT_TRUE(session.ready());
    const std::vector<std::string> env = {"QY_TRACE=1", "QY_DIALOG_ANSWERS=1,1"};
    {
        Child display(session.vistrel(), {}, env);
        ASSERT_TRUE(display.waitForText("Vistrel: running")) << display.output();
        ASSERT_TRUE(display.waitForText("cuelist: row 3|001| |01:00:00:00|")) << display.output();
        EXPECT_NE(display.output().find("cuelist: row 2|1| |00:00:00:00|"), std::string::npos);
        fs::remove_all(lists);
        ASSERT_TRUE(session.mark(display, 4)) << display.output();
        const std::size_t ending = display.output().size();
        display.signal(SIGTERM);
        EXPECT_EQ(display.waitForExit(), 0) << display.output();
        EXPECT_EQ(display.output().find("dialog: ", ending), std::string::npos)
            << "a terminate request asks nothing\n"
            << display.output().substr(ending);
    }
    const fs::path copy = session.folder() / "reel recovered.qyl";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), 4 * kCueRecordSize);

    Child again(session.vistrel(), {}, {"QY_TRACE=1", "QY_DIALOG_ANSWERS=1"});
    ASSERT_TRUE(again.waitForText("kept in " + copy.string() + ". -> 1")) << again.output();
    ASSERT_TRUE(again.waitForText("Vistrel: running")) << again.output();
    again.signal(SIGTERM);
    EXPECT_EQ(again.waitForExit(), 0);
}

// Closing the main window (the window manager's close) when the list cannot be saved offers to
// stay open; staying keeps the program and the list; the next close ends with a recovery copy.
TEST(CueListEndToEnd, ClosingTheWindowWhenTheSaveFailsOffersToStayOpen) {
    if (!XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    const XvfbServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not come up";
    const fs::path lists = fs::path(std::getenv("QY_RUNTIME_DIR")) / "close-lists";
    fs::remove_all(lists);
    fs::create_directories(lists);
    CueRecord first;
    first.name.set("001");
    first.in.set("10:00:00:00");
    ASSERT_EQ(WriteCueListFile((lists / "session.qyl").string(), std::span(&first, 1)), "");
    CueSession session("cues-close", kCloseCom, (lists / "session.qyl").string());
    ASSERT_TRUE(session.ready());
    // Twice: save? OK, the failure, and stay open (OK), then not (Cancel).
    Child display(session.vistrel(), {},
                  {"QY_TRACE=1", "QY_DIALOG_ANSWERS=1,1,1,1,1,2", "DISPLAY=" + x.Display(),
                   "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(display.waitForText("Vistrel: running")) << display.output();
    ASSERT_TRUE(display.waitForText("cuelist: row 1|001|")) << display.output();
    fs::remove_all(lists);
    ASSERT_TRUE(session.mark(display, 2)) << display.output();

    ASSERT_TRUE(waitUntil([&] { return closeWindowOf(x.Display(), display.pid()); }));
    ASSERT_TRUE(display.waitForText("dialog: Not Saved: The cue list could not be saved."))
        << display.output();
    EXPECT_NE(display.output().find("keeps the changes in a recovery copy. -> 1"),
              std::string::npos);
    ASSERT_TRUE(session.mark(display, 3)) << "still running with its list";

    ASSERT_TRUE(waitUntil([&] { return closeWindowOf(x.Display(), display.pid()); }));
    EXPECT_EQ(display.waitForExit(), 0) << display.output();
    const fs::path copy = session.folder() / "session recovered.qyl";
    ASSERT_TRUE(fs::exists(copy)) << display.output();
    EXPECT_EQ(fs::file_size(copy), 3 * kCueRecordSize);
}

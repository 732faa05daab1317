// Vistrel's cue list with the simulated unit and QYServer: the last list is reopened at start,
// two cues are marked on the running master (the unit's mark broadcast), the program is ended
// and saves the list when asked, and the next start reopens the same grid. The grid is watched
// through the window's trace lines ("cuelist: row <r>|<cells>"); the save question is answered
// by the program's scripted dialogs.
#include "display/cues/cue_list_file.h"
#include "tests/e2e_support/processes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace qy::e2e;

namespace {

constexpr int kCom = 13;

// The grid of the last "cuelist: rows" block in the output, cells trimmed of spaces (a blank
// star or flag cell is saved as a space).
std::vector<std::string> lastGrid(const std::string& output) {
    const std::size_t at = output.rfind("cuelist: rows ");
    std::vector<std::string> rows;
    if (at == std::string::npos)
        return rows;
    for (const std::string& line : linesStartingWith(output, "cuelist: row ", at)) {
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

} // namespace

TEST(CueListEndToEnd, MarkedCuesAreSavedAtTheEndAndReopenedAtTheNextStart) {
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
        Child display(vistrel, {}, env);
        ASSERT_TRUE(display.waitForText("Vistrel: running")) << display.output();
        ASSERT_TRUE(display.waitForText("cuelist: row 1|001|*|10:00:00:00|")) << display.output();
        ASSERT_TRUE(display.waitForText("display: timecode ")) << display.output();

        // The unit's mark broadcast, twice, a second apart on the running generator.
        Child client(testsDir() / "e2e_client", {"1", "0", "marks"}, {}, true);
        ASSERT_TRUE(client.waitForText("C ")) << client.output();
        client.send("generic 246 0 0 0");
        ASSERT_TRUE(display.waitForText("cuelist: rows 2")) << display.output();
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
        ASSERT_TRUE(display.waitForText("cuelist: rows 3")) << display.output();
        client.send("quit");
        marked = lastGrid(display.output());
        ASSERT_EQ(marked.size(), 3u) << display.output();
        EXPECT_NE(marked[1].find("|002|"), std::string::npos) << marked[1];
        EXPECT_NE(marked[1].find("Keyboard Mark In"), std::string::npos) << marked[1];
        EXPECT_NE(marked[2].find("|003|"), std::string::npos) << marked[2];
        EXPECT_LT(markIn(marked[1]), markIn(marked[2]))
            << "the second mark is later on the running master";

        // Ending the program asks to save the modified list; the answer is OK.
        display.signal(SIGTERM);
        EXPECT_EQ(display.waitForExit(), 0) << display.output();
        EXPECT_NE(display.output().find("dialog: Save: Current file modified, save? -> 1"),
                  std::string::npos)
            << display.output();
    }
    EXPECT_EQ(fs::file_size(list), 3 * kCueRecordSize);

    Child again(vistrel, {}, env);
    ASSERT_TRUE(again.waitForText("cuelist: rows 3")) << again.output();
    ASSERT_TRUE(again.waitForText("Vistrel: running")) << again.output();
    EXPECT_EQ(lastGrid(again.output()), marked);
    again.signal(SIGTERM);
    EXPECT_EQ(again.waitForExit(), 0);
    EXPECT_EQ(again.output().find("dialog: "), std::string::npos)
        << "an unchanged list asks nothing";
    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
}

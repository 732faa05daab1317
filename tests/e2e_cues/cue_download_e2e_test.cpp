// The cue list's packets reaching the simulated unit through the running QYServer and Vistrel:
// the unit's "Send List to Keyboard" key downloads the reopened list frame by frame, and the
// unit's add-loop command adds a cue that goes out to the keyboard and the streamer. The frames
// are read from the unit's log of what it received ("RX <bytes with the checksum>").
#include "display/cues/cue_list_file.h"
#include "tests/e2e_support/processes.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qy::e2e;

namespace {

constexpr int kCom = 15;

CueRecord cue(const std::string& name, const std::string& in) {
    CueRecord c;
    c.name.set(name);
    c.in.set(in);
    c.star = ' ';
    c.flag = ' ';
    return c;
}

// The frames of the cue list's groups (A0 E1..E3 and A3) that the unit received from `from` on.
std::vector<std::string> cueFrames(const std::string& output, std::size_t from) {
    std::vector<std::string> frames;
    for (const std::string& line : linesStartingWith(output, "RX ", from))
        if (line.compare(3, 2, "A3") == 0 || line.compare(3, 5, "A0 E1") == 0 ||
            line.compare(3, 5, "A0 E2") == 0 || line.compare(3, 5, "A0 E3") == 0)
            frames.push_back(line);
    return frames;
}

} // namespace

TEST(CueDownloadEndToEnd, TheUnitReceivesTheListFrameByFrame) {
    ProgramFolder folder("cuedownload");
    const fs::path server = folder.copy("QYServer");
    const fs::path vistrel = folder.copy("Vistrel");
    folder.copy("Vistrel.def");
    const fs::path list = folder / "session.qyl";
    const std::vector<CueRecord> cues = {cue("7", "01:02:03:04"), cue("12A", "01:02:05:00"),
                                         cue("00012A", "01:02:06:10")};
    ASSERT_EQ(WriteCueListFile(list.string(), cues), "");
    std::ofstream(folder / "Vistrel.ini")
        << "[App]\nExe=Vistrel\n[Current]\nlastfile=" << list.string()
        << "\n<FORM>cuelistf_FVisible=1\n";

    UnitSim unit(kCom, {}, true);
    ASSERT_TRUE(unit.ready()) << unit.process().output();
    ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kCom));
    Child serverRun(server, {}, {"QY_TRACE=1"});
    Child display(vistrel, {}, {"QY_TRACE=1", "QY_DIALOG_ANSWERS=2"});
    ASSERT_TRUE(display.waitForText("cuelist: row 3|00012A|")) << display.output();
    ASSERT_TRUE(display.waitForText("display: timecode ")) << display.output();

    // The unit's keyboard key 20: "Send List to Keyboard".
    std::size_t mark = unit.process().output().size();
    unit.process().send("key 20 0 0 0 0 0 0");
    ASSERT_TRUE(unit.process().waitForText("RX 01 A0 E1 82", mark)) << unit.process().output();
    EXPECT_EQ(cueFrames(unit.process().output(), mark),
              (std::vector<std::string>{
                  "01 A3 C2 66",
                  "0D A0 E3 01 6B 97 00 00 00 30 30 37 20 00 00 4A",
                  "0D A0 E3 01 6B C5 00 00 00 31 32 41 20 00 00 85",
                  "0D A0 E3 01 6B E8 00 00 00 30 30 30 31 00 00 A5",
                  "01 A0 E1 82",
              }));
    EXPECT_TRUE(display.waitForText("cuelist: xmc 01 A0 E1"));

    // The unit's add-loop command: a fourth cue, sent as a new keyboard cue and a streamer
    // update (95000 frames is 01:03:20:00).
    mark = unit.process().output().size();
    unit.process().send("loop 154 1 95000 95100 0042");
    ASSERT_TRUE(unit.process().waitForText("RX 0D A3 E0", mark)) << display.output();
    EXPECT_EQ(cueFrames(unit.process().output(), mark),
              (std::vector<std::string>{
                  "0D A0 E3 01 73 18 00 00 00 30 30 34 20 00 00 D0",
                  "0D A3 E0 30 30 34 20 01 03 20 00 00 00 00 00 68",
              }));
    EXPECT_TRUE(display.waitForText("cuelist: row 4|004|")) << display.output();

    display.signal(SIGTERM);
    EXPECT_EQ(display.waitForExit(), 0) << display.output();
    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
}

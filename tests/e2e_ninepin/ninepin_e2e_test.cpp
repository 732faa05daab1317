// An outside 9-pin master drives the whole system through Vistrel's 9-pin port: the simulated
// unit, QYServer and Vistrel (offscreen) run as in the field, and the master, on its own
// pseudo-terminal in the port map, sends checksummed commands and reads the replies. What the
// port forwards is seen in the frames the simulated unit receives.

#include "tests/e2e_ninepin/ninepin_master.h"
#include "tests/e2e_support/processes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>

using namespace qy::e2e;

namespace {

constexpr int kUnitCom = 14;
constexpr int kNinePinCom = 15;
constexpr int kSelected = 20;

// The system with Vistrel's 9-pin port open on the master's line, standing for the selected
// machine; macro key C of the window carries function 3, play of the selected machine.
class NinePinEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path server = folder.copy("QYServer");
        const fs::path vistrel = folder.copy("Vistrel");
        std::string defaults =
            ninePinDefaults(readText(binDir() / "Vistrel.def"), kNinePinCom, kSelected);
        const std::string noKeys = "MacroKeyF1=00,00,00,";
        defaults.replace(defaults.find(noKeys), noKeys.size(), "MacroKeyF1=00,00,03,");
        std::ofstream(folder / "Vistrel.def") << defaults;
        master.emplace(kNinePinCom);
        ASSERT_TRUE(unit.ready()) << unit.process().output();
        ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kUnitCom));
        serverRun.emplace(server, std::vector<std::string>{},
                          std::vector<std::string>{"QY_TRACE=1"});
        BeforeDisplayStarts();
        display.emplace(vistrel, std::vector<std::string>{},
                        std::vector<std::string>{"QY_TRACE=1"});
        ASSERT_TRUE(display->waitForText("9-pin port: COM15 open")) << display->output();
        // The display follows the unit: its machine numbers are the unit's (machine 1
        // selected).
        ASSERT_TRUE(display->waitForText("display: timecode ")) << display->output();
    }
    // What the master does while Vistrel is not yet running.
    virtual void BeforeDisplayStarts() {}
    void TearDown() override {
        if (serverRun) {
            serverRun->signal(SIGTERM);
            EXPECT_EQ(serverRun->waitForExit(), 0);
        }
        if (display) {
            EXPECT_EQ(display->waitForExit(), 0) << display->output();
        }
    }

    ProgramFolder folder{"ninepin"};
    UnitSim unit{kUnitCom};
    std::optional<NinePinMaster> master;
    std::optional<Child> serverRun;
    std::optional<Child> display;
};

} // namespace

TEST_F(NinePinEndToEnd, AnOutsideMasterDrivesTheSelectedMachine) {
    // Device type of the machine the port stands for ("s9inid" 20: the selected machine, 1):
    // its code 0x2030 from the unit, with the 25-frame bit, once the unit has named it.
    Bytes type;
    EXPECT_TRUE(waitUntil([&] {
        type = master->exchange({0x00, 0x11});
        return hex(type) == "12 11 21 30 74";
    })) << hex(type);

    // Stop: ACK, and the unit receives the stop for machine 1.
    std::size_t mark = unit.process().output().size();
    EXPECT_EQ(hex(master->exchange({0x20, 0x00})), "10 01 11");
    EXPECT_TRUE(unit.process().waitForText("RX 03 A0 8B 01 0D 3C\n", mark))
        << unit.process().output().substr(mark);

    // Cue-up to 00:01:00:00: the unit receives the locate of machine 1 to frame 1500.
    mark = unit.process().output().size();
    EXPECT_EQ(hex(master->exchange({0x24, 0x31, 0x00, 0x00, 0x01, 0x00})), "10 01 11");
    EXPECT_TRUE(unit.process().waitForText("RX 06 A0 8B 01 30 00 05 DC 43\n", mark))
        << unit.process().output().substr(mark);

    // Current time sense: once the machine has arrived, the reply reads 00:01:00:00 in BCD.
    EXPECT_TRUE(waitUntil([&] {
        return hex(master->exchange({0x61, 0x0C, 0x01})) == "74 04 00 00 01 00 79";
    })) << hex(master->exchange({0x61, 0x0C, 0x01}));

    // A cue-up whose time bytes are no timecode (no BCD, or hour 25 of a day) cannot be carried
    // out: NAK, and nothing goes to the unit (the stop behind it arrives with no locate before
    // it).
    for (const Bytes& cueUp :
         {Bytes{0x24, 0x31, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes{0x24, 0x31, 0x00, 0x00, 0x00, 0x25}}) {
        SCOPED_TRACE(hex(cueUp));
        mark = unit.process().output().size();
        EXPECT_EQ(hex(master->exchange(cueUp)), "11 12 01 24");
        EXPECT_EQ(hex(master->exchange({0x20, 0x00})), "10 01 11");
        EXPECT_TRUE(unit.process().waitForText("RX 03 A0 8B 01 0D 3C\n", mark))
            << unit.process().output().substr(mark);
        EXPECT_EQ(unit.process().output().find("RX 06 A0 8B 01 30", mark), std::string::npos)
            << unit.process().output().substr(mark);
    }
    EXPECT_EQ(hex(master->exchange({0x61, 0x0C, 0x01})), "74 04 00 00 01 00 79");

    // A bad checksum gets nothing; the next good command is answered.
    master->write({0x20, 0x00, 0x21});
    EXPECT_TRUE(master->readReply(std::chrono::milliseconds(300)).empty());
    EXPECT_EQ(hex(master->exchange({0x00, 0x11})), hex(type));

    // The controller fires macro key C: its function plays the selected machine.
    mark = unit.process().output().size();
    EXPECT_EQ(hex(master->exchange({0x02, 0xCB, 0xF2, 0x00})), "10 01 11");
    EXPECT_TRUE(unit.process().waitForText("RX 03 A0 8B 01 02 31\n", mark))
        << unit.process().output().substr(mark);

    // An unknown group gets NAK.
    EXPECT_EQ(hex(master->exchange({0x80, 0x00})), "11 12 01 24");
}

// The master's line goes away under the open port (its pseudo-terminal closed): the port shows
// closed, "s9inopen" stays on, and once a line is there again the port reopens by itself and
// answers.
TEST_F(NinePinEndToEnd, AVanishedLineIsReopenedWhenItComesBack) {
    ASSERT_EQ(hex(master->exchange({0x20, 0x00})), "10 01 11");
    std::size_t mark = display->output().size();
    master.reset();
    EXPECT_TRUE(display->waitForText("9-pin port: COM15 went away", mark)) << display->output();
    EXPECT_EQ(readText(folder / "Vistrel.ini").find("s9inopen=0"), std::string::npos)
        << "the port is still to be open";

    mark = display->output().size();
    master.emplace(kNinePinCom);
    EXPECT_TRUE(display->waitForText("9-pin port: COM15 open", mark)) << display->output();
    EXPECT_EQ(hex(master->exchange({0x20, 0x00})), "10 01 11");
}

// Play sent while Vistrel was not running waits on the line: the port discards it when it opens,
// so the machine does not start and the first reply the master reads is the one to its next
// command.
class StaleCommandAtStart : public NinePinEndToEnd {
protected:
    void BeforeDisplayStarts() override { master->write(NinePinMaster::sealed({0x20, 0x01})); }
};

TEST_F(StaleCommandAtStart, IsDiscardedNotCarriedOut) {
    EXPECT_TRUE(master->readReply(std::chrono::milliseconds(300)).empty());
    EXPECT_EQ(hex(master->exchange({0x20, 0x00})), "10 01 11");
    // The stop reaches the unit; no play went before it.
    ASSERT_TRUE(unit.process().waitForText("RX 03 A0 8B 01 0D 3C\n")) << unit.process().output();
    EXPECT_EQ(unit.process().output().find("RX 03 A0 8B 01 02 31\n"), std::string::npos)
        << unit.process().output();
}

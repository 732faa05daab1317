// An outside 9-pin master drives the whole system through Vistrel's 9-pin port: the simulated
// unit, QYServer and Vistrel (offscreen) run as in the field, and the master, on its own
// pseudo-terminal in the port map, sends checksummed commands and reads the replies. What the
// port forwards is seen in the frames the simulated unit receives.

#include "tests/e2e_ninepin/ninepin_master.h"
#include "tests/e2e_support/processes.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace qy::e2e;

namespace {

constexpr int kUnitCom = 14;
constexpr int kNinePinCom = 15;
constexpr int kSelected = 20;

} // namespace

TEST(NinePinEndToEnd, AnOutsideMasterDrivesTheSelectedMachine) {
    ProgramFolder folder("ninepin");
    const fs::path server = folder.copy("QYServer");
    const fs::path vistrel = folder.copy("Vistrel");
    // Macro key C of the window carries function 3, play of the selected machine.
    std::string defaults =
        ninePinDefaults(readText(binDir() / "Vistrel.def"), kNinePinCom, kSelected);
    const std::string noKeys = "MacroKeyF1=00,00,00,";
    defaults.replace(defaults.find(noKeys), noKeys.size(), "MacroKeyF1=00,00,03,");
    std::ofstream(folder / "Vistrel.def") << defaults;
    NinePinMaster master(kNinePinCom);
    UnitSim unit(kUnitCom);
    ASSERT_TRUE(unit.ready()) << unit.process().output();
    ASSERT_TRUE(seedServerPort(folder / "QYServer.ini", kUnitCom));
    Child serverRun(server, {}, {"QY_TRACE=1"});
    Child display(vistrel, {}, {"QY_TRACE=1"});
    ASSERT_TRUE(display.waitForText("9-pin port: COM15 open")) << display.output();
    // The display follows the unit: its machine numbers are the unit's (machine 1 selected).
    ASSERT_TRUE(display.waitForText("display: timecode ")) << display.output();

    // Device type of the machine the port stands for ("s9inid" 20: the selected machine, 1):
    // its code 0x2030 from the unit, with the 25-frame bit, once the unit has named it.
    Bytes type;
    EXPECT_TRUE(waitUntil([&] {
        type = master.exchange({0x00, 0x11});
        return hex(type) == "12 11 21 30 74";
    })) << hex(type);

    // Stop: ACK, and the unit receives the stop for machine 1.
    std::size_t mark = unit.process().output().size();
    EXPECT_EQ(hex(master.exchange({0x20, 0x00})), "10 01 11");
    EXPECT_TRUE(unit.process().waitForText("RX 03 A0 8B 01 0D 3C\n", mark))
        << unit.process().output().substr(mark);

    // Cue-up to 00:01:00:00: the unit receives the locate of machine 1 to frame 1500.
    mark = unit.process().output().size();
    EXPECT_EQ(hex(master.exchange({0x24, 0x31, 0x00, 0x00, 0x01, 0x00})), "10 01 11");
    EXPECT_TRUE(unit.process().waitForText("RX 06 A0 8B 01 30 00 05 DC 43\n", mark))
        << unit.process().output().substr(mark);

    // Current time sense: once the machine has arrived, the reply reads 00:01:00:00 in BCD.
    EXPECT_TRUE(waitUntil([&] {
        return hex(master.exchange({0x61, 0x0C, 0x01})) == "74 04 00 00 01 00 79";
    })) << hex(master.exchange({0x61, 0x0C, 0x01}));

    // A bad checksum gets nothing; the next good command is answered.
    master.write({0x20, 0x00, 0x21});
    EXPECT_TRUE(master.readReply(std::chrono::milliseconds(300)).empty());
    EXPECT_EQ(hex(master.exchange({0x00, 0x11})), hex(type));

    // The controller fires macro key C: its function plays the selected machine.
    mark = unit.process().output().size();
    EXPECT_EQ(hex(master.exchange({0x02, 0xCB, 0xF2, 0x00})), "10 01 11");
    EXPECT_TRUE(unit.process().waitForText("RX 03 A0 8B 01 02 31\n", mark))
        << unit.process().output().substr(mark);

    // An unknown group gets NAK.
    EXPECT_EQ(hex(master.exchange({0x80, 0x00})), "11 12 01 24");

    serverRun.signal(SIGTERM);
    EXPECT_EQ(serverRun.waitForExit(), 0);
    EXPECT_EQ(display.waitForExit(), 0) << display.output();
}

// The change scan: event codes, system before machines, rotation, one event per call, and
// cursors from outside their range.
#include "model_test_support.h"

namespace qy::model::test {
namespace {

// Byte offsets in the block image. The seven system flags fill 9103 to 9109, directly below their
// scan cursor at 9110 and the toggle at 9111.
constexpr std::size_t ScanToggle = 9111;
constexpr std::size_t McnScanCursor = 9102;
constexpr std::size_t SysScanCursor = 9110;
constexpr std::size_t MaxMachine = 9083;
constexpr std::size_t SysChange = 9103;

// A block image with change flags raised directly, as a model file may bring them.
struct Start {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(BlockSize, 0);
    // An all-zero image would have flag cursors of 0, outside their range 1 to 7, so each
    // machine's cursor in field 102 starts at 1. MaxMachine 35 brings every machine into the scan.
    Start() {
        bytes[MaxMachine] = 35;
        for (int m = -1; m <= 35; ++m)
            bytes[mcnOffset(m, 102)] = 1;
    }
    // Flags count from 1: flag 1 is field 95 and flag 7 is field 101, the last before the cursor.
    Start& machineFlag(int m, int f) {
        bytes[mcnOffset(m, 95 + f - 1)] = 1;
        return *this;
    }
    Start& systemFlag(int s) {
        bytes[SysChange + s] = 1;
        return *this;
    }
    Start& at(std::size_t offset, uint8_t value) {
        bytes[offset] = value;
        return *this;
    }
};

class ChangeEventsTest : public ModelTest {
protected:
    std::vector<int> calls(const Start& start, int n) {
        loadImage(start.bytes);
        std::vector<int> events;
        for (int i = 0; i < n; ++i)
            events.push_back(getQY_LastChange());
        return events;
    }
};

TEST_F(ChangeEventsTest, NothingPendingGivesZeroAndTheToggleStillAlternates) {
    loadImage(Start().bytes);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(getQY_LastChange(), 0);
        EXPECT_EQ(image()[ScanToggle], i % 2 == 0 ? 1 : 0);
    }
}

TEST_F(ChangeEventsTest, EventCodesOfMachinesAndSystem) {
    struct Case {
        int machine, flag, event;
    };
    // A machine event is (machine + 1) * 8 + flag, kept to one byte. Machine 29 flag 7 gives 247;
    // machine 31 flag 1 gives 257, which is reported as 1, and machine 35 flag 2 gives 290,
    // reported as 34. Machine 30 flag 1 gives 249, the same code as system flag 1.
    const Case cases[] = {{-1, 4, 4},   {0, 1, 9},    {1, 1, 17}, {2, 3, 27},
                          {29, 7, 247}, {30, 1, 249}, {31, 1, 1}, {35, 2, 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "machine " << c.machine << " flag " << c.flag);
        EXPECT_EQ(calls(Start().machineFlag(c.machine, c.flag), 2), (std::vector<int>{c.event, 0}));
    }
    for (int s = 0; s <= 6; ++s)
        EXPECT_EQ(calls(Start().systemFlag(s), 2), (std::vector<int>{0xF8 + s, 0}));
}

TEST_F(ChangeEventsTest, SystemFlagsWaitForTheirTurnOfTheToggle) {
    // The toggle comes out 0: machine flags only.
    EXPECT_EQ(calls(Start().systemFlag(2).at(ScanToggle, 1), 3), (std::vector<int>{0, 0xFA, 0}));
    // A toggle of 0 flips to 1 and the system is looked at first; the next call belongs to the
    // machines. Starting at 1 turns the order round.
    EXPECT_EQ(calls(Start().systemFlag(0).machineFlag(1, 1), 3), (std::vector<int>{0xF8, 17, 0}));
    EXPECT_EQ(calls(Start().systemFlag(0).machineFlag(1, 1).at(ScanToggle, 1), 3),
              (std::vector<int>{17, 0xF8, 0}));
}

TEST_F(ChangeEventsTest, OneMachineReportsItsFlagsInOrderOnSuccessiveCalls) {
    EXPECT_EQ(calls(Start().machineFlag(2, 1).machineFlag(2, 3), 3), (std::vector<int>{25, 27, 0}));
    // The flag cursor rotates: starting at 3, flag 1 comes after 3 and 4.
    EXPECT_EQ(calls(Start().machineFlag(2, 1).machineFlag(2, 3).machineFlag(2, 4).at(
                        mcnOffset(2, 102), 3),
                    3),
              (std::vector<int>{27, 28, 25}));
}

TEST_F(ChangeEventsTest, MachinesTakeTurnsFromTheScanCursor) {
    // The scan starts at the cursor's own machine: 2 gives 25 before 17, while from 3 it runs up
    // to MaxMachine and wraps to -1 before it meets machine 1.
    const std::pair<int8_t, std::vector<int>> cases[] = {
        {-1, {17, 25}}, {0, {17, 25}}, {1, {17, 25}}, {2, {25, 17}}, {3, {17, 25}}};
    for (const auto& [cursor, expected] : cases) {
        SCOPED_TRACE(int(cursor));
        const auto events = calls(
            Start().machineFlag(1, 1).machineFlag(2, 1).at(McnScanCursor, uint8_t(cursor)), 2);
        EXPECT_EQ(events, expected);
    }
    // Other machines get their turn between the flags of one machine.
    EXPECT_EQ(calls(Start().machineFlag(1, 1).machineFlag(1, 2).machineFlag(2, 1), 4),
              (std::vector<int>{17, 25, 18, 0}));
}

TEST_F(ChangeEventsTest, OnlyMachinesInTheSystemAreScanned) {
    // Flags of machine 6 wait while MaxMachine is 4.
    EXPECT_EQ(calls(Start().machineFlag(6, 1).at(MaxMachine, 4), 2), (std::vector<int>{0, 0}));
}

TEST_F(ChangeEventsTest, LoweredMaxMachineBringsTheCursorBackInRange) {
    loadImage(Start().at(MaxMachine, 6).at(McnScanCursor, 6).bytes);
    setQY_MaxMachine(4);
    // Lowering the limit raises system flag 3, and 0xF8 + 3 is 0xFB. The call after it scans the
    // machines, with a limit now below the image's cursor of 6.
    EXPECT_EQ(getQY_LastChange(), 0xFB);
    EXPECT_EQ(getQY_LastChange(), 0);
    const auto cursor = static_cast<int8_t>(image()[McnScanCursor]);
    EXPECT_GE(cursor, -1);
    EXPECT_LE(cursor, 4);
}

// Cursors and limits from a model file outside their ranges: the scan ends, never passes
// machine 35, and starts such a cursor again at the beginning of its range.
TEST_F(ChangeEventsTest, CursorsOutsideTheirRangeStartAgainAtTheBeginning) {
    struct Case {
        const char* name;
        Start start;
        std::vector<int> events;
    };
    // A cursor out of range falls back to 0 for the system, 1 for flags and -1 for machines, so
    // lower numbers report first. 156 is -100 as a signed byte. A limit of 100 still lets machine
    // 35 report, as 289 - 256 = 33; 0xFB is -5 and leaves only machine -1 in the scan. A toggle of
    // 7 counts as set and flips to 0.
    const Case cases[] = {
        {"system cursor 200",
         Start().systemFlag(6).systemFlag(1).at(SysScanCursor, 200),
         {0xF9, 0, 0xFE}},
        {"flag cursor 0",
         Start().machineFlag(3, 4).machineFlag(3, 1).at(mcnOffset(3, 102), 0),
         {33, 36}},
        {"flag cursor 9",
         Start().machineFlag(3, 4).machineFlag(3, 1).at(mcnOffset(3, 102), 9),
         {33, 36}},
        {"machine cursor -100",
         Start().machineFlag(-1, 2).machineFlag(5, 1).at(McnScanCursor, 156),
         {2, 49}},
        {"MaxMachine 100",
         Start().machineFlag(35, 1).at(MaxMachine, 100).at(McnScanCursor, 90),
         {33, 0}},
        {"MaxMachine -5",
         Start().machineFlag(-1, 1).machineFlag(0, 1).at(MaxMachine, 0xFB),
         {1, 0}},
        {"toggle 7", Start().systemFlag(3).at(ScanToggle, 7), {0, 0xFB}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calls(c.start, static_cast<int>(c.events.size())), c.events);
        const auto bytes = image();
        EXPECT_LE(static_cast<int8_t>(bytes[McnScanCursor]), 35);
        EXPECT_GE(static_cast<int8_t>(bytes[McnScanCursor]), -1);
        EXPECT_LE(bytes[SysScanCursor], 6);
    }
}

TEST_F(ChangeEventsTest, UnchangedWritesKeepPendingEventsAndEveryTrackMapWriteRaises) {
    loadImage(Start().systemFlag(5).at(ScanToggle, 1).bytes);
    std::array<uint8_t, 12> zeros{};
    const uint8_t* in = zeros.data();
    setQY_LogicalReady(&in, 0, 0, 12); // unchanged: no new event, the pending one stays
    setQY_TrackMap(&in, 0, 0, 12);     // unchanged, still an event
    // The toggle was 1, so this call looks at machines only. The track map's flag 4 then comes
    // before the pending flag 5, with a machine turn between them.
    EXPECT_EQ(getQY_LastChange(), 0);
    EXPECT_EQ(getQY_LastChange(), 0xFC);
    EXPECT_EQ(getQY_LastChange(), 0);
    EXPECT_EQ(getQY_LastChange(), 0xFD);
    EXPECT_EQ(drainEvents(), std::vector<int>{});
}

} // namespace
} // namespace qy::model::test

// System, setup-block and loop accessors: setter results and flags, derived system flags,
// texts, counters, the master position, block copies and loops.
#include "model_test_support.h"
#include "tcode/qyntcode.h"

#include <array>
#include <functional>

namespace qy::model::test {
namespace {

// Zero stands for a setter that raises nothing; the loop below turns it into an empty expected
// list.
constexpr int NoEvent = 0;

// The accessors take and return different types, so each is wrapped in a lambda and read back as
// int: SelectedMcn compares as -1 and SystemStatus as 128.
struct SystemSetterCase {
    const char* name;
    std::function<void()> set;
    std::function<int()> get;
    int stored;
    int event;
};

// Each system setter stores the value and raises its event once; the same value again changes
// nothing and raises nothing.
TEST_F(ModelTest, SystemSettersStoreAndRaiseTheirEvent) {
    // A value with an event must differ from what the block holds when the test starts. A setter
    // given the value it already holds raises nothing, so the first drain would come back empty.
    const std::vector<SystemSetterCase> cases = {
        {"Master", [] { setQY_Master(3); }, [] { return getQY_Master(); }, 3, 0xF8},
        {"SelectedMcn", [] { setQY_SelectedMcn(-1); }, [] { return getQY_SelectedMcn(); }, -1,
         0xF9},
        {"Error", [] { setQY_Error(8); }, [] { return getQY_Error(); }, 8, NoEvent},
        {"SystemStatus", [] { setQY_SystemStatus(0x80); }, [] { return getQY_SystemStatus(); },
         0x80, NoEvent},
        {"RecordBank", [] { setQY_RecordBank(0x11); }, [] { return getQY_RecordBank(); }, 0x11,
         0xFA},
        {"MaxMachine", [] { setQY_MaxMachine(6); }, [] { return getQY_MaxMachine(); }, 6, 0xFB},
        {"VMajor", [] { setQY_VMajor(4); }, [] { return getQY_VMajor(); }, 4, 0xFB},
        {"VMinor", [] { setQY_VMinor(21); }, [] { return getQY_VMinor(); }, 21, 0xFB},
        {"SystemType", [] { setQY_SystemType(2); }, [] { return getQY_SystemType(); }, 2, 0xFB},
        {"RdyKeyLength", [] { setQY_RdyKeyLength(16); }, [] { return getQY_RdyKeyLength(); }, 16,
         0xFB},
        {"UnitDataSize", [] { setQY_UnitDataSize(128); }, [] { return getQY_UnitDataSize(); }, 128,
         0xFB},
        {"IFaceDataSize", [] { setQY_IFaceDataSize(96); }, [] { return getQY_IFaceDataSize(); }, 96,
         0xFB},
        {"LogicalDataSize", [] { setQY_LogicalDataSize(12); },
         [] { return getQY_LogicalDataSize(); }, 12, 0xFB},
        {"MacroDataSize", [] { setQY_MacroDataSize(64); }, [] { return getQY_MacroDataSize(); }, 64,
         0xFB},
        {"Editmode", [] { setQY_Editmode(5); }, [] { return getQY_Editmode(); }, 5, NoEvent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(c.get(), c.stored);
        // The whole list is compared, so an extra or doubled event fails as well as a missing one.
        // Draining here also leaves the second call's check with only its own events.
        EXPECT_EQ(drainEvents(), c.event ? std::vector<int>{c.event} : std::vector<int>{});
        c.set();
        EXPECT_EQ(drainEvents(), std::vector<int>{});
    }
}

TEST_F(ModelTest, BooleanSystemSettersReportChanges) {
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"Master", [] { return setQY_Master(2); }},
        {"SelectedMcn", [] { return setQY_SelectedMcn(4); }},
        {"Error", [] { return setQY_Error(3); }},
        {"SystemStatus", [] { return setQY_SystemStatus(0x43); }},
        {"MaxMachine", [] { return setQY_MaxMachine(8); }},
    };
    for (const auto& [name, set] : cases) {
        SCOPED_TRACE(name);
        // The first call must change the stored value to return true; the second repeats it at
        // once and must return false.
        EXPECT_TRUE(set());
        EXPECT_FALSE(set());
    }
}

TEST_F(ModelTest, ReadyKeyLengthCountsBanksOfEight) {
    // Multiples of 8 come back as given. Other values come back times 8, cut to one byte: 12 * 8 =
    // 96, and 33 * 8 = 264, which leaves 264 - 256 = 8.
    for (const auto& [given, stored] : {std::pair{12, 96}, {16, 16}, {33, 8}, {0, 0}, {8, 8}}) {
        setQY_RdyKeyLength(static_cast<uint8_t>(given));
        EXPECT_EQ(getQY_RdyKeyLength(), stored) << "given " << given;
    }
}

struct SystemStatusCase {
    uint8_t status;
    bool locked, inPlay, lockedPlay, inRecord, locating, local;
    uint8_t masterStandard;
};

TEST_F(ModelTest, SystemStatusDerivesFlagsAndTheMasterStandard) {
    // Read together, the rows show the bits: 0x80 is play, 0x40 takes the lock away, 0x20 is
    // record, and the low two bits are the master's standard. So 0xC1 is in play but not locked,
    // with standard 1. The last row sets 0x10 and 0x08 together for locating and local.
    const SystemStatusCase cases[] = {
        {0x43, false, false, false, false, false, false, 3},
        {0x80, true, true, true, false, false, false, 0},
        {0xC1, false, true, false, false, false, false, 1},
        {0x22, true, false, false, true, false, false, 2},
        {0x18, true, false, false, false, true, true, 0},
    };
    setQY_Master(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.status));
        // Storing the complement first flips every bit, so the real status is sure to be a change
        // and no flag can pass on a value left from the row before. For 0x80 the complement is
        // 0x7F, whose standard 3 must then go back to 0.
        setQY_SystemStatus(static_cast<uint8_t>(~c.status));
        EXPECT_TRUE(setQY_SystemStatus(c.status));
        EXPECT_EQ(getQY_SystemLocked(), c.locked);
        EXPECT_EQ(getQY_SystemInPlay(), c.inPlay);
        EXPECT_EQ(getQY_SystemInLockedPlay(), c.lockedPlay);
        EXPECT_EQ(getQY_SystemInRecord(), c.inRecord);
        EXPECT_EQ(getQY_SystemIsLocating(), c.locating);
        EXPECT_EQ(getQY_SystemLocal(), c.local);
        EXPECT_EQ(getQY_McnStandard(2), c.masterStandard);
        EXPECT_EQ(getQY_McnStandard(3), 0) << "only the master";
    }
    // A master number from outside is not a machine: nothing else changes.
    setQY_Master(100);
    const auto before = image();
    setQY_SystemStatus(0x03);
    const auto after = image();
    // The first 8732 bytes are the 37 machine records of 236 bytes each, machines -1 to 35. Only
    // they are compared, because the new status itself does change the system area behind them.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 8732, after.begin()))
        << "no machine record touched";
}

TEST_F(ModelTest, ErrorTextsAndUnknownNumbers) {
    // The spaces at the ends are part of the texts and are compared exactly. 47 is the first
    // number after the last known text here, and 255 is the largest a byte can hold.
    const std::pair<uint8_t, std::string> cases[] = {{0, "System OK"},
                                                     {8, "No Track Mapped"},
                                                     {35, "Fit 24C08 EEPROM  "},
                                                     {36, " Reset to Factory "},
                                                     {46, "! RK-7 Port       "},
                                                     {47, "Unknown Error : 47"},
                                                     {255, "Unknown Error : 255"}};
    for (const auto& [error, text] : cases) {
        setQY_Error(error);
        uint8_t result[256];
        getQY_ErrorString(result);
        EXPECT_EQ(fromLengthPrefixed(result), text);
        char buffer[32];
        // With the buffer full of 'x', a missing terminator would show as extra characters behind
        // the text. The longest text here has 19 characters, so it fits with its terminator.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        getQY_ErrorPChar(buffer);
        EXPECT_EQ(std::string(buffer), text);
    }
}

TEST_F(ModelTest, StopCounterSignalsTheHundredthCount) {
    ResetStopCounter();
    for (int i = 1; i < 100; ++i)
        ASSERT_FALSE(IncStopCounter()) << i;
    EXPECT_TRUE(IncStopCounter());
    // Only the hundredth count gives the signal; the count after it is false again, so a caller
    // that misses the one true result gets no second one before a reset.
    EXPECT_FALSE(IncStopCounter());
    ResetStopCounter();
    EXPECT_EQ(image()[9100], 0);
    // The 16-bit count wraps to 0.
    std::vector<uint8_t> start(BlockSize, 0);
    // Both bytes of the counter are loaded directly as 0xFFFF, which spares 65535 calls before the
    // wrap.
    start[9100] = 0xFF;
    start[9101] = 0xFF;
    loadImage(start);
    EXPECT_FALSE(IncStopCounter());
    const auto wrapped = image();
    EXPECT_EQ(wrapped[9100], 0);
    EXPECT_EQ(wrapped[9101], 0);
}

TEST_F(ModelTest, InternalChangeIsReadAndCleared) {
    setQY_InternalChange(255);
    EXPECT_EQ(getQY_InternalChange(), 255);
    // Reading clears the value, so a caller that needs it twice has to keep its own copy.
    EXPECT_EQ(getQY_InternalChange(), 0);
    setQY_LastChange(0x42);
    EXPECT_EQ(image()[9097], 0x42);
}

TEST_F(ModelTest, ReadyLengthAndReadyKeysAreUnitDataBytes) {
    setQY_SystemRdyLength(3);
    EXPECT_EQ(getQY_SystemRdyLength(), 3);
    std::array<uint8_t, 1> armType{2};
    const uint8_t* in = armType.data();
    setQY_UnitData(&in, 0, 29, 1);
    EXPECT_EQ(getQY_ReadyKeys(), 2);
    const auto bytes = image();
    // The unit data starts at byte 8737 of the block, so the ready length is its byte 3 (8740) and
    // the ready keys are its byte 29 (8766).
    EXPECT_EQ(bytes[8740], 3);
    EXPECT_EQ(bytes[8766], 2);
    // This drain covers the unit data write above too: it starts at byte 29, not 24, so it raises
    // nothing either.
    EXPECT_EQ(drainEvents(), std::vector<int>{}) << "SystemRdyLength raises nothing";
}

TEST_F(ModelTest, WindLimitAndMacroFlags) {
    setQY_WindMax(9, 1, 2);
    EXPECT_EQ(getQY_WindMax(), 9);
    EXPECT_EQ(getQY_macroflag1(), 1);
    EXPECT_EQ(getQY_macroflag2(), 2);
    // This setter changes the limit alone; the flag from the three-value call must survive it.
    setQY_WindMax1(4);
    EXPECT_EQ(getQY_WindMax(), 4);
    EXPECT_EQ(getQY_macroflag1(), 1);
}

class MasterPositionTest : public ModelTest {
protected:
    // Machine m playing (or stopped) at a position, standard 25.
    static void place(int8_t m, bool playing, uint32_t position) {
        // Both status bytes go to 0xFF first, so the values that follow are changes whatever the
        // machine held before. In status 1 a clear 0x80 bit means playing.
        setQY_McnStatus1(m, 0xFF);
        setQY_McnStatus2(m, 0xFF);
        setQY_McnStatus1(m, playing ? 0x00 : 0x80);
        setQY_McnStatus2(m, 0x00);
        setQY_McnPosition(m, position);
    }
};

TEST_F(MasterPositionTest, MasterFollowsTheGeneratorAndPlayingMachinesMoveOn) {
    setQY_MaxMachine(3);
    setQY_Master(2);
    setQY_McnOffset(2, -100);
    place(2, true, 5000);
    place(1, true, 7000);
    place(3, false, 9000);
    place(30, true, 300); // beyond MaxMachine, still moved
    drainEvents();

    EXPECT_TRUE(setQY_MasterPosition(1000));
    EXPECT_EQ(getQY_MasterPosition(), 1000u);
    // 1000 with the offset of -100 gives 900. The master plays too, yet it must not get the extra
    // frame that the other playing machines get.
    EXPECT_EQ(getQY_McnPosition(2), 900u) << "generator plus offset, not advanced";
    EXPECT_EQ(getQY_McnPosition(1), addfrms(7000, 1, 0));
    EXPECT_EQ(getQY_McnPosition(3), 9000u) << "stopped";
    EXPECT_EQ(getQY_McnPosition(30), addfrms(300, 1, 0));
    EXPECT_EQ(getQY_ZFrame(), getQY_McnZFrame(-1));
}

TEST_F(MasterPositionTest, LocatingMasterIsLeftAlone) {
    setQY_Master(2);
    place(2, true, 5000);
    setQY_McnStatus1(2, 0x10); // locating, still in play
    place(1, true, 7000);
    setQY_MasterPosition(1000);
    // The master neither jumps to 1000 nor moves on a frame, while machine 1 still advances.
    EXPECT_EQ(getQY_McnPosition(2), 5000u);
    EXPECT_EQ(getQY_McnPosition(1), addfrms(7000, 1, 0));
}

TEST_F(MasterPositionTest, GeneratorAsMasterOnlyMovesTheGenerator) {
    setQY_Master(-1);
    place(-1, true, 10);
    place(4, false, 70);
    // Machine -1 was just placed at 10, so this sets the position it already has and still returns
    // true. Though playing, it is not moved on by a frame.
    EXPECT_TRUE(setQY_MasterPosition(10));
    EXPECT_EQ(getQY_MasterPosition(), 10u);
    EXPECT_EQ(getQY_McnPosition(4), 70u);
}

TEST_F(ModelTest, UnitDataRaisesConfigurationOnlyForWritesStartingAtByte24) {
    std::array<uint8_t, 4> bytes{0, 0, 0, 0};
    const uint8_t* in = bytes.data();
    setQY_UnitData(&in, 0, 24, 1); // unchanged byte, still an event
    EXPECT_EQ(drainEvents(), std::vector<int>{0xFB});
    // This write covers byte 24 as well, but it starts at 23, and only the start decides about the
    // event.
    setQY_UnitData(&in, 0, 23, 2);
    EXPECT_EQ(drainEvents(), std::vector<int>{});
    EXPECT_EQ(image()[8865], 25) << "destination start plus count";
    // The field holds 128 bytes, so only one of the four fits. The length byte is not cut to
    // match: it becomes 127 + 4 = 131.
    setQY_UnitData(&in, 0, 127, 4); // stops at the field's end
    const auto after = image();
    EXPECT_EQ(after[8865], 131);
    EXPECT_EQ(after[8866], 0) << "the next field";
}

TEST_F(ModelTest, LogicalBitsRaiseOnlyOnARealChange) {
    std::array<uint8_t, 12> bits{};
    bits[3] = 0x80;
    const uint8_t* in = bits.data();
    // Ready and record bits are separate fields with the same event number. The second setter must
    // raise its own event although the first has already stored the same bits elsewhere.
    for (auto set : {setQY_LogicalReady, setQY_LogicalRecord}) {
        set(&in, 0, 0, 12);
        EXPECT_EQ(drainEvents(), std::vector<int>{0xFD});
        set(&in, 0, 0, 12);
        EXPECT_EQ(drainEvents(), std::vector<int>{});
    }
    std::array<uint8_t, 12> out{};
    uint8_t* p = out.data();
    getQY_LogicalReady(&p, 0, 0, 12);
    EXPECT_EQ(out, bits);
    out.fill(0);
    getQY_LogicalRecord(&p, 0, 0, 12);
    EXPECT_EQ(out, bits);
}

TEST_F(ModelTest, TrackMapRaisesOnEveryWriteAndKeepsTheWriteLength) {
    std::vector<uint8_t> map(192);
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<uint8_t>(i);
    const uint8_t* in = map.data();
    for (int call = 0; call < 2; ++call) {
        setQY_TrackMap(&in, 0, 0, 192);
        EXPECT_EQ(drainEvents(), std::vector<int>{0xFC});
    }
    EXPECT_EQ(image()[9082], 192);
    std::vector<uint8_t> out(4, 0xEE);
    uint8_t* p = out.data();
    // The read starts at map byte 190 of 192, so two bytes are copied and the rest of the caller's
    // buffer keeps its 0xEE.
    getQY_TrackMap(&p, 190, 0, 4);
    EXPECT_EQ(out, (std::vector<uint8_t>{190, 191, 0xEE, 0xEE}));
}

TEST_F(ModelTest, LoopRecordsAreStoredAndReadBackWithinTheirRecord) {
    std::array<uint8_t, 20> source;
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(0x30 + i);
    const uint8_t* in = source.data();
    // Arguments are the source start, the record and the count. Records are 14 bytes long, so
    // source bytes 2 to 15 (0x32 to 0x3F) are stored. The cut also matters for reading: 20 bytes
    // from start 2 would run past the 20-byte source.
    setQY_ADRLoop(&in, 2, 7, 20); // stops after 14 bytes
    EXPECT_EQ(drainEvents(), std::vector<int>{0xFE});
    setQY_ADRLoop(&in, 2, 7, 14);
    EXPECT_EQ(drainEvents(), std::vector<int>{}) << "unchanged";
    const auto bytes = image();
    EXPECT_EQ(bytes[9120 + 14 * 7], 0x32);
    EXPECT_EQ(bytes[9120 + 14 * 7 + 13], 0x3F);
    EXPECT_EQ(bytes[9120 + 14 * 8], 0) << "the next record";
    EXPECT_EQ(bytes[9118], 7) << "high water";

    std::array<uint8_t, 6> out;
    out.fill(0xEE);
    uint8_t* p = out.data();
    getQY_ADRLoop(&p, 12, 7, 6);
    EXPECT_EQ(out, (std::array<uint8_t, 6>{0x3E, 0x3F, 0xEE, 0xEE, 0xEE, 0xEE}));

    // A lower record keeps the high water.
    setQY_ADRLoop(&in, 0, 3, 14);
    EXPECT_EQ(image()[9118], 7);
    // 255 is the highest record number a byte can name, and the high water must reach it without
    // wrapping.
    setQY_ADRLoop(&in, 0, 255, 14);
    EXPECT_EQ(image()[9118], 255);
}

TEST_F(ModelTest, LoopDataAnswersRecordsUpToTheHighWater) {
    std::array<uint8_t, 14> record;
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(0x60 + i);
    const uint8_t* in = record.data();
    setQY_ADRLoop(&in, 0, 5, 14);

    std::array<uint8_t, 16> buffer;
    buffer.fill(0xEE);
    // The caller puts the wanted record number in byte 0. The answer goes in byte 1, here 6 for
    // record 5, and the 14 record bytes follow from byte 2, so the buffer needs 16 bytes.
    buffer[0] = 5;
    uint8_t* p = buffer.data();
    get_loopdata(&p);
    EXPECT_EQ(buffer[1], 6);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), buffer.begin() + 2));

    buffer.fill(0xEE);
    buffer[0] = 6;
    // Record 6 is one past the high water of 5, so byte 1 becomes 0 and the data bytes stay as
    // they were. The pointer is passed again without a reset, so the first call must have left it
    // at the buffer's start.
    get_loopdata(&p);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_TRUE(std::all_of(buffer.begin() + 2, buffer.end(), [](uint8_t b) { return b == 0xEE; }));
}

TEST_F(ModelTest, CurrentLoopFieldsAndLoopNumber) {
    // Bytes 0 to 2 are the loop start and 3 to 5 its end, high byte first: 1 * 65536 + 2 * 256 + 3
    // = 66051, and 0x001000 = 4096. Bytes 6 to 9 are the loop number and byte 11 is the command.
    const std::array<uint8_t, 13> loop{0x01, 0x02, 0x03, 0x00, 0x10, 0x00, 9, 8, 7, 6, 0, 0x98, 0};
    const uint8_t* in = loop.data();
    setQY_currLoop(&in);
    EXPECT_EQ(drainEvents(), std::vector<int>{0xFE});
    setQY_currLoop(&in);
    EXPECT_EQ(drainEvents(), std::vector<int>{});

    uint32_t frames = 0;
    getqy_loopin(&frames);
    EXPECT_EQ(frames, 66051u);
    getqy_loopout(&frames);
    EXPECT_EQ(frames, 4096u);
    EXPECT_EQ(getqy_loopcmd(), 0x98);

    const std::array<uint8_t, 4> number{1, 2, 3, 4};
    const uint8_t* n = number.data();
    // Only the four number bytes 9, 8, 7, 6 may be replaced; reading the whole loop back shows
    // that the points and the command beside them are kept.
    setQY_LoopNumb(&n);
    EXPECT_EQ(drainEvents(), std::vector<int>{0xFE});
    std::array<uint8_t, 13> out{};
    uint8_t* p = out.data();
    getQY_currLoop(&p);
    EXPECT_EQ(
        out, (std::array<uint8_t, 13>{0x01, 0x02, 0x03, 0x00, 0x10, 0x00, 1, 2, 3, 4, 0, 0x98, 0}));
    std::array<uint8_t, 4> numberOut{};
    p = numberOut.data();
    getQY_LoopNumb(&p);
    EXPECT_EQ(numberOut, number);
    EXPECT_EQ(image()[16302 + 6], 1);
}

TEST_F(ModelTest, StreamerDataIsMachine24ArmingAndStandard) {
    std::array<uint8_t, 15> arming;
    for (std::size_t i = 0; i < arming.size(); ++i)
        arming[i] = static_cast<uint8_t>(i + 1);
    const uint8_t* in = arming.data();
    setQY_McnTrackArmingP(24, &in, 0, 0, 15);
    // The standard sits in bits 2 and 3 of this status byte: 0x0C shifted right by two is 3, the
    // ninth byte of the result.
    setQY_McnStatus4(24, 0x0C);
    std::array<uint8_t, 10> out;
    // Of the 15 arming bytes only the first eight are handed out. The 0xEE left in the tenth place
    // shows that the call writes nine bytes and no more.
    out.fill(0xEE);
    uint8_t* p = out.data();
    get_streamerdata(&p);
    EXPECT_EQ(out, (std::array<uint8_t, 10>{1, 2, 3, 4, 5, 6, 7, 8, 3, 0xEE}));
}

} // namespace
} // namespace qy::model::test

// Machine accessors: setter results and change flags, derived status, names, blocks, and
// machine numbers outside -1..35.
#include "model_test_support.h"
#include "tcode/qyntcode.h"

#include <array>
#include <functional>

namespace qy::model::test {
namespace {

class MachineTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        reset(std::vector<uint8_t>(BlockSize, 0));
    }
    // Starts from an image with every machine in the system and no event pending.
    void reset(const std::vector<uint8_t>& start) {
        loadImage(start);
        // Setting the limit raises a system event of its own when it changes the block, so the
        // queue is drained after it and not before.
        setQY_MaxMachine(35);
        drainEvents();
    }
    // Writes the four status bytes (their derived fields follow every write).
    static void forceStatus(int8_t m, uint8_t s1, uint8_t s2, uint8_t s3, uint8_t s4) {
        setQY_McnStatus1(m, s1);
        setQY_McnStatus2(m, s2);
        setQY_McnStatus3(m, s3);
        setQY_McnStatus4(m, s4);
    }
};

// Events of this machine are (2 + 1) * 8 + flag: flag 1 reads as 25, flag 2 as 26, flag 3 as 27.
constexpr int8_t M = 2;
constexpr int NoFlag = 0;

struct SetterCase {
    const char* name;
    std::function<bool()> set;
    int flag;
};

// Every setter: true and its flag on a change; false and nothing on the same value again.
TEST_F(MachineTest, SettersReportChangesAndRaiseTheirFlag) {
    const auto idName = lengthPrefixed("VTR1");
    // The cases run one after the other on the same block, so each value has to differ from what
    // the earlier cases left: the name DAT follows VTR1, and the chase and record enable bits are
    // added to the 0x40 written before.
    const std::vector<SetterCase> cases = {
        {"Tally", [] { return setQY_McnTally(M, 3); }, 1},
        {"Status1", [] { return setQY_McnStatus1(M, 0x20); }, 1},
        {"Status2", [] { return setQY_McnStatus2(M, 0x01); }, 1},
        {"Status3", [] { return setQY_McnStatus3(M, 0x40); }, 1},
        {"Status4", [] { return setQY_McnStatus4(M, 0x04); }, 3},
        {"Position", [] { return setQY_McnPosition(M, 1234); }, 1},
        {"Offset", [] { return setQY_McnOffset(M, -25); }, 2},
        {"SubFrameOffset", [] { return setQY_McnSubFrameOffset(M, 40); }, 2},
        {"SyncPoint", [] { return setQY_McnSyncPoint(M, 90000); }, NoFlag},
        {"RecInPoint", [] { return setQY_McnRecInPoint(M, 100); }, 4},
        {"RecOutPoint", [] { return setQY_McnRecOutPoint(M, 200); }, 4},
        {"SyncError", [] { return setQY_McnSyncError(M, 7); }, 1},
        {"SonyID", [] { return setQY_McnSonyID(M, 0x2011); }, 3},
        {"RecordTracks", [] { return setQY_McnRecordTracks(M, 0x13); }, 3},
        {"IsChasing", [] { return setQY_McnIsChasing(M, true); }, 1},
        {"IsRecordEnabled", [] { return setQY_McnIsRecordEnabled(M, true); }, 1},
        {"TrackArming", [] { return setQY_McnTrackArming(M, 4, 0x81); }, 2},
        {"IDName", [&] { return setQY_McnIDName(M, idName.data()); }, 3},
        {"IDNamePChar", [] { return setQY_McnIDNamePChar(M, "DAT"); }, NoFlag},
        {"Alias", [] { return setQY_McnAlias(M, "EDIT"); }, NoFlag},
        {"DataOK", [] { return setQY_McnDataOK(M); }, NoFlag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.set());
        const std::vector<int> expected =
            c.flag == NoFlag ? std::vector<int>{} : std::vector<int>{(M + 1) * 8 + c.flag};
        EXPECT_EQ(drainEvents(), expected);
        EXPECT_FALSE(c.set());
        EXPECT_EQ(drainEvents(), std::vector<int>{});
    }
}

TEST_F(MachineTest, ChaseAndRecordEnableSetAndClearTheirStatus3Bits) {
    ASSERT_TRUE(setQY_McnStatus3(M, 0x40));
    EXPECT_TRUE(setQY_McnIsChasing(M, true));
    EXPECT_TRUE(setQY_McnIsRecordEnabled(M, true));
    // Each call changes its own bit and keeps the rest: 0x40 with 0x08 for chasing and 0x01 for
    // record enable is 0x49, and clearing 0x08 leaves 0x41.
    EXPECT_EQ(getQY_McnStatus3(M), 0x49);
    EXPECT_TRUE(getQY_McnIsChasing(M));
    EXPECT_TRUE(setQY_McnIsChasing(M, false));
    EXPECT_EQ(getQY_McnStatus3(M), 0x41);
    EXPECT_FALSE(getQY_McnIsChasing(M));
    EXPECT_TRUE(getQY_McnIsRecordEnabled(M));
}

// One row of the table: four status bytes to write, then what the getters must read. Rows are
// filled by position, so the order of these fields is the order of the columns.
struct Derived {
    uint8_t s1, s2, s3, s4;
    bool inPlay, isSlow, isLocked, isLocating, inRecord, isArmed, recEnabled, chasing;
    uint8_t tapeStatus;
    bool noComms;
    uint8_t standard;
    // 3 in record, 2 when armed and enabled, 1 when only enabled, 0 with none of them. Record wins
    // over arming: status 1 of 0x28 has both bits and reads 3.
    uint8_t recordState;
    bool lockedPlay;
};

// Play needs 0x80 of status 1 and both 0x80 and 0x40 of status 2 clear; lock needs 0x40 of status
// 1 clear, and locked play needs both play and lock. Tape status is the low three bits of status
// 2, so 0x3E reads 6, and a value of 7 also means no comms. The standard is bits 2 and 3 of status
// 4, so 0xF3 reads 0 and 0x0C reads 3.
TEST_F(MachineTest, StatusBytesDeriveTheirFlags) {
    // clang-format off
    const Derived cases[] = {
        // s1    s2    s3    s4    play  slow  lock  loc   rec   arm   ena   chase tape nocom std st lp
        {0x00, 0x00, 0x00, 0x00, true, false, true, false, false, false, false, false, 0, false, 0, 0, true},
        {0x80, 0x00, 0x00, 0x00, false, false, true, false, false, false, false, false, 0, false, 0, 0, false},
        {0x00, 0x40, 0x00, 0x00, false, false, true, false, false, false, false, false, 0, false, 0, 0, false},
        {0x00, 0x80, 0x00, 0x00, false, true, true, false, false, false, false, false, 0, false, 0, 0, false},
        {0x40, 0x00, 0x00, 0x00, true, false, false, false, false, false, false, false, 0, false, 0, 0, false},
        {0x10, 0x00, 0x00, 0x00, true, false, true, true, false, false, false, false, 0, false, 0, 0, true},
        {0x28, 0x00, 0x00, 0x00, true, false, true, false, true, true, false, false, 0, false, 0, 3, true},
        {0x08, 0x00, 0x01, 0x00, true, false, true, false, false, true, true, false, 0, false, 0, 2, true},
        {0x00, 0x00, 0x09, 0x00, true, false, true, false, false, false, true, true, 0, false, 0, 1, true},
        {0x00, 0x07, 0x00, 0x00, true, false, true, false, false, false, false, false, 7, true, 0, 0, true},
        {0x00, 0x05, 0x00, 0x08, true, false, true, false, false, false, false, false, 5, false, 2, 0, true},
        {0x00, 0x3E, 0x00, 0xF3, true, false, true, false, false, false, false, false, 6, false, 0, 0, true},
        {0x00, 0x00, 0x00, 0x0C, true, false, true, false, false, false, false, false, 0, false, 3, 0, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "status " << int(c.s1) << " " << int(c.s2)
                                          << " " << int(c.s3) << " " << int(c.s4));
        forceStatus(M, c.s1, c.s2, c.s3, c.s4);
        EXPECT_EQ(getQY_McnInPlay(M), c.inPlay);
        EXPECT_EQ(getQY_McnIsSlow(M), c.isSlow);
        EXPECT_EQ(getQY_McnIsLocked(M), c.isLocked);
        EXPECT_EQ(getQY_McnIsLocating(M), c.isLocating);
        EXPECT_EQ(getQY_McnInRecord(M), c.inRecord);
        EXPECT_EQ(getQY_McnIsArmed(M), c.isArmed);
        EXPECT_EQ(getQY_McnIsRecordEnabled(M), c.recEnabled);
        EXPECT_EQ(getQY_McnIsChasing(M), c.chasing);
        EXPECT_EQ(getQY_McnTapeStatus(M), c.tapeStatus);
        EXPECT_EQ(getQY_McnNoComms(M), c.noComms);
        EXPECT_EQ(getQY_McnStandard(M), c.standard);
        EXPECT_EQ(getQY_McnRecordState(M), c.recordState);
        EXPECT_EQ(getQY_McnInLockedPlay(M), c.lockedPlay);
    }
}

// The derived fields follow every status write, the byte changed or not: a machine is in contact
// from its first status although its bytes are those of a block it joined, and derived fields
// that do not fit their byte (a damaged image) are put right. Result and event still mean a
// real change.
TEST_F(MachineTest, DerivedFieldsFollowEveryStatusWriteAndOnlyAChangeIsNews) {
    struct Case {
        const char* name;
        std::size_t field;
        uint8_t damaged;
        bool (*set)(int8_t, uint8_t);
        uint8_t (*get)(int8_t);
        uint8_t fixed;
    };
    // The lambdas turn the result into the uint8_t that Case::get returns; without captures they
    // convert to its plain function pointer.
    const auto noComms = [](int8_t m) -> uint8_t { return getQY_McnNoComms(m); };
    const auto inPlay = [](int8_t m) -> uint8_t { return getQY_McnInPlay(m); };
    const auto locked = [](int8_t m) -> uint8_t { return getQY_McnIsLocked(m); };
    const auto chasing = [](int8_t m) -> uint8_t { return getQY_McnIsChasing(m); };
    // Each damaged value differs from what a zero status byte gives. Play and lock come out as 1
    // from zero, so those two fields are planted as 0.
    const Case cases[] = {
        {"NoComms from the start", 92, 1, setQY_McnStatus2, noComms, 0},
        {"tape status", 89, 0xEE, setQY_McnStatus2, getQY_McnTapeStatus, 0},
        {"in play", 81, 0, setQY_McnStatus1, inPlay, 1},
        {"locked", 83, 0, setQY_McnStatus1, locked, 1},
        {"chasing", 84, 1, setQY_McnStatus3, chasing, 0},
        {"standard", 90, 9, setQY_McnStatus4, getQY_McnStandard, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> start(BlockSize, 0);
        start[mcnOffset(M, c.field)] = c.damaged;
        reset(start);
        // Shows that loading keeps the damage; otherwise the check after the write would prove
        // nothing.
        ASSERT_EQ(c.get(M), c.damaged);
        // The byte is already 0x00, so the result is false, yet the write still works the field
        // out anew.
        EXPECT_FALSE(c.set(M, 0x00)) << "the byte did not change";
        EXPECT_EQ(c.get(M), c.fixed);
        EXPECT_EQ(drainEvents(), std::vector<int>{}) << "no event";
    }
    // A change is news as before.
    EXPECT_TRUE(setQY_McnStatus2(M, 0x07));
    EXPECT_TRUE(getQY_McnNoComms(M));
    EXPECT_EQ(drainEvents(), std::vector<int>{(M + 1) * 8 + 1});
}

struct ZFrameCase {
    bool inPlay;
    uint8_t status4; // standard in bits 2-3
    uint8_t tally;
    uint32_t position;
    bool zframe;
};

TEST_F(MachineTest, PositionSetsZeroFrameFromPlayStandardAndTally) {
    // In play, the flag is set on a whole second: 50 is one at 25 frames for standard 0, 60 at 30
    // for standard 1, 48 at 24 for standard 2. Out of play the position does not decide: tally 1
    // gives false at 50 and tally 2 gives true at 51.
    const ZFrameCase cases[] = {
        {true, 0x00, 3, 50, true},  {true, 0x00, 3, 51, false}, {true, 0x04, 3, 60, true},
        {true, 0x04, 3, 50, false}, {true, 0x08, 3, 48, true},  {false, 0x00, 1, 50, false},
        {false, 0x00, 2, 51, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "play " << c.inPlay << " status4 " << int(c.status4)
                                          << " tally " << int(c.tally) << " at " << c.position);
        forceStatus(M, c.inPlay ? 0x00 : 0x80, 0x00, 0x00, c.status4);
        setQY_McnTally(M, c.tally);
        // Stepping to the next frame first makes the write below a real change in every case.
        // Status and tally are set earlier because the flag is worked out from them when the
        // position is written.
        setQY_McnPosition(M, c.position + 1);
        EXPECT_TRUE(setQY_McnPosition(M, c.position));
        EXPECT_EQ(getQY_McnZFrame(M), c.zframe);
    }
}

TEST_F(MachineTest, GeneratorPositionIsNewsEvenUnchanged) {
    // Machine -1 is the generator: its repeated position still returns true but raises no second
    // event, whereas machine M returns false for an unchanged one. The event is (-1 + 1) * 8 + 1 =
    // 1.
    EXPECT_TRUE(setQY_McnPosition(-1, 100));
    EXPECT_EQ(drainEvents(), std::vector<int>{1});
    EXPECT_TRUE(setQY_McnPosition(-1, 100));
    EXPECT_EQ(drainEvents(), std::vector<int>{});
    EXPECT_FALSE(setQY_McnPosition(M, 0));
}

TEST_F(MachineTest, OffsetChangeIsReadAndCleared) {
    EXPECT_FALSE(getQY_OffsetChange());
    setQY_McnOffset(M, 10);
    // Reading clears the mark, so the second read is false, and writing the same offset again does
    // not set it.
    EXPECT_TRUE(getQY_OffsetChange());
    EXPECT_FALSE(getQY_OffsetChange());
    setQY_McnOffset(M, 10);
    EXPECT_FALSE(getQY_OffsetChange());
}

TEST_F(MachineTest, PositionAsPackedTimecodeUsesTheMachineStandard) {
    setQY_McnStatus4(M, 0x04);
    // 108000 frames are one hour at 30 a second, and 31 more are one second and one frame. Status
    // 4 of 0x04 selects standard 1, the second argument of the conversion.
    setQY_McnPosition(M, 108000 + 31);
    EXPECT_EQ(getQY_McnPositionHMSF(M), frms2hmsfCard(108000 + 31, 1));
}

// The range is -1 to the limit, both included. Read as unsigned, -1 would be 255 and fall outside
// a limit of 5.
TEST_F(MachineTest, IsInSystemComparesSigned) {
    setQY_MaxMachine(5);
    EXPECT_FALSE(getQY_McnIsInSystem(-2));
    EXPECT_TRUE(getQY_McnIsInSystem(-1));
    EXPECT_TRUE(getQY_McnIsInSystem(5));
    EXPECT_FALSE(getQY_McnIsInSystem(6));
    EXPECT_FALSE(getQY_McnIsInSystem(-128));
}

// The buffer starts as text, so a getter that wrote nothing would show as garbage and not as an
// empty name. Six characters and the closing zero fit its 8 bytes.
std::string displayName(int8_t m) {
    char buffer[8] = "garbage";
    getQY_McnIDNamePChar(m, buffer);
    return buffer;
}

std::string idName(int8_t m) {
    uint8_t result[256];
    getQY_McnIDName(m, result);
    return fromLengthPrefixed(result);
}

TEST_F(MachineTest, IdentityNameIsCutToSixAndALongerNameAlwaysChanges) {
    const auto name = lengthPrefixed("ABCDEFG");
    // The whole name given is compared with the six characters stored. ABCDEFG does not equal
    // ABCDEF, so the second round is a change and an event again.
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(setQY_McnIDName(M, name.data()));
        EXPECT_EQ(drainEvents(), std::vector<int>{(M + 1) * 8 + 3});
    }
    EXPECT_EQ(idName(M), "ABCDEF");
    EXPECT_EQ(displayName(M), "ABCDEF");
    // A shorter name replaces it whole.
    EXPECT_TRUE(setQY_McnIDName(M, lengthPrefixed("AB").data()));
    EXPECT_EQ(idName(M), "AB");
    // Clears the event of the AB write, so the empty queue at the end speaks for the
    // zero-terminated setter alone.
    drainEvents();
    // The zero-terminated setter compares texts and stores 6 characters, without a flag.
    EXPECT_FALSE(setQY_McnIDNamePChar(M, "AB"));
    EXPECT_TRUE(setQY_McnIDNamePChar(M, "VTR-ONE"));
    EXPECT_TRUE(setQY_McnIDNamePChar(M, "VTR-ONE"));
    EXPECT_EQ(idName(M), "VTR-ON");
    EXPECT_EQ(drainEvents(), std::vector<int>{});
}

TEST_F(MachineTest, DisplayNameIsTheAliasFromTwoCharacters) {
    setQY_McnIDName(M, lengthPrefixed("VTR1").data());
    EXPECT_TRUE(setQY_McnAlias(M, "X"));
    EXPECT_EQ(displayName(M), "VTR1");
    EXPECT_TRUE(setQY_McnAlias(M, "EDITOR1"));
    EXPECT_EQ(displayName(M), "EDITOR");
    EXPECT_FALSE(setQY_McnAlias(M, "EDITOR"));
    // A new device forgets the alias.
    EXPECT_TRUE(setQY_McnSonyID(M, 0x1234));
    EXPECT_EQ(displayName(M), "VTR1");
}

TEST_F(MachineTest, NameLengthByteAboveSixReadsAsSix) {
    std::vector<uint8_t> start(BlockSize, 0);
    const std::string chars = "ABCDEFGH";
    // The length byte sits in field 67 and the six characters in 68 to 73. A length of 200 taken
    // at its word would run far into the fields after the name.
    start[mcnOffset(M, 67)] = 200;
    std::copy(chars.begin(), chars.begin() + 6, start.begin() + mcnOffset(M, 68));
    loadImage(start);
    EXPECT_EQ(idName(M), "ABCDEF");
    EXPECT_EQ(displayName(M), "ABCDEF");
}

TEST_F(MachineTest, LabelNamesGeneratorReaderAndLetters) {
    // From machine 1 the letter is the character 64 + m: 65 is A, 90 is Z and 99 is c. Numbers 27
    // to 32 fall on the punctuation between Z and a.
    const std::pair<int8_t, std::string> cases[] = {
        {-1, "Generator: CLK"}, {0, "Reader: CLK"}, {1, "A: CLK"}, {26, "Z: CLK"}, {35, "c: CLK"}};
    for (const auto& [m, label] : cases) {
        setQY_McnIDName(m, lengthPrefixed("CLK").data());
        uint8_t result[256];
        getQY_C_McnName(m, result);
        EXPECT_EQ(fromLengthPrefixed(result), label);
    }
}

TEST_F(MachineTest, SingleArmingByteIsBoundedByItsField) {
    // Arming has 15 bytes from field 37 on, so 14 is the last index. Index 15 would land on 52,
    // where the next field begins, so it is refused and reads as 0.
    EXPECT_TRUE(setQY_McnTrackArming(M, 14, 0x55));
    EXPECT_EQ(getQY_McnTrackArming(M, 14), 0x55);
    const auto before = image();
    EXPECT_FALSE(setQY_McnTrackArming(M, 15, 0x55));
    EXPECT_EQ(getQY_McnTrackArming(M, 15), 0);
    EXPECT_EQ(image(), before);
}

// A block write copies caller bytes srcStart.. into field bytes dstStart.. and stops at the
// field's end.
struct BlockCase {
    uint8_t src, dst, count;
    std::size_t firstWritten, written; // field bytes written
};

TEST_F(MachineTest, ArmingBlockCopiesWithinAndStopsAtTheFieldEnd) {
    // Field byte i comes from source byte src + i - dst. The first row puts source bytes 2 to 5
    // into field bytes 10 to 13; the second asks for 4 from 13 and fills only 13 and 14; the third
    // begins past the end and writes none.
    const BlockCase cases[] = {{2, 10, 4, 10, 4},
                               {0, 13, 4, 13, 2},
                               {0, 15, 4, 0, 0},
                               {5, 0, 15, 0, 15},
                               {0, 0, 255, 0, 15}};
    std::array<uint8_t, 32> source;
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(0xA0 + i);
    const uint8_t* p = source.data();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "src " << int(c.src) << " dst " << int(c.dst) << " count " << int(c.count));
        reset(std::vector<uint8_t>(BlockSize, 0));
        setQY_McnTrackArmingP(M, &p, c.src, c.dst, c.count);
        const auto bytes = image();
        for (std::size_t i = 0; i < 15; ++i) {
            const bool written = i >= c.firstWritten && i < c.firstWritten + c.written;
            EXPECT_EQ(bytes[mcnOffset(M, 37 + i)], written ? source[c.src + i - c.dst] : 0)
                << "field byte " << i;
        }
        EXPECT_EQ(bytes[mcnOffset(M, 52)], 0) << "the next field";
        // Flag 2 on every call, changed or not.
        EXPECT_EQ(drainEvents(), std::vector<int>{(M + 1) * 8 + 2});
    }
}

TEST_F(MachineTest, ArmingBlockReadStopsAtTheFieldEnd) {
    std::array<uint8_t, 15> arming;
    for (std::size_t i = 0; i < arming.size(); ++i)
        arming[i] = static_cast<uint8_t>(i + 1);
    const uint8_t* in = arming.data();
    setQY_McnTrackArmingP(M, &in, 0, 0, 15);

    std::array<uint8_t, 8> out;
    out.fill(0xEE);
    uint8_t* p = out.data();
    // Field bytes 13 and 14 hold 14 and 15 and go to out[1] and out[2]. Three of the five bytes
    // asked for lie past the end, and their places keep 0xEE.
    getQY_McnTrackArmingP(M, &p, 13, 1, 5);
    EXPECT_EQ(out, (std::array<uint8_t, 8>{0xEE, 14, 15, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(MachineTest, RecordBitsReadAsZeroUnlessInRecord) {
    const std::array<uint8_t, 3> bits{0x0F, 0xF0, 0x81};
    const uint8_t* in = bits.data();
    setQY_McnTrackRecordP(M, &in, 0, 0, 3);
    EXPECT_EQ(drainEvents(), std::vector<int>{(M + 1) * 8 + 2});

    std::array<uint8_t, 4> out;
    out.fill(0xEE);
    uint8_t* p = out.data();
    getQY_McnTrackRecordP(M, &p, 0, 0, 3);
    // Three zeros are written over the 0xEE, so out of record the caller gets zeros and not old
    // contents. The stored bits are kept and appear once 0x20 of status 1 is set.
    EXPECT_EQ(out, (std::array<uint8_t, 4>{0, 0, 0, 0xEE}));

    setQY_McnStatus1(M, 0x20);
    getQY_McnTrackRecordP(M, &p, 0, 0, 3);
    EXPECT_EQ(out, (std::array<uint8_t, 4>{0x0F, 0xF0, 0x81, 0xEE}));
}

TEST_F(MachineTest, InterfaceBlockKeepsWriteLengthAndItsBounds) {
    std::vector<uint8_t> source(140, 0x5A);
    const uint8_t* in = source.data();
    // Fields 104 to 231 hold 128 bytes. Of the 129 asked for, 128 are stored, but the length in
    // field 232 records the 129.
    setQY_McnIFaceData(M, &in, 0, 0, 129); // one past the field, as a whole setup block
    auto bytes = image();
    EXPECT_EQ(bytes[mcnOffset(M, 104)], 0x5A);
    EXPECT_EQ(bytes[mcnOffset(M, 231)], 0x5A);
    EXPECT_EQ(bytes[mcnOffset(M, 232)], 129) << "length of the last write";
    EXPECT_EQ(bytes[mcnOffset(M, 233)], 0);
    EXPECT_EQ(drainEvents(), std::vector<int>{});

    // A start of 200 lies past the 128 bytes, yet the length byte still follows the call: 300 -
    // 256 = 44.
    setQY_McnIFaceData(M, &in, 0, 200, 100);
    EXPECT_EQ(image()[mcnOffset(M, 232)], 44) << "(200 + 100) modulo 256";

    std::vector<uint8_t> out(130, 0xEE);
    uint8_t* p = out.data();
    getQY_McnIFaceData(M, &p, 0, 0, 129);
    EXPECT_EQ(out[127], 0x5A);
    EXPECT_EQ(out[128], 0xEE);
}

// Machine numbers from outside: nothing is written, everything reads as zero.
TEST_F(MachineTest, MachinesOutsideTheRangeReadZeroAndWriteNothing) {
    std::vector<uint8_t> pattern(BlockSize);
    // Steps of 7 run through all 256 byte values, so a stray write, or a read from elsewhere in
    // the block, is unlikely to pass for the expected zero.
    for (std::size_t i = 0; i < BlockSize; ++i)
        pattern[i] = static_cast<uint8_t>(i * 7 + 1);
    loadImage(pattern);
    const auto before = image();
    const std::array<uint8_t, 200> source{};
    const uint8_t* in = source.data();
    const auto name = lengthPrefixed("NAME");
    for (const int8_t m : {int8_t(-2), int8_t(36), int8_t(127), int8_t(-128)}) {
        SCOPED_TRACE(int(m));
        EXPECT_FALSE(setQY_McnTally(m, 1));
        EXPECT_FALSE(setQY_McnStatus1(m, 1));
        EXPECT_FALSE(setQY_McnStatus2(m, 1));
        EXPECT_FALSE(setQY_McnStatus3(m, 1));
        EXPECT_FALSE(setQY_McnStatus4(m, 1));
        EXPECT_FALSE(setQY_McnPosition(m, 1));
        EXPECT_FALSE(setQY_McnOffset(m, 1));
        EXPECT_FALSE(setQY_McnSubFrameOffset(m, 1));
        EXPECT_FALSE(setQY_McnSyncPoint(m, 1));
        EXPECT_FALSE(setQY_McnRecInPoint(m, 1));
        EXPECT_FALSE(setQY_McnRecOutPoint(m, 1));
        EXPECT_FALSE(setQY_McnSyncError(m, 1));
        EXPECT_FALSE(setQY_McnSonyID(m, 1));
        EXPECT_FALSE(setQY_McnRecordTracks(m, 1));
        EXPECT_FALSE(setQY_McnIsChasing(m, true));
        EXPECT_FALSE(setQY_McnIsRecordEnabled(m, true));
        EXPECT_FALSE(setQY_McnDataOK(m));
        EXPECT_FALSE(setQY_McnIDName(m, name.data()));
        EXPECT_FALSE(setQY_McnIDNamePChar(m, "NAME"));
        EXPECT_FALSE(setQY_McnAlias(m, "NAME"));
        EXPECT_FALSE(setQY_McnTrackArming(m, 0, 1));
        setQY_McnTrackArmingP(m, &in, 0, 0, 15);
        setQY_McnTrackRecordP(m, &in, 0, 0, 15);
        setQY_McnIFaceData(m, &in, 0, 0, 128);

        EXPECT_EQ(getQY_McnTally(m), 0);
        EXPECT_EQ(getQY_McnPosition(m), 0u);
        EXPECT_EQ(getQY_McnOffset(m), 0);
        EXPECT_EQ(getQY_McnSonyID(m), 0);
        EXPECT_FALSE(getQY_McnNoComms(m));
        EXPECT_EQ(getQY_McnRecordState(m), 0);
        EXPECT_EQ(getQY_McnPositionHMSF(m), 0u);
        EXPECT_EQ(displayName(m), "");
        EXPECT_EQ(idName(m), "");
        std::array<uint8_t, 128> out;
        out.fill(0xEE);
        uint8_t* p = out.data();
        getQY_McnIFaceData(m, &p, 0, 0, 128);
        getQY_McnTrackRecordP(m, &p, 0, 0, 15);
        EXPECT_EQ(out[0], 0xEE) << "nothing read into the caller's buffer";
    }
    EXPECT_EQ(image(), before);
}

} // namespace
} // namespace qy::model::test

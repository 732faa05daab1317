/*
 * Feeds hand-written reply frames to the parser and compares, as text, the model setters and hooks
 * that each one triggers. The fixture wires a recording model and recording lambdas into one
 * parser; its parse method adds the checksum, runs the frame and returns the model's calls
 * followed by the hook events. A table of cases drives one parameterized test, where a rejected
 * frame must leave no trace at all. Two further tests cover what the table cannot: behaviour that
 * depends on earlier frames, and the accepted machine range.
 */
#include "server/unit_reply_parser.h"

#include "frame_bytes.h"
#include "recording_reply_model.h"

#include <gtest/gtest.h>

using namespace qy;
using test::Bytes;
using Calls = std::vector<std::string>;

namespace {

// The hook lambdas capture this, so a fixture must stay where it was built: a copy or a moved one
// would still record into the old object.
struct ParserFixture {
    test::RecordingReplyModel model;
    // Kept apart from model.calls until parse joins them, so the order of a hook relative to a
    // model call is not checked.
    Calls events; // hooks, in the same list as the model calls
    // Read through the hook at the moment the parser asks, so a test may set it after construction
    // but must do so before parse.
    bool eightyTrack = false;
    // Declared last so that the model, the event list and the flag exist before the parser is
    // built and outlive it.
    server::UnitReplyParser parser{
        model,
        {.broadcastMachineEvent = [this] { events.push_back("Broadcast(F6)"); },
         .broadcastCode =
             [this](std::uint8_t c) {
                 // The longest text, such as "Broadcast(F6)", takes 13 characters and a
                 // terminator, so 20 bytes leave room.
                 char s[20];
                 std::snprintf(s, sizeof s, "Broadcast(%02X)", c);
                 events.push_back(s);
             },
         .broadcastKeyEvent =
             [this](std::span<const std::uint8_t, 7> k) {
                 std::string s = "KeyEvent(";
                 // The comma goes before each element but the first. to_string promotes the byte
                 // to int, so 7 is recorded as "7" and not as a control character.
                 for (std::size_t i = 0; i < k.size(); ++i)
                     s += (i ? "," : "") + std::to_string(k[i]);
                 events.push_back(s + ")");
             },
         .showRequestProgress = [this] { events.push_back("Progress"); },
         .eightyTrack = [this] { return eightyTrack; }}};

    // Nothing is cleared between calls, so a second parse on the same fixture returns the first
    // frame's records as well. Table tests avoid this by building a new fixture for each case.
    Calls parse(const Bytes& withoutChecksum) {
        parser.ParseUnitReply(LinkFrame::fromBytes(test::withChecksum(withoutChecksum)));
        Calls all = model.calls;
        all.insert(all.end(), events.begin(), events.end());
        return all;
    }
};

// One table row. The name becomes part of the test's name, so it must be unique and use only
// letters, digits or underscores.
struct ReplyCase {
    const char* name;
    // The low four bits of the first byte count the bytes after the second one, type byte
    // included: 0x19 is followed by 0xA0 and nine more. Change that count whenever a row gains or
    // loses a byte.
    Bytes frame; // without checksum
    Calls calls; // model calls, then hook events
    bool eightyTrack = false;
};

class ReplyTable : public ::testing::TestWithParam<ReplyCase> {};

// Compares whole lists, so an extra, missing or reordered call fails the case just as a wrong
// value does.
TEST_P(ReplyTable, SetsTheModelFieldsOfItsType) {
    ParserFixture f;
    f.eightyTrack = GetParam().eightyTrack;
    EXPECT_EQ(f.parse(GetParam().frame), GetParam().calls);
}

// Expected for dropped frames. Validation has to come before the first setter, since even a lone
// McnDataOK would fail the comparison.
const Calls kNothing{};

// Multi-byte numbers arrive high byte first: 01 57 E4 gives position 88036, and FF FF FE is the
// signed offset -2. Block data is tested on both sides of its end: eight bytes at 120 just fit in
// 128 while 121 is dropped, and for the track map 184 fits in 192 while 185 does not. The low
// three bits of the Identity track byte give 5 for 0x15, which the eighty-track flag turns into 7,
// and 7 into 11. In a loop reply, 0x66 reaches currLoop complemented, as 0x99.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTable,
    ::testing::Values(
        ReplyCase{"SystemStatus",
                  {0x19, 0xA0, 0x80, 0x01, 0x01, 0x57, 0xE4, 0xC0, 0xFF, 0x05, 0x0A},
                  {"Master(1)", "MasterPosition(88036)", "SystemStatus(192)", "SelectedMcn(-1)",
                   "Error(5)", "RecordBank(10)"}},
        ReplyCase{"SystemStatusMasterOutOfRange",
                  {0x19, 0xA0, 0x80, 0x24, 0x01, 0x57, 0xE4, 0xC0, 0x02, 0x05, 0x0A},
                  kNothing},
        ReplyCase{"SystemStatusShort",
                  {0x18, 0xA0, 0x80, 0x01, 0x01, 0x57, 0xE4, 0xC0, 0x02, 0x05},
                  kNothing},
        ReplyCase{"MachineStatus",
                  {0x1A, 0xA0, 0x81, 0x02, 0x03, 0x80, 0x07, 0x00, 0x01, 0x00, 0x09, 0x04},
                  {"McnDataOK(2)", "McnTally(2,3)", "McnStatus1(2,128)", "McnStatus2(2,7)",
                   "McnPosition(2,256)", "McnSyncError(2,9)", "McnStatus3(2,4)"}},
        ReplyCase{"MachineStatusMachine36",
                  {0x1A, 0xA0, 0x81, 0x24, 0x03, 0x80, 0x07, 0x00, 0x01, 0x00, 0x09, 0x04},
                  kNothing},
        ReplyCase{"MachineStatusMachineFE",
                  {0x1A, 0xA0, 0x81, 0xFE, 0x03, 0x80, 0x07, 0x00, 0x01, 0x00, 0x09, 0x04},
                  kNothing},
        ReplyCase{"MachineStatusShort",
                  {0x19, 0xA0, 0x81, 0x02, 0x03, 0x80, 0x07, 0x00, 0x01, 0x00, 0x09},
                  kNothing},
        ReplyCase{
            "OffsetsAndRecordPoints",
            {0x1C, 0xA0, 0x82, 0x00, 0xFF, 0xFF, 0xFE, 0x11, 0x00, 0x00, 0x10, 0x00, 0x01, 0x00},
            {"McnDataOK(0)", "McnOffset(0,-2)", "McnSubFrameOffset(0,17)", "McnRecInPoint(0,16)",
             "McnRecOutPoint(0,256)"}},
        ReplyCase{"Identity",
                  {0x1C, 0xA0, 0x83, 0x01, 0x20, 0x30, 0x15, 0x04, 'B', 'V', 'W', '-', '7', '5'},
                  {"McnDataOK(1)", "McnSonyID(1,8240)", "McnRecordTracks(1,5)", "McnStatus4(1,4)",
                   "McnIDName(1,:42 56 57 2D 37 35)"}},
        ReplyCase{"IdentityEightyTrack",
                  {0x1C, 0xA0, 0x83, 0x01, 0x20, 0x30, 0x15, 0x04, 'B', 'V', 'W', '-', '7', '5'},
                  {"McnDataOK(1)", "McnSonyID(1,8240)", "McnRecordTracks(1,7)", "McnStatus4(1,4)",
                   "McnIDName(1,:42 56 57 2D 37 35)"},
                  true},
        ReplyCase{"IdentityEightyTrackSevenGivesEleven",
                  {0x1C, 0xA0, 0x83, 0x01, 0x20, 0x30, 0xFF, 0x04, 'B', 'V', 'W', '-', '7', '5'},
                  {"McnDataOK(1)", "McnSonyID(1,8240)", "McnRecordTracks(1,11)", "McnStatus4(1,4)",
                   "McnIDName(1,:42 56 57 2D 37 35)"},
                  true},
        ReplyCase{"TrackArming",
                  {0x15, 0xA0, 0x84, 0xFF, 0x01, 0x02, 0x03},
                  {"McnTrackArmingP(-1,0:01 02 03)"}},
        ReplyCase{
            "TrackRecord", {0x14, 0xA0, 0x85, 0x03, 0x80, 0x40}, {"McnTrackRecordP(3,0:80 40)"}},
        ReplyCase{"TrackArmingNoMachineByte", {0x11, 0xA0, 0x84}, kNothing},
        ReplyCase{"InterfaceDataToTheEnd",
                  {0x1B, 0xA0, 0x88, 0x01, 120, 1, 2, 3, 4, 5, 6, 7, 8},
                  {"McnIFaceData(1,120:01 02 03 04 05 06 07 08)", "Progress"}},
        ReplyCase{"InterfaceDataPastTheEnd",
                  {0x1B, 0xA0, 0x88, 0x01, 121, 1, 2, 3, 4, 5, 6, 7, 8},
                  kNothing},
        ReplyCase{"EditModeWindAndLoopNumber",
                  {0x1C, 0xA0, 0x89, 0x02, 0x00, 0x11, 0x22, 0x00, 0x33, 0x00, 1, 2, 3, 4},
                  {"Editmode(2)", "WindMax(51,17,34)", "LoopNumb(:01 02 03 04)"}},
        ReplyCase{"UnitData",
                  {0x1A, 0xA0, 0x90, 16, 1, 2, 3, 4, 5, 6, 7, 8},
                  {"UnitData(16:01 02 03 04 05 06 07 08)", "Progress"}},
        ReplyCase{"UnitDataPastTheEnd", {0x1A, 0xA0, 0x90, 121, 1, 2, 3, 4, 5, 6, 7, 8}, kNothing},
        ReplyCase{"LogicalReady",
                  {0x1E, 0xA0, 0x91, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                  {"LogicalReady(0:01 02 03 04 05 06 07 08 09 0A 0B 0C)"}},
        ReplyCase{"LogicalRecordPastTheEnd",
                  {0x1F, 0xA0, 0x92, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
                  kNothing},
        ReplyCase{"TrackMapToTheEnd",
                  {0x1A, 0xA0, 0x93, 184, 1, 2, 3, 4, 5, 6, 7, 8},
                  {"TrackMap(184:01 02 03 04 05 06 07 08)", "Progress"}},
        ReplyCase{"TrackMapPastTheEnd", {0x1A, 0xA0, 0x93, 185, 1, 2, 3, 4, 5, 6, 7, 8}, kNothing},
        ReplyCase{"VersionKeepsMaxMachineAtSix",
                  {0x1A, 0xA0, 0x94, 2, 7, 12, 0, 1, 64, 32, 192, 16},
                  {"VMajor(2)", "VMinor(7)", "MaxMachine(12)", "MaxMachine(6)", "SystemType(1)",
                   "UnitDataSize(64)", "IFaceDataSize(32)", "LogicalDataSize(192)",
                   "MacroDataSize(16)"}},
        ReplyCase{"Loop",
                  {0x1F, 0xA0, 0x99, 4, 0, 0, 1, 0, 0, 2, 0, 0, 0, 4, 0x55, 0x66, 0x77},
                  {"ADRLoop(4:00 00 01 00 00 02 00 00 00 04 55 66 77)",
                   "currLoop(:00 00 01 00 00 02 00 00 00 04 55 99 77)"}},
        ReplyCase{
            "LoopShort", {0x1E, 0xA0, 0x98, 4, 0, 0, 1, 0, 0, 2, 0, 0, 0, 4, 0x55, 0x66}, kNothing},
        ReplyCase{"MachineEvent", {0x11, 0xA0, 0x01}, {"Broadcast(F6)"}},
        ReplyCase{"Codes2", {0x11, 0xA0, 0x02}, {"Broadcast(F8)"}},
        ReplyCase{"Codes3", {0x11, 0xA0, 0x03}, {"Broadcast(F9)"}},
        ReplyCase{"Codes4", {0x11, 0xA0, 0x04}, {"Broadcast(F7)"}},
        ReplyCase{"KeyEvent", {0x18, 0xA0, 0x7F, 1, 2, 3, 4, 5, 6, 7}, {"KeyEvent(1,2,3,4,5,6,7)"}},
        ReplyCase{
            "KeyEventCB", {0x18, 0xA0, 0xCB, 1, 2, 3, 4, 5, 6, 7}, {"KeyEvent(1,2,3,4,5,6,7)"}},
        ReplyCase{"KeyEventShort", {0x17, 0xA0, 0xCB, 1, 2, 3, 4, 5, 6}, kNothing},
        ReplyCase{"UnknownType", {0x12, 0xA0, 0x77, 0x01}, kNothing},
        ReplyCase{"GroupZero",
                  {0x0A, 0xA0, 0x81, 0x02, 0x03, 0x80, 0x07, 0x00, 0x01, 0x00, 0x09, 0x04},
                  kNothing},
        ReplyCase{"OtherClass",
                  {0x1A, 0xB0, 0x81, 0x02, 0x03, 0x80, 0x07, 0x00, 0x01, 0x00, 0x09, 0x04},
                  kNothing},
        ReplyCase{"NoTypeByte", {0x10, 0xA0}, kNothing}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Uses one fixture throughout, because the parser's reaction depends on the tally left by the
// previous frame.
TEST(ReplyParser, GeneratorStopResetsTheStopCounterOnlyOnAChange) {
    ParserFixture f;
    // Byte 3 is the machine, 0xFF meaning -1, and byte 4 is the tally, here 1.
    const Bytes stop{0x1A, 0xA0, 0x81, 0xFF, 0x01, 0x80, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    // Counts over the whole recorded history, so a total that stays at 1 means the latest frame
    // added no reset.
    auto resets = [&] {
        return std::count(f.model.calls.begin(), f.model.calls.end(), "ResetStopCounter");
    };
    f.parse(stop);
    EXPECT_EQ(resets(), 1);
    f.parse(stop); // tally 1 again: no change
    EXPECT_EQ(resets(), 1);
    // Machine 1 has not reported a tally before, so this is a first stop for it too; only the
    // machine number keeps the counter from being reset.
    Bytes machineStop = stop;
    machineStop[3] = 0x01; // another machine stopping resets nothing
    f.parse(machineStop);
    EXPECT_EQ(resets(), 1);
}

// Machine numbers are signed bytes: 0xFF on the wire is -1 and accepted, while 0xFE is -2 and
// refused, as in the MachineStatusMachineFE row.
TEST(ReplyParser, MachineRange) {
    // Both ends of the accepted range, and zero where the sign changes.
    for (int m : {-1, 0, 35})
        EXPECT_TRUE(server::IsValidMachine(static_cast<std::int8_t>(m))) << m;
    // The nearest values outside each end, then the extremes of a signed byte.
    for (int m : {-2, 36, 127, -128})
        EXPECT_FALSE(server::IsValidMachine(static_cast<std::int8_t>(m))) << m;
}

// The 9-pin interpreter over its command list: the reply it builds from the model and what it
// forwards to the server, frame by frame, including frames too short for their command.

#include "model/QYNModelU.h"
#include "model/sony_interpreter.h"
#include "tcode/qyntcode.h"
#include "tests/model/model_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using qy::LinkFrame;
using qy::sony::SonyForward;
using qy::sony::SonyForwards;
using Kind = SonyForward::Kind;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A frame with its checksum added.
LinkFrame frame(const Bytes& bytes) {
    // The seal appends the checksum, which the replies further down show to be the low byte of the
    // sum of the bytes before it: {0x10, 0x01} goes out as {0x10, 0x01, 0x11}. Without it the
    // interpreter would be given an unsealed frame.
    LinkFrame f = LinkFrame::fromBytes(bytes);
    f.seal();
    return f;
}

// A frame's bytes on the wire, checksum last.
Bytes wireOf(const Bytes& bytes) {
    // The helper serves both sides of the test: expected replies are compared in this form, and
    // forwarded Sony commands carry it as their data.
    const LinkFrame f = frame(bytes);
    return {f.wire().begin(), f.wire().end()};
}

// These helpers set just the fields their kind carries and leave the others at the defaults of
// SonyForward, so a row's expectation names only what matters for it.
SonyForward cmd(std::int8_t m, std::uint8_t c) {
    return {.kind = Kind::McnCommand, .machine = m, .command = c};
}
SonyForward withByte(std::int8_t m, std::uint8_t c, std::uint8_t b) {
    return {.kind = Kind::McnCommandWithByteData, .machine = m, .command = c, .byte = b};
}
SonyForward withFrames(std::int8_t m, std::uint8_t c, std::int32_t frames) {
    return {.kind = Kind::McnCommandWithTCFrms, .machine = m, .command = c, .frames = frames};
}
// A macro forward names no machine; the code travels as the command and the argument as the byte.
SonyForward macro(std::uint8_t code, std::uint8_t arg) {
    return {.kind = Kind::MacroCommand, .command = code, .byte = arg};
}
// The count is what tells the receiver how many entries of the array are in use, so it has to be
// taken from the same bytes that are copied. The copy itself checks no bound: the bytes given must
// fit the array in SonyForward, the longest here being the 12 of kLogical.
SonyForward withBytes(Kind kind, std::int8_t m, const Bytes& bytes) {
    SonyForward f{.kind = kind, .machine = m, .count = static_cast<std::uint8_t>(bytes.size())};
    std::copy(bytes.begin(), bytes.end(), f.bytes.begin());
    return f;
}
// An arming change is expected as the machine's whole block, not just the byte that changed, so
// the rows pass all seven bytes.
SonyForward arming(std::int8_t m, const Bytes& bytes) {
    return withBytes(Kind::McnTrackArming, m, bytes);
}
// The logical block belongs to no single machine and is expected with machine 0.
SonyForward logical(const Bytes& bytes) {
    return withBytes(Kind::LogicalTrackArming, 0, bytes);
}
// A command passed on unchanged includes its checksum: {0x20, 0x77} is expected as the three bytes
// 0x20, 0x77, 0x97, with a count of 3.
SonyForward sony(std::int8_t m, const Bytes& bytes) {
    return withBytes(Kind::SonyCommand, m, wireOf(bytes));
}

// The low half of the first byte is the number of data bytes that follow the second one: none
// here, one in kNak (0x11) and four in a time reply (0x74).
const Bytes kAck{0x10, 0x01};
const Bytes kNak{0x11, 0x12, 0x01};

// Machine 1 stands at 00:01:00:00 (25 frames a second), records in at 00:00:10:00 and out at
// 00:00:20:00; the generator is at 10:00:00:00. Machines 1 to 4; machine 1 the master, 2 selected.
constexpr std::uint32_t kPosition = 1500;
// Ten hours at 25 frames a second: 10 * 3600 * 25 = 900000.
constexpr std::uint32_t kGenerator = 900000;
// Time bytes run frames, seconds, minutes, hours, two decimal digits to a byte. This is one
// minute, 60 * 25 = 1500 frames, so it must change together with kPosition.
const Bytes kPositionBcd{0x00, 0x00, 0x01, 0x00};
// The values here and in kLogical are all different, so a byte taken from the wrong place or the
// wrong block shows up in the comparison.
const Bytes kArming2{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
const Bytes kLogical{0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C};

// One command with all that is expected of it. The test adds the checksums, runs the setup after
// the common SetUp, and passes m as the machine the frame is addressed to; -1 is the generator. An
// empty forwards list is a claim too: nothing may be forwarded, even where the reply is an
// acknowledgement.
struct Row {
    const char* name;
    Bytes command; // without its checksum
    Bytes reply;   // without its checksum
    std::vector<SonyForward> forwards;
    std::function<void()> setup = {};
    std::int8_t m = 1;
};

// Machine 1 runs at 30 drop-frame (standard 3 in bits 2-3 of its Status4).
void dropFrame() {
    // This writes the whole status byte as 12, so its other bits become zero. At this rate two
    // labels are skipped each minute except every tenth: 00:01:00:02 is frame 1800, and
    // 00:10:00:00 is 10 * 1800 - 9 * 2 = 17982. At 25 frames the first label would be 1502.
    setQY_McnStatus4(1, 3 << 2);
}

// The machine sits above the low three bits and p within them, so p must stay in 0 to 7: bank(2,
// 1) stores 17. Machine 0 selects the logical block. A negative bank cannot be built this way,
// which is why its row writes 0x80 directly.
void bank(std::uint8_t machine, std::uint8_t p) {
    setQY_RecordBank(static_cast<std::uint8_t>(machine << 3 | p));
}

// The table is built when the tests are registered, before any SetUp has run. It must therefore
// not touch the model itself; whatever a row changes there belongs in its setup function.
std::vector<Row> rows() {
    // The first argument is taken by value, so appending to it leaves the caller's bytes alone.
    const auto concat = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Vendor data 0x08 to 0x0F toggles bit 0 to 7 of the byte the bank points at. With bank(2, 0)
    // that is byte 1, because byte 0 is the special one, reached with p = 6. Data 0x08 flips bit 0
    // and turns 0x02 into 0x03.
    Bytes toggled2 = kArming2;
    toggled2[1] ^= 0x01;
    // Data 0x0F flips bit 7 of the special byte, from 0x11 to 0x91.
    Bytes toggledLogical = kLogical;
    toggledLogical[0] ^= 0x80;
    // An edit preset overwrites the block from byte 0 with the data sent; the remaining five bytes
    // keep the values SetUp stored and are forwarded with them.
    Bytes preset2 = kArming2;
    preset2[0] = 0xAA;
    preset2[1] = 0xBB;
    Bytes presetLogical = kLogical;
    presetLogical[0] = 0x01;
    presetLogical[1] = 0x02;
    // In the status requests the high half of the data byte is the first status byte wanted and
    // the low half is how many: 0xF1 asks for byte 15 alone, and 0xD4 for four from byte 13, where
    // those past the block's end come back as zero. Refused commands expect kNak and no forward,
    // whichever part of the frame was wrong.
    return {
        // System group.
        {"device type", {0x00, 0x11}, {0x12, 0x11, 0x20, 0x30}, {}},
        {"device type of the generator", {0x00, 0x11}, {0x12, 0x11, 0x00, 0x00}, {}, {}, -1},
        {"other system command forwarded", {0x01, 0x0C, 0x05}, kAck, {sony(1, {0x01, 0x0C, 0x05})}},
        // Transport group.
        {"stop", {0x20, 0x00}, kAck, {cmd(1, 13)}},
        {"play", {0x20, 0x01}, kAck, {cmd(1, 2)}},
        {"record", {0x20, 0x02}, kAck, {cmd(1, 8)}},
        {"fast forward", {0x20, 0x10}, kAck, {cmd(1, 7)}},
        {"rewind", {0x20, 0x20}, kAck, {cmd(1, 6)}},
        {"pre-roll", {0x20, 0x30}, kAck, {cmd(1, 12)}},
        {"preview", {0x20, 0x40}, kAck, {cmd(1, 16)}},
        {"review", {0x20, 0x41}, kAck, {cmd(1, 18)}},
        {"auto edit", {0x20, 0x42}, kAck, {cmd(1, 17)}},
        {"record off", {0x20, 0x64}, kAck, {cmd(1, 9)}},
        {"record on", {0x20, 0x65}, kAck, {cmd(1, 8)}},
        {"jog", {0x21, 0x11, 0x40}, kAck, {withByte(1, 29, 25)}},
        {"jog reverse", {0x21, 0x21, 0x40}, kAck, {withByte(1, 29, 153)}},
        {"variable speed", {0x21, 0x12, 0x00}, kAck, {withByte(1, 31, 0)}},
        {"variable reverse", {0x21, 0x22, 0x7A}, kAck, {withByte(1, 31, 117 + 0x80)}},
        {"shuttle", {0x21, 0x13, 0x4F}, kAck, {withByte(1, 30, 50)}},
        {"shuttle reverse full", {0x21, 0x23, 0xFF}, kAck, {withByte(1, 30, 255)}},
        {"cue-up", concat({0x24, 0x31}, kPositionBcd), kAck, {withFrames(1, 32, kPosition)}},
        {"cue-up with flag bits",
         {0x24, 0x31, 0x40, 0x80, 0x81, 0x40},
         kAck,
         {withFrames(1, 32, kPosition)}},
        {"chase", {0x20, 0x37}, kAck, {withByte(1, 27, 1)}},
        {"other transport forwarded", {0x20, 0x77}, kAck, {sony(1, {0x20, 0x77})}},
        {"jog without speed", {0x20, 0x11}, kNak, {}},
        {"cue-up with three time bytes", {0x23, 0x31, 0x00, 0x00, 0x01}, kNak, {}},
        {"cue-up with no timecode", {0x24, 0x31, 0xFF, 0xFF, 0xFF, 0xFF}, kNak, {}},
        {"cue-up with a frames digit above 9", {0x24, 0x31, 0x0A, 0x00, 0x01, 0x00}, kNak, {}},
        // Time bytes that are good BCD but no time of day: refused, as bad BCD is.
        {"cue-up at hour 25", {0x24, 0x31, 0x00, 0x00, 0x00, 0x25}, kNak, {}},
        {"cue-up at hour 24", {0x24, 0x31, 0x00, 0x00, 0x00, 0x24}, kNak, {}},
        {"cue-up at frame 25", {0x24, 0x31, 0x25, 0x00, 0x00, 0x01}, kNak, {}},
        {"cue-up at frame 35", {0x24, 0x31, 0x35, 0x00, 0x00, 0x01}, kNak, {}},
        {"cue-up at second 60", {0x24, 0x31, 0x00, 0x60, 0x00, 0x01}, kNak, {}},
        {"cue-up at minute 60", {0x24, 0x31, 0x00, 0x00, 0x60, 0x01}, kNak, {}},
        {"cue-up at the day's last frame",
         {0x24, 0x31, 0x24, 0x59, 0x59, 0x23},
         kAck,
         {withFrames(1, 32, 25 * 86400 - 1)}},
        // Machine 1 at 30 drop-frame: the labels skipped at a minute's start do not exist.
        {"drop-frame cue-up to a skipped label",
         {0x24, 0x31, 0x00, 0x00, 0x01, 0x00},
         kNak,
         {},
         dropFrame},
        {"drop-frame cue-up to frame 01 of a skipped label",
         {0x24, 0x31, 0x41, 0x00, 0x01, 0x00},
         kNak,
         {},
         dropFrame},
        {"drop-frame cue-up to the minute's first label",
         {0x24, 0x31, 0x02, 0x00, 0x01, 0x00},
         kAck,
         {withFrames(1, 32, 1800)},
         dropFrame},
        {"drop-frame cue-up to a tenth minute",
         {0x24, 0x31, 0x00, 0x00, 0x10, 0x00},
         kAck,
         {withFrames(1, 32, 17982)},
         dropFrame},
        {"drop-frame cue-up to frame 29",
         {0x24, 0x31, 0x29, 0x00, 0x00, 0x00},
         kAck,
         {withFrames(1, 32, 29)},
         dropFrame},
        {"drop-frame cue-up to frame 30",
         {0x24, 0x31, 0x30, 0x00, 0x00, 0x00},
         kNak,
         {},
         dropFrame},
        // Preset group.
        {"preset 00", {0x40, 0x00}, kAck, {}},
        {"preset 04", concat({0x44, 0x04}, kPositionBcd), kAck, {withFrames(1, 37, kPosition)}},
        {"record-in here", {0x40, 0x10}, kAck, {withFrames(1, 34, kPosition)}},
        {"record-out here", {0x40, 0x11}, kAck, {withFrames(1, 35, kPosition)}},
        {"record-in", concat({0x44, 0x14}, kPositionBcd), kAck, {withFrames(1, 34, kPosition)}},
        {"record-out", concat({0x44, 0x15}, kPositionBcd), kAck, {withFrames(1, 35, kPosition)}},
        {"preset 31", concat({0x44, 0x31}, kPositionBcd), kAck, {withFrames(1, 38, kPosition)}},
        {"preset 3C", concat({0x44, 0x3C}, kPositionBcd), kAck, {withFrames(1, 40, kPosition)}},
        {"offset", concat({0x44, 0x78}, kPositionBcd), kAck, {withFrames(1, 36, kPosition)}},
        {"other preset forwarded", {0x40, 0x99}, kAck, {sony(1, {0x40, 0x99})}},
        {"record-in without time", {0x40, 0x14}, kNak, {}},
        {"record-in with no timecode", {0x44, 0x14, 0x00, 0x00, 0x1A, 0x00}, kNak, {}},
        {"preset 04 at hour 24", {0x44, 0x04, 0x00, 0x00, 0x00, 0x24}, kNak, {}},
        {"record-in at frame 25", {0x44, 0x14, 0x25, 0x00, 0x00, 0x00}, kNak, {}},
        {"record-out at second 60", {0x44, 0x15, 0x00, 0x60, 0x00, 0x00}, kNak, {}},
        {"preset 31 at minute 60", {0x44, 0x31, 0x00, 0x00, 0x60, 0x00}, kNak, {}},
        {"preset 3C at hour 29", {0x44, 0x3C, 0x00, 0x00, 0x00, 0x29}, kNak, {}},
        {"offset at frame 29", {0x44, 0x78, 0x29, 0x00, 0x00, 0x00}, kNak, {}},
        {"edit preset of a machine",
         {0x42, 0x30, 0xAA, 0xBB},
         kAck,
         {arming(2, preset2)},
         [] { bank(2, 0); }},
        {"edit preset, logical",
         {0x42, 0x30, 0x01, 0x02},
         kAck,
         {logical(presetLogical)},
         [] { bank(0, 0); }},
        {"edit preset, logical, one byte", {0x41, 0x30, 0x01}, kAck, {}, [] { bank(0, 0); }},
        {"edit preset, bank past the machines",
         {0x42, 0x30, 0xAA, 0xBB},
         kAck,
         {},
         [] { bank(6, 0); }},
        {"edit preset, negative bank",
         {0x42, 0x30, 0xAA, 0xBB},
         kAck,
         {},
         [] { setQY_RecordBank(0x80); }},
        // Sense group.
        {"generator time", {0x60, 0x0A}, {0x74, 0x08, 0x00, 0x00, 0x00, 0x10}, {}},
        {"current time", {0x61, 0x0C, 0x01}, concat({0x74, 0x04}, kPositionBcd), {}},
        {"current time 02", {0x61, 0x0C, 0x02}, concat({0x74, 0x04}, kPositionBcd), {}},
        {"current time 04", {0x61, 0x0C, 0x04}, concat({0x74, 0x00}, kPositionBcd), {}},
        {"current time 08", {0x61, 0x0C, 0x08}, concat({0x74, 0x01}, kPositionBcd), {}},
        {"current time and state",
         {0x61, 0x0C, 0x1E},
         concat(concat({0x78, 0x1E}, kPositionBcd), {0x01, 0x02, 0x08, 0x00}),
         {},
         [] { setQY_McnStatus3(1, 0x08); }},
        {"current time, other request", {0x61, 0x0C, 0x55}, {0x70, 0x0D}, {}},
        {"current time without request", {0x60, 0x0C}, kNak, {}},
        {"record-in sense", {0x60, 0x10}, {0x74, 0x10, 0x00, 0x10, 0x00, 0x00}, {}},
        {"record-in sense 12", {0x60, 0x12}, {0x74, 0x12, 0x00, 0x10, 0x00, 0x00}, {}},
        {"record-out sense", {0x60, 0x11}, {0x74, 0x11, 0x00, 0x20, 0x00, 0x00}, {}},
        {"record-out sense 13", {0x60, 0x13}, {0x74, 0x13, 0x00, 0x20, 0x00, 0x00}, {}},
        {"status of a playing machine", {0x61, 0x20, 0x03}, {0x73, 0x20, 0x00, 0x81, 0x00}, {}},
        {"status, tally outside the table",
         {0x61, 0x20, 0x03},
         {0x73, 0x20, 0x00, 0x00, 0x00},
         {},
         [] { setQY_McnTally(1, 17); }},
        {"status byte 15 only", {0x61, 0x20, 0xF1}, {0x71, 0x20, 0x00}, {}},
        {"status past the block",
         {0x61, 0x20, 0xD4},
         {0x74, 0x20, 0x02, 0x00, 0x00, 0x00},
         {},
         [] { setQY_McnStatus2(1, 0x01); }},
        {"status of a locked, recording, chasing machine",
         {0x61, 0x20, 0x0A},
         {0x7A, 0x20, 0x01, 0x83, 0x80, 0x00, 0x13, 0x00, 0x00, 0x10, 0x08, 0x00},
         {},
         [] {
             // The assignment replaces the 0x40 that SetUp stored, and it is the absence of that
             // bit that means locked. The third data byte of the reply is 0x80 here, where the
             // playing machine's row has 0x00.
             setQY_McnStatus1(1, 0x30); // locked, record, locating
             setQY_McnStatus3(1, 0x08); // chasing
             setQY_SystemStatus(0x08);  // local
             setQY_Editmode(1);
         }},
        {"status without request", {0x60, 0x20}, kNak, {}},
        {"edit preset sense",
         {0x61, 0x30, 0x03},
         {0x73, 0x30, 0x41, 0x02, 0x03},
         {},
         [] { bank(2, 0); }},
        {"edit preset sense, sum zero",
         {0x61, 0x30, 0x02},
         {0x72, 0x30, 0x00, 0x00},
         {},
         [] { bank(3, 0); }},
        {"edit preset sense without request", {0x60, 0x30}, kNak, {}},
        {"other sense", {0x60, 0x99}, kNak, {}},
        // Other groups.
        {"group 8", {0x81, 0x01, 0x00}, kNak, {}},
        {"group 1", {0x10, 0x01}, kNak, {}},
        // Vendor group.
        {"select machine D", {0xC1, 0x58, 0x03}, kAck, {cmd(4, 0)}},
        {"select a machine past the system", {0xC1, 0x58, 0x04}, kAck, {}},
        {"select the generator", {0xC1, 0x58, 0x05}, kAck, {cmd(-1, 0)}},
        {"vendor macro", {0xC1, 0x58, 0x06}, kAck, {macro(65, 0)}},
        {"chase toggle", {0xC1, 0x58, 0x07}, kAck, {withByte(2, 27, 1)}},
        {"chase toggle of a chasing machine",
         {0xC1, 0x58, 0x07},
         kAck,
         {withByte(2, 27, 0)},
         [] { setQY_McnStatus3(1, 0x08); }},
        {"arming toggle", {0xC1, 0x58, 0x08}, kAck, {arming(2, toggled2)}, [] { bank(2, 0); }},
        {"arming toggle, logical special byte",
         {0xC1, 0x58, 0x0F},
         kAck,
         {logical(toggledLogical)},
         [] { bank(0, 6); }},
        {"arming toggle past the bytes sent", {0xC1, 0x58, 0x08}, kAck, {}, [] { bank(2, 7); }},
        {"arming toggle, bank past the machines", {0xC1, 0x58, 0x08}, kAck, {}, [] { bank(9, 0); }},
        {"vendor data 10", {0xC1, 0x58, 0x10}, kNak, {}},
        {"vendor without data", {0xC0, 0x58}, kNak, {}},
        {"arming sense", {0xC0, 0x59}, {0xD2, 0x59, 0x41, 0x03}, {}, [] { bank(2, 1); }},
        {"arming sense of the generator, chasing",
         {0xC0, 0x59},
         {0xD2, 0x59, 0xE0, 0x11},
         {},
         [] {
             bank(0, 6);
             // The generator has its own status under index -1, so the chasing bit has to be set
             // there and the row addressed to -1 as well.
             setQY_McnStatus3(-1, 0x08);
         },
         -1},
        {"other vendor", {0xC0, 0x77}, kNak, {}},
    };
}

// Each row runs as a test of its own on a model prepared afresh by SetUp, so a row's setup cannot
// leak into the next one.
class SonyInterpreterTest : public qy::model::test::ModelTest,
                            public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        // The base class goes first, so that the values below are laid over its state and not the
        // other way round.
        ModelTest::SetUp();
        // Four machines set the limits the rows probe: vendor data 0x03 selects machine 4 while
        // 0x04 selects nothing, and banks 6 and 9 point past the end.
        setQY_MaxMachine(4);
        setQY_Master(1);
        // The selected machine differs from the addressed one, so the rows can tell them apart:
        // the chase toggle arrives for machine 1 but is forwarded for machine 2.
        setQY_SelectedMcn(2);
        // The device type reply carries this number high byte first, as 0x20, 0x30.
        setQY_McnSonyID(1, 0x2030);
        setQY_McnPosition(1, kPosition);
        // Ten seconds of 25 frames, read back as 00 10 00 00; the out point of 500 frames is 20
        // seconds.
        setQY_McnRecInPoint(1, 250);
        setQY_McnRecOutPoint(1, 500);
        setQY_McnTally(1, 3);
        setQY_McnStatus1(1, 0x40); // not locked
        setQY_McnPosition(-1, kGenerator);
        // Only machine 2 gets a block. Machine 3 keeps zeros, which the row for a zero sum relies
        // on: its first byte comes back without the 0x40 that machine 2's 0x01 gains to become
        // 0x41.
        for (std::uint8_t i = 0; i < kArming2.size(); ++i)
            setQY_McnTrackArming(2, i, kArming2[i]);
        // The setter wants the address of a pointer, so the data pointer needs a variable of its
        // own. The 12 in the call is the size of kLogical and must follow it.
        const std::uint8_t* logicalBytes = kLogical.data();
        setQY_LogicalReady(&logicalBytes, 0, 0, 12);
        setQY_McnTrackArming(-1, 0, 0x11);
    }
};

TEST_P(SonyInterpreterTest, RepliesAndForwards) {
    const Row& row = GetParam();
    // Most rows leave the function empty, and calling an empty std::function throws.
    if (row.setup)
        row.setup();
    // A new interpreter for each row keeps one command from influencing the next.
    qy::sony::SonyInterpreter interpreter;
    SonyForwards forwards;
    const LinkFrame reply = interpreter.QY_ParseSony(frame(row.command), row.m, forwards);
    // The whole wire frame is compared, so a wrong data count or checksum fails the row as surely
    // as wrong data.
    EXPECT_EQ(Bytes(reply.wire().begin(), reply.wire().end()), wireOf(row.reply));
    // The lists must agree in length and order as well as content, so an extra forward fails here
    // too.
    EXPECT_EQ(forwards, row.forwards);
    EXPECT_EQ(interpreter.SonyMcn(), row.m);
}

INSTANTIATE_TEST_SUITE_P(CommandList, SonyInterpreterTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, so two rows must not differ in
                             // punctuation alone. "pre-roll" becomes pre_roll. The cast to
                             // unsigned char matters because isalnum is undefined for negative
                             // values.
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(SonyTables, SpeedTableRangesAndTallyRows) {
    // The pairs sit on both sides of the steps in the table, such as 59 to 17 and 60 to 19. The
    // jog, variable and shuttle rows rest on the same values: speed 0x40 is 64 and gives 25, and
    // reverse adds 0x80 to make 153.
    const std::pair<int, int> speeds[] = {{0, 0},     {1, 1},     {24, 1},   {25, 2},  {59, 17},
                                          {60, 19},   {73, 48},   {74, 50},  {79, 50}, {80, 51},
                                          {122, 117}, {123, 127}, {255, 127}};
    for (auto [in, out] : speeds)
        EXPECT_EQ(qy::sony::SpeedTable(static_cast<std::uint8_t>(in)), out) << in;
    // A faster request must never give a slower speed. The counter is an int because an 8-bit one
    // would wrap at 255 and never end the loop.
    for (int in = 1; in < 256; ++in)
        EXPECT_GE(qy::sony::SpeedTable(static_cast<std::uint8_t>(in)),
                  qy::sony::SpeedTable(static_cast<std::uint8_t>(in - 1)));
    // Rows 1 and 16 are the ends of the table; 0 and 17, just outside, must give zeros instead of
    // reading beyond it.
    EXPECT_EQ(qy::sony::TallyTable(1), (std::array<std::uint8_t, 2>{0xA0, 0x02}));
    EXPECT_EQ(qy::sony::TallyTable(16), (std::array<std::uint8_t, 2>{0x80, 0x00}));
    EXPECT_EQ(qy::sony::TallyTable(0), (std::array<std::uint8_t, 2>{0, 0}));
    EXPECT_EQ(qy::sony::TallyTable(17), (std::array<std::uint8_t, 2>{0, 0}));
}

// The library's exports: the reply goes to the caller's buffer, and the deferred form keeps
// its forwards (here without a server: delivery returns at once) until they are delivered.
class SonyExportsTest : public qy::model::test::ModelTest {};

TEST_F(SonyExportsTest, ReplyBufferAndDeferredForwards) {
    setQY_McnSonyID(1, 0x2030);
    std::uint8_t reply[18];
    // The filler shows where writing stopped: the reply is five bytes with its checksum, and the
    // sixth must still be 0xEE.
    std::fill(std::begin(reply), std::end(reply), 0xEE);
    const std::uint8_t deviceType[] = {0x00, 0x11, 0x11};
    QY_ParseSony(deviceType, reply, 1);
    EXPECT_EQ(Bytes(reply, reply + 6), (Bytes{0x12, 0x11, 0x20, 0x30, 0x73, 0xEE}));

    // A short cue-up followed in the buffer by bytes of an earlier frame: only what CMD1
    // announces is read, so the command is refused whole.
    const std::uint8_t shortLocate[] = {0x20, 0x31, 0x51, 0x00, 0x00, 0x01, 0x00, 0x00};
    // 0x20 announces no data, so the frame ends at its checksum 0x51 (0x20 + 0x31). The bytes
    // after it would make a valid time, and reading them would move the machine to a stale
    // position.
    QY_ParseSonyDeferred(shortLocate, reply, 1);
    EXPECT_EQ(Bytes(reply, reply + 4), (Bytes{0x11, 0x12, 0x01, 0x24}));
    EXPECT_EQ(QY_SonyForwardPending(), 0);

    const std::uint8_t stop[] = {0x20, 0x00, 0x20};
    // Two stops are parsed before anything is delivered, which shows that the deferred forwards
    // add up and a later parse does not replace an earlier one.
    QY_ParseSonyDeferred(stop, reply, 1);
    QY_ParseSonyDeferred(stop, reply, 1);
    EXPECT_EQ(Bytes(reply, reply + 3), (Bytes{0x10, 0x01, 0x11}));
    // The call delivers what is waiting and returns how many there were. The second call returns 0
    // because the first emptied the queue, even with no server to receive it.
    EXPECT_EQ(QY_SonyForwardPending(), 2);
    EXPECT_EQ(QY_SonyForwardPending(), 0);
}

} // namespace

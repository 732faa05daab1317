// Client commands turned into unit frames, tally echoes and the other things a command does.
#include "fake_hub_model.h"
#include "recording_actions.h"

#include "qynserver/QYNServer.h"
#include "server/client_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

using namespace qy::server;
using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

constexpr std::int8_t kMcn = 3;    // standard 1 (30 frames per second)
constexpr std::int8_t kMaster = 5; // standard 3 (30 drop-frame)
constexpr std::int8_t kSelected = 7;

// A text and its terminating zero, as clients send it.
Bytes text(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}
Bytes counting(std::uint8_t from, std::size_t n) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), from);
    return b;
}

struct Echo {
    std::int8_t machine;
    std::uint8_t tally;
};

// word packs cmd, machine, param and fmt through BuildCardinal. In wire, the low half of the first
// byte counts the bytes between A0 and the checksum, and the checksum is the low byte of the sum:
// play is 03 A0 8B 03 02, which add up to 133 in hexadecimal, so 33 ends it.
struct CommandCase {
    const char* name;
    std::uint32_t word;
    std::uint32_t value;
    Bytes data;
    Bytes wire; // the frame as the link writes it, checksum last; empty: no frame
    // The machine and tally that the command writes into the model; without one the model must not
    // be written at all.
    std::optional<Echo> echo;
};

// GoogleTest finds this by its name and prints the case's name when a row fails, in place of the
// raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandProcessorTest : public testing::Test {
protected:
    CommandProcessorTest() {
        model.master = kMaster;
        model.selected = kSelected;
        // The two standards differ, so a timecode read under the wrong machine gives another frame
        // count: ten minutes are 18000 frames at 30 per second and 17982 in drop-frame.
        model.machine(kMcn).standard = 1;
        model.machine(kMaster).standard = 3;
    }

    void process(std::uint32_t word, std::uint32_t value, const Bytes& data,
                 qy::winmsg::HWND sender = 0) {
        processor.ProcessClientCommand(sender, word, CommandArgs{value, data});
    }
    std::vector<Bytes> wires() const {
        std::vector<Bytes> out;
        // Each frame is copied before seal, so the recorded ones stay as they were queued.
        for (qy::LinkFrame f : actions.frames) {
            f.seal();
            out.emplace_back(f.wire().begin(), f.wire().end());
        }
        return out;
    }

    FakeHubModel model;
    RecordingActions actions;
    RecordingHubServices hub;
    // Declared last, because it is built from the three members above.
    ClientCommandProcessor processor{model, actions, hub};
};

class CommandTable : public CommandProcessorTest,
                     public testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTable, QueuesTheUnitFrameAndEchoesTheTallyFirst) {
    const CommandCase& c = GetParam();
    std::optional<std::uint8_t> tallyAtEnqueue;
    // The hook runs as the frame is queued and keeps the tally of that moment; read after process,
    // the tally could not tell which came first.
    if (c.echo)
        actions.onEnqueue = [&] { tallyAtEnqueue = model.machine(c.echo->machine).tally; };

    process(c.word, c.value, c.data);

    if (c.wire.empty()) {
        EXPECT_TRUE(actions.frames.empty());
    } else {
        ASSERT_EQ(actions.frames.size(), 1u);
        EXPECT_THAT(wires()[0], ElementsAreArray(c.wire));
    }
    if (c.echo) {
        EXPECT_EQ(model.machine(c.echo->machine).tally, c.echo->tally);
        if (!c.wire.empty()) {
            EXPECT_EQ(tallyAtEnqueue, c.echo->tally) << "echo must precede the frame";
        }
    } else {
        // Counts writes rather than comparing values, so writing the same value again would be
        // noticed too.
        EXPECT_EQ(model.writes, 0);
    }
}

// Timecodes become 24-bit frame counts: 00:01:00:00 at 30 per second is 1800, sent as 00 07 08,
// and 00:10:00:00 under the drop-frame master is 17982, sent as 00 46 3E. Two timecodes stand side
// by side in one text, eleven characters each. Which part of the value is sent depends on the
// command: locate to frames takes the low 24 bits, AB0157E4 giving 01 57 E4, but the macro takes
// the upper three bytes, 41050000 giving 41 05 00.
const CommandCase kCommands[] = {
    // Machine commands without data: param, then the value as the param asks.
    {"play", BuildCardinal(0x8B, kMcn, 2, 0), 0, {}, {0x03, 0xA0, 0x8B, 3, 0x02, 0x33},
     Echo{kMcn, 3}},
    {"chase with a byte", BuildCardinal(0x8B, kMcn, 27, 0), 1, {},
     {0x04, 0xA0, 0x8B, 3, 0x1B, 0x01, 0x4E}, std::nullopt},
    {"param 22 takes the value's low byte", BuildCardinal(0x8B, kMcn, 22, 0), 0x1244, {},
     {0x04, 0xA0, 0x8B, 3, 0x16, 0x44, 0x8C}, std::nullopt},
    {"jog", BuildCardinal(0x8B, kMcn, 29, 0), 0x85, {}, {0x04, 0xA0, 0x8B, 3, 0x1D, 0x85, 0xD4},
     Echo{kMcn, 7}},
    {"locate without a position", BuildCardinal(0x8B, kMcn, 32, 0), 0, {},
     {0x03, 0xA0, 0x8B, 3, 0x20, 0x51}, Echo{kMcn, 16}},
    {"locate to frames", BuildCardinal(0x8B, kMcn, 48, 0), 0xAB0157E4, {},
     {0x06, 0xA0, 0x8B, 3, 0x30, 0x01, 0x57, 0xE4, 0xA0}, std::nullopt},
    // With data: timecode texts under the machine's standard, param 0x5x sent as 0x3x.
    {"locate to a timecode", BuildCardinal(0x8B, kMcn, 80, 0), 0, text("00:01:00:00"),
     {0x06, 0xA0, 0x8B, 3, 0x30, 0x00, 0x07, 0x08, 0x73}, std::nullopt},
    {"two timecodes", BuildCardinal(0x8B, kMcn, 93, 0), 0, text("00:00:01:0000:00:02:00"),
     {0x09, 0xA0, 0x8B, 3, 0x3D, 0, 0, 0x1E, 0, 0, 0x3C, 0xCE}, std::nullopt},
    {"param 25 carries the data", BuildCardinal(0x8B, kMcn, 25, 0), 0, Bytes{9, 8, 7},
     {0x06, 0xA0, 0x8B, 3, 0x19, 9, 8, 7, 0x65}, std::nullopt},
    // Aliases: the master (0x40, 0x41) and the selected machine (0x42), no machine byte.
    {"alias 0x40 becomes a master command", BuildCardinal(0x8B, 0x40, 2, 0), 0, {},
     {0x02, 0xA0, 0x8C, 0x02, 0x30}, Echo{kMaster, 3}},
    {"alias 0x41 becomes a master command", BuildCardinal(0x8B, 0x41, 13, 0), 0, {},
     {0x02, 0xA0, 0x8C, 0x0D, 0x3B}, Echo{kMaster, 1}},
    {"alias 0x42 becomes a selected-machine command", BuildCardinal(0x89, 0x42, 5, 0), 0, {},
     {0x02, 0xA0, 0x89, 0x05, 0x30}, std::nullopt},
    {"alias 0x42 echoes into the selected machine", BuildCardinal(0x8B, 0x42, 7, 0), 0, {},
     {0x02, 0xA0, 0x89, 0x07, 0x32}, Echo{kSelected, 9}},
    {"alias timecode under the master's standard", BuildCardinal(0x8B, 0x40, 80, 0), 0,
     text("00:10:00:00"), {0x05, 0xA0, 0x8C, 0x30, 0x00, 0x46, 0x3E, 0xE5}, std::nullopt},
    // Setup blocks, arming, macros.
    {"setup bytes", BuildCardinal(0x80, 0, 16, 0), 0, Bytes{0x5A},
     {0x03, 0xA0, 0x80, 0x10, 0x5A, 0x8D}, std::nullopt},
    {"machine arming", BuildCardinal(0x83, kMcn, 0, 0x16), 0, counting(1, 11),
     {0x0D, 0xA0, 0x83, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x75}, std::nullopt},
    {"logical arming", BuildCardinal(0x84, 0, 0, 0), 0, counting(0x11, 12),
     {0x0D, 0xA0, 0x84, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C,
      0x3F},
     std::nullopt},
    {"macro", BuildCardinal(0xCB, 0, 0, 0), 0x41050000, {},
     {0x04, 0xA0, 0xCB, 0x41, 0x05, 0x00, 0xB5}, std::nullopt},
    // The fmt nibbles.
    {"fmt 0x40 appends param", BuildCardinal(0x8D, 0, 9, 64), 0, {}, {0x02, 0xA0, 0x8D, 9, 0x38},
     std::nullopt},
    {"fmt 0x60 appends the machine", BuildCardinal(0x8D, kMcn, 0, 0x60), 0, {},
     {0x02, 0xA0, 0x8D, 3, 0x32}, std::nullopt},
    {"fmt 0x80 appends machine and converted param", BuildCardinal(0x8D, kMcn, 0x52, 0x80), 0,
     {}, {0x03, 0xA0, 0x8D, 3, 0x32, 0x65}, std::nullopt},
    {"fmt 0x20 appends nothing", BuildCardinal(0, 0, 0, 32), 0, {}, {0x01, 0xA0, 0x00, 0xA1},
     std::nullopt},
    {"low nibble 1: value byte", BuildCardinal(0x8D, 0, 0, 0x11), 0x1234, {},
     {0x02, 0xA0, 0x8D, 0x34, 0x63}, std::nullopt},
    {"low nibble 5: value 24 bits", BuildCardinal(0x8D, 0, 0, 0x15), 0x99ABCDEF, {},
     {0x04, 0xA0, 0x8D, 0xAB, 0xCD, 0xEF, 0x98}, std::nullopt},
    {"low nibble 6 after param", BuildCardinal(0x8D, 0, 7, 0x46), 0, Bytes{1, 2},
     {0x04, 0xA0, 0x8D, 7, 1, 2, 0x3B}, std::nullopt},
    {"low nibble 9: a timecode", BuildCardinal(0x8D, kMcn, 0, 0x19), 0, text("00:01:00:00"),
     {0x04, 0xA0, 0x8D, 0x00, 0x07, 0x08, 0x40}, std::nullopt},
    {"low nibble 10: two timecodes", BuildCardinal(0x8D, kMcn, 0, 0x1A), 0,
     text("00:00:01:0000:00:02:00"), {0x07, 0xA0, 0x8D, 0, 0, 0x1E, 0, 0, 0x3C, 0x8E},
     std::nullopt},
    // Special cmds that still reach the unit.
    {"0xF7 without data", BuildCardinal(0xF7, 0, 0, 0), 0, {}, {0x01, 0xA0, 0xF7, 0x98},
     std::nullopt},
    {"0xF7 with data", BuildCardinal(0xF7, 0, 0, 0), 0, Bytes{1}, {0x01, 0xA0, 0xF7, 0x98},
     std::nullopt},
    {"0xFF without data is not a name", BuildCardinal(0xFF, 0, 0, 0), 0, {},
     {0x01, 0xA0, 0xFF, 0xA0}, std::nullopt},
    {"interface request carries the machine", BuildCardinal(0x01, kMcn, 0, 0), 0, {},
     {0x02, 0xA0, 0x01, 3, 0xA6}, std::nullopt},
    {"interface send", BuildCardinal(0xF1, kMcn, 0, 0), 0, {}, {0x01, 0xA0, 0xF1, 0x92},
     std::nullopt},
    // Raw frames: the client's bytes, checksum recomputed.
    {"raw frame", BuildCardinal(0xFE, 0, 0, 0), 0, Bytes{0x20, 0x01, 0x99},
     {0x20, 0x01, 0x21}, std::nullopt},
    {"raw frame without data sends nothing", BuildCardinal(0xFE, 0, 0, 0), 0, {}, {},
     std::nullopt},
    // Too much data: cut at 15 data bytes, a raw frame at the 20-byte record.
    {"appends past 15 data bytes are dropped", BuildCardinal(0x84, 0, 0, 0), 0,
     counting(1, 20), {0x0F, 0xA0, 0x84, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0x9C},
     std::nullopt},
    {"long raw frame", BuildCardinal(0xFE, 0, 0, 0), 0, [] {
         // The low half of 0F announces 15 bytes after the first two, so 17 of the 24 bytes go
         // out. The checksum is 15 plus the sum of 2 to 17, 15 + 152 = 167, or A7.
         Bytes b = counting(1, 24);
         b[0] = 0x0F;
         return b;
     }(),
     {0x0F, 0x02, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0xA7}, std::nullopt},
    // No frame.
    {"pseudo-machine 27 echoes only", BuildCardinal(0x8B, 27, 2, 0), 0, {}, {}, Echo{27, 3}},
    {"pseudo-machine 28 echoes only", BuildCardinal(0x8B, 28, 6, 0), 0, {}, {}, Echo{28, 10}},
    {"machine event broadcast only", BuildCardinal(0xF6, 0, 0, 0), 0, {}, {}, std::nullopt},
};

// Each row runs as a test of its own with a fresh fixture, so no tally carries over to the next.
INSTANTIATE_TEST_SUITE_P(Commands, CommandTable, testing::ValuesIn(kCommands));

TEST_F(CommandProcessorTest, EchoTallyCoversEveryTransportCommand) {
    // Pairs of param and tally. The calls share one machine, so each row must overwrite the tally
    // of the row before.
    const std::pair<std::uint8_t, std::uint8_t> table[] = {
        {1, 2}, {2, 3}, {4, 4}, {6, 10}, {7, 9}, {13, 1}, {29, 7}, {30, 11}, {31, 13}, {32, 16}};
    for (auto [param, tally] : table) {
        processor.EchoTally(kMcn, param);
        EXPECT_EQ(model.machine(kMcn).tally, tally) << int(param);
    }
    const int writes = model.writes;
    // 48 and 80 are locates with a position; unlike the plain locate, 32, they leave the tally
    // alone.
    for (std::uint8_t param : {0, 3, 5, 8, 9, 14, 27, 28, 48, 80})
        processor.EchoTally(kMcn, param);
    EXPECT_EQ(model.writes, writes) << "commands without a tally write nothing";

    // Param 15 has its effect on the master number and not on a tally.
    processor.EchoTally(kMcn, 15);
    EXPECT_EQ(model.master, kMcn) << "make master";
}

TEST_F(CommandProcessorTest, MachinesOutsideTheModelChangeNoModelByte) {
    // As signed bytes, 0x80 is -128 and 0xFE is -2, so the list goes beyond the model at both
    // ends. For a known machine the three commands would echo a tally, change the master and use
    // the machine's standard. Here each still gives a frame, 5 * 3 = 15.
    for (std::uint8_t m : {36, 0x43, 0x7F, 0x80, 0xFE}) {
        process(BuildCardinal(0x8B, m, 2, 0), 0, {});
        process(BuildCardinal(0x8B, m, 15, 0), 0, {});
        process(BuildCardinal(0x8B, m, 80, 0), 0, text("00:01:00:00"));
    }
    EXPECT_EQ(model.writes, 0);
    EXPECT_EQ(model.master, kMaster);
    // The unit still gets the commands; it answers for machines it does not have.
    EXPECT_EQ(actions.frames.size(), 15u);
}

TEST_F(CommandProcessorTest, GeneratorIsAMachine) {
    // 0xFF is -1 as a signed byte, the generator's index in the model. On the wire it stays FF,
    // and 03 + A0 + 8B + FF + 02 is 22F, so the checksum is 2F.
    process(BuildCardinal(0x8B, 0xFF, 2, 0), 0, {});
    EXPECT_EQ(model.machine(-1).tally, 3);
    EXPECT_THAT(wires(), ElementsAre(ElementsAre(0x03, 0xA0, 0x8B, 0xFF, 0x02, 0x2F)));
}

TEST_F(CommandProcessorTest, ClientNameGoesToTheHubAndNotToTheUnit) {
    // The sender's handle tells the hub which client the name belongs to. This call queues no
    // frame, and the terminating zero does not become part of the name.
    process(BuildCardinal(0xFF, 0, 0, 0), 0, text("Vistrel"), 0x1234501);
    process(BuildCardinal(0xFF, 0x42, 0, 0), 0, text("alias"), 0x1234501);
    ASSERT_EQ(hub.names.size(), 1u);
    EXPECT_EQ(hub.names[0].sender, 0x1234501u);
    EXPECT_EQ(hub.names[0].name, "Vistrel");
    // With an alias the cmd is replaced, so the second is a selected-machine command.
    EXPECT_THAT(wires(), ElementsAre(ElementsAre(0x02, 0xA0, 0x89, 0x00, 0x2B)));
}

TEST_F(CommandProcessorTest, NameEndsAtTheDataWithoutATerminator) {
    // No zero ends these three bytes, so the length of the data has to bound the name.
    process(BuildCardinal(0xFF, 0, 0, 0), 0, Bytes{'a', 'b', 'c'}, 7);
    ASSERT_EQ(hub.names.size(), 1u);
    EXPECT_EQ(hub.names[0].name, "abc");
}

TEST_F(CommandProcessorTest, BlockTransfersStartWithTheRequesterThenQueueTheRequest) {
    // Without data each of the six cmds starts a transfer and also queues its frame. Index 1 below
    // is the 0x01 request, and the requester is the window handle the command came from.
    for (std::uint8_t cmd : {0x00, 0x01, 0x02, 0xF0, 0xF1, 0xF2})
        process(BuildCardinal(cmd, kMcn, 0, 0), 0x777701, {});
    ASSERT_EQ(actions.transfers.size(), 6u);
    EXPECT_EQ(actions.transfers[1].word, BuildCardinal(0x01, kMcn, 0, 0));
    EXPECT_EQ(actions.transfers[1].requester, 0x777701u);
    EXPECT_EQ(actions.frames.size(), 6u);
    // With data these are setup-block frames, not transfer starts.
    process(BuildCardinal(0x00, 0, 0, 0), 0, Bytes{1});
    EXPECT_EQ(actions.transfers.size(), 6u);
}

TEST_F(CommandProcessorTest, BroadcastCommands) {
    for (std::uint8_t cmd : {0xF6, 0xF7, 0xF8, 0xF9})
        process(BuildCardinal(cmd, 0, 0, 0), 0, {});
    // Data turns off the broadcast but not the frame: 0xF7, 0xF8 and 0xF9 give three frames and
    // this one the fourth, while 0xF6 gives none.
    process(BuildCardinal(0xF8, 0, 0, 0), 0, Bytes{1}); // with data: the frame only
    EXPECT_EQ(hub.machineEvents, 1);
    EXPECT_THAT(hub.codes, ElementsAre(0xF7, 0xF8, 0xF9));
    EXPECT_EQ(actions.frames.size(), 4u);
}

TEST_F(CommandProcessorTest, SonyMachineGoesToTheDirectChannelAfterTheEcho) {
    // Machine 29 gets value and data as the client sent them: the text keeps its timecode form and
    // terminating zero instead of becoming a frame count.
    process(BuildCardinal(0x8B, 29, 2, 0), 0, {});
    process(BuildCardinal(0x8B, 29, 30, 0), 153, {});
    process(BuildCardinal(0x8B, 29, 80, 0), 0, text("01:02:03:04"));
    EXPECT_TRUE(actions.frames.empty());
    ASSERT_EQ(actions.sony.size(), 3u);
    EXPECT_EQ(actions.sony[0].subCommand, 2);
    EXPECT_EQ(actions.sony[0].machine, 29);
    EXPECT_EQ(actions.sony[1].value, 153u);
    EXPECT_EQ(actions.sony[2].data, text("01:02:03:04"));
    // Param 2 echoed 3 first, then param 30 echoed 11; param 80 has no tally, so 11 is what
    // remains.
    EXPECT_EQ(model.machine(29).tally, 11) << "shuttle echoed";
}

TEST_F(CommandProcessorTest, RawFrameSetsTheCaption) {
    // Two bytes without a checksum are enough for a raw frame to set the caption, and it is set
    // once.
    process(BuildCardinal(0xFE, 0, 0, 0), 0, Bytes{0x20, 0x01});
    EXPECT_THAT(actions.captions, ElementsAre("XmcCmd"));
}

} // namespace

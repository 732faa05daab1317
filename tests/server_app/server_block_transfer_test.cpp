#include "model/QYNModelU.h"
#include "server/block_transfer.h"
#include "server/model_transfer_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace qy::server;

namespace {

// The model's three blocks with recognisable contents: byte i of a block is i + a tag.
class FakeBlocks : public TransferBlocks {
public:
    std::map<SetupBlock, std::uint8_t> sizes;
    std::map<SetupBlock, BlockWrite> writes;
    std::uint32_t serial = 0;
    std::vector<std::int8_t> readMachines;

    // The unit's bytes start..start + count written into the block.
    void write(SetupBlock block, std::uint8_t start, std::uint8_t count) {
        writes[block] = {++serial, start, std::uint16_t(start + count)};
    }
    std::uint8_t reportedSize(SetupBlock block) override { return sizes[block]; }
    BlockWrite lastWrite(SetupBlock block, std::int8_t) override { return writes[block]; }
    void read(SetupBlock block, std::int8_t machine, std::uint8_t offset,
              std::span<std::uint8_t> out) override {
        EXPECT_LE(offset + out.size(), setupBlockFieldSize(block)) << "read past the field";
        readMachines.push_back(machine);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<std::uint8_t>(offset + i + tag(block));
    }
    static std::uint8_t tag(SetupBlock block) { return std::uint8_t(block) * 0x40; }
};

class FakeView : public TransferProgressView {
public:
    bool shown = false;
    std::string comment;
    int barMax = -1;
    std::vector<int> positions;
    void ShowProgress(std::string_view text, std::uint8_t max) override {
        shown = true;
        comment = text;
        barMax = max;
        positions.clear();
    }
    void SetBarPosition(std::uint8_t position) override { positions.push_back(position); }
    void CloseProgress() override { shown = false; }
    std::string failure;
    void ShowFailure(std::string_view text) override { failure = text; }
};

// A frame the transfer queued: a chunk (param: its offset) or the starting command again.
struct Chunk {
    std::uint8_t cmd, machine, offset, fmt = 0;
    std::vector<std::uint8_t> bytes;
    std::uint32_t value = 0;
};

constexpr std::uint32_t word(std::uint8_t cmd, std::uint8_t machine) {
    return (std::uint32_t(cmd) << 24) | (std::uint32_t(machine) << 16);
}

class Transfer : public ::testing::Test {
protected:
    Transfer()
        : transfer(blocks, view,
                   {[this](std::uint8_t cmd, std::uint8_t m, std::uint8_t param, std::uint8_t fmt,
                           std::uint32_t value, std::span<const std::uint8_t> bytes) {
                        if (refuse)
                            return;
                        chunks.push_back({cmd, m, param, fmt, {bytes.begin(), bytes.end()}, value});
                        ++link.queued;
                        if (!holdWrites)
                            link.taken = link.queued;
                    },
                    [this](std::uint32_t requester) { done.push_back(requester); },
                    [this] { return link; },
                    [this] {
                        ++drains;
                        link.fresh = 0;
                        return !drainFails;
                    },
                    [this] { return clock; }}) {}

    // One frame from the unit, a video frame after the last: it begins after any drain.
    void frame() {
        clock += kFrameTime;
        ++link.fresh;
        transfer.SendNextBlockChunk();
    }
    // Frames received until the transfer ends (at most limit).
    int framesUntilDone(int limit = 100) {
        int frames = 0;
        while (transfer.active() && frames < limit) {
            frame();
            ++frames;
        }
        return frames;
    }
    // Time passes with the timer ticking and no frame from the unit.
    void silence(TransferClock::duration span) {
        for (const auto end = clock + span; clock < end;) {
            clock = std::min(end, clock + kTickTime);
            transfer.Tick();
        }
    }

    // The unit's answer: chunks of 8 bytes from..to written into the block, but the one at skip.
    void answer(SetupBlock block, int from, int to, int skip = -1) {
        for (int offset = from; offset < to; offset += 8)
            if (offset != skip) {
                blocks.write(block, std::uint8_t(offset), 8);
                transfer.ShowRequestProgress();
            }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // The offsets of the chunks queued since the n-th frame queued.
    std::vector<int> offsetsFrom(std::size_t n, std::uint8_t cmd = 0x82) const {
        std::vector<int> offsets;
        for (std::size_t i = n; i < chunks.size(); ++i)
            if (chunks[i].cmd == cmd)
                offsets.push_back(chunks[i].offset);
        return offsets;
    }
    std::size_t starts(std::uint8_t kind) const {
        return std::size_t(std::ranges::count(chunks, kind, &Chunk::cmd));
    }

    FakeBlocks blocks;
    FakeView view;
    std::vector<Chunk> chunks;
    std::vector<std::uint32_t> done;
    static constexpr auto kFrameTime = std::chrono::milliseconds(40);
    static constexpr auto kTickTime = std::chrono::milliseconds(100);

    LinkProgress link{1, 0, 0, 0, true};
    bool holdWrites = false; // frames queued stay unwritten
    bool refuse = false;     // the link refuses frames
    int drains = 0;
    bool drainFails = false;
    TransferClock::time_point clock{std::chrono::hours(1)};
    BlockTransfer transfer;
};

std::vector<int> everyOffset(int size) {
    std::vector<int> offsets;
    for (int offset = 0; offset < size; offset += 8)
        offsets.push_back(offset);
    return offsets;
}

constexpr std::uint32_t kRequester = 0x12345601;

} // namespace

TEST_F(Transfer, SendsGoOutInChunksOfEightAfterEachFrame) {
    struct Case {
        std::uint8_t kind;
        SetupBlock block;
        std::uint8_t reported;
        std::uint8_t machine;
        std::uint8_t cmd;
        std::vector<std::pair<int, int>> chunks; // offset, count
    };
    std::vector<std::pair<int, int>> trackMap;
    for (int offset = 0; offset < 192; offset += 8)
        trackMap.emplace_back(offset, 8);
    std::vector<std::pair<int, int>> wholeUnit;
    for (int offset = 0; offset < 128; offset += 8)
        wholeUnit.emplace_back(offset, 8);
    const Case cases[] = {
        {240, SetupBlock::Unit, 13, 0, 0x80, {{0, 8}, {8, 5}}},
        {242, SetupBlock::TrackMap, 192, 0, 0x82, trackMap},
        {241, SetupBlock::Interface, 3, 5, 0x81, {{0, 3}}},
        // A size past the field is bounded by it: never a byte of another field.
        {240, SetupBlock::Unit, 250, 0, 0x80, wholeUnit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        chunks.clear();
        done.clear();
        drains = 0;
        blocks.sizes = {{c.block, c.reported}};
        ASSERT_TRUE(transfer.StartBlockTransfer(word(c.kind, c.machine), kRequester));
        const int frames = framesUntilDone();
        ASSERT_EQ(chunks.size(), c.chunks.size());
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].cmd, c.cmd);
            EXPECT_EQ(chunks[i].machine, c.machine);
            EXPECT_EQ(chunks[i].offset, c.chunks[i].first);
            ASSERT_EQ(int(chunks[i].bytes.size()), c.chunks[i].second);
            EXPECT_EQ(chunks[i].bytes.front(),
                      std::uint8_t(c.chunks[i].first + FakeBlocks::tag(c.block)));
        }
        // The frame after the last chunk drains the port; the transfer completes once the unit
        // has sent ConfirmFrames more.
        EXPECT_EQ(frames, int(c.chunks.size()) + 1 + int(BlockTransfer::ConfirmFrames));
        EXPECT_EQ(drains, 1);
        EXPECT_EQ(done, std::vector<std::uint32_t>{kRequester});
        EXPECT_FALSE(view.shown);
    }
}

TEST_F(Transfer, SendProgressFollowsTheBytesQueued) {
    blocks.sizes[SetupBlock::Unit] = 13;
    transfer.StartBlockTransfer(word(240, 0), kRequester);
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.comment, "Sending Unit Setup...");
    EXPECT_EQ(view.barMax, 13);
    framesUntilDone();
    const auto [last, end] = std::ranges::unique(view.positions);
    view.positions.erase(last, end);
    EXPECT_EQ(view.positions, (std::vector<int>{0, 8, 13}));
}

TEST_F(Transfer, RequestCompletesWhenEveryByteHasArrived) {
    blocks.sizes[SetupBlock::Unit] = 30;
    transfer.StartBlockTransfer(word(0, 0), kRequester);
    EXPECT_EQ(view.comment, "Requesting Unit Setup...");
    EXPECT_EQ(view.barMax, 30);

    transfer.SendNextBlockChunk(); // frames do not move a request
    EXPECT_TRUE(chunks.empty());
    answer(SetupBlock::Unit, 0, 24);
    EXPECT_TRUE(transfer.active());
    EXPECT_TRUE(done.empty());

    blocks.write(SetupBlock::Unit, 24, 6); // a reply that wrote bytes 24..29
    transfer.ShowRequestProgress();
    EXPECT_FALSE(transfer.active());
    EXPECT_EQ(view.positions, (std::vector<int>{8, 16, 24, 30}));
    EXPECT_EQ(done, std::vector<std::uint32_t>{kRequester});

    blocks.write(SetupBlock::Unit, 24, 6);
    transfer.ShowRequestProgress(); // a late reply after the end tells nobody again
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(Transfer, RequestKindsReadTheirOwnBlock) {
    struct Case {
        std::uint8_t kind;
        SetupBlock block;
        const char* comment;
    };
    for (const Case& c : {Case{1, SetupBlock::Interface, "Requesting Mcn Interface Setup..."},
                          Case{2, SetupBlock::TrackMap, "Requesting Logical Track Map..."}}) {
        SCOPED_TRACE(int(c.kind));
        done.clear();
        blocks.sizes = {{c.block, 16}};
        transfer.StartBlockTransfer(word(c.kind, 3), kRequester);
        EXPECT_EQ(view.comment, c.comment);
        blocks.write(SetupBlock::Unit, 0, 16); // another block's reply moves nothing
        transfer.ShowRequestProgress();
        EXPECT_TRUE(transfer.active());
        blocks.write(c.block, 0, 16);
        transfer.ShowRequestProgress();
        EXPECT_EQ(done.size(), 1u);
    }
}

TEST_F(Transfer, CancelStopsAtOnceAndTellsNobody) {
    blocks.sizes[SetupBlock::TrackMap] = 192;
    transfer.StartBlockTransfer(word(242, 0), kRequester);
    transfer.SendNextBlockChunk();
    transfer.SendNextBlockChunk();
    transfer.Cancel();
    for (int i = 0; i < 30; ++i)
        transfer.SendNextBlockChunk();
    EXPECT_EQ(chunks.size(), 2u);
    EXPECT_TRUE(done.empty());

    blocks.sizes[SetupBlock::Unit] = 30;
    transfer.StartBlockTransfer(word(0, 0), kRequester);
    transfer.Cancel();
    blocks.write(SetupBlock::Unit, 0, 30);
    transfer.ShowRequestProgress();
    EXPECT_TRUE(done.empty());

    // Between runs: the next one never comes.
    transfer.StartBlockTransfer(word(0, 0), kRequester);
    silence(BlockTransfer::SilenceLimit);
    ASSERT_TRUE(transfer.betweenRuns());
    transfer.Cancel();
    silence(BlockTransfer::SilenceLimit);
    EXPECT_EQ(starts(0), 0u);
    EXPECT_TRUE(view.failure.empty());
}

// A run that fell short is followed by the next only after a pause, so a burst of line noise that
// spoils the unit's answers again and again uses up one run, not all of them.
TEST_F(Transfer, TheNextRunComesAfterAPause) {
    blocks.sizes = {{SetupBlock::TrackMap, 192}};
    transfer.StartBlockTransfer(word(2, 0), kRequester);
    for (int spoiled = 0; spoiled < 3; ++spoiled) {
        answer(SetupBlock::TrackMap, 0, 192, 64);
        silence(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(transfer.run(), 1);
    EXPECT_EQ(starts(2), 0u);
    silence(BlockTransfer::RunPause - std::chrono::milliseconds(700));
    EXPECT_EQ(starts(2), 0u);
    silence(std::chrono::milliseconds(100));
    EXPECT_EQ(starts(2), 1u);
    EXPECT_EQ(transfer.run(), 2);
    answer(SetupBlock::TrackMap, 64, 72);
    EXPECT_EQ(done, std::vector<std::uint32_t>{kRequester});
}

// The next run's starting command waits for the port to open, for as long as the unit may be
// silent; a port that stays closed through every run ends the transfer.
TEST_F(Transfer, ARunWaitsForAClosedPortAsLongAsForASilentUnit) {
    blocks.sizes = {{SetupBlock::Unit, 64}};
    link.open = false; // the closed port refused the starting command: the first run is over
    transfer.StartBlockTransfer(word(240, 0), kRequester);
    silence(BlockTransfer::SilenceLimit * (BlockTransfer::MaxRuns - 1));
    EXPECT_TRUE(transfer.active()) << "each later run waits for the port";
    EXPECT_TRUE(view.failure.empty());
    silence(BlockTransfer::RunPause * (BlockTransfer::MaxRuns - 1) + 2 * kTickTime);
    EXPECT_FALSE(transfer.active());
    EXPECT_EQ(view.failure, "Unit Setup not sent: the port to the unit was lost.");
    EXPECT_EQ(starts(240), 0u);
}

TEST_F(Transfer, EdgesOfStartAndSize) {
    // No requester: completes without posting.
    blocks.sizes[SetupBlock::Unit] = 13;
    transfer.StartBlockTransfer(word(240, 0), 0);
    framesUntilDone();
    EXPECT_EQ(chunks.size(), 2u);
    EXPECT_TRUE(done.empty());

    // Size 0 (no version reply yet): a send completes at its first frame, a request at its
    // first progress step.
    chunks.clear();
    blocks.sizes.clear();
    transfer.StartBlockTransfer(word(242, 0), kRequester);
    EXPECT_EQ(framesUntilDone(), 1);
    EXPECT_TRUE(chunks.empty());
    transfer.StartBlockTransfer(word(1, 4), kRequester);
    transfer.ShowRequestProgress();
    EXPECT_EQ(done.size(), 2u);

    // A new start replaces the running one; the old requester is not told.
    blocks.sizes[SetupBlock::Unit] = 30;
    blocks.sizes[SetupBlock::TrackMap] = 8;
    transfer.StartBlockTransfer(word(0, 0), 0x111);
    transfer.StartBlockTransfer(word(242, 0), 0x222);
    framesUntilDone();
    EXPECT_EQ(done.back(), 0x222u);
    EXPECT_EQ(done.size(), 3u);

    // A byte that is no kind starts nothing and leaves nothing running.
    EXPECT_FALSE(transfer.StartBlockTransfer(word(3, 0), kRequester));
    EXPECT_FALSE(transfer.active());
}

TEST_F(Transfer, AWritePastTheSizeCompletesTheRequest) {
    blocks.sizes[SetupBlock::Interface] = 40;
    transfer.StartBlockTransfer(word(1, 2), kRequester);
    blocks.write(SetupBlock::Interface, 0, 128);
    transfer.ShowRequestProgress();
    EXPECT_EQ(view.positions.back(), 40);
    EXPECT_EQ(done.size(), 1u);
}

// A send is done only after a run of the port in which every chunk was written, the port's output
// drained and the unit sent ConfirmFrames more frames with the port open. A port lost before that,
// while the chunks go out or after they left (as when the unit's receive side died first and it
// talked on for a few frames), starts the send over after a pause, from its starting command: what
// went out before the loss may never have reached the unit.
TEST_F(Transfer, SendAcrossAPortLossStartsOverAfterAPauseAndEndsWhole) {
    struct Case {
        const char* name;
        int framesBefore;
        bool closes; // the port is found closed, and opens again later
    };
    const Case cases[] = {
        {"lost while the chunks go out", 12, false},
        {"lost after the chunks left, a frame short", 24 + 1 + BlockTransfer::ConfirmFrames - 1,
         false},
        {"closed after the chunks left", 24 + 1 + 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chunks.clear();
        done.clear();
        blocks.sizes = {{SetupBlock::TrackMap, 192}};
        transfer.StartBlockTransfer(word(242, 0), kRequester);
        frames(c.framesBefore);
        EXPECT_EQ(offsetsFrom(0), everyOffset(std::min(c.framesBefore, 24) * 8));

        const std::size_t again = chunks.size();
        if (c.closes) {
            link.open = false;
            silence(kTickTime); // the timer finds it
            EXPECT_TRUE(transfer.betweenRuns());
            silence(BlockTransfer::RunPause * 3);
            EXPECT_EQ(chunks.size(), again) << "the next run waits for the port";
            link.open = true;
            ++link.run;
            silence(kTickTime);
        } else {
            ++link.run; // the port was lost and opened again
            frame();
            EXPECT_TRUE(transfer.betweenRuns());
            frames(10); // the unit talks on: nothing during the pause
            EXPECT_EQ(chunks.size(), again);
            silence(BlockTransfer::RunPause);
        }
        ASSERT_EQ(chunks.size(), again + 1);
        EXPECT_EQ(chunks[again].cmd, 242) << "the starting command again";
        EXPECT_EQ(chunks[again].value, kRequester);
        EXPECT_TRUE(chunks[again].bytes.empty());
        EXPECT_EQ(view.positions.back(), 0);
        EXPECT_EQ(transfer.run(), 2);

        EXPECT_TRUE(done.empty());
        framesUntilDone();
        EXPECT_EQ(offsetsFrom(again), everyOffset(192));
        EXPECT_EQ(done, std::vector<std::uint32_t>{kRequester});
        EXPECT_TRUE(view.failure.empty());
    }
}

// The unit's frames that count for a send are those that begin after its chunks have left the
// port: frames that waited in the receive path, however many, prove nothing.
TEST_F(Transfer, SendIsConfirmedOnlyByFramesAfterTheDrain) {
    blocks.sizes[SetupBlock::Unit] = 16;
    transfer.StartBlockTransfer(word(240, 0), kRequester);
    frame();
    holdWrites = true; // the last chunk waits behind other frames in the link's queue
    frames(6);
    EXPECT_EQ(drains, 0) << "drained before the last chunk was written";
    holdWrites = false;
    link.taken = link.queued;
    frame();
    EXPECT_EQ(drains, 1);

    for (int i = 0; i < 30; ++i) // received before the drain ended
        transfer.SendNextBlockChunk();
    frames(BlockTransfer::ConfirmFrames - 1);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(transfer.active());
    frame();
    EXPECT_EQ(done, std::vector<std::uint32_t>{kRequester});
    EXPECT_EQ(chunks.size(), 2u);
    EXPECT_EQ(drains, 1);

    // A drain that fails (the port went away meanwhile) ends the run.
    chunks.clear();
    drainFails = true;
    transfer.StartBlockTransfer(word(240, 0), kRequester);
    frames(3);
    EXPECT_TRUE(transfer.betweenRuns());
    drainFails = false;
    silence(BlockTransfer::RunPause);
    EXPECT_EQ(starts(240), 1u);
    framesUntilDone();
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(Transfer, ChunkTheLinkRefusesIsOfferedAgainAtTheNextFrame) {
    blocks.sizes[SetupBlock::Unit] = 16;
    transfer.StartBlockTransfer(word(240, 0), kRequester);
    refuse = true;
    transfer.SendNextBlockChunk();
    refuse = false;
    framesUntilDone();
    EXPECT_EQ(offsetsFrom(0, 0x80), (std::vector<int>{0, 8}));
    EXPECT_EQ(done.size(), 1u);
}

// A transfer that falls short in every run fails: no SVM_TRANSFERDONE, and the progress dialog
// says why until the operator closes it.
TEST_F(Transfer, FailsAfterItsLastRunAndSaysWhy) {
    struct Case {
        const char* name;
        std::uint8_t kind;
        SetupBlock block;
        std::function<void()> run; // one run that falls short
        const char* failure;
    };
    const Case cases[] = {
        {"send, port lost each time", 242, SetupBlock::TrackMap,
         [&] {
             frames(5);
             ++link.run;
             frames(1);
         },
         "Logical Track Map not sent: the port to the unit was lost."},
        {"request, the same chunk missing each time", 2, SetupBlock::TrackMap,
         [&] { answer(SetupBlock::TrackMap, 0, 192, 32); },
         "Logical Track Map not received: 8 of 192 bytes are missing."},
        {"request, no answer", 0, SetupBlock::Unit, [&] { frames(BlockTransfer::AnswerFrames); },
         "Unit Setup not received: the unit did not answer."},
        {"send, the unit silent", 242, SetupBlock::TrackMap,
         [&] { silence(BlockTransfer::SilenceLimit); },
         "Logical Track Map not sent: the unit did not answer."},
        {"send, the unit silent once the chunks left", 242, SetupBlock::TrackMap,
         [&] {
             frames(24 + 1 + 5);
             silence(BlockTransfer::SilenceLimit);
         },
         "Logical Track Map not sent: the unit did not answer."},
        {"request, the unit silent", 1, SetupBlock::Interface,
         [&] { silence(BlockTransfer::SilenceLimit); },
         "Mcn Interface Setup not received: the unit did not answer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chunks.clear();
        done.clear();
        view.failure.clear();
        blocks.sizes = {{c.block, 192}};
        transfer.StartBlockTransfer(word(c.kind, 0), kRequester);
        for (int run = 1; run <= BlockTransfer::MaxRuns; ++run) {
            ASSERT_TRUE(transfer.active()) << run;
            EXPECT_TRUE(view.failure.empty());
            c.run();
            if (transfer.active())
                silence(BlockTransfer::RunPause); // the next run begins
        }
        EXPECT_FALSE(transfer.active());
        EXPECT_EQ(view.failure, c.failure);
        EXPECT_TRUE(view.shown) << "the dialog stays up to say why";
        EXPECT_EQ(starts(c.kind), std::size_t(BlockTransfer::MaxRuns - 1));
        EXPECT_TRUE(done.empty());
        // Nothing more goes out for it.
        const std::size_t sent = chunks.size();
        frames(30);
        EXPECT_EQ(chunks.size(), sent);
    }
}

// A request is done only when every byte of the block has arrived. An answer that reaches the end
// of the block with a gap, that stops short, or that the port's loss cut off is asked for again;
// what arrived is kept, and the next answer fills the gap.
TEST_F(Transfer, RequestThatFallsShortAsksAgainAndKeepsWhatArrived) {
    struct Case {
        const char* name;
        std::function<void()> fallShort;
    };
    const Case cases[] = {
        {"a gap before the end", [&] { answer(SetupBlock::TrackMap, 0, 192, 176); }},
        {"the last chunk lost",
         [&] {
             answer(SetupBlock::TrackMap, 0, 184);
             frames(BlockTransfer::AnswerFrames);
         }},
        {"the port lost",
         [&] {
             answer(SetupBlock::TrackMap, 0, 96);
             ++link.run;
             frames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chunks.clear();
        done.clear();
        blocks.sizes = {{SetupBlock::TrackMap, 192}};
        transfer.StartBlockTransfer(word(2, 0), kRequester);
        c.fallShort();
        EXPECT_TRUE(done.empty());
        EXPECT_EQ(starts(2), 0u) << "asked again before the pause";
        silence(BlockTransfer::RunPause);
        ASSERT_EQ(starts(2), 1u) << "asked again";
        EXPECT_EQ(chunks.back().value, kRequester);
        const std::size_t held = transfer.bytesArrived();
        EXPECT_GE(held, 96u);
        EXPECT_EQ(view.positions.back(), int(held));

        answer(SetupBlock::TrackMap, 0, 192); // the next answer fills the gaps
        EXPECT_EQ(done, std::vector<std::uint32_t>{kRequester});
        EXPECT_EQ(starts(2), 1u);
        EXPECT_TRUE(view.failure.empty());
    }
}

// Only what the unit writes after the start answers a request: an earlier write of the block is
// not counted as arrived.
TEST_F(Transfer, RequestCountsOnlyWhatArrivesAfterItsStart) {
    blocks.sizes = {{SetupBlock::TrackMap, 16}};
    blocks.write(SetupBlock::TrackMap, 8, 8);
    transfer.StartBlockTransfer(word(2, 0), kRequester);
    blocks.write(SetupBlock::Unit, 0, 8); // another block's reply
    transfer.ShowRequestProgress();
    EXPECT_EQ(transfer.bytesArrived(), 0u);
    blocks.write(SetupBlock::TrackMap, 0, 8);
    transfer.ShowRequestProgress();
    EXPECT_TRUE(done.empty());
    blocks.write(SetupBlock::TrackMap, 8, 8);
    transfer.ShowRequestProgress();
    EXPECT_EQ(done.size(), 1u);
}

// The real model: sizes from the version reply's fields, bytes read at their offsets.
TEST(ModelBlocks, ReadTheSharedModel) {
    ModelTransferBlocks blocks;
    setQY_UnitDataSize(30);
    setQY_IFaceDataSize(40);
    setQY_LogicalDataSize(192);
    EXPECT_EQ(blocks.reportedSize(SetupBlock::Unit), 30);
    EXPECT_EQ(blocks.reportedSize(SetupBlock::Interface), 40);
    EXPECT_EQ(blocks.reportedSize(SetupBlock::TrackMap), 192);

    std::array<std::uint8_t, 192> source{};
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = std::uint8_t(i + 1);
    const std::uint8_t* p = source.data();
    setQY_UnitData(&p, 0, 0, 128);
    setQY_McnIFaceData(3, &p, 0, 0, 128);
    setQY_TrackMap(&p, 0, 0, 192);

    std::array<std::uint8_t, 8> out{};
    blocks.read(SetupBlock::Unit, 0, 120, out);
    EXPECT_EQ(out[0], 121);
    EXPECT_EQ(out[7], 128);
    blocks.read(SetupBlock::Interface, 3, 8, out);
    EXPECT_EQ(out[0], 9);
    blocks.read(SetupBlock::Interface, 4, 8, out);
    EXPECT_EQ(out[0], 0) << "another machine's block";
    blocks.read(SetupBlock::TrackMap, 0, 184, out);
    EXPECT_EQ(out[7], 192);

    blocks.noteBlockWritten(SetupBlock::Interface, 3, 24, 6);
    blocks.noteBlockWritten(SetupBlock::Interface, 36, 0, 100); // no such machine: not noted
    blocks.noteBlockWritten(SetupBlock::TrackMap, 0, 184, 8);
    const BlockWrite iface = blocks.lastWrite(SetupBlock::Interface, 3);
    EXPECT_EQ(iface.start, 24);
    EXPECT_EQ(iface.end, 30);
    EXPECT_EQ(blocks.lastWrite(SetupBlock::Interface, 4).serial, 0u) << "another machine's";
    EXPECT_EQ(blocks.lastWrite(SetupBlock::Interface, 36).serial, 0u);
    const BlockWrite map = blocks.lastWrite(SetupBlock::TrackMap, 0);
    EXPECT_EQ(map.end, 192);
    EXPECT_GT(map.serial, iface.serial) << "each write is told from the one before";
    EXPECT_EQ(blocks.lastWrite(SetupBlock::Unit, 0).serial, 0u);
}

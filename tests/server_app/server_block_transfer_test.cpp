#include "model/QYNModelU.h"
#include "server/block_transfer.h"
#include "server/model_transfer_blocks.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

using namespace qy::server;

namespace {

// The model's three blocks with recognisable contents: byte i of a block is i + a tag.
class FakeBlocks : public TransferBlocks {
public:
    std::map<SetupBlock, std::uint8_t> sizes;
    std::map<SetupBlock, std::uint8_t> filled;
    std::vector<std::int8_t> readMachines;

    std::uint8_t reportedSize(SetupBlock block) override { return sizes[block]; }
    std::uint8_t filledLength(SetupBlock block, std::int8_t) override { return filled[block]; }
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
};

struct Chunk {
    std::uint8_t cmd, machine, offset;
    std::vector<std::uint8_t> bytes;
};

constexpr std::uint32_t word(std::uint8_t cmd, std::uint8_t machine) {
    return (std::uint32_t(cmd) << 24) | (std::uint32_t(machine) << 16);
}

class Transfer : public ::testing::Test {
protected:
    Transfer()
        : transfer(blocks, view,
                   {[this](std::uint8_t cmd, std::uint8_t m, std::uint8_t offset,
                           std::span<const std::uint8_t> bytes) {
                        chunks.push_back({cmd, m, offset, {bytes.begin(), bytes.end()}});
                    },
                    [this](std::uint32_t requester) { done.push_back(requester); }}) {}

    // Frames received until the transfer ends (at most limit).
    int framesUntilDone(int limit = 100) {
        int frames = 0;
        while (transfer.active() && frames < limit) {
            transfer.SendNextBlockChunk();
            ++frames;
        }
        return frames;
    }

    FakeBlocks blocks;
    FakeView view;
    std::vector<Chunk> chunks;
    std::vector<std::uint32_t> done;
    BlockTransfer transfer;
};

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
        // The transfer completes at the first frame after the last chunk.
        EXPECT_EQ(frames, int(c.chunks.size()) + 1);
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
    EXPECT_EQ(view.positions, (std::vector<int>{0, 8, 13}));
}

TEST_F(Transfer, RequestCompletesWhenTheFilledLengthReachesTheSize) {
    blocks.sizes[SetupBlock::Unit] = 30;
    transfer.StartBlockTransfer(word(0, 0), kRequester);
    EXPECT_EQ(view.comment, "Requesting Unit Setup...");
    EXPECT_EQ(view.barMax, 30);

    transfer.SendNextBlockChunk(); // frames do not move a request
    EXPECT_TRUE(chunks.empty());
    blocks.filled[SetupBlock::Unit] = 24;
    transfer.ShowRequestProgress();
    EXPECT_TRUE(transfer.active());
    EXPECT_TRUE(done.empty());

    blocks.filled[SetupBlock::Unit] = 30; // a reply that wrote bytes 24..29
    transfer.ShowRequestProgress();
    EXPECT_FALSE(transfer.active());
    EXPECT_EQ(view.positions, (std::vector<int>{24, 30}));
    EXPECT_EQ(done, std::vector<std::uint32_t>{kRequester});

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
        blocks.filled = {{SetupBlock::Unit, 16}}; // another block's length moves nothing
        transfer.StartBlockTransfer(word(c.kind, 3), kRequester);
        EXPECT_EQ(view.comment, c.comment);
        transfer.ShowRequestProgress();
        EXPECT_TRUE(transfer.active());
        blocks.filled[c.block] = 16;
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
    blocks.filled[SetupBlock::Unit] = 30;
    transfer.ShowRequestProgress();
    EXPECT_TRUE(done.empty());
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

TEST_F(Transfer, FilledLengthPastTheSizeCompletesTheRequest) {
    blocks.sizes[SetupBlock::Interface] = 40;
    blocks.filled[SetupBlock::Interface] = 128;
    transfer.StartBlockTransfer(word(1, 2), kRequester);
    transfer.ShowRequestProgress();
    EXPECT_EQ(view.positions.back(), 40);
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
    EXPECT_EQ(blocks.filledLength(SetupBlock::Interface, 3), 30);
    EXPECT_EQ(blocks.filledLength(SetupBlock::Interface, 36), 0);
    EXPECT_EQ(blocks.filledLength(SetupBlock::TrackMap, 0), 192);
    EXPECT_EQ(blocks.filledLength(SetupBlock::Unit, 0), 0);
}

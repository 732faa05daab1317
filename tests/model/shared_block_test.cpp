// Real processes on one shared block: this test program is attached (the library attached when
// it loaded) and the model peer program attaches as a second process.
#include "model_test_support.h"
#include "peer_process.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace qy::model::test {
namespace {

class SharedBlockTest : public ModelTest {
protected:
    // A section of its own, not held by this process, for the lifetime tests.
    std::string ownSection(const std::string& suffix) const {
        const char* base = std::getenv("QY_SECTION");
        return std::string(base ? base : "/qy-model-test") + "-" + suffix;
    }
    // A byte of a block as its creator starts it: zero, but NoComms and the change-flag cursor
    // of every machine 1.
    static uint8_t newBlockByte(std::size_t i) {
        const std::size_t inRecord = i % 236;
        return i < 37 * 236 && (inRecord == 92 || inRecord == 102) ? 1 : 0;
    }
    static bool sectionExists(const std::string& name) {
        const int fd = shm_open(name.c_str(), O_RDONLY, 0);
        if (fd >= 0)
            close(fd);
        return fd >= 0;
    }
};

TEST_F(SharedBlockTest, WriteInOneProcessIsReadInTheOther) {
    ASSERT_TRUE(setQY_McnTally(3, 9));
    EXPECT_EQ(runPeer({"tally", "3"}).output, "9\n");

    EXPECT_EQ(runPeer({"set-tally", "4", "11"}).status, 0);
    EXPECT_EQ(getQY_McnTally(4), 11);
}

// A process that joins a block another process holds finds it live: its attach changes nothing,
// so a machine in contact stays in contact (a display started after the server sees the machines
// the unit reports) and the change scan goes on where it was.
TEST_F(SharedBlockTest, SecondAttachLeavesTheLiveBlockAlone) {
    // NoComms 0 and cursors 5 for every machine, a tally to show the block is shared.
    std::vector<uint8_t> live(BlockSize, 0);
    for (int m = -1; m <= 35; ++m)
        live[mcnOffset(m, 102)] = 5;
    live[mcnOffset(7, 0)] = 3;
    loadImage(live);

    ASSERT_EQ(runPeer({"tally", "7"}).output, "3\n");
    EXPECT_EQ(image(), live);
}

// The model file starts a block that its process created, with what the operator set; the state
// the unit reports stays as a new block holds it. A block that another process holds is live
// and is kept whole (a server restarted under a running display).
TEST_F(SharedBlockTest, ModelFileStartsOnlyANewBlockAndOnlyWithTheOperatorsValues) {
    std::vector<uint8_t> lastRun(BlockSize);
    for (std::size_t i = 0; i < BlockSize; ++i)
        lastRun[i] = static_cast<uint8_t>(i * 31 + 7);
    const auto modelFile = file("last-run.mdl");
    writeFile(modelFile, lastRun);

    // Offsets and sub-frame offset, sync and record points, Sony device type, alias, interface
    // data and its length; the unit data, the track map (each with its length), the ready-key
    // length and the wind limit.
    const auto operatorSet = [](std::size_t i) {
        if (i < 37 * 236) {
            const std::size_t f = i % 236;
            return (f >= 12 && f <= 16) || (f >= 20 && f <= 31) || f == 34 || f == 35 ||
                   (f >= 74 && f <= 80) || (f >= 104 && f <= 232);
        }
        return (i >= 8737 && i <= 8865) || (i >= 8890 && i <= 9082) || i == 9087 || i == 9113;
    };
    const auto started = file("started.mdl");
    ASSERT_EQ(runPeer({"start", modelFile.string(), "save", started.string()}, ownSection("start"))
                  .output,
              "1\n");
    const auto bytes = readFile(started);
    ASSERT_EQ(bytes.size(), BlockSize);
    for (std::size_t i = 0; i < BlockSize; ++i)
        ASSERT_EQ(bytes[i], operatorSet(i) ? lastRun[i] : newBlockByte(i)) << "byte " << i;

    const std::vector<uint8_t> live(BlockSize, 0x11);
    loadImage(live);
    EXPECT_EQ(runPeer({"start", modelFile.string()}).output, "0\n");
    EXPECT_EQ(image(), live);
}

TEST_F(SharedBlockTest, BlockIsGoneAfterTheLastProcessDetaches) {
    const std::string section = ownSection("lifetime");
    {
        PeerProcess holder({"set-tally", "1", "5", "hold"}, section);
        ASSERT_EQ(holder.readLine(), "holding");
        // A second process while the first holds the block shares it.
        EXPECT_EQ(runPeer({"tally", "1"}, section).output, "5\n");
        EXPECT_TRUE(sectionExists(section));
        EXPECT_EQ(holder.finish(), 0);
    }
    EXPECT_FALSE(sectionExists(section));
    // The next process starts from a fresh block.
    EXPECT_EQ(runPeer({"tally", "1"}, section).output, "0\n");
}

TEST_F(SharedBlockTest, ProcessesAttachingTogetherShareOneBlock) {
    const std::string section = ownSection("together");
    std::vector<std::unique_ptr<PeerProcess>> peers;
    for (int m = 1; m <= 6; ++m) {
        peers.push_back(std::make_unique<PeerProcess>(
            std::vector<std::string>{"set-tally", std::to_string(m), std::to_string(m), "hold"},
            section));
    }
    for (auto& p : peers)
        ASSERT_EQ(p->readLine(), "holding");
    // No late first process zero-filled what an earlier one wrote.
    const auto all = runPeer(
        {"tally", "1", "tally", "2", "tally", "3", "tally", "4", "tally", "5", "tally", "6"},
        section);
    EXPECT_EQ(all.output, "1\n2\n3\n4\n5\n6\n");
    for (auto& p : peers)
        EXPECT_EQ(p->finish(), 0);
    EXPECT_FALSE(sectionExists(section));
}

// A leftover of a crashed run: an object nobody holds, with whatever size and bytes it has.
TEST_F(SharedBlockTest, LeftoverSectionIsZeroedByTheNextFirstProcess) {
    for (const off_t size : {off_t(BlockSize), off_t(0), off_t(100), off_t(BlockSize + 4096)}) {
        SCOPED_TRACE("leftover of " + std::to_string(size) + " bytes");
        const std::string section = ownSection("leftover");
        const int fd = shm_open(section.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        if (size > 0) {
            void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            ASSERT_NE(view, MAP_FAILED);
            memset(view, 0xAB, size);
            munmap(view, size);
        }
        close(fd);

        const auto saved = file("leftover.mdl");
        ASSERT_EQ(runPeer({"save", saved.string()}, section).status, 0);
        const auto bytes = readFile(saved);
        ASSERT_EQ(bytes.size(), BlockSize);
        for (std::size_t i = 0; i < BlockSize; ++i)
            ASSERT_EQ(bytes[i], newBlockByte(i)) << "byte " << i;
        EXPECT_FALSE(sectionExists(section));
    }
}

TEST_F(SharedBlockTest, ProcessEndsWithMessageWhenTheBlockCannotBeCreated) {
    const auto result = runPeer({"tally", "1"}, "/not/a/valid/name");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Error creating memory mapped file"), std::string::npos)
        << result.output;
}

} // namespace
} // namespace qy::model::test

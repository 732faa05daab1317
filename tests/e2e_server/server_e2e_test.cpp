// QYServer as a real program: started on the simulated unit through the port map, with a client
// program that reaches it through the client library.

#include "tests/e2e_support/processes.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

using namespace qy::e2e;

namespace {

constexpr int kCom = 11;

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::file_time_type modified(const fs::path& file) {
    std::error_code ignored;
    return fs::last_write_time(file, ignored);
}

// One status update line "F <wParam> <lParam>" as numbers.
struct Update {
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
};
std::vector<Update> updates(const Child& client, std::size_t from = 0) {
    std::vector<Update> out;
    for (const std::string& text : linesStartingWith(client.output(), "F ", from)) {
        std::istringstream in(text);
        Update u;
        in >> std::hex >> u.wParam >> u.lParam;
        out.push_back(u);
    }
    return out;
}

class ServerEndToEnd : public ::testing::Test {
protected:
    ProgramFolder folder{"server"};
    fs::path server = folder.copy("QYServer");
    fs::path settingsFile = folder / "QYServer.ini";
    fs::path modelFile = folder / "QYServer.mdl";

    std::unique_ptr<Child> startServer() {
        return std::make_unique<Child>(server, std::vector<std::string>{},
                                       std::vector<std::string>{"QY_TRACE=1"});
    }
    // A client in mode 0 (a status update after every status frame), format A.
    std::unique_ptr<Child> startClient(const std::string& name) {
        return std::make_unique<Child>(testsDir() / "e2e_client",
                                       std::vector<std::string>{"0", "0", name},
                                       std::vector<std::string>{}, true);
    }
    // The simulated unit, the server set to its port, and a connected client (a gtest failure
    // when any of them does not come up).
    std::unique_ptr<UnitSim> unit;
    std::unique_ptr<Child> serverRun;
    std::unique_ptr<Child> client;
    void startOnUnit(std::vector<std::string> unitSwitches = {}) {
        unit = std::make_unique<UnitSim>(kCom, std::move(unitSwitches));
        ASSERT_TRUE(unit->ready()) << unit->process().output();
        ASSERT_TRUE(seedServerPort(settingsFile, kCom));
        serverRun = startServer();
        client = startClient("e2e client");
        ASSERT_TRUE(client->waitForText("C ")) << client->output();
        ASSERT_NE(client->output().find(" 1\n"), std::string::npos)
            << "connected: " << client->output();
    }

    // The unit's answer to the first status request is in the model: its block sizes (the
    // version reply), then the machines' names.
    void waitForBlockSizes() {
        ASSERT_TRUE(unit->process().waitForText("RX 02 A0 85 01")) << unit->process().output();
        ASSERT_TRUE(waitUntil([&] { return get(*client, 1).ends_with(" MCN A "); }));
    }

    // The client's whole answer line to a command, without the prefix it starts with.
    std::string answer(Child& client, const std::string& command, const std::string& prefix) {
        const std::size_t from = client.output().size();
        client.send(command);
        std::string line;
        waitUntil([&] {
            const auto lines = linesStartingWith(client.output(), prefix, from);
            if (!lines.empty())
                line = lines.front();
            return !lines.empty();
        });
        return line;
    }

    // The client's answer line to a "get" for the machine: tally, position, name.
    std::string get(Child& client, int machine) {
        return answer(client, "get " + std::to_string(machine),
                      "M " + std::to_string(machine) + " ");
    }

    struct MachineState {
        bool dataOK = false;
        bool noComms = false;
        int tapeStatus = -1;
        int standard = -1;
        std::uint32_t syncPoint = 0;
    };
    // What the client reads of the machine's contact, status and sync point.
    MachineState state(Child& client, int machine) {
        std::istringstream in(answer(client, "state " + std::to_string(machine),
                                     "S " + std::to_string(machine) + " "));
        MachineState s;
        in >> s.dataOK >> s.noComms >> s.tapeStatus >> s.standard >> s.syncPoint;
        return s;
    }

    // Whether the test's shared block exists: a process has attached to it.
    static bool sharedBlockExists() {
        const int fd = shm_open(std::getenv("QY_SECTION"), O_RDONLY, 0);
        if (fd >= 0)
            close(fd);
        return fd >= 0;
    }
};

} // namespace

TEST_F(ServerEndToEnd, ClientDrivesTheUnitAndTheModelFileOutlivesTheServer) {
    ASSERT_NO_FATAL_FAILURE(startOnUnit());
    EXPECT_TRUE(serverRun->waitForText("Assigning Name"));

    // Status updates follow the unit's system-status frames: format A carries the generator's
    // tally (play) and its advancing position.
    ASSERT_TRUE(waitUntil([&] { return updates(*client).size() >= 30; })) << client->output();
    const auto seen = updates(*client);
    EXPECT_EQ(seen.back().wParam >> 24, 3u) << "the generator plays";
    EXPECT_GT(seen.back().wParam & 0xFFFFFF, seen[seen.size() - 20].wParam & 0xFFFFFF);

    // Play for machine 1: the tally echo is in the model at once, and the unit sees the frame.
    client->send("cmd 1 2");
    ASSERT_TRUE(client->waitForText("T 1 3\n")) << client->output();
    ASSERT_TRUE(unit->process().waitForText("RX 03 A0 8B 01 02 31\n")) << unit->process().output();
    // The unit answers: machine 1 runs, its position moves on in the model.
    const auto positionOf = [&](const std::string& answer) {
        std::istringstream in(answer);
        int tally = 0;
        std::uint32_t position = 0;
        in >> tally >> position;
        return std::pair{tally, position};
    };
    // (A status of machine 1 that the unit queued before the command may still say stop.)
    const std::uint32_t start = positionOf(get(*client, 1)).second;
    EXPECT_TRUE(waitUntil([&] {
        const auto [tally, position] = positionOf(get(*client, 1));
        return tally == 3 && position > start + 25;
    }));

    // The operator's sync point for machine 1, which the model file keeps.
    client->send("sync 1 6000");
    ASSERT_EQ(state(*client, 1).syncPoint, 6000u);

    // Ending the server: the clients hear 0xFA, and the settings and model files are written.
    const std::size_t beforeEnd = client->output().size();
    serverRun->signal(SIGTERM);
    EXPECT_EQ(serverRun->waitForExit(), 0) << serverRun->output();
    EXPECT_TRUE(client->waitForText("B fa000000 0\n", beforeEnd)) << client->output();
    ASSERT_TRUE(fs::exists(modelFile));
    EXPECT_EQ(fs::file_size(modelFile), 16316u);
    EXPECT_EQ(fs::file_size(settingsFile), 2916u);

    // With every process gone the shared block is gone too; the next start, without a unit,
    // starts its new block from the model file: what the operator set is there, what only the
    // unit told the first run (machine 1 playing, its name, its contact) is not shown as live.
    client->send("quit");
    EXPECT_EQ(client->waitForExit(), 0);
    unit->process().signal(SIGTERM);
    EXPECT_EQ(unit->process().waitForExit(), 0);
    ASSERT_FALSE(sharedBlockExists());
    auto nextRun = startServer();
    ASSERT_TRUE(waitUntil(sharedBlockExists)) << "the server made the block";
    auto reader = startClient("reader");
    ASSERT_TRUE(reader->waitForText("C ")) << reader->output() << nextRun->output();
    EXPECT_EQ(get(*reader, 1), "0 0 ");
    const MachineState machine1 = state(*reader, 1);
    EXPECT_EQ(machine1.syncPoint, 6000u);
    EXPECT_FALSE(machine1.dataOK);
    EXPECT_TRUE(machine1.noComms);
}

namespace {

// A block of the model file's size with bytes set at their offsets.
void writeModelFile(const fs::path& file, const std::vector<std::pair<std::size_t, int>>& bytes) {
    std::string image(16316, '\0');
    for (const auto& [offset, value] : bytes)
        image[offset] = static_cast<char>(value);
    std::ofstream(file, std::ios::binary) << image;
}

// Offset of a field of machine m's record in the model file.
std::size_t field(int m, std::size_t offset) {
    return static_cast<std::size_t>(m + 1) * 236 + offset;
}

} // namespace

// The server killed without its orderly close and started again while a client holds the shared
// block: the block is live and is kept, so the sync point entered since the model file was
// written stays. A client that attached after the server sees the machines the unit reports in
// contact, though their status bytes never change.
TEST_F(ServerEndToEnd, AServerRestartedUnderARunningClientKeepsTheLiveBlock) {
    writeModelFile(modelFile, {{field(1, 20), 0x88}, {field(1, 21), 0x13}}); // 5000
    unit = std::make_unique<UnitSim>(kCom);
    ASSERT_TRUE(unit->ready()) << unit->process().output();
    ASSERT_TRUE(seedServerPort(settingsFile, kCom));
    serverRun = startServer();
    // The server talks to the unit before the client starts, so the server made the block.
    ASSERT_TRUE(unit->process().waitForText("RX ")) << unit->process().output();
    client = startClient("display");
    ASSERT_TRUE(client->waitForText("C ")) << client->output();
    ASSERT_TRUE(waitUntil([&] { return updates(*client).size() >= 10; })) << client->output();
    EXPECT_EQ(state(*client, 1).syncPoint, 5000u) << "the model file started the new block";
    EXPECT_TRUE(waitUntil([&] {
        const MachineState s = state(*client, 1);
        return s.dataOK && !s.noComms;
    })) << "machine 1 is in contact";

    client->send("sync 1 6000");
    serverRun->signal(SIGKILL);
    serverRun->waitForExit();
    const std::size_t mark = unit->process().output().size();
    serverRun = startServer();
    ASSERT_TRUE(unit->process().waitForText("RX ", mark)) << "the new server talks to the unit";
    auto another = startClient("another");
    ASSERT_TRUE(another->waitForText("C ")) << another->output();
    ASSERT_TRUE(waitUntil([&] { return updates(*another).size() >= 10; }));
    const MachineState kept = state(*another, 1);
    EXPECT_EQ(kept.syncPoint, 6000u) << "the live block was kept";
    EXPECT_TRUE(kept.dataOK);
    EXPECT_FALSE(kept.noComms);
}

// A model file of a run with more machines and a damaged copy of some status: until the unit
// answers (the unit silent), nothing the unit reports comes from the file; once it answers, its
// machines show what it reports, and a machine it does not report stays not available.
TEST_F(ServerEndToEnd, AModelFilesUnitStateIsNotShownAsLive) {
    writeModelFile(modelFile, {
                                  {field(-1, 0), 3},    // the generator plays
                                  {field(1, 0), 3},     // machine 1 plays
                                  {field(1, 20), 0x88}, // machine 1's sync point 5000
                                  {field(1, 21), 0x13},
                                  {field(1, 93), 1},    // machine 1's data valid
                                  {field(3, 90), 9},    // machine 3's standard damaged
                                  {field(4, 89), 0xEE}, // machine 4's tape status damaged
                                  {field(6, 0), 1},     // machine 6, which the unit lacks
                                  {field(6, 67), 5},
                                  {field(6, 68), 'M'},
                                  {field(6, 69), 'C'},
                                  {field(6, 70), 'N'},
                                  {field(6, 71), ' '},
                                  {field(6, 72), 'F'},
                                  {field(6, 93), 1},
                                  {8732, 1}, // machine 1 the master
                              });
    unit = std::make_unique<UnitSim>(kCom, std::vector<std::string>{"--silent"});
    ASSERT_TRUE(unit->ready()) << unit->process().output();
    ASSERT_TRUE(seedServerPort(settingsFile, kCom));
    serverRun = startServer();
    ASSERT_TRUE(waitUntil(sharedBlockExists)) << "the server made the block";
    client = startClient("display");
    ASSERT_TRUE(client->waitForText("C ")) << client->output();
    ASSERT_TRUE(waitUntil([&] { return state(*client, 1).syncPoint == 5000; }))
        << "the model file started the block";
    for (int m : {-1, 1, 6})
        EXPECT_EQ(get(*client, m), "0 0 ") << "machine " << m;
    for (int m : {1, 3, 4, 6}) {
        const MachineState s = state(*client, m);
        EXPECT_FALSE(s.dataOK) << "machine " << m;
        EXPECT_TRUE(s.noComms) << "machine " << m;
        EXPECT_EQ(s.tapeStatus, 0) << "machine " << m;
        EXPECT_EQ(s.standard, 0) << "machine " << m;
    }

    // The unit speaks: machines 1 to 4 as it reports them, machine 6 not available.
    unit->process().signal(SIGUSR1);
    ASSERT_TRUE(waitUntil([&] { return updates(*client).size() >= 10; })) << client->output();
    ASSERT_TRUE(waitUntil([&] { return get(*client, 4).ends_with(" MCN D "); }));
    for (int m : {1, 2, 3, 4}) {
        EXPECT_TRUE(waitUntil([&] {
            const MachineState s = state(*client, m);
            return s.dataOK && !s.noComms && s.tapeStatus == 0 && s.standard == 0;
        })) << "machine "
            << m;
    }
    const MachineState absent = state(*client, 6);
    EXPECT_FALSE(absent.dataOK);
    EXPECT_EQ(get(*client, 6), "0 0 ");
}

// How the unit's bytes reach the server: frame by frame, or as a USB adapter hands them over (56
// bytes and more at once) with runs of line noise among them.
struct UnitLine {
    const char* name;
    std::vector<std::string> switches;
};

class ServerOnUnitLine : public ServerEndToEnd, public ::testing::WithParamInterface<UnitLine> {};

TEST_P(ServerOnUnitLine, SetupBlocksMoveAndTheRequesterIsTold) {
    ASSERT_NO_FATAL_FAILURE(startOnUnit(GetParam().switches));
    // The unit's version reply (block sizes) comes with the first status request.
    ASSERT_TRUE(unit->process().waitForText("RX 02 A0 85 01")) << unit->process().output();
    ASSERT_TRUE(waitUntil([&] { return updates(*client).size() >= 10; }));

    // A request of the unit setup: the unit sends the block, the requester hears the end.
    client->send("transfer 0 0");
    ASSERT_TRUE(unit->process().waitForText("RX 01 A0 00 A1\n")) << unit->process().output();
    ASSERT_TRUE(client->waitForText("D\n")) << client->output();

    // A send of it back: chunks of 8 bytes with their offsets, one after each frame from the
    // unit, built like client commands (01 A0 80, offset, bytes); then the requester is told.
    const std::size_t mark = unit->process().output().size();
    const std::size_t told = client->output().rfind("D\n") + 2;
    client->send("transfer 240 0");
    ASSERT_TRUE(client->waitForText("D\n", told)) << client->output();
    // The requester is told once the last chunk is on the line; the unit logs it on arrival.
    const auto sentChunks = [&] {
        return linesStartingWith(unit->process().output(), "RX 0A A0 80 ", mark);
    };
    waitUntil([&] { return sentChunks().size() >= 8; });
    const auto chunks = sentChunks();
    ASSERT_EQ(chunks.size(), 8u) << unit->process().output().substr(mark); // 64 bytes
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        char offset[3];
        std::snprintf(offset, sizeof offset, "%.2X", unsigned(i * 8));
        EXPECT_EQ(chunks[i].substr(0, 2), offset);
        // The unit's setup bytes are 3 * index: the first byte of the chunk is 3 * offset.
        char first[3];
        std::snprintf(first, sizeof first, "%.2X", unsigned(i * 8 * 3));
        EXPECT_EQ(chunks[i].substr(3, 2), first);
    }

    // The status push goes on.
    const std::size_t after = client->output().size();
    EXPECT_TRUE(waitUntil([&] { return updates(*client, after).size() >= 10; }))
        << client->output().substr(after);
}

INSTANTIATE_TEST_SUITE_P(Lines, ServerOnUnitLine,
                         ::testing::Values(UnitLine{"FrameByFrame", {}},
                                           UnitLine{"AdapterDeliveriesWithNoise",
                                                    {"--burst", "--noise"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The unit's track map (byte i is i), as the client reads the model's copy: "K" and 192 bytes.
std::string wholeTrackMap() {
    std::string text = "K ";
    for (int i = 0; i < 192; ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%.2x", i);
        text += two;
    }
    return text;
}

// A block request whose answer lost a chunk on the line (as line noise that passed for a frame
// swallows one) is asked for again: the requester hears the end only once the whole block is in
// the model.
TEST_F(ServerEndToEnd, BlockRequestWithAChunkLostAsksAgainUntilTheBlockIsWhole) {
    ASSERT_NO_FATAL_FAILURE(startOnUnit({"--lose-reply-chunk", "32", "1"}));
    ASSERT_NO_FATAL_FAILURE(waitForBlockSizes());

    client->send("transfer 2 0");
    ASSERT_TRUE(client->waitForText("D\n")) << client->output();
    EXPECT_EQ(linesStartingWith(unit->process().output(), "RX 01 A0 02 A3").size(), 2u)
        << "asked again once";
    EXPECT_EQ(answer(*client, "block 2", "K "), wholeTrackMap().substr(2));
}

// A request that stays short in every run ends as failed: the requester is not told, the server
// says why, and the next request goes through.
TEST_F(ServerEndToEnd, BlockRequestThatNeverComesWholeFailsAndTheNextOneWorks) {
    ASSERT_NO_FATAL_FAILURE(startOnUnit({"--lose-reply-chunk", "32", "3"}));
    ASSERT_NO_FATAL_FAILURE(waitForBlockSizes());

    client->send("transfer 2 0");
    ASSERT_TRUE(
        serverRun->waitForText("Logical Track Map not received: 8 of 192 bytes are missing."))
        << serverRun->output();
    EXPECT_EQ(linesStartingWith(unit->process().output(), "RX 01 A0 02 A3").size(), 3u);
    EXPECT_EQ(client->output().find("D\n"), std::string::npos);

    client->send("transfer 2 0");
    ASSERT_TRUE(client->waitForText("D\n")) << client->output();
    EXPECT_EQ(answer(*client, "block 2", "K "), wholeTrackMap().substr(2));
}

// A track map send during which the unit's port goes away for a while (what the server wrote
// just before is lost with it) is sent again whole once the port is back, and only then is the
// requester told.
TEST_F(ServerEndToEnd, SendAcrossAPortLossIsSentAgainWholeBeforeTheRequesterIsTold) {
    ASSERT_NO_FATAL_FAILURE(startOnUnit({"--vanish-at-chunk", "80", "--vanish-ms", "2500"}));
    ASSERT_NO_FATAL_FAILURE(waitForBlockSizes());

    client->send("transfer 242 0");
    ASSERT_TRUE(unit->process().waitForText("GONE\n")) << unit->process().output();
    ASSERT_TRUE(unit->process().waitForText("BACK ")) << unit->process().output();
    ASSERT_TRUE(client->waitForText("D\n")) << client->output() << serverRun->output();

    // What the unit took in since it came back: the starting command and every chunk.
    std::set<std::string> every;
    for (int offset = 0; offset < 192; offset += 8) {
        char two[3];
        std::snprintf(two, sizeof two, "%.2X", offset);
        every.insert(two);
    }
    std::set<std::string> offsets;
    const auto chunksSinceBack = [&] {
        const std::string& heard = unit->process().output();
        offsets.clear();
        for (const std::string& chunk :
             linesStartingWith(heard, "RX 0A A0 82 ", heard.find("BACK ")))
            offsets.insert(chunk.substr(0, 2));
        return offsets;
    };
    EXPECT_TRUE(waitUntil([&] { return chunksSinceBack() == every; }))
        << unit->process().output().substr(unit->process().output().find("BACK "));
    // The starting command comes before any chunk: nothing queued for the port that went away
    // is written to the new one.
    const std::string& heard = unit->process().output();
    const std::size_t back = heard.find("BACK ");
    EXPECT_FALSE(linesStartingWith(heard, "RX 01 A0 F2", back).empty());
    EXPECT_LT(heard.find("RX 01 A0 F2", back), heard.find("RX 0A A0 82", back))
        << heard.substr(back);
}

// The model's copy of a block as the client reads it ("K" and the bytes), after "fill" wrote it.
std::string filledBlock(int kind, int seed) {
    std::string text;
    for (int i = 0; i < (kind == 0 ? 128 : 192); ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%.2x", (seed + 7 * i) & 0xFF);
        text += two;
    }
    return text;
}

// A send whose last chunks the unit never took in (its receive side died at a chunk, it sent a
// few more frames, and then its port went away) is not done until it has been sent whole on the
// port that came back: the block read back from the unit then holds every byte sent.
struct LostChunks {
    const char* name;
    int sendKind;
    int requestKind;
    int deafAtChunk;
};

class ServerSendLosingItsLastChunks : public ServerEndToEnd,
                                      public ::testing::WithParamInterface<LostChunks> {};

TEST_P(ServerSendLosingItsLastChunks, IsSentAgainAndTheUnitHoldsEveryByte) {
    const LostChunks& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startOnUnit({"--vanish-at-chunk", std::to_string(c.deafAtChunk)}));
    ASSERT_NO_FATAL_FAILURE(waitForBlockSizes());

    client->send("fill " + std::to_string(c.requestKind) + " 77");
    client->send("transfer " + std::to_string(c.sendKind) + " 0");
    ASSERT_TRUE(client->waitForText("D\n")) << client->output() << serverRun->output();
    ASSERT_TRUE(unit->process().waitForText("GONE\n")) << unit->process().output();

    // Read back from the unit into the model.
    const std::size_t told = client->output().size();
    client->send("transfer " + std::to_string(c.requestKind) + " 0");
    ASSERT_TRUE(client->waitForText("D\n", told)) << client->output() << serverRun->output();
    EXPECT_EQ(answer(*client, "block " + std::to_string(c.requestKind), "K "),
              filledBlock(c.requestKind, 77))
        << unit->process().output();
}

INSTANTIATE_TEST_SUITE_P(Blocks, ServerSendLosingItsLastChunks,
                         ::testing::Values(LostChunks{"TrackMap", 242, 2, 168},
                                           LostChunks{"UnitSetup", 240, 0, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

// A transfer to a unit that has fallen silent (its port open) ends after its runs, each of which
// waited for the unit a bounded time: the server says why, the requester is not told, and a
// transfer once the unit talks again goes through.
TEST_F(ServerEndToEnd, TransferToASilentUnitEndsAfterItsRuns) {
    ASSERT_NO_FATAL_FAILURE(startOnUnit());
    ASSERT_NO_FATAL_FAILURE(waitForBlockSizes());
    unit->process().signal(SIGUSR1); // silent from now on
    const std::size_t mark = unit->process().output().size();
    client->send("transfer 242 0");
    ASSERT_TRUE(serverRun->waitForText("Logical Track Map not sent: the unit did not answer."))
        << serverRun->output();
    EXPECT_EQ(linesStartingWith(unit->process().output(), "RX 01 A0 F2", mark).size(), 3u)
        << "one starting command for each run";
    EXPECT_EQ(client->output().find("D\n"), std::string::npos);

    unit->process().signal(SIGUSR1);
    client->send("transfer 242 0");
    ASSERT_TRUE(client->waitForText("D\n")) << client->output() << serverRun->output();
}

TEST_F(ServerEndToEnd, SecondServerSaysSoAndChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(startOnUnit());
    ASSERT_TRUE(waitUntil([&] { return updates(*client).size() >= 5; })) << client->output();
    const std::string settings = fileBytes(settingsFile);
    const auto settingsTime = modified(settingsFile);

    auto second = startServer();
    ASSERT_TRUE(second->waitForText("message: The server is already running.\n"))
        << second->output();
    // The message waits for its OK; the copy has made no window and touched no file.
    EXPECT_TRUE(second->running());
    second->signal(SIGTERM);
    second->waitForExit();
    EXPECT_EQ(fileBytes(settingsFile), settings);
    EXPECT_EQ(modified(settingsFile), settingsTime);
    EXPECT_FALSE(fs::exists(modelFile)) << "nothing saved the model";

    // The first server goes on serving its client.
    const std::size_t mark = client->output().size();
    EXPECT_TRUE(waitUntil([&] { return updates(*client, mark).size() >= 5; }));
    EXPECT_TRUE(serverRun->running());
    EXPECT_EQ(second->output().find("Assigning Name"), std::string::npos);
}

// The unit restarts under a running server (a new pseudo-terminal behind the same port): the
// server opens the port again and the status push resumes.
TEST_F(ServerEndToEnd, StatusPushResumesAfterTheUnitRestarts) {
    ASSERT_NO_FATAL_FAILURE(startOnUnit());
    ASSERT_TRUE(waitUntil([&] { return updates(*client).size() >= 5; })) << client->output();
    unit->process().signal(SIGTERM);
    ASSERT_EQ(unit->process().waitForExit(), 0);
    // While the unit is away, the port that cannot be opened is said once.
    ASSERT_TRUE(serverRun->waitForText("COM11")) << serverRun->output();
    unit = std::make_unique<UnitSim>(kCom);
    ASSERT_TRUE(unit->ready()) << unit->process().output();
    const std::size_t mark = client->output().size();
    EXPECT_TRUE(waitUntil([&] { return updates(*client, mark).size() >= 5; }))
        << client->output().substr(mark) << serverRun->output();
}

namespace {

// Marks a client slot of a settings file for automatic start with a program that is missing.
void addMissingAutoStart(const fs::path& settingsFile, int slot) {
    std::fstream file(settingsFile, std::ios::in | std::ios::out | std::ios::binary);
    const std::string name = "missing" + std::to_string(slot);
    file.seekp(2316 + slot * 65);
    file.put(static_cast<char>(name.size()));
    file.write(name.data(), static_cast<std::streamsize>(name.size()));
    file.seekp(2901 + slot);
    file.put(1);
}

} // namespace

// One termination request ends a start-up that shows a message for each of several missing
// automatic-start programs.
TEST_F(ServerEndToEnd, OneSignalEndsAStartUpWithSeveralMessages) {
    ASSERT_TRUE(seedServerPort(settingsFile, kCom));
    for (int slot : {0, 1, 2})
        addMissingAutoStart(settingsFile, slot);
    auto run = startServer();
    ASSERT_TRUE(run->waitForText("message: File ")) << run->output();
    run->signal(SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return !run->running(); })) << run->output();
    EXPECT_EQ(linesStartingWith(run->output(), "message: File ").size(), 1u) << run->output();
}

// A save that fails at a shutdown by signal is reported without waiting for an answer: the
// clients still hear 0xFA and the server ends with a failure status.
TEST_F(ServerEndToEnd, FailedSaveAtShutdownStillEnds) {
    ASSERT_NO_FATAL_FAILURE(startOnUnit());
    fs::create_directory(modelFile); // the model file cannot be written
    ASSERT_TRUE(waitUntil([&] { return updates(*client).size() >= 2; })) << client->output();
    const std::size_t beforeEnd = client->output().size();
    serverRun->signal(SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return !serverRun->running(); })) << serverRun->output();
    EXPECT_EQ(serverRun->exitCode(), 1) << serverRun->output();
    EXPECT_TRUE(client->waitForText("B fa000000 0\n", beforeEnd)) << client->output();
    EXPECT_NE(serverRun->output().find("QYServer.mdl"), std::string::npos) << serverRun->output();
}

// The port tool keeps a file that is not a settings record beside it and says so, instead of
// replacing it silently; a valid record keeps all but its port.
TEST(ServerPortTool, KeepsAnInvalidRecordAndSaysSo) {
    ProgramFolder folder{"serverport"};
    const fs::path file = folder / "QYServer.ini";
    const std::string junk(100, 'j');
    std::ofstream(file, std::ios::binary) << junk;
    Child tool(binDir() / "serverport", {file.string(), "9"});
    EXPECT_EQ(tool.waitForExit(), 0) << tool.output();
    EXPECT_EQ(fileBytes(file.string() + ".bad"), junk);
    EXPECT_NE(tool.output().find(file.string() + ".bad"), std::string::npos) << tool.output();
    EXPECT_EQ(fs::file_size(file), 2916u);

    Child again(binDir() / "serverport", {file.string(), "4"});
    EXPECT_EQ(again.waitForExit(), 0);
    EXPECT_EQ(again.output(), "") << "a valid record is no news";
    EXPECT_EQ(fileBytes(file.string() + ".bad"), junk);
}

// The message layer between real processes: this test program and winmsg_peer.
#include "platform/runtime_dir.h"
#include "platform/winmsg/packet.h"
#include "platform/winmsg/registry.h"
#include "platform/winmsg/winmsg.h"
#include "tests/winmsg/peer_process.h"
#include "tests/winmsg/peer_protocol.h"

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace qy::winmsg;
using Clock = std::chrono::steady_clock;

namespace {

// This process's window; each test sets what it answers.
class CrossProcess : public ::testing::Test {
protected:
    void SetUp() override {
        self = createWindow([this](const Message& m) { return handler ? handler(m) : 0; });
    }
    void TearDown() override { destroyWindow(self); }

    // Serves this process's messages until done() holds or 60 s pass (a loaded machine).
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!done() && Clock::now() < deadline)
            processEvents(20);
        return done();
    }

    // This window answers Echo with 1 after a nested send that sleeps `ms` in the other
    // process; innerDone tells whether that send got its answer.
    void answerEchoAfterWaitingOn(const PeerProcess& other, std::uint32_t ms) {
        handler = [this, hwnd = other.hwnd(), ms](const Message& m) -> std::int32_t {
            if (m.msg != peer::Echo)
                return 0;
            innerDone = sendMessage(hwnd, peer::Sleep, ms, 9) == 9;
            return 1;
        };
    }

    HWND self = 0;
    std::function<std::int32_t(const Message&)> handler;
    bool innerDone = false;
};

std::chrono::milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

} // namespace

TEST_F(CrossProcess, SendReturnsTheHandlersResult) {
    PeerProcess b;
    EXPECT_EQ(sendMessage(b.hwnd(), peer::Echo, 40, 2), 42);
    EXPECT_EQ(sendMessage(b.hwnd(), peer::Echo, 0xFFFFFFFF, 0), -1) << "32-bit results both ways";
    EXPECT_EQ(sendMessage(b.hwnd(), peer::Echo, 7, 8), 15) << "a pooled connection is reused";
}

TEST_F(CrossProcess, NestedSendsInBothDirectionsComplete) {
    PeerProcess b;
    // B's handler sends to this window, whose handler sends to B again before answering.
    int depth = 0;
    handler = [&](const Message& m) -> std::int32_t {
        if (m.msg != peer::Echo)
            return 0;
        ++depth;
        return sendMessage(m.wParam, peer::Echo, 100, 23);
    };
    EXPECT_EQ(sendMessage(b.hwnd(), peer::Forward, self, peer::Echo), 1123);
    EXPECT_EQ(depth, 1);
}

TEST_F(CrossProcess, HungReceiverGivesZeroAfterTheBoundedWaitAndTheSenderKeepsWorking) {
    PeerProcess b;
    const auto start = Clock::now();
    EXPECT_EQ(sendMessage(b.hwnd(), peer::Sleep, 3000, 5), 0);
    EXPECT_GE(since(start), Endpoint::sendTimeout - std::chrono::milliseconds(50));
    // B answers the late message into a closed connection; the next send gets its own answer.
    EXPECT_EQ(sendMessage(b.hwnd(), peer::Echo, 1, 2), 3);
}

TEST_F(CrossProcess, ReplyForAnOuterWaitArrivingDuringAnInnerOneIsKept) {
    PeerProcess b;
    PeerProcess c;
    // C sends to this window 50 ms from now; its handler then waits 600 ms on C, while B's
    // answer to the outer send (after 300 ms) arrives.
    answerEchoAfterWaitingOn(c, 600);
    ASSERT_EQ(sendMessage(c.hwnd(), peer::SendLater, self, peer::Echo), 1);
    EXPECT_EQ(sendMessage(b.hwnd(), peer::Sleep, 300, 7), 7);
    EXPECT_TRUE(runUntil([&] { return innerDone; }));
}

// B is sent its message before A's answer is awaited: A, while it handles its own, keeps asking
// this window whether B has been heard from, and answers 1 only when it has. Sent one after the
// other, A would give up after 1.5 s and answer 0.
TEST_F(CrossProcess, BatchSendsToEveryWindowBeforeItWaitsAndServesNestedSends) {
    PeerProcess a;
    PeerProcess b;
    constexpr std::uint32_t kNoteFromB = 0x780;
    constexpr std::uint32_t kHeardFromB = 0x781;
    bool heardFromB = false;
    handler = [&](const Message& m) -> std::int32_t {
        if (m.msg == kNoteFromB)
            heardFromB = m.wParam == b.hwnd();
        return m.msg == kHeardFromB && heardFromB ? 1 : 0;
    };
    SendBatch batch;
    const std::size_t toA = batch.send(a.hwnd(), peer::AskUntil, self, kHeardFromB);
    const std::size_t toB = batch.send(b.hwnd(), peer::Forward, self, kNoteFromB);
    batch.wait();
    EXPECT_EQ(batch.result(toA), 1);
    EXPECT_EQ(batch.result(toB), 1000);
}

// Each message gets its own window's answer: windows of this process are handled when added,
// in order; a window of an ended process answers 0; a hung one answers 0 once the bounded wait
// is over, without costing the others their answers; two messages to one process each get theirs.
TEST_F(CrossProcess, BatchResultsAreMatchedToTheirMessages) {
    PeerProcess b;
    PeerProcess hung;
    auto gone = std::make_unique<PeerProcess>();
    const HWND goneWindow = gone->hwnd();
    gone.reset();
    std::vector<std::uint32_t> handledHere;
    handler = [&](const Message& m) -> std::int32_t {
        handledHere.push_back(m.wParam);
        return static_cast<std::int32_t>(m.wParam * 10);
    };
    struct Case {
        HWND hwnd;
        std::uint32_t msg, wParam, lParam;
        std::int32_t expected;
    };
    const Case cases[] = {
        {b.hwnd(), peer::Echo, 1, 2, 3},      {self, 0x790, 7, 0, 70},
        {goneWindow, peer::Echo, 1, 1, 0},    {hung.hwnd(), peer::Sleep, 3000, 9, 0},
        {b.hwnd(), peer::Sleep, 200, 42, 42}, {self, 0x790, 8, 0, 80},
        {b.hwnd(), WM_COPYDATA, self, 0, 0},  {0, peer::Echo, 1, 1, 0},
    };
    SendBatch batch;
    std::vector<std::size_t> sent;
    for (const Case& c : cases)
        sent.push_back(batch.send(c.hwnd, c.msg, c.wParam, c.lParam));
    EXPECT_EQ(handledHere, (std::vector<std::uint32_t>{7, 8})) << "handled when added";
    const auto start = Clock::now();
    batch.wait();
    EXPECT_GE(since(start), Endpoint::sendTimeout - std::chrono::milliseconds(50));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(batch.result(sent[i]), cases[i].expected) << "message " << i;
    // The hung peer answers into a closed connection later; the next send gets its own answer.
    EXPECT_EQ(sendMessage(b.hwnd(), peer::Echo, 5, 6), 11);
}

// While the batch waits, a nested send from A waits in turn on C; B's answer to the batch comes
// meanwhile and is kept.
TEST_F(CrossProcess, BatchAnswersArrivingDuringANestedWaitAreKept) {
    PeerProcess a;
    PeerProcess b;
    PeerProcess c;
    answerEchoAfterWaitingOn(c, 500);
    SendBatch batch;
    const std::size_t toA = batch.send(a.hwnd(), peer::Forward, self, peer::Echo);
    const std::size_t toB = batch.send(b.hwnd(), peer::Sleep, 100, 7);
    batch.wait();
    EXPECT_TRUE(innerDone);
    EXPECT_EQ(batch.result(toA), 1001);
    EXPECT_EQ(batch.result(toB), 7);
}

TEST_F(CrossProcess, DeadProcessGivesZeroAtOnceAndItsSocketIsCleaned) {
    auto b = std::make_unique<PeerProcess>();
    const HWND gone = b->hwnd();
    const std::string socket = socketPath(qy::platform::runtimeDir(), b->pid());
    ASSERT_EQ(sendMessage(gone, peer::Echo, 1, 1), 2) << "a pooled connection exists";
    b.reset(); // killed: its socket file stays behind
    ASSERT_TRUE(std::filesystem::exists(socket));
    const auto start = Clock::now();
    EXPECT_EQ(sendMessage(gone, peer::Echo, 1, 1), 0);
    EXPECT_EQ(sendMessage(gone, peer::Echo, 1, 1), 0);
    EXPECT_FALSE(postMessage(gone, peer::Log, 1, 0));
    EXPECT_LT(since(start), Endpoint::sendTimeout / 2);
    EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST_F(CrossProcess, ProcessEndingWhileAnsweringGivesZeroAtOnce) {
    PeerProcess b;
    const auto start = Clock::now();
    EXPECT_EQ(sendMessage(b.hwnd(), peer::Exit, 0, 0), 0);
    EXPECT_LT(since(start), Endpoint::sendTimeout / 2);
}

// A send with a deadline to a process that has stopped returns by its deadline; what follows waits
// behind the answer the process owes and goes out in order once it runs on. A process that owes
// for longer than the bounded wait is taken as not answering: what waited is dropped and further
// sends are refused at once, until its answer comes.
TEST_F(CrossProcess, SendsWithADeadlineToAStoppedProcessWaitBehindItsOwedAnswer) {
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        std::chrono::milliseconds stopped; // after the first two sends
        SendOutcome third;
        std::int32_t delivered; // Log messages that reached the process, in order
    };
    const Case cases[] = {
        {"runs on within the bounded wait", 0ms, SendOutcome::Queued, 3},
        {"stopped past the bounded wait", Endpoint::sendTimeout + 200ms, SendOutcome::Refused, 1},
    };
    Endpoint& endpoint = Endpoint::process();
    const auto frame = [] { return Clock::now() + 40ms; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeerProcess b;
        ASSERT_EQ(kill(b.pid(), SIGSTOP), 0);
        auto start = Clock::now();
        EXPECT_EQ(endpoint.sendMessageUntil(b.hwnd(), peer::Log, 1, 0, frame()).outcome,
                  SendOutcome::Late);
        EXPECT_EQ(endpoint.sendMessageUntil(b.hwnd(), peer::Log, 2, 0, frame()).outcome,
                  SendOutcome::Queued);
        EXPECT_LT(since(start), 500ms) << "far below the bounded wait";
        EXPECT_TRUE(endpoint.owesAnswer(b.pid()));
        std::this_thread::sleep_for(c.stopped);
        start = Clock::now();
        EXPECT_EQ(endpoint.sendMessageUntil(b.hwnd(), peer::Log, 3, 0, frame()).outcome, c.third);
        EXPECT_LT(since(start), 500ms);

        ASSERT_EQ(kill(b.pid(), SIGCONT), 0);
        EXPECT_TRUE(runUntil([&] { return !endpoint.owesAnswer(b.pid()); }));
        EXPECT_EQ(sendMessage(b.hwnd(), peer::LogState, 0, 0), c.delivered);
        const SendResult echo =
            endpoint.sendMessageUntil(b.hwnd(), peer::Echo, 1, 2, Clock::now() + 10s);
        EXPECT_TRUE(echo.answered()) << "it answers again";
        EXPECT_EQ(echo.result, 3);
    }
}

// Time spent in this process's own handlers while it waits is no wait on the peer: a nested send
// that this process takes longer than the deadline to answer does not make the outer one late.
TEST_F(CrossProcess, ADeadlineCountsOnlyTheWaitOnThePeer) {
    using namespace std::chrono_literals;
    PeerProcess b;
    handler = [](const Message& m) -> std::int32_t {
        if (m.msg != peer::Echo)
            return 0;
        std::this_thread::sleep_for(600ms);
        return 5;
    };
    const SendResult r = Endpoint::process().sendMessageUntil(b.hwnd(), peer::Forward, self,
                                                              peer::Echo, Clock::now() + 300ms);
    EXPECT_TRUE(r.answered());
    EXPECT_EQ(r.result, 1005);
}

// A stopped process's window is found within the deadline and not asked again while it owes the
// answer; once the process has ended, it owes nothing and neither its window nor a send reach it.
TEST_F(CrossProcess, AProcessThatEndsWhileItOwesAnAnswerIsForgotten) {
    using namespace std::chrono_literals;
    Endpoint& endpoint = Endpoint::process();
    PeerProcess b("OwesAnswer");
    const pid_t pid = b.pid();
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    const auto start = Clock::now();
    EXPECT_EQ(endpoint.findWindowUntil("OwesAnswer", Clock::now() + 40ms), b.hwnd());
    EXPECT_TRUE(endpoint.owesAnswer(pid));
    EXPECT_EQ(endpoint.findWindowUntil("OwesAnswer", Clock::now() + 40ms), b.hwnd());
    EXPECT_LT(since(start), 500ms);

    b.kill();
    EXPECT_FALSE(endpoint.owesAnswer(pid));
    EXPECT_EQ(endpoint.findWindowUntil("OwesAnswer", Clock::now() + 40ms), 0u);
    EXPECT_EQ(endpoint.sendMessageUntil(b.hwnd(), peer::Echo, 1, 2, Clock::now() + 40ms).outcome,
              SendOutcome::NoWindow);
}

TEST_F(CrossProcess, PostedMessagesArriveInOrderFromTheEventLoopOnly) {
    PeerProcess b;
    for (std::uint32_t i = 1; i <= 50; ++i)
        ASSERT_TRUE(postMessage(b.hwnd(), peer::Log, i, 0));
    std::int32_t state = 0;
    EXPECT_TRUE(runUntil([&] {
        return (state = sendMessage(b.hwnd(), peer::LogState, 0, 0)) != 0 && state != -1 &&
               state >= 50;
    }));
    EXPECT_EQ(state, 50);

    // B asks this window to post to it while B waits in a send: B must not see them then.
    PeerProcess c;
    handler = [&](const Message& m) -> std::int32_t {
        if (m.msg != peer::PleasePost)
            return 0;
        for (std::uint32_t i = 1; i <= 3; ++i)
            postMessage(m.wParam, peer::Log, i, 0);
        return 5;
    };
    EXPECT_EQ(sendMessage(c.hwnd(), peer::PostCheck, self, 0), 5);
    EXPECT_TRUE(runUntil([&] { return sendMessage(c.hwnd(), peer::LogState, 0, 0) == 3; }));

    // Posts to this process's own window wait for its event loop too.
    std::vector<std::uint32_t> got;
    handler = [&](const Message& m) -> std::int32_t {
        if (m.msg == peer::Log)
            got.push_back(m.wParam);
        return 0;
    };
    ASSERT_EQ(sendMessage(b.hwnd(), peer::PostTo, self, 4), 1);
    EXPECT_TRUE(got.empty()) << "posts were delivered during the send";
    EXPECT_TRUE(runUntil([&] { return got.size() >= 4; }));
    EXPECT_EQ(got, (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

// A busy receiver's queue fills: a post is then refused, never sent around the queue, so what
// was accepted arrives complete and in order.
TEST_F(CrossProcess, PostsToABusyPeerArriveInOrderOrAreRefused) {
    PeerProcess b;
    ASSERT_TRUE(postMessage(b.hwnd(), peer::Sleep, 1500, 0)); // b's event loop is busy a while
    std::uint32_t accepted = 0;
    while (accepted < 20000 && postMessage(b.hwnd(), peer::Log, accepted + 1, 0))
        ++accepted;
    EXPECT_LT(accepted, 20000u) << "the queue never filled";
    std::int32_t state = 0;
    EXPECT_TRUE(runUntil([&] {
        state = sendMessage(b.hwnd(), peer::LogState, 0, 0);
        return state == -1 || state >= static_cast<std::int32_t>(accepted);
    }));
    EXPECT_EQ(state, static_cast<std::int32_t>(accepted)) << "-1: out of order";
}

TEST_F(CrossProcess, CopyDataCarriesItsTagBytesAndSender) {
    PeerProcess b;
    std::vector<std::uint8_t> echoed;
    std::uint32_t echoedTag = 0;
    HWND echoedFrom = 0;
    handler = [&](const Message& m) -> std::int32_t {
        if (m.msg != WM_COPYDATA || !m.copyData)
            return 0;
        echoedTag = m.copyData->dwData;
        echoedFrom = m.wParam;
        echoed.assign(m.copyData->bytes.begin(), m.copyData->bytes.end());
        return 1;
    };
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{256}}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        EXPECT_EQ(sendCopyData(b.hwnd(), self, 0x8B010200, bytes), static_cast<int>(size));
        EXPECT_EQ(echoedTag, 0x8B010201u);
        EXPECT_EQ(echoedFrom, b.hwnd());
        EXPECT_EQ(echoed, bytes);
    }
    const std::vector<std::uint8_t> tooLong(257, 1);
    EXPECT_EQ(sendCopyData(b.hwnd(), self, 1, tooLong), 0);
    EXPECT_EQ(sendMessage(b.hwnd(), WM_COPYDATA, self, 0), 0) << "copy-data needs its record";
}

TEST_F(CrossProcess, EachMessageNamesTheProcessThatSentIt) {
    PeerProcess b;
    std::vector<std::pair<std::uint32_t, pid_t>> got;
    handler = [&](const Message& m) -> std::int32_t {
        got.emplace_back(m.msg, m.sender);
        return 1;
    };
    constexpr std::uint32_t kFromPeer = 0x777;
    EXPECT_EQ(sendMessage(b.hwnd(), peer::Forward, self, kFromPeer), 1001);
    ASSERT_EQ(sendMessage(b.hwnd(), peer::PostTo, self, 1), 1);
    EXPECT_TRUE(runUntil([&] { return got.size() >= 2; }));
    EXPECT_EQ(sendCopyData(b.hwnd(), self, 7, std::vector<std::uint8_t>{1}), 1); // echoed back
    EXPECT_EQ(sendMessage(self, 0x778, 0, 0), 1);
    ASSERT_TRUE(postMessage(self, 0x779, 0, 0));
    EXPECT_TRUE(runUntil([&] { return got.size() >= 5; }));
    const std::vector<std::pair<std::uint32_t, pid_t>> expected{{kFromPeer, b.pid()},
                                                                {peer::Log, b.pid()},
                                                                {WM_COPYDATA, b.pid()},
                                                                {0x778, getpid()},
                                                                {0x779, getpid()}};
    EXPECT_EQ(got, expected);
}

TEST_F(CrossProcess, LookUpByClassFindsTheWindowAndGivesZeroOnceItIsGone) {
    EXPECT_EQ(findWindow("TPeerClass"), 0u);
    auto b = std::make_unique<PeerProcess>("TPeerClass");
    EXPECT_EQ(findWindow("TPeerClass"), b->hwnd());
    EXPECT_EQ(findWindow("TOtherClass"), 0u);
    EXPECT_EQ(findWindow("../TPeerClass"), 0u);
    b.reset();
    EXPECT_EQ(findWindow("TPeerClass"), 0u);
    EXPECT_FALSE(lookupClass(qy::platform::runtimeDir(), "TPeerClass")) << "stale link removed";

    // A window of this process, found and then destroyed.
    const HWND mine = createWindow([](const Message&) { return 0; }, "TMine");
    EXPECT_EQ(findWindow("TMine"), mine);
    destroyWindow(mine);
    EXPECT_EQ(findWindow("TMine"), 0u);
}

// A process of another user that reaches the socket (folder and socket opened up for the test)
// is refused by the credential check: its message is never handled and it gets no answer.
TEST_F(CrossProcess, ProcessOfAnotherUserIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user; see PeerCredentials tests";
    const std::string dir = qy::platform::runtimeDir();
    const std::string path = socketPath(dir, getpid());
    bool handled = false;
    handler = [&](const Message&) {
        handled = true;
        return 1;
    };
    ASSERT_EQ(chmod(dir.c_str(), 0711), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const pid_t child = fork();
    if (child == 0) {
        // Entered as root, so that only the runtime folder itself has to be opened up.
        if (chdir(dir.c_str()) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s",
                      std::filesystem::path(path).filename().c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            _exit(4);
        const auto packet = makePacket(PacketKind::Send, 1, self, peer::Echo, 1, 2);
        send(fd, &*packet, packet->wireSize(), MSG_NOSIGNAL);
        timeval tv{3, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        std::array<char, 512> buf;
        _exit(recv(fd, buf.data(), buf.size(), 0) > 0 ? 1 : 0);
    }
    int status = -1;
    runUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
    chmod(dir.c_str(), 0700);
    chmod(path.c_str(), 0600);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 3: no other user, 4: could not connect";
    EXPECT_FALSE(handled);
}

// The message layer against peers that misbehave or come and go: a long-running process must
// keep its descriptors, its memory and its event loop whatever other processes of the user do.
#include "platform/runtime_dir.h"
#include "platform/winmsg/packet.h"
#include "platform/winmsg/registry.h"
#include "platform/winmsg/winmsg.h"
#include "tests/winmsg/peer_process.h"
#include "tests/winmsg/peer_protocol.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qy::winmsg;
using Clock = std::chrono::steady_clock;

namespace {

std::size_t openDescriptors() {
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// A blocking connection to the message socket of process pid, as a raw peer makes it.
int rawConnect(pid_t pid) {
    const std::string path = socketPath(qy::platform::runtimeDir(), pid);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

// Raw peer processes, forked from this test into their own process group; the body runs in
// each of them. They end when killed, or by themselves after `lifetime`.
class RawPeers {
public:
    RawPeers(int count, std::chrono::seconds lifetime, const std::function<void(int)>& body) {
        int ready[2];
        if (pipe(ready) != 0)
            throw std::runtime_error("pipe");
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                setpgid(0, group_ == 0 ? 0 : group_);
                close(ready[0]);
                alarm(static_cast<unsigned>(lifetime.count()));
                body(ready[1]);
                _exit(0);
            }
            if (group_ == 0)
                group_ = pid;
            setpgid(pid, group_);
            pids_.push_back(pid);
        }
        close(ready[1]);
        // Each peer writes one byte when it is set up.
        for (int got = 0; got < count;) {
            pollfd p{ready[0], POLLIN, 0};
            char c;
            if (poll(&p, 1, 60000) <= 0 || read(ready[0], &c, 1) != 1)
                break;
            ++got;
        }
        close(ready[0]);
    }
    ~RawPeers() {
        kill(-group_, SIGKILL);
        for (pid_t pid : pids_)
            waitpid(pid, nullptr, 0);
    }
    // True while every peer still runs.
    bool running() const {
        for (pid_t pid : pids_)
            if (waitpid(pid, nullptr, WNOHANG) != 0)
                return false;
        return true;
    }

private:
    pid_t group_ = 0;
    std::vector<pid_t> pids_;
};

void signalReady(int fd) {
    const char c = 1;
    (void)!write(fd, &c, 1);
}

std::size_t residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        std::size_t value = 0;
        if (key == "VmRSS:" && status >> value)
            return value;
        status.ignore(256, '\n');
    }
    return 0;
}

} // namespace

// A server runs for days while clients start and end; what it kept open toward an ended client
// (the connection its sends reuse, the one its posts travel on) must not pile up.
TEST(MisbehavingPeers, ConnectionsToEndedPeersAreNotKept) {
    const HWND self = createWindow([](const Message&) { return 0; });
    {
        PeerProcess warmUp;
        ASSERT_EQ(sendMessage(warmUp.hwnd(), peer::Echo, 1, 1), 2);
    }
    const std::size_t before = openDescriptors();
    for (int round = 0; round < 6; ++round) {
        PeerProcess client;
        ASSERT_EQ(sendMessage(client.hwnd(), peer::Echo, 1, 2), 3);
        ASSERT_TRUE(postMessage(client.hwnd(), peer::Log, 1, 0));
        // The client ends on its own; nothing is ever sent to it again.
    }
    PeerProcess last;
    ASSERT_EQ(sendMessage(last.hwnd(), peer::Echo, 1, 2), 3);
    EXPECT_LE(openDescriptors(), before + 1) << "only the live peer's connection";
    destroyWindow(self);
}

// A peer that opens connections and never sends on them (a flood of them) must not lock out
// the other processes of the user.
TEST(MisbehavingPeers, IdleConnectionFloodLocksNobodyOut) {
    PeerProcess target;
    const pid_t targetPid = target.pid();
    RawPeers flood(1, std::chrono::seconds(60), [&](int ready) {
        for (int i = 0; i < 400; ++i)
            rawConnect(targetPid); // kept open, never used
        signalReady(ready);
        pause();
    });
    ASSERT_TRUE(flood.running());
    EXPECT_EQ(sendMessage(target.hwnd(), peer::Echo, 20, 22), 42);
    EXPECT_EQ(sendMessage(target.hwnd(), peer::LogState, 0, 0), 0) << "nothing posted yet";
}

// Peers that post as fast as they can must not hold a process in its event loop's turn or in
// a send's bounded wait, nor make it queue their posts without limit.
TEST(MisbehavingPeers, FloodOfPostsStallsNeitherTheEventLoopNorASend) {
    std::size_t delivered = 0;
    const HWND self = createWindow([&](const Message& m) {
        delivered += m.msg == peer::Log;
        return 0;
    });
    PeerProcess hung;
    const pid_t me = getpid();
    // Several processes writing into one shared connection outpace any single reader.
    const int shared = rawConnect(me);
    ASSERT_GE(shared, 0);
    RawPeers flood(4, std::chrono::seconds(60), [&](int ready) {
        const auto post = makePacket(PacketKind::Post, 0, self, peer::Log, 1, 0);
        signalReady(ready);
        for (;;)
            send(shared, &*post, post->wireSize(), MSG_NOSIGNAL);
    });
    close(shared);
    ASSERT_TRUE(flood.running());
    const std::size_t residentBefore = residentKiB();

    // The first turns accept the connection; then every turn delivers some and returns.
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (delivered == 0 && Clock::now() < until)
        processEvents(10);
    EXPECT_TRUE(flood.running()) << "the event loop's turn lasted as long as the flood";
    EXPECT_GT(delivered, 0u);

    EXPECT_EQ(sendMessage(hung.hwnd(), peer::Sleep, 30000, 1), 0);
    EXPECT_TRUE(flood.running()) << "the bounded wait lasted as long as the flood";
    EXPECT_LT(residentKiB(), residentBefore + 64 * 1024) << "posts queued without limit";
    destroyWindow(self);
}

// A peer that sends or posts the copy-data message number as a plain message, without its
// record: the layer refuses it, so a handler never sees WM_COPYDATA without copyData.
TEST(MisbehavingPeers, CopyDataWithoutItsRecordIsRefused) {
    int seen = 0;
    const HWND self = createWindow([&](const Message& m) {
        seen += m.msg == WM_COPYDATA;
        return 7;
    });
    const int fd = rawConnect(getpid());
    ASSERT_GE(fd, 0);
    for (PacketKind kind : {PacketKind::Send, PacketKind::Post}) {
        const auto packet = makePacket(kind, 1, self, WM_COPYDATA, self, 0x1234);
        ASSERT_EQ(send(fd, &*packet, packet->wireSize(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(packet->wireSize()));
    }
    // The send is answered (with 0, the result of no handler); the post is dropped.
    Packet reply{};
    for (int turn = 0; turn < 100; ++turn) {
        processEvents(10);
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) == 1)
            break;
    }
    ASSERT_EQ(recv(fd, &reply, sizeof reply, MSG_DONTWAIT),
              static_cast<ssize_t>(sizeof(PacketHeader)));
    EXPECT_EQ(reply.kind(), PacketKind::Reply);
    EXPECT_EQ(reply.header.lParam, 0u);
    processEvents(10);
    EXPECT_EQ(seen, 0);

    // Copy-data with its record still arrives.
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(sendCopyData(self, self, 9, bytes), 7);
    EXPECT_EQ(seen, 1);
    close(fd);
    destroyWindow(self);
}

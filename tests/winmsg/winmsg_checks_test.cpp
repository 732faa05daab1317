// The layer's checks on what arrives from other processes.
#include "platform/winmsg/handle.h"
#include "platform/winmsg/packet.h"
#include "platform/winmsg/peer_credentials.h"
#include "platform/winmsg/registry.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace qy::winmsg;

namespace {

// Lays out the header followed by dataBytes bytes of 0x5A. The length stated in the header is not
// adjusted, so a case can make it disagree with what really arrives.
std::vector<std::uint8_t> record(PacketHeader h, std::size_t dataBytes) {
    std::vector<std::uint8_t> r(sizeof(h) + dataBytes, 0x5A);
    std::memcpy(r.data(), &h, sizeof(h));
    return r;
}

} // namespace

TEST(Packet, ReceivedRecordsAreChecked) {
    const auto k = [](PacketKind kind) { return static_cast<std::uint32_t>(kind); };
    struct Case {
        const char* what;
        PacketHeader header;
        std::size_t dataBytes;
        bool accepted;
    };
    // The last header field is the stated data length. The 256 and 257 byte cases differ only in
    // size, and in both the stated length matches the data, so the second is refused for its size
    // alone. The two mismatch cases carry 4 bytes but state 10 and 2.
    const Case cases[] = {
        {"plain send", {k(PacketKind::Send), 1, 0x101, 0x412, 2, 3, 0, 0}, 0, true},
        {"copy-data of 256 bytes",
         {k(PacketKind::CopyData), 1, 0x101, 0x4A, 0, 0, 9, 256},
         256,
         true},
        {"copy-data of 257 bytes",
         {k(PacketKind::CopyData), 1, 0x101, 0x4A, 0, 0, 9, 257},
         257,
         false},
        {"length larger than what arrived",
         {k(PacketKind::CopyData), 1, 1, 0x4A, 0, 0, 0, 10},
         4,
         false},
        {"length smaller than what arrived",
         {k(PacketKind::CopyData), 1, 1, 0x4A, 0, 0, 0, 2},
         4,
         false},
        {"data on a plain send", {k(PacketKind::Send), 1, 1, 0x412, 0, 0, 0, 1}, 1, false},
        {"class name of 65 characters", {k(PacketKind::Query), 1, 1, 0, 0, 0, 0, 65}, 65, false},
        {"unknown kind", {0, 1, 1, 0, 0, 0, 0, 0}, 0, false},
        {"unknown kind above", {6, 1, 1, 0, 0, 0, 0, 0}, 0, false},
    };
    for (const Case& c : cases) {
        const auto r = record(c.header, c.dataBytes);
        const auto p = decodePacket(r);
        EXPECT_EQ(p.has_value(), c.accepted) << c.what;
        // Checking the last byte shows that the data was taken over to its end: for 256 bytes that
        // is index 255.
        if (p && c.dataBytes) {
            EXPECT_EQ(p->bytes()[c.dataBytes - 1], 0x5A) << c.what;
        }
    }
    // One byte less than a header is refused too, before there is any data to consider.
    EXPECT_FALSE(decodePacket(std::vector<std::uint8_t>(sizeof(PacketHeader) - 1, 0)));
    // The sending side keeps the same limits: no packet is made for 257 bytes of copy-data or for
    // data on a plain send.
    EXPECT_FALSE(
        makePacket(PacketKind::CopyData, 0, 1, 0x4A, 0, 0, 0, std::vector<std::uint8_t>(257)));
    EXPECT_FALSE(makePacket(PacketKind::Send, 0, 1, 1, 0, 0, 0, std::vector<std::uint8_t>(1)));
}

TEST(PeerCredentials, OnlyTheSameUserIsAccepted) {
    // The braces hold the process id and then the user id of the peer; the second argument is the
    // user id it must equal.
    EXPECT_TRUE(isAcceptedPeer({1234, 1000}, 1000));
    EXPECT_FALSE(isAcceptedPeer({1234, 1001}, 1000));
    EXPECT_FALSE(isAcceptedPeer({1234, 0}, 1000)) << "not even the administrator";
    EXPECT_FALSE(isAcceptedPeer({0, 1000}, 1000)) << "no process behind it";

    // Both ends of the pair are created by this process, so the credentials read from one end must
    // name its own pid.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
    PeerCredentials peer;
    EXPECT_TRUE(peerIsSameUser(pair[0], &peer));
    EXPECT_EQ(peer.pid, getpid());
    close(pair[0]);
    close(pair[1]);
}

TEST(Handle, CarriesProcessAndWindowNumber) {
    const HWND h = makeHandle(0x123456, 7);
    // The process id sits above the low byte, which holds the window number: 0x123456 shifted left
    // by 8 bits, plus 7, gives 0x12345607.
    EXPECT_EQ(h, 0x12345607u);
    EXPECT_EQ(handleProcess(h), 0x123456);
    EXPECT_EQ(handleNumber(h), 7u);
    EXPECT_TRUE(isWellFormedHandle(h));
    EXPECT_FALSE(isWellFormedHandle(0));
    // A handle needs both parts: window number 0 is refused, and so is process 0.
    EXPECT_FALSE(isWellFormedHandle(makeHandle(5, 0)));
    EXPECT_FALSE(isWellFormedHandle(makeHandle(0, 5)));
}

TEST(Registry, ClassNamesNameOnlyFilesInTheRuntimeFolder) {
    for (const char* good : {"TQYServerF", "a", "x_y-z9"})
        EXPECT_TRUE(isValidClassName(good)) << good;
    // A slash or a dot is refused anywhere in the name, so a class name cannot lead out of its
    // folder.
    for (const char* bad : {"", "../x", "a/b", "a.b", "a b"})
        EXPECT_FALSE(isValidClassName(bad)) << bad;
    EXPECT_FALSE(isValidClassName(std::string(65, 'a')));
}

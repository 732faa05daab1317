/*
 * Runs the client library's calls against a recording window in the test process, against no live
 * server, and against a window in another process. Plain numbers travel as a message with a
 * command word and a value, while texts and byte runs travel as copy-data with the command word as
 * its tag. The recording window appends to `received`, which the table test clears before each
 * call so that every case is judged by its own message. The last test needs no window and checks
 * how the words are packed and taken apart.
 */
#include "platform/runtime_dir.h"
#include "platform/winmsg/registry.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"
#include "tests/e2e_support/server_answers.h"
#include "tests/qynserver/recording_server.h"
#include "tests/winmsg/peer_process.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace qy;
using winmsg::HWND;
using namespace recording;

// A command word holds four bytes, highest first: McnCommand(3, 2) gives 8B 03 02 00, and machine
// -1 goes out as FF. Command 32 (hex 20) is sent as hex 30 when frames follow and as hex 50 when a
// text follows.
TEST_F(RecordingServer, EachCallSendsItsMessageWordAndData) {
    // The calls take at most 15 arming bytes, so a count of 200 must not read past this array. The
    // tag is the same for 11 and 15 bytes; the receiver learns the number from the length of the
    // data.
    const std::uint8_t arming[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const std::uint8_t logical[12] = {0xA1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xBC};
    // The frame calls get no length, so it has to come from the frame itself. It fits two bytes
    // plus the low half of the first one: 0x23 gives 2 + 3 = 5 bytes and 0x20 gives 2. The
    // checksum is not sent on.
    const std::uint8_t unitFrame[] = {0x23, 0xA3, 0x10, 0x20, 0x30, 0x99}; // last: checksum
    const std::uint8_t sonyFrame[] = {0x20, 0x01, 0x21};
    const std::uint8_t one[] = {7};
    const std::string longText(300, 'x');
    struct Case {
        const char* call;
        std::function<std::int32_t()> run;
        Received expected;
    };
    // Of the copy-data cases, only ClientName carries the client's window as the sender; the
    // others leave it 0. MacroCommand puts its two arguments into the top two bytes of the value,
    // so 0x41 and 5 become 0x41050000.
    const Case cases[] = {
        {"ConnectClient",
         [] { return QYServer_ConnectClient(0x1234501, 0, 1, 4, 0); },
         {SVM_CONNECT, 0x1234501, 0x00010400, std::nullopt, {}}},
        {"ClientName", [] { return QYServer_ClientName(0x1234501, "QY Vistrel New"); },
         copyData(0xFF000000, textBytes("QY Vistrel New"), 0x1234501)},
        // The server reads a record's count as one byte, so a text and its zero fill at most 255.
        {"ClientName cut to 254", [&] { return QYServer_ClientName(5 << 8 | 1, longText.c_str()); },
         copyData(0xFF000000, textBytes(longText.substr(0, 254)), 5 << 8 | 1)},
        {"McnCommandWithTC cut to 254",
         [&] { return QYServer_McnCommandWithTC(1, 32, longText.c_str()); },
         copyData(0x8B015000, textBytes(longText.substr(0, 254)))},
        {"DisconnectClient",
         [] { return QYServer_DisconnectClient(0x1234501); },
         {SVM_DISCONNECT, 0x1234501, 0, std::nullopt, {}}},
        {"McnCommand play", [] { return QYServer_McnCommand(3, 2); }, command(0x8B030200, 0)},
        {"McnCommand generator", [] { return QYServer_McnCommand(-1, 13); },
         command(0x8BFF0D00, 0)},
        {"McnCommandWithByteData jog", [] { return QYServer_McnCommandWithByteData(2, 29, 0x85); },
         command(0x8B021D00, 0x85)},
        {"McnCommandWithTCFrms locate", [] { return QYServer_McnCommandWithTCFrms(1, 32, 90000); },
         command(0x8B013000, 90000)},
        {"McnCommandWithTC locate", [] { return QYServer_McnCommandWithTC(1, 32, "00:01:00:00"); },
         copyData(0x8B015000, textBytes("00:01:00:00"))},
        {"Generic without data", [] { return QYServer_Generic(144, 0, 30, 64, nullptr, 0); },
         command(0x90001E40, 0)},
        {"Generic with data", [&] { return QYServer_Generic(129, 4, 1, 0, one, 1); },
         copyData(0x81040100, {7})},
        {"UploadData", [] { return QYServer_UploadData(1, 2, 0x777701); },
         command(0x01020000, 0x777701)},
        {"DownloadData", [] { return QYServer_DownloadData(242, 0, 0x777701); },
         command(0xF2000000, 0x777701)},
        {"XmcCmd", [&] { return XmcCmd(unitFrame); },
         copyData(0xFE000000, {0x23, 0xA3, 0x10, 0x20, 0x30})},
        {"MacroCommand", [] { return QYServer_MacroCommand(0x41, 5); },
         command(0xCB000000, 0x41050000)},
        {"McnTrackArming 11", [&] { return QYServer_McnTrackArming(3, arming, 11); },
         copyData(0x83030016, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},
        {"McnTrackArming cut to 15", [&] { return QYServer_McnTrackArming(3, arming, 200); },
         copyData(0x83030016, std::vector<std::uint8_t>(arming, arming + 15))},
        {"LogicalTrackArming", [&] { return QYServer_LogicalTrackArming(logical, 12); },
         copyData(0x84000000, std::vector<std::uint8_t>(logical, logical + 12))},
        {"SonyCommand", [&] { return QYServer_SonyCommand(5, sonyFrame); },
         copyData(0xFE000000, {0x20, 0x01})},
    };
    // The 1 expected from each call is the fixture's `answer`, handed back through the library.
    // The size check is an ASSERT because reading received[0] from an empty list would be
    // undefined.
    for (const Case& c : cases) {
        received.clear();
        EXPECT_EQ(c.run(), 1) << c.call;
        ASSERT_EQ(received.size(), 1u) << c.call;
        EXPECT_EQ(received[0], c.expected) << c.call;
    }
}

// The recording window is up and would answer 1, so a 0 here comes from the call itself. Generic
// refuses a null pointer because its count is 1; with a count of 0 the same pointer is valid, as
// the table above shows.
TEST_F(RecordingServer, NullPointersSendNothing) {
    EXPECT_EQ(QYServer_ClientName(1 << 8 | 1, nullptr), 0);
    EXPECT_EQ(QYServer_McnCommandWithTC(1, 32, nullptr), 0);
    EXPECT_EQ(QYServer_Generic(128, 0, 3, 0, nullptr, 1), 0);
    EXPECT_EQ(XmcCmd(nullptr), 0);
    EXPECT_EQ(QYServer_McnTrackArming(1, nullptr, 11), 0);
    EXPECT_EQ(QYServer_LogicalTrackArming(nullptr, 12), 0);
    EXPECT_EQ(QYServer_SonyCommand(1, nullptr), 0);
    EXPECT_TRUE(received.empty());
}

TEST(QYNServerWithoutServer, EveryCallReturnsZeroAtOnce) {
    // A server that ended without cleaning up leaves its class link behind.
    {
        // The inner scope ends this process before the calls begin, and the ASSERT makes sure its
        // window could be found until then.
        PeerProcess gone(kServerWindowClass);
        ASSERT_EQ(winmsg::findWindow(kServerWindowClass), gone.hwnd());
    }
    // The array has 15 bytes, the rest zero, so the calls that are told to take 11 or 12 stay
    // within it.
    const std::uint8_t bytes[15] = {0x21, 0x11, 0x40};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QYServer_ConnectClient(1 << 8 | 1, 0, 0, 4, 0), 0);
    EXPECT_EQ(QYServer_ClientName(1 << 8 | 1, "x"), 0);
    EXPECT_EQ(QYServer_DisconnectClient(1 << 8 | 1), 0);
    EXPECT_EQ(QYServer_McnCommand(1, 2), 0);
    EXPECT_EQ(QYServer_McnCommandWithByteData(1, 29, 3), 0);
    EXPECT_EQ(QYServer_McnCommandWithTCFrms(1, 32, 3), 0);
    EXPECT_EQ(QYServer_McnCommandWithTC(1, 32, "00:00:00:00"), 0);
    EXPECT_EQ(QYServer_Generic(1, 0, 0, 32, nullptr, 0), 0);
    EXPECT_EQ(QYServer_UploadData(0, 0, 1 << 8 | 1), 0);
    EXPECT_EQ(QYServer_DownloadData(240, 0, 1 << 8 | 1), 0);
    EXPECT_EQ(XmcCmd(bytes), 0);
    EXPECT_EQ(QYServer_MacroCommand(65, 0), 0);
    EXPECT_EQ(QYServer_McnTrackArming(1, bytes, 11), 0);
    EXPECT_EQ(QYServer_LogicalTrackArming(bytes, 12), 0);
    EXPECT_EQ(QYServer_SonyCommand(1, bytes), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1))
        << "far below one bounded wait";
    // The dead server's link must be gone by now, so later lookups do not come upon it again.
    EXPECT_FALSE(winmsg::lookupClass(platform::runtimeDir(), kServerWindowClass));
}

// The library against a server window in another process: the peer answers copy-data with its
// byte count and echoes the record back to the sending window with the tag plus one.
TEST(QYNServerCrossProcess, ReachesTheServerWindowOfAnotherProcess) {
    std::vector<std::uint8_t> echoed;
    std::uint32_t tag = 0;
    // The callback writes to `echoed` and `tag` by reference, so both are declared before the
    // window and outlive it.
    const HWND self = winmsg::createWindow([&](const winmsg::Message& m) -> std::int32_t {
        if (m.copyData) {
            tag = m.copyData->dwData;
            echoed.assign(m.copyData->bytes.begin(), m.copyData->bytes.end());
        }
        return 1;
    });
    PeerProcess server(kServerWindowClass);
    // The answer of a call the peer took in time (a loaded machine may make it late).
    EXPECT_EQ(e2e::callUntilAnswered([&] { return QYServer_ClientName(self, "Cue list"); }), 9);
    EXPECT_EQ(tag, 0xFF000001u);
    EXPECT_EQ(echoed, textBytes("Cue list"));
    winmsg::destroyWindow(self);
}

// The first byte is the highest one. Only b[0] is compared directly after the split; the other
// three are covered by building the word again, as a wrong byte would change its own eight bits.
TEST(CommandWords, BuildSplitAndFrameEdgeDecoding) {
    struct Case {
        std::uint8_t b1, b2, b3, b4;
        std::uint32_t word;
    };
    for (const Case& c :
         {Case{0x8B, 0xFF, 0x02, 0x00, 0x8BFF0200u}, Case{0, 0, 0, 0, 0u},
          Case{0xFF, 0xFF, 0xFF, 0xFF, 0xFFFFFFFFu}, Case{1, 2, 3, 4, 0x01020304u}}) {
        EXPECT_EQ(BuildCardinal(c.b1, c.b2, c.b3, c.b4), c.word);
        std::uint8_t b[4] = {};
        SplitCardinal(c.word, &b[0], &b[1], &b[2], &b[3]);
        EXPECT_EQ(BuildCardinal(b[0], b[1], b[2], b[3]), c.word);
        EXPECT_EQ(b[0], c.b1);
    }
    // The tally is the top byte and the frames are the lower 24 bits. 0xFEDCBA has its highest bit
    // set and must still come out as the positive number 16702650, without sign extension.
    std::int32_t frames = -1;
    std::uint8_t tally = 0;
    QYServer_DecodeFrameEdge_WParam(0x03FEDCBA, &frames, &tally);
    EXPECT_EQ(frames, 0xFEDCBA);
    EXPECT_EQ(tally, 3);
    // The output order differs from the byte order: from the top, the word holds error, status,
    // spare and event, while the call takes event before spare. Four different values make a swap
    // show.
    std::uint8_t error = 0, status = 0, event = 0, spare = 0;
    QYServer_DecodeFrameEdge_LParam(0x1E80F9AB, &error, &status, &event, &spare);
    EXPECT_EQ(error, 0x1E);
    EXPECT_EQ(status, 0x80);
    EXPECT_EQ(event, 0xAB);
    EXPECT_EQ(spare, 0xF9);
}

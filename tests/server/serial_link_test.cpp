#include "server/serial_link.h"

#include "frame_bytes.h"
#include "platform/fake_serial_port.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>

using namespace qy;
using qy::server::SerialLink;
using test::Bytes;
using test::concat;
using test::withChecksum;

namespace {

const Bytes kStatusRequest{0x02, 0xA0, 0x85, 0x01, 0x28};
// A 12-byte system-status reply (N = 9).
const Bytes kSystemStatus =
    withChecksum({0x19, 0xA0, 0x80, 0x01, 0x00, 0x10, 0x20, 0x00, 0x02, 0x00, 0x00});
// A 6-byte reply of another type.
const Bytes kOtherReply = withChecksum({0x13, 0xA0, 0x02, 0x00, 0x00});

struct LinkFixture : ::testing::Test {
    platform::FakeSerialPort port;
    std::vector<Bytes> frames; // what reached the frame pipeline
    int statusRefreshes = 0;
    std::vector<bool> writable;
    SerialLink link{
        port,
        {.frameReceived =
             [this](const LinkFrame& f) { frames.emplace_back(f.wire().begin(), f.wire().end()); },
         .updateLinkStatus = [this] { ++statusRefreshes; },
         .portWritable = [this](bool w) { writable.push_back(w); }}};

    void SetUp() override { link.Start(3); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            link.tick();
    }
    void deliver(const Bytes& b) { port.deliver(b); }
    LinkFrame command(std::uint8_t cmd) {
        LinkFrame f(0, 0xA0);
        f.append(cmd);
        return f;
    }
};

} // namespace

TEST(LinkFrameCodec, BuildsSealsAndRefusesPastFifteenDataBytes) {
    LinkFrame status = server::statusRequestFrame();
    status.seal();
    EXPECT_EQ(Bytes(status.wire().begin(), status.wire().end()), kStatusRequest);
    EXPECT_TRUE(status.checksumOk());

    LinkFrame full(1, 0xA0);
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(full.append(static_cast<std::uint8_t>(i)));
    EXPECT_FALSE(full.append(0xEE));
    EXPECT_EQ(full.cmd1(), 0x1F);
    EXPECT_EQ(full.length(), 18u);
    full.seal();
    EXPECT_EQ(full[17], LinkFrame::checksum(std::span(full.record()).first(17)));
    EXPECT_EQ(full[18], 0); // nothing written past the checksum

    const Bytes longer(25, 0x11);
    EXPECT_EQ(LinkFrame::fromBytes(longer).record()[19], 0x11);
}

struct ExtractionCase {
    const char* name;
    std::vector<Bytes> deliveries;
    std::vector<Bytes> expected;
    std::size_t droppedBacklog = 0;
};

class Extraction : public LinkFixture, public ::testing::WithParamInterface<ExtractionCase> {};

TEST_P(Extraction, PassesOnlyValidFramesInOrder) {
    const auto& c = GetParam();
    for (const auto& d : c.deliveries)
        deliver(d);
    EXPECT_EQ(frames, c.expected);
    EXPECT_EQ(link.counters().droppedBacklog, c.droppedBacklog);
    EXPECT_EQ(port.inputWaiting(), 0u);
}

// A 13-byte machine-status reply (N = 10).
const Bytes kMachineStatus =
    withChecksum({0x1A, 0xA0, 0x81, 0x01, 0x03, 0x00, 0x20, 0x00, 0x10, 0x20, 0x00, 0x00});

// A talking unit read in deliveries of 25 bytes whose edges fall inside frames: ten system and
// ten machine replies, the first delivery 8 bytes.
std::vector<Bytes> steadyStream() {
    Bytes all;
    for (int i = 0; i < 10; ++i)
        all = concat({all, kSystemStatus, kMachineStatus});
    std::vector<Bytes> deliveries{Bytes(all.begin(), all.begin() + 8)};
    for (std::size_t at = 8; at < all.size(); at += 25)
        deliveries.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                                all.begin() +
                                    static_cast<std::ptrdiff_t>(std::min(all.size(), at + 25)));
    return deliveries;
}

std::vector<Bytes> steadyFrames() {
    std::vector<Bytes> frames;
    for (int i = 0; i < 10; ++i) {
        frames.push_back(kSystemStatus);
        frames.push_back(kMachineStatus);
    }
    return frames;
}

const Bytes kBadChecksum = [] {
    Bytes b = kSystemStatus;
    b.back() ^= 0x01;
    return b;
}();

// 28 bytes of line noise.
const Bytes kNoise{0xF3, 0x5A, 0x0C, 0x99, 0x31, 0xE7, 0x02, 0x6B, 0xC4, 0x18,
                   0x7F, 0xA5, 0x3E, 0x90, 0x0D, 0x66, 0xB2, 0x29, 0xDE, 0x47,
                   0x81, 0x1B, 0xF0, 0x54, 0xAC, 0x37, 0xC9, 0x62};

// What the line carries while the event loop is held up: frames past the backlog bound, the
// oldest of them cut inside a frame.
Bytes longBacklog() {
    Bytes all;
    while (all.size() <= SerialLink::MaxBacklog)
        all = concat({all, kSystemStatus});
    return concat({all, kOtherReply});
}
std::vector<Bytes> framesAfterTheBacklogCut() {
    const std::size_t kept = SerialLink::MaxBacklog - kOtherReply.size();
    std::vector<Bytes> frames(kept / kSystemStatus.size(), kSystemStatus);
    frames.push_back(kOtherReply);
    return frames;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Extraction,
    ::testing::Values(
        ExtractionCase{"SplitFiveThenSeven",
                       {Bytes(kSystemStatus.begin(), kSystemStatus.begin() + 5),
                        Bytes(kSystemStatus.begin() + 5, kSystemStatus.end())},
                       {kSystemStatus}},
        ExtractionCase{"SplitByteByByte",
                       [] {
                           std::vector<Bytes> d;
                           for (auto b : kOtherReply)
                               d.push_back({b});
                           return d;
                       }(),
                       {kOtherReply}},
        // 0x03 announces a 6-byte frame: it is dropped once 6 bytes are there, then the frame
        // behind it is found.
        ExtractionCase{"StrayByteBeforeFrame", {concat({{0x03}, kOtherReply})}, {kOtherReply}},
        // After the bad frame's first byte is dropped, its last byte (0x6D) announces 16 bytes,
        // so the frames behind it are found once that many have arrived.
        ExtractionCase{"BadChecksumThenGoodFrames",
                       {concat({kBadChecksum, kOtherReply}), kOtherReply, kOtherReply},
                       {kOtherReply, kOtherReply, kOtherReply}},
        ExtractionCase{"BadChecksumAlone", {kBadChecksum}, {}},
        ExtractionCase{"BackToBack",
                       {concat({kSystemStatus, kOtherReply, kOtherReply})},
                       {kSystemStatus, kOtherReply, kOtherReply}},
        ExtractionCase{"ThirtyBytesAccepted",
                       {concat({kSystemStatus, kSystemStatus, kOtherReply})},
                       {kSystemStatus, kSystemStatus, kOtherReply}},
        // A USB adapter hands over what the line carried in its latency time: 56 bytes and
        // more at once, every frame in them taken.
        ExtractionCase{
            "AdapterDeliveriesOfFiftySixBytesAndMore",
            {concat({kSystemStatus, kMachineStatus, kSystemStatus, kMachineStatus, kOtherReply}),
             concat({kMachineStatus, kSystemStatus, kMachineStatus, kSystemStatus, kMachineStatus,
                     kOtherReply})},
            {kSystemStatus, kMachineStatus, kSystemStatus, kMachineStatus, kOtherReply,
             kMachineStatus, kSystemStatus, kMachineStatus, kSystemStatus, kMachineStatus,
             kOtherReply}},
        // Runs of line noise cost no frame; a frame right behind noise may wait for the next
        // bytes (a noise byte announced a longer frame) but is found then.
        ExtractionCase{"RunsOfLineNoiseCostNoFrame",
                       {concat({kSystemStatus, kNoise, kMachineStatus, kOtherReply}),
                        concat({kNoise, kSystemStatus}), concat({kNoise, kNoise}), kOtherReply,
                        kSystemStatus},
                       {kSystemStatus, kMachineStatus, kOtherReply, kSystemStatus, kOtherReply,
                        kSystemStatus}},
        ExtractionCase{"BacklogPastItsBoundLosesItsOldestBytes",
                       {longBacklog()},
                       framesAfterTheBacklogCut(),
                       longBacklog().size() - SerialLink::MaxBacklog},
        // Bytes waiting for the rest of their frame never cost a later delivery.
        ExtractionCase{"SteadyStreamSplitInsideFrames", steadyStream(), steadyFrames()},
        // 11 bytes wait for their frame's last byte, which never comes: as more arrive, the
        // waiting bytes are given up one by one and every frame after them is found.
        ExtractionCase{"DeliveryLargerThanTheRoomLeft",
                       {Bytes(kSystemStatus.begin(), kSystemStatus.end() - 1),
                        concat({kSystemStatus, kSystemStatus, kOtherReply}), kOtherReply,
                        kOtherReply},
                       {kSystemStatus, kSystemStatus, kOtherReply, kOtherReply, kOtherReply}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the unit sent while the port was closed is old news: however the port opens (at start-up,
// from the port window, or again by the timer after its device went away), it is discarded; what
// comes after is taken. Every open starts a new run of the port.
TEST(SerialLinkOpen, FramesWaitingAtTheClosedPortAreDiscardedAtEveryOpen) {
    struct Path {
        const char* name;
        std::function<void(SerialLink&, platform::FakeSerialPort&)> closeFirst;
        std::function<void(SerialLink&)> open;
    };
    const Path paths[] = {
        {"start-up", [](SerialLink&, platform::FakeSerialPort&) {},
         [](SerialLink& link) { link.Start(3); }},
        {"port window", [](SerialLink&, platform::FakeSerialPort&) {},
         [](SerialLink& link) { link.OpenPortNumber(3); }},
        {"reopened by the timer",
         [](SerialLink& link, platform::FakeSerialPort& port) {
             link.Start(3);
             port.vanish("the device is gone");
         },
         [](SerialLink& link) {
             for (int i = 0; i < 60 && !link.portOpen(); ++i)
                 link.tick();
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        platform::FakeSerialPort port;
        std::vector<Bytes> frames;
        SerialLink link(port, {.frameReceived = [&](const LinkFrame& f) {
                            frames.emplace_back(f.wire().begin(), f.wire().end());
                        }});
        path.closeFirst(link, port);
        ASSERT_FALSE(link.portOpen());
        const auto run = link.portRun();
        port.deliver(concat({kSystemStatus, kSystemStatus, {0x19, 0xA0}}));
        path.open(link);
        ASSERT_TRUE(link.portOpen());
        EXPECT_NE(link.portRun(), run);
        EXPECT_EQ(port.inputWaiting(), 0u);
        port.deliver(kOtherReply);
        EXPECT_EQ(frames, std::vector<Bytes>{kOtherReply});
    }
}

TEST_F(LinkFixture, SilentUnitGetsStatusRequestEveryThirtyTwoTicks) {
    ticks(31);
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(link.LinkStateText(), "No Comms");
    ticks(1);
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(port.written[0], kStatusRequest);
    EXPECT_EQ(statusRefreshes, 1);
    ticks(32);
    ASSERT_EQ(port.written.size(), 2u);
    EXPECT_EQ(port.written[1], kStatusRequest);
}

struct StateCase {
    const char* name;
    Bytes reply;
    const char* text;
};

class LinkStateAfterRequest : public LinkFixture,
                              public ::testing::WithParamInterface<StateCase> {};

// After a status request the state is left alone for five idle steps and evaluated on the sixth
// from the frames that came since the request.
TEST_P(LinkStateAfterRequest, EvaluatedOnSixthIdleStep) {
    ticks(32); // status request sent, grace running
    deliver(GetParam().reply);
    ticks(SerialLink::ReplyWait); // reply wait; the frame's own poll step was idle step 1
    ticks(3);                     // idle steps 2..4
    EXPECT_EQ(link.LinkStateText(), "No Comms");
    ticks(1); // step 5
    EXPECT_EQ(link.LinkStateText(), "No Comms");
    ticks(1); // step 6
    EXPECT_EQ(link.LinkStateText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, LinkStateAfterRequest,
                         ::testing::Values(StateCase{"SystemStatus", kSystemStatus, "Good Comms"},
                                           StateCase{"OtherReplyOnly", kOtherReply,
                                                     "No Video Syncs"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkFixture, FallsToNoCommsSixStepsAfterTheRequestWhenTheUnitGoesSilent) {
    deliver(kSystemStatus); // idle step 1 evaluates at once
    EXPECT_EQ(link.LinkStateText(), "Good Comms");
    ticks(SerialLink::ReplyWait + 30); // idle steps 2..31
    EXPECT_EQ(link.LinkStateText(), "Good Comms");
    ticks(1); // step 32: the request; counters reset
    ticks(5);
    EXPECT_EQ(link.LinkStateText(), "Good Comms");
    ticks(1);
    EXPECT_EQ(link.LinkStateText(), "No Comms");
}

TEST_F(LinkFixture, OneQueuedFrameGoesOutAfterEachReceivedFrame) {
    const auto queued = link.framesQueued();
    const auto taken = link.framesTaken();
    for (std::uint8_t c : {0x10, 0x11, 0x12})
        ASSERT_TRUE(link.EnqueueFrame(command(c)));
    EXPECT_EQ(link.framesQueued() - queued, 3u);
    deliver(kOtherReply);
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(link.framesTaken() - taken, 1u);
    EXPECT_EQ(port.written[0], withChecksum({0x01, 0xA0, 0x10}));
    deliver(concat({kOtherReply, kOtherReply}));
    ASSERT_EQ(port.written.size(), 3u);
    EXPECT_EQ(port.written[2], withChecksum({0x01, 0xA0, 0x12}));
    // Nothing more until the reply wait has passed.
    link.EnqueueFrame(command(0x13));
    ticks(SerialLink::ReplyWait);
    EXPECT_EQ(port.written.size(), 3u);
    ticks(1);
    EXPECT_EQ(port.written.size(), 4u);
}

// A frame pipeline that runs a nested event loop (a message box during a client's call) may see
// the next delivery arrive before it returns: the frame it was handed stays the one it got, and
// the new bytes are read after it, in order.
TEST(SerialLinkPipeline, FrameHandedOnIsNotChangedByANestedDelivery) {
    platform::FakeSerialPort port;
    std::vector<Bytes> seen;
    bool nested = false;
    SerialLink link(port, {.frameReceived = [&](const LinkFrame& f) {
                        if (!std::exchange(nested, true))
                            port.deliver(kOtherReply);
                        seen.emplace_back(f.wire().begin(), f.wire().end());
                    }});
    link.Start(3);
    port.deliver(kSystemStatus);
    EXPECT_EQ(seen, (std::vector<Bytes>{kSystemStatus, kOtherReply}));
    EXPECT_EQ(port.inputWaiting(), 0u);
}

TEST_F(LinkFixture, QueueRefusesTheSixtyFourthPendingFrameAndCountsIt) {
    for (int i = 0; i < 63; ++i)
        ASSERT_TRUE(link.EnqueueFrame(command(static_cast<std::uint8_t>(i))));
    EXPECT_FALSE(link.EnqueueFrame(command(0xEE)));
    EXPECT_EQ(link.pendingFrames(), 63u);
    EXPECT_EQ(link.counters().refusedFrames, 1u);
    ticks(63);
    ASSERT_EQ(port.written.size(), 63u);
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(port.written[i][2], i) << i; // in order, none lost
}

TEST_F(LinkFixture, WriteErrorRetriesTheSameFrameAndReportsOnce) {
    link.EnqueueFrame(command(0x42));
    port.failWrite = true;
    const auto taken = link.framesTaken();
    ticks(3);
    EXPECT_EQ(link.pendingFrames(), 1u);
    EXPECT_EQ(link.framesTaken(), taken) << "a frame not written is not counted as taken";
    EXPECT_EQ(link.counters().writeErrors, 3u);
    port.failWrite = false;
    ticks(1);
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(port.written[0], withChecksum({0x01, 0xA0, 0x42}));
    EXPECT_EQ(writable, (std::vector<bool>{false, true}));
}

// Frames queued for a port that went away are not written to the one opened after it (a stale
// chunk of a setup block would reach the unit before its send starts over): they are dropped,
// counted, and taken from the queue.
TEST_F(LinkFixture, FramesQueuedForALostPortAreDroppedWhenItOpensAgain) {
    ASSERT_TRUE(link.EnqueueFrame(command(0x82)));
    ASSERT_TRUE(link.EnqueueFrame(command(0x83)));
    port.vanish("the device is gone");
    for (int i = 0; i < 60 && !link.portOpen(); ++i)
        link.tick();
    ASSERT_TRUE(link.portOpen());
    EXPECT_EQ(link.pendingFrames(), 0u);
    EXPECT_EQ(link.framesTaken(), link.framesQueued());
    EXPECT_EQ(link.counters().droppedFrames, 2u);
    deliver(kOtherReply);
    ticks(2 * SerialLink::IdleCycle);
    EXPECT_FALSE(port.written.empty());
    for (const Bytes& written : port.written)
        EXPECT_EQ(written, kStatusRequest);
}

// After a drain only the whole frames that begin after it are fresh: what was received by then
// is old news, whether read, still waiting at the port (it arrived while the frame pipeline ran),
// or the beginning of a frame.
TEST(SerialLinkDrain, FreshFramesBeginAfterTheDrain) {
    platform::FakeSerialPort port;
    SerialLink* drainNow = nullptr; // the pipeline drains at its next frame
    bool drained = false;
    SerialLink link(port, {.frameReceived = [&](const LinkFrame&) {
                        if (drainNow)
                            drained = std::exchange(drainNow, nullptr)->DrainOutput();
                    }});
    link.Start(3);
    const Bytes firstHalf(kOtherReply.begin(), kOtherReply.begin() + 3);
    const Bytes secondHalf(kOtherReply.begin() + 3, kOtherReply.end());

    // Read before the drain: a frame after the one that drains, and the start of another.
    drainNow = &link;
    port.deliver(concat({kOtherReply, kSystemStatus, firstHalf}));
    EXPECT_TRUE(drained);
    EXPECT_EQ(port.drains, 1);
    port.deliver(concat({secondHalf, kSystemStatus}));
    EXPECT_EQ(link.freshFrames(), 1u);

    // Waiting at the port when the drain ends.
    drainNow = &link;
    port.whileDraining = [&] { port.deliver(kSystemStatus); };
    port.deliver(kOtherReply);
    EXPECT_EQ(port.drains, 2);
    EXPECT_EQ(port.inputWaiting(), 0u);
    EXPECT_EQ(link.freshFrames(), 0u);
    port.whileDraining = {};
    port.deliver(concat({kOtherReply, kSystemStatus}));
    EXPECT_EQ(link.freshFrames(), 2u);

    port.failDrain = true;
    EXPECT_FALSE(link.DrainOutput());
    port.failDrain = false;
    port.close();
    EXPECT_FALSE(link.DrainOutput());
}

TEST_F(LinkFixture, ClosedPortShowsPortClosedRefusesFramesAndIsReopenedEveryFiftyTwoTicks) {
    deliver(kSystemStatus);
    port.close();
    port.failOpen = true;
    const int attempts = port.openAttempts;
    link.tick();
    EXPECT_EQ(link.LinkStateText(), "Port Closed");
    EXPECT_EQ(statusRefreshes, 1);
    EXPECT_FALSE(link.EnqueueFrame(command(1)));
    ticks(50); // countdown from 50 runs out
    EXPECT_EQ(port.openAttempts, attempts);
    ticks(1);
    EXPECT_EQ(port.openAttempts, attempts + 1);
    ticks(51);
    EXPECT_EQ(port.openAttempts, attempts + 1);
    ticks(1);
    EXPECT_EQ(port.openAttempts, attempts + 2);
    EXPECT_EQ(link.portNumber(), 3); // the number is kept for a device plugged in later

    link.setSelectionWindowShown(true);
    port.failOpen = false;
    ticks(200);
    EXPECT_FALSE(link.portOpen());
    link.setSelectionWindowShown(false);
    ticks(52);
    EXPECT_TRUE(link.portOpen());
}

TEST(SerialLinkStart, PortThatCannotOpenKeepsItsNumber) {
    platform::FakeSerialPort port;
    port.failOpen = true;
    SerialLink link(port, {});
    link.Start(7);
    EXPECT_FALSE(link.portOpen());
    EXPECT_EQ(link.portNumber(), 7);
    EXPECT_EQ(link.OpenPortNumber(7), 0);
    port.failOpen = false;
    EXPECT_EQ(link.OpenPortNumber(12), 12);
}

// A port that does not open is said so once, not at every attempt; once it has opened, the
// next failure is said again.
TEST(SerialLinkStart, OpenFailureIsReportedOnceUntilThePortOpens) {
    platform::FakeSerialPort port;
    port.failOpen = true;
    port.openError = "COM7: no such device";
    std::vector<std::string> reports;
    SerialLink link(port,
                    {.openFailed = [&](const std::string& text) { reports.push_back(text); }});
    link.Start(7);
    for (int i = 0; i < 200; ++i) // several reopen attempts
        link.tick();
    ASSERT_GT(port.openAttempts, 3);
    EXPECT_EQ(reports, std::vector<std::string>{"COM7: no such device"});

    port.failOpen = false;
    for (int i = 0; i < 60 && !link.portOpen(); ++i)
        link.tick();
    ASSERT_TRUE(link.portOpen());
    EXPECT_EQ(reports.back(), "") << "an open port clears the report";
    port.close();
    port.failOpen = true;
    for (int i = 0; i < 60; ++i)
        link.tick();
    EXPECT_EQ(reports.back(), "COM7: no such device");
    EXPECT_EQ(reports.size(), 3u);

    // No port chosen is no failure: the report is withdrawn.
    EXPECT_EQ(link.OpenPortNumber(0), 0);
    EXPECT_EQ(reports.back(), "");
}

TEST_F(LinkFixture, DisplayLinesFollowPolarity) {
    struct Case {
        bool activeLow, dim, bright, rts, dtr;
    };
    for (auto c : {Case{false, true, false, true, false}, Case{false, false, true, false, true},
                   Case{false, true, true, true, true}, Case{true, true, false, false, true},
                   Case{true, false, false, true, true}}) {
        link.ApplyDisplayLines(c.activeLow, c.dim, c.bright);
        EXPECT_EQ(port.rts.back(), c.rts);
        EXPECT_EQ(port.dtr.back(), c.dtr);
    }
    port.close();
    const auto calls = port.rts.size();
    link.ApplyDisplayLines(false, true, true);
    EXPECT_EQ(port.rts.size(), calls); // only while the port is open
}

TEST(LinkStateText, NamesEveryStateAndErrorOtherwise) {
    EXPECT_EQ(server::linkStateText(0), "Port Closed");
    EXPECT_EQ(server::linkStateText(1), "No Comms");
    EXPECT_EQ(server::linkStateText(2), "No Video Syncs");
    EXPECT_EQ(server::linkStateText(3), "Good Comms");
    EXPECT_EQ(server::linkStateText(4), "error");
}

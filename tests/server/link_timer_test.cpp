// The link's timer sleeps while the unit talks: every frame starts the reply wait again, so the
// timer is set for the whole wait instead of waking each 60 ms to count it down; the poll step
// after the last frame still comes on the eleventh tick.
#include "frame_bytes.h"

#include "platform/fake_serial_port.h"
#include "server/serial_link_window.h"

#include <QApplication>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace qy;
using namespace qy::test;
using Clock = std::chrono::steady_clock;

namespace {

const Bytes kReply = withChecksum({0x12, 0xA0, 0x04, 0x00});

LinkFrame command(std::uint8_t c) {
    LinkFrame f(0, 0xA0);
    f.append(c);
    return f;
}

// Runs the event loop until the condition holds or 60 s pass (a loaded machine).
bool runUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!done() && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

struct LinkTimerTest : ::testing::Test {
    platform::FakeSerialPort port;
    server::Ts9f window{port, {}};
};

TEST_F(LinkTimerTest, SleepsThroughTheReplyWaitAndPollsOnTheEleventhTick) {
    port.setPortNumber(2);
    port.open();
    port.deliver(kReply);
    EXPECT_FALSE(window.tickTimer().isActive()) << "the timer starts with the link";

    window.FormCreate(2, {});
    ASSERT_TRUE(window.tickTimer().isActive());
    EXPECT_EQ(window.tickTimer().interval(), 11 * 60) << "the frame's reply wait runs";

    // Each frame lets one queued frame out and starts the wait of 10 ticks again: right after
    // the second frame the timer has more of its wait left than just before. The event loop does
    // not run in between, so the timer cannot wake however slow the machine is.
    for (std::uint8_t c : {0x10, 0x11, 0x12})
        ASSERT_TRUE(window.link().EnqueueFrame(command(c)));
    const std::size_t before = port.written.size();
    port.deliver(kReply);
    const QTimer& timer = window.tickTimer();
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (timer.remainingTime() > 11 * 60 - 100 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int leftBeforeSecond = timer.remainingTime();
    ASSERT_LE(leftBeforeSecond, 11 * 60 - 100);
    port.deliver(kReply);
    EXPECT_GT(timer.remainingTime(), leftBeforeSecond) << "the second frame starts the wait again";
    EXPECT_EQ(port.written.size(), before + 2);
    EXPECT_EQ(timer.interval(), 11 * 60);

    // The third frame goes out at the first poll step the timer runs: when it wakes once, on the
    // eleventh tick after the last frame.
    int wakes = 0;
    QObject::connect(&timer, &QTimer::timeout, [&wakes] { ++wakes; });
    ASSERT_TRUE(runUntil([&] { return port.written.size() == before + 3; }));
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(port.written.back(), withChecksum({0x01, 0xA0, 0x12}));
    EXPECT_EQ(window.tickTimer().interval(), 60) << "polled every tick again";
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

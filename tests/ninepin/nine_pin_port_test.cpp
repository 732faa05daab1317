// The 9-pin port on a fake serial port: the receive ring (split frames, noise, zero runs, bad
// checksums, more bytes than the ring holds), the frames answered here, the hand-over to the
// interpreter with the machine the port stands for, replies before forwards, and the output
// lines with the master display's countdown.

#include "display/functions/function_dispatcher.h"
#include "display/ninepin/nine_pin_port.h"
#include "display/ninepin/output_lines.h"
#include "platform/fake_serial_port.h"
#include "tests/client/qt_app.h"
#include "tests/client/refresh_fakes.h"
#include "tests/e2e_ninepin/ninepin_master.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using qy::LinkFrame;
using Bytes = std::vector<std::uint8_t>;
using qy::e2e::hex;

namespace {

Bytes sealed(const Bytes& bytes) {
    return qy::e2e::NinePinMaster::sealed(bytes);
}

// A port whose writes go into the shared log, so replies and forwards show in their order.
struct LoggingPort : qy::platform::FakeSerialPort {
    explicit LoggingPort(Log& log) : log(log) {}
    Log& log;
    bool send(std::span<const std::uint8_t> bytes) override {
        log.push_back("reply " + hex(bytes));
        return FakeSerialPort::send(bytes);
    }
};

// The host: settings, machines and the interpreter as a test sets them; every call logged.
struct FakeHost : TNinePinHost {
    explicit FakeHost(Log& log) : log(log) {}
    Log& log;
    std::int8_t target = 1, master = 3, selected = 2, maxMachine = 4;
    std::uint16_t sonyId = 0x2030;
    std::uint8_t standard = 0;

    std::int8_t TargetSetting() override { return target; }
    std::int8_t MasterMcn() override { return master; }
    std::int8_t SelectedMcn() override { return selected; }
    std::uint16_t SonyID(std::int8_t) override { return sonyId; }
    std::uint8_t Standard(std::int8_t) override { return standard; }
    bool InSystem(std::int8_t m) override { return m >= -1 && m <= maxMachine; }
    void McnCommand(std::int8_t m, std::uint8_t c) override {
        log.push_back("McnCommand " + std::to_string(m) + " " + std::to_string(c));
    }
    void McnCommandWithByteData(std::int8_t m, std::uint8_t c, std::uint8_t b) override {
        log.push_back("McnCommandWithByteData " + std::to_string(m) + " " + std::to_string(c) +
                      " " + std::to_string(b));
    }
    void MacroCommand(std::uint8_t code, std::uint8_t arg) override {
        log.push_back("MacroCommand " + std::to_string(code) + " " + std::to_string(arg));
    }
    void FireMacroKey(int index) override { log.push_back("macro key " + std::to_string(index)); }
    LinkFrame ParseSony(const LinkFrame& frame, std::int8_t m) override {
        log.push_back("parse " + hex(frame.wire()) + " for " + std::to_string(m));
        return LinkFrame(0x1, 0x01);
    }
    void ForwardPending() override { log.push_back("forward"); }
};

class NinePinPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        serial.setPortNumber(3);
        ASSERT_TRUE(port.Open(3));
    }
    void deliver(const Bytes& bytes) { serial.deliver(std::span<const std::uint8_t>(bytes)); }
    std::vector<std::string> replies() const {
        std::vector<std::string> out;
        for (const auto& w : serial.written)
            out.push_back(hex(w));
        return out;
    }

    Log log;
    LoggingPort serial{log};
    FakeHost host{log};
    TNinePinPort port{serial, host};
};

TEST_F(NinePinPortTest, FramesAnsweredHereAndTheirForwardsAfterTheReply) {
    struct Case {
        const char* what;
        Bytes frame; // without its checksum
        Log expected;
    };
    const std::vector<Case> cases{
        {"device type, 25 frames", {0x00, 0x11}, {"reply 12 11 21 30 74", "forward"}},
        {"selected-machine command",
         {0x03, 0xA0, 0x89, 0x1D, 0x40},
         {"reply 10 01 11", "McnCommandWithByteData 2 29 64", "forward"}},
        {"select machine",
         {0x03, 0xA0, 0x8B, 0x04, 0x00},
         {"reply 10 01 11", "McnCommand 4 0", "forward"}},
        {"select a machine past the system",
         {0x03, 0xA0, 0x8B, 0x09, 0x00},
         {"reply 10 01 11", "forward"}},
        {"select with a third byte goes on",
         {0x03, 0xA0, 0x8B, 0x04, 0x01},
         {"parse 03 A0 8B 04 01 33 for 1", "reply 10 01 11", "forward"}},
        {"macro key D", {0x02, 0xCB, 0xF3, 0x77}, {"reply 10 01 11", "macro key 3", "forward"}},
        {"unit macro",
         {0x02, 0xCB, 0x41, 0x05},
         {"reply 10 01 11", "MacroCommand 65 5", "forward"}},
        {"low macro code goes on",
         {0x02, 0xCB, 0x20, 0x00},
         {"parse 02 CB 20 00 ED for 1", "reply 10 01 11", "forward"}},
        {"no form byte goes on",
         {0x00, 0xA0},
         {"parse 00 A0 A0 for 1", "reply 10 01 11", "forward"}},
        {"selected-machine command short",
         {0x02, 0xA0, 0x89, 0x1D},
         {"reply 11 12 01 24", "forward"}},
        {"select short", {0x02, 0xA0, 0x8B, 0x04}, {"reply 11 12 01 24", "forward"}},
        {"unit macro short", {0x01, 0xCB, 0x41}, {"reply 11 12 01 24", "forward"}},
        {"transport to the interpreter",
         {0x20, 0x00},
         {"parse 20 00 20 for 1", "reply 10 01 11", "forward"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        deliver(sealed(c.frame));
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(NinePinPortTest, DeviceTypeFollowsTheTargetAndItsStandard) {
    struct Case {
        std::int8_t target;
        std::uint8_t standard;
        std::string reply;
    };
    const std::vector<Case> cases{
        {1, 0, "12 11 21 30 74"},  {1, 2, "12 11 22 30 75"},  {1, 1, "12 11 20 30 73"},
        {-1, 1, "12 11 00 B0 D3"}, {-1, 0, "12 11 01 B0 D4"},
    };
    for (const Case& c : cases) {
        host.target = c.target;
        host.standard = c.standard;
        serial.written.clear();
        deliver(sealed({0x00, 0x11}));
        EXPECT_EQ(replies(), std::vector<std::string>{c.reply}) << int(c.target);
    }
}

TEST_F(NinePinPortTest, TheInterpreterGetsTheMachineThePortStandsFor) {
    const std::pair<std::int8_t, std::string> cases[] = {
        {0, "parse 20 00 20 for 3"},  // the master
        {20, "parse 20 00 20 for 2"}, // the selected machine when the frame arrived
        {-1, "parse 20 00 20 for 3"}, // the generator stands for the master here
        {5, "parse 20 00 20 for 5"},
    };
    for (const auto& [target, expected] : cases) {
        host.target = target;
        log.clear();
        deliver(sealed({0x20, 0x00}));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), expected);
    }
}

TEST_F(NinePinPortTest, StreamsResynchroniseAndLoseNothing) {
    const Bytes stop = sealed({0x20, 0x00});
    const Bytes deviceType = sealed({0x00, 0x11});

    // Split across two deliveries: answered once, when its last byte arrives.
    deliver({0x03, 0xA0});
    EXPECT_TRUE(serial.written.empty());
    deliver({0x89, 0x1D, 0x40, 0x89});
    EXPECT_EQ(replies(), std::vector<std::string>{"10 01 11"});

    // Zero runs are never answered; the frame behind them is.
    serial.written.clear();
    deliver({0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_TRUE(serial.written.empty());
    deliver(deviceType);
    EXPECT_EQ(replies(), std::vector<std::string>{"12 11 21 30 74"});

    // A stray byte announcing 8 bytes is dropped once 8 have arrived; the frame behind it is
    // answered then.
    serial.written.clear();
    deliver({0x05});
    deliver(stop);
    EXPECT_TRUE(serial.written.empty());
    deliver(stop);
    deliver(stop);
    EXPECT_EQ(replies(), (std::vector<std::string>{"10 01 11", "10 01 11", "10 01 11"}));

    // A bad checksum gets nothing; the next good frame is answered.
    serial.written.clear();
    deliver({0x20, 0x00, 0x21});
    deliver(stop);
    EXPECT_EQ(replies(), std::vector<std::string>{"10 01 11"});

    // More bytes waiting than the ring holds: every frame is answered, in order.
    serial.written.clear();
    Bytes burst;
    for (int i = 0; i < 20; ++i)
        burst.insert(burst.end(), (i % 2 ? stop : deviceType).begin(),
                     (i % 2 ? stop : deviceType).end());
    ASSERT_GT(burst.size(), qy::LinkFrameRing::Capacity);
    const int flushes = serial.flushes;
    deliver(burst);
    EXPECT_EQ(serial.written.size(), 20u);
    EXPECT_EQ(serial.inputWaiting(), 0u);
    EXPECT_EQ(serial.flushes, flushes) << "nothing thrown away unread";
    EXPECT_EQ(replies().back(), "10 01 11");
}

TEST_F(NinePinPortTest, ReopeningStartsWithAnEmptyRing) {
    deliver({0x20, 0x00}); // the start of a frame, then the port is reopened
    ASSERT_TRUE(port.Open(3));
    deliver(sealed({0x00, 0x11}));
    EXPECT_EQ(replies(), std::vector<std::string>{"12 11 21 30 74"});
}

TEST_F(NinePinPortTest, SelectSerialPortOpensThePromptedPort) {
    serial.setPortNumber(3);
    EXPECT_EQ(port.SelectSerialPort(), 0) << "the fake has no prompt: number 0 stays closed";
    EXPECT_FALSE(port.IsOpen());
}

// Settings for the dispatcher: Booleans from a map.
struct MapSettings : TFunctionSettings {
    std::map<std::string, bool> values;
    bool ReadBool(const std::string& key) override { return values[key]; }
    void WriteBool(const std::string& key, bool value) override { values[key] = value; }
    std::string ReadValue(const std::string&, const std::string&) override { return {}; }
    void ReadBytes(const std::string&, std::uint8_t* bytes, std::size_t n) override {
        std::fill_n(bytes, n, 0);
    }
    void WriteBytes(const std::string&, const std::uint8_t*, std::size_t) override {}
};

// The master display's countdown as the dispatcher starts it.
struct CountdownPanels : TMasterPanelsSeam {
    explicit CountdownPanels(TFrameEdgeRefresh& refresh) : refresh(refresh) {}
    TFrameEdgeRefresh& refresh;
    void SetGpoCountdown(std::int32_t ticks) override { refresh.GpoCountdown = ticks; }
};

// The output lines through the fake port, driven by the function dispatcher ("D. Frms" inverts
// DTR, "D.TC/Ft" RTS, both start the countdown at 2) and the master display's idle countdown.
TEST(NinePinOutputLines, MomentaryAndLatchingActiveHighAndLow) {
    testApp();
    struct Case {
        const char* what;
        bool latch, high;
        std::vector<bool> dtr; // every level written to DTR: opening, the function, the rest
    };
    const std::vector<Case> cases{
        {"momentary, active high", false, true, {false, true, false}},
        {"momentary, active low", false, false, {true, false, true}},
        {"latching, active high", true, true, {false, true}},
        {"latching, active low", true, false, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefreshRig rig;
        rig.face.settings["gpoutlatch"] = c.latch;
        rig.face.settings["gpouthigh"] = c.high;
        MapSettings settings;
        settings.values["gpouthigh"] = c.high;
        qy::platform::FakeSerialPort serial;
        TNinePinOutputLines lines(serial, [&] { return c.high; });
        CountdownPanels panels(rig.refresh);
        TRefreshSeams withLines = rig.refresh.CurrentSeams();
        withLines.gpOutput = &lines;
        rig.refresh.SetSeams(withLines);
        TFunctionDispatcher dispatcher(settings, nullptr,
                                       TFunctionSeams{.gpOutput = &lines, .masterPanels = &panels});
        qy::TQynButton dtrKey;
        dtrKey.SetTag(74);
        qy::TQynButton rtsKey;
        rtsKey.SetTag(75);
        const auto lit = [&](qy::TQynButton& key) {
            dispatcher.qykeytally(&key);
            return key.Lit();
        };

        dispatcher.OutputCommand(nullptr, 74);
        EXPECT_TRUE(serial.dtr.empty()) << "closed: nothing";
        EXPECT_EQ(rig.refresh.GpoCountdown, 0);
        EXPECT_FALSE(lit(dtrKey));
        serial.setPortNumber(4);
        ASSERT_TRUE(serial.open());
        lines.Rest();
        EXPECT_FALSE(lit(dtrKey)) << "at rest";

        dispatcher.OutputCommand(nullptr, 74);
        EXPECT_EQ(rig.refresh.GpoCountdown, 2);
        EXPECT_TRUE(lit(dtrKey));
        EXPECT_FALSE(lit(rtsKey)) << "RTS is not touched";
        rig.refresh.IdlePoll();
        EXPECT_TRUE(lit(dtrKey)) << "one idle tick: still active";
        rig.refresh.IdlePoll();
        EXPECT_EQ(lit(dtrKey), c.latch) << "two idle ticks: momentary lines rest";
        EXPECT_EQ(serial.dtr, c.dtr);

        // RTS the same way; a latched line is released by the next use.
        dispatcher.OutputCommand(nullptr, 75);
        EXPECT_TRUE(lit(rtsKey));
        if (c.latch) {
            dispatcher.OutputCommand(nullptr, 75);
            EXPECT_FALSE(lit(rtsKey));
        }
        serial.close();
        EXPECT_FALSE(lit(dtrKey)) << "closed: off";
    }
}

} // namespace

// The serial link against the simulated unit over a real pseudo-terminal.

#include "server/qyn_reply_model.h"
#include "server/serial_link_window.h"
#include "server/unit_reply_parser.h"
#include "unitsim_process.h"

#include "model/QYNModelU.h"
#include "platform/qt/qt_serial_port.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

using namespace qy;
using server::SerialLink;
using test::UnitSimProcess;
using test::waitFor;

namespace {

constexpr int kCom = 7;

// The real port, noting the largest number of bytes that one data event announced.
class WatchedPort : public platform::SerialPort {
public:
    WatchedPort() {
        port_.setDataAvailable([this](std::size_t count) {
            largestDelivery = std::max(largestDelivery, count);
            notifyDataAvailable(count);
        });
    }
    int portNumber() const override { return port_.portNumber(); }
    void setPortNumber(int number) override { port_.setPortNumber(number); }
    bool open() override { return port_.open(); }
    void close() override { port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    bool send(std::span<const std::uint8_t> bytes) override { return port_.send(bytes); }
    bool drainOutput() override { return port_.drainOutput(); }
    std::size_t inputWaiting() const override { return port_.inputWaiting(); }
    std::size_t read(std::span<std::uint8_t> bytes) override { return port_.read(bytes); }
    void flushInput() override { port_.flushInput(); }
    void setRts(bool on) override { port_.setRts(on); }
    void setDtr(bool on) override { port_.setDtr(on); }

    std::size_t largestDelivery = 0;

private:
    platform::QtSerialPort port_;
};

struct LinkRun {
    WatchedPort port;
    int systemStatusFrames = 0;
    int versionReplies = 0; // the unit's answer to the status request
    std::vector<std::uint32_t> masterPositions;
    server::QynReplyModel model;
    server::UnitReplyParser parser{model, {}};
    server::Ts9f s9{port, hooks()};

    SerialLink::Hooks hooks() {
        SerialLink::Hooks h;
        h.frameReceived = [this](const LinkFrame& f) {
            parser.ParseUnitReply(f);
            if (f.cmd2() != 0xA0)
                return;
            if (f[2] == 0x94)
                ++versionReplies;
            if (f[2] == 0x80) {
                ++systemStatusFrames;
                masterPositions.push_back((f[4] << 16) | (f[5] << 8) | f[6]);
            }
        };
        return h;
    }
    std::string_view state() { return s9.link().LinkStateText(); }
};

} // namespace

struct SwitchCase {
    const char* name;
    QStringList switches;
    const char* state;
};

class LinkAgainstUnit : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(LinkAgainstUnit, ReachesTheStateTheUnitDeserves) {
    UnitSimProcess sim(kCom, GetParam().switches);
    ASSERT_TRUE(sim.ready());
    LinkRun run;
    run.s9.FormCreate(kCom, {});
    ASSERT_TRUE(run.s9.link().portOpen());
    // Judged after the unit has answered two status requests, so the state is one the link
    // evaluated over whole status cycles.
    ASSERT_TRUE(waitFor([&] { return run.versionReplies >= 2; }));
    ASSERT_TRUE(waitFor([&] { return run.state() == GetParam().state; })) << run.state();
}

INSTANTIATE_TEST_SUITE_P(
    Switches, LinkAgainstUnit,
    ::testing::Values(SwitchCase{"Clean", {}, "Good Comms"},
                      SwitchCase{"NoSystemStatus", {"--no-sync"}, "No Video Syncs"},
                      SwitchCase{
                          "DamagedStream", {"--split", "--stray", "--bad-checksum"}, "Good Comms"},
                      SwitchCase{"DamagedAdapterDeliveries",
                                 {"--burst", "--noise", "--stray", "--bad-checksum"},
                                 "Good Comms"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkAgainstUnitRun, MasterAdvancesUnitAnswersAndSilenceGivesNoComms) {
    UnitSimProcess sim(kCom, {"--machines", "3"});
    ASSERT_TRUE(sim.ready());
    LinkRun run;
    // A pseudo-terminal has no modem lines: driving them must not spoil the port.
    run.s9.FormCreate(kCom, [&] { run.s9.link().ApplyDisplayLines(false, true, true); });
    ASSERT_TRUE(run.s9.link().portOpen());
    ASSERT_TRUE(waitFor([&] { return run.versionReplies >= 1 && run.state() == "Good Comms"; }));
    ASSERT_TRUE(waitFor([&] { return run.systemStatusFrames > 10; }));
    EXPECT_GT(run.masterPositions.back(), run.masterPositions.front());

    // The model is filled: the generator runs, the machines stand, names and figures arrived.
    const std::uint32_t master = getQY_MasterPosition();
    ASSERT_TRUE(waitFor([&] { return getQY_MasterPosition() > master; }));
    // Each machine's status and name come in their own replies, spread over the unit's polling:
    // waited for, so a loaded machine only makes them late.
    std::array<std::uint8_t, 256> name{};
    const auto machineName = [&] {
        getQY_McnIDName(1, name.data());
        return std::string(name.begin() + 1, name.begin() + 1 + name[0]);
    };
    waitFor([&] {
        for (std::int8_t m = -1; m <= 3; ++m)
            if (m != 0 && (!getQY_McnDataOK(m) || getQY_McnNoComms(m) ||
                           getQY_McnTapeStatus(m) != 0 || (m > 0 && getQY_McnTally(m) != 1)))
                return false;
        return getQY_McnTally(-1) == 3 && getQY_MaxMachine() == 6 && machineName() == "MCN A ";
    });
    EXPECT_EQ(getQY_McnTally(-1), 3);
    for (std::int8_t m = -1; m <= 3; ++m) {
        if (m == 0)
            continue; // the unit has no reader
        EXPECT_TRUE(getQY_McnDataOK(m)) << int(m);
        // Live: the status bytes cleared the no-comms mark of the attach, and there is no tape
        // condition, so the display shows the position.
        EXPECT_FALSE(getQY_McnNoComms(m)) << int(m);
        EXPECT_EQ(getQY_McnTapeStatus(m), 0) << int(m);
        if (m > 0) {
            EXPECT_EQ(getQY_McnTally(m), 1) << int(m);
        }
    }
    EXPECT_EQ(getQY_MaxMachine(), 6); // whatever the unit reports
    EXPECT_EQ(machineName(), "MCN A ");

    // Play on machine 2: the unit's status reply brings the tally, and its position moves.
    LinkFrame play(0, 0xA0);
    for (std::uint8_t b : {0x8B, 0x02, 0x02})
        play.append(b);
    ASSERT_TRUE(run.s9.link().EnqueueFrame(play));
    ASSERT_TRUE(waitFor([&] { return getQY_McnTally(2) == 3; }));
    const std::uint32_t at = getQY_McnPosition(2);
    ASSERT_TRUE(waitFor([&] { return getQY_McnPosition(2) > at; }));

    sim.toggleSilence();
    ASSERT_TRUE(waitFor([&] { return run.state() == "No Comms"; })) << run.state();
    sim.toggleSilence();
    ASSERT_TRUE(waitFor([&] { return run.state() == "Good Comms"; })) << run.state();
}

// A USB adapter hands over what the line carried in its latency time, 56 bytes and more at once,
// with runs of line noise among them: every frame is taken, so a unit-setup request brings the
// whole block and the system-status frames keep coming.
TEST(LinkAgainstUnitRun, AdapterDeliveriesWithLineNoiseLoseNoFrame) {
    UnitSimProcess sim(kCom, {"--burst", "--noise"});
    ASSERT_TRUE(sim.ready());
    LinkRun run;
    run.s9.FormCreate(kCom, {});
    ASSERT_TRUE(waitFor([&] { return run.versionReplies >= 1; }));
    ASSERT_EQ(getQY_UnitDataSize(), 64);

    const std::array<std::uint8_t, 64> zeros{};
    const std::uint8_t* in = zeros.data();
    setQY_UnitData(&in, 0, 0, static_cast<std::uint8_t>(zeros.size()));
    LinkFrame request(0, 0xA0);
    request.append(0x00); // the unit setup
    ASSERT_TRUE(run.s9.link().EnqueueFrame(request));
    // The unit's setup bytes are 3 times their index.
    std::array<std::uint8_t, 64> block{};
    const auto wholeBlock = [&] {
        std::uint8_t* out = block.data();
        getQY_UnitData(&out, 0, 0, static_cast<std::uint8_t>(block.size()));
        for (std::size_t i = 0; i < block.size(); ++i)
            if (block[i] != static_cast<std::uint8_t>(i * 3))
                return false;
        return true;
    };
    EXPECT_TRUE(waitFor(wholeBlock)) << "unit data byte 8: " << int(block[8]);

    const int statusFrames = run.systemStatusFrames;
    EXPECT_TRUE(waitFor([&] { return run.systemStatusFrames >= statusFrames + 25; }));
    EXPECT_EQ(run.state(), "Good Comms");
    EXPECT_GE(run.port.largestDelivery, 56u);
}

// A pseudo-terminal keeps the odd-parity flag but not the parity bit: a port opened before must
// open again on the same device and on a new one (the unit restarted).
TEST(LinkAgainstUnitRun, PortOpensAgainOnTheSameAndOnANewPseudoTerminal) {
    platform::QtSerialPort port;
    port.setPortNumber(kCom);
    {
        UnitSimProcess sim(kCom, {});
        ASSERT_TRUE(sim.ready());
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(port.open()) << "round " << round << ": " << port.errorText();
            port.close();
        }
    }
    UnitSimProcess restarted(kCom, {});
    ASSERT_TRUE(restarted.ready());
    EXPECT_TRUE(port.open()) << port.errorText();
    port.close();
}

// A port that does not open says why: in its report with the port named, and in a few words for
// a message that names the port itself.
TEST(LinkAgainstUnitRun, APortThatCannotBeOpenedSaysWhy) {
    platform::QtSerialPort port;
    port.setPortNumber(kCom); // no unit runs: the port map has no such link
    EXPECT_FALSE(port.open());
    EXPECT_NE(port.errorText().find("COM7"), std::string::npos) << port.errorText();
    EXPECT_FALSE(port.openFailure().empty()); // the device named by the number, if any, is not it

    UnitSimProcess sim(kCom, {});
    ASSERT_TRUE(sim.ready());
    platform::QtSerialPort holder; // another user of the line: its lock file is there
    holder.setPortNumber(kCom);
    ASSERT_TRUE(holder.open()) << holder.errorText();
    EXPECT_FALSE(port.open());
    EXPECT_NE(port.errorText().find("COM7"), std::string::npos) << port.errorText();
    EXPECT_EQ(port.openFailure(), "it is in use by another program") << port.errorText();
    holder.close();
    EXPECT_TRUE(port.open()) << port.errorText();
    EXPECT_EQ(port.openFailure(), "");
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

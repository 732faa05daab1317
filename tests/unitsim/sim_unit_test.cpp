// The simulated unit's side of the protocol, without a pseudo-terminal, and the line noise it can
// put between its frames.

#include "tools/unitsim/line_noise.h"
#include "tools/unitsim/sim_unit.h"

#include <gtest/gtest.h>
#include <set>

using qy::LinkFrame;
using qy::unitsim::SimUnit;

namespace {

LinkFrame unitCommand(std::initializer_list<std::uint8_t> bytes) {
    LinkFrame f(0, 0xA0);
    for (auto b : bytes)
        f.append(b);
    return f;
}

std::uint32_t be24(const LinkFrame& f, std::size_t at) {
    return (std::uint32_t{f[at]} << 16) | (std::uint32_t{f[at + 1]} << 8) | f[at + 2];
}

} // namespace

// A unit with every machine, polled as the server polls a talking unit (a status request after
// every 32 frames) and sending four frames per video frame, as unitsim paces its line: the
// answers to the requests must not crowd out the system-status frames, and every machine's
// identity still arrives.
TEST(SimUnit, SystemStatusKeepsItsPaceWithEveryMachine) {
    SimUnit unit(SimUnit::MaxMachines, true);
    const LinkFrame request = unitCommand({0x85, 0x01});
    constexpr int kVideoFrames = 250;
    int systemStatus = 0;
    int sent = 0;
    std::set<int> identities;
    for (int v = 0; v < kVideoFrames; ++v) {
        unit.tick();
        for (int slot = 0; slot < 4 && !unit.outbox().empty(); ++slot) {
            const LinkFrame f = unit.outbox().front();
            unit.outbox().pop_front();
            if (f[2] == 0x80)
                ++systemStatus;
            if (f[2] == 0x83)
                identities.insert(static_cast<std::int8_t>(f[3]));
            if (++sent % 32 == 0)
                unit.receive(request);
        }
    }
    EXPECT_GE(systemStatus, kVideoFrames - 2);
    EXPECT_EQ(identities.size(), SimUnit::MaxMachines + 1u); // the generator and 1..35
}

// The system-status frame carries the generator's position whichever machine is master: the
// model derives the master's own position from it and the master's offset.
TEST(SimUnit, SystemStatusCarriesTheGeneratorPositionWithAnotherMaster) {
    SimUnit unit(2, true);
    unit.receive(unitCommand({0x8B, 0x02, 15})); // machine 2 becomes master
    unit.outbox().clear();
    unit.tick();
    const LinkFrame status = unit.outbox().front();
    ASSERT_EQ(status[2], 0x80);
    EXPECT_EQ(status[3], 2);
    EXPECT_EQ(be24(status, 4), unit.machine(-1)->position);
    EXPECT_NE(be24(status, 4), unit.machine(2)->position);
}

// The unit's frames with a run of noise before every third, read in deliveries of 56 bytes as an
// adapter hands them over: the receiver drops every noise byte and finds every frame, in order.
TEST(LineNoise, EveryFrameComesThroughItsNoise) {
    SimUnit unit(4, true);
    unit.receive(unitCommand({0x85, 0x01})); // version and identities
    unit.receive(unitCommand({0x02}));       // the track map, in blocks
    for (int v = 0; v < 20; ++v)
        unit.tick();
    qy::unitsim::LineNoise noise;
    std::vector<std::uint8_t> line;
    std::vector<LinkFrame> sent;
    std::set<std::vector<std::uint8_t>> runs;
    for (LinkFrame f : unit.outbox()) {
        f.seal();
        if (sent.size() % 3 == 0) {
            const auto run = noise.before(f.wire());
            ASSERT_EQ(run.size(), qy::unitsim::LineNoise::RunLength);
            runs.insert(run);
            line.insert(line.end(), run.begin(), run.end());
        }
        line.insert(line.end(), f.wire().begin(), f.wire().end());
        sent.push_back(f);
    }
    EXPECT_GT(runs.size(), sent.size() / 3 - 1) << "every run is drawn anew";

    qy::BasicLinkFrameRing<1024> ring;
    std::vector<LinkFrame> found;
    for (std::size_t at = 0; at < line.size(); at += 56) {
        const auto n = std::min<std::size_t>(56, line.size() - at);
        ASSERT_TRUE(ring.store(std::span(line).subspan(at, n)));
        for (LinkFrame f; ring.extract(f);)
            found.push_back(f);
    }
    EXPECT_EQ(found, sent);
    EXPECT_EQ(ring.pending(), 0u);
}

// The simulated unit's side of the protocol, without a pseudo-terminal.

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

// The simulated unit's side of the protocol, without a pseudo-terminal.

#include "tools/unitsim/sim_unit.h"

#include <gtest/gtest.h>
#include <set>

using qy::LinkFrame;
using qy::unitsim::SimUnit;

// A unit with every machine, polled as the server polls a talking unit (a status request after
// every 32 frames) and sending four frames per video frame, as unitsim paces its line: the
// answers to the requests must not crowd out the system-status frames, and every machine's
// identity still arrives.
TEST(SimUnit, SystemStatusKeepsItsPaceWithEveryMachine) {
    SimUnit unit(SimUnit::MaxMachines, true);
    LinkFrame request(0, 0xA0);
    request.append(0x85);
    request.append(0x01);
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

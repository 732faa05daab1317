/*
 * Replaces the real model with public fields that a test sets directly and the overridden getters
 * hand to the hub. The setters of the interface raise `writes`, while a test's own assignments do
 * not, so the count shows what the code under test wrote. Reading is not always free of effects:
 * the two change getters use up what they return.
 */
#pragma once
// A plain model for the hub and command processor tests: machines -1..35, the system values the
// hub reads, a queue of pending change events, and a count of every write.

#include "server/hub_model.h"

#include <array>
#include <cstdint>
#include <deque>

class FakeHubModel : public qy::server::HubModel {
public:
    struct Machine {
        std::uint8_t tally = 0;
        std::uint8_t standard = 0;
        std::uint32_t position = 0;
        std::uint32_t hmsf = 0;
    };

    std::int8_t master = 0;
    std::int8_t selected = 0;
    std::uint8_t error = 0;
    bool zeroFrame = false;
    std::uint8_t systemStatus = 0;
    std::uint32_t masterPosition = 0;
    std::uint8_t internalChange = 0;
    std::deque<std::uint8_t> changes;
    int writes = 0;

    // Shifts the number by one, so machine -1 is element 0 and 35 is element 36. Writing through
    // the reference is not counted in `writes`.
    Machine& machine(std::int8_t m) { return machines_.at(static_cast<std::size_t>(m + 1)); }

    std::int8_t getQY_Master() override { return master; }
    bool setQY_Master(std::int8_t m) override {
        ++writes;
        master = m;
        return true;
    }
    std::int8_t getQY_SelectedMcn() override { return selected; }
    std::uint8_t getQY_McnStandard(std::int8_t m) override { return machine(m).standard; }
    std::uint8_t getQY_McnTally(std::int8_t m) override { return machine(m).tally; }
    bool setQY_McnTally(std::int8_t m, std::uint8_t tally) override {
        ++writes;
        machine(m).tally = tally;
        return true;
    }
    std::uint32_t getQY_McnPosition(std::int8_t m) override { return machine(m).position; }
    std::uint32_t getQY_McnPositionHMSF(std::int8_t m) override { return machine(m).hmsf; }
    // Removes the oldest event, so a second call in the same frame would take the next one. 0
    // stands for an empty queue.
    std::uint8_t getQY_LastChange() override {
        if (changes.empty())
            return 0;
        const std::uint8_t e = changes.front();
        changes.pop_front();
        return e;
    }
    // Reading clears the event. There is one place and no queue, so a second event set before the
    // read replaces the first.
    std::uint8_t getQY_InternalChange() override {
        const std::uint8_t e = internalChange;
        internalChange = 0;
        return e;
    }
    void setQY_InternalChange(std::uint8_t event) override {
        ++writes;
        internalChange = event;
    }
    std::uint8_t getQY_Error() override { return error; }
    bool getQY_ZFrame() override { return zeroFrame; }
    std::uint8_t getQY_SystemStatus() override { return systemStatus; }
    std::uint32_t getQY_MasterPosition() override { return masterPosition; }

private:
    std::array<Machine, 37> machines_{}; // .at() throws for a machine outside -1..35
};

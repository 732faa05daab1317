// The simulated control unit's state and protocol, without any I/O: frames from the server go
// in through receive(), and the unit's frames come out of outbox() in the order to send them.
#pragma once

#include "model/link_frame.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace qy::unitsim {

class SimUnit {
public:
    static constexpr int MaxMachines = 35;
    static constexpr std::uint8_t UnitDataSize = 64;
    static constexpr std::uint8_t IFaceDataSize = 32;
    static constexpr std::uint8_t LogicalDataSize = 192;
    // Identities answered per status request: the answer stays short enough to go out before
    // the next request comes, so system-status frames keep their pace with many machines.
    static constexpr std::size_t IdentitiesPerRequest = 4;

    struct Machine {
        std::int8_t number = 0;
        std::uint8_t tally = 1; // stop
        std::uint32_t position = 0;
        std::uint32_t locateTarget = 0;
        std::array<std::uint8_t, 128> iface{};
    };

    // Machines 1..machines and the generator (-1), which plays from the start.
    SimUnit(int machines, bool systemStatus);

    // A frame from the server.
    void receive(const LinkFrame& frame);
    // One video frame: positions move; queues a system-status frame (unless switched off) and the
    // status of the next machine in turn.
    void tick();

    // A key of the unit's keyboard (its 7 key-event bytes) and a loop command (0x98 show,
    // 0x99 update, 0x9A add) with loop record n, In, Out and the 4 loop-number characters, as
    // the unit reports them.
    void pressKey(const std::array<std::uint8_t, 7>& bytes);
    void reportLoop(std::uint8_t command, std::uint8_t n, std::uint32_t in, std::uint32_t out,
                    const std::array<std::uint8_t, 4>& number);

    // The next answers to block requests leave out their chunk at the offset, as line noise that
    // passed for a frame would swallow it.
    void loseReplyChunk(std::uint8_t offset, unsigned answers) {
        loseOffset_ = offset;
        loseAnswers_ = answers;
    }

    std::deque<LinkFrame>& outbox() { return outbox_; }
    const Machine* machine(int number) const;

private:
    Machine* find(int number);
    void machineCommand(Machine& m, std::uint8_t param, const LinkFrame& frame, std::size_t at);
    void queueSystemStatus();
    void queueMachineStatus(const Machine& m);
    void queueMachineIdentity(const Machine& m);
    void queueVersion();
    void queueBlock(std::uint8_t type, int machine, const std::uint8_t* data, std::size_t size);
    void storeBlock(std::uint8_t* block, std::size_t size, const LinkFrame& frame, std::size_t at);

    std::vector<Machine> machines_;
    std::int8_t master_ = -1;
    std::int8_t selected_ = 1;
    bool systemStatus_;
    std::size_t nextMachine_ = 0;
    std::size_t nextIdentity_ = 0;
    std::array<std::uint8_t, 128> unitData_{};
    std::array<std::uint8_t, 192> trackMap_{};
    std::deque<LinkFrame> outbox_;
    std::uint8_t loseOffset_ = 0;
    unsigned loseAnswers_ = 0;
};

} // namespace qy::unitsim

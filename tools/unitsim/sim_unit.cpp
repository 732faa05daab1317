// The simulated control unit: its machines' transports and positions on each tick, the frames it
// answers, and the status, identity, version and setup-block replies it queues.
#include "tools/unitsim/sim_unit.h"

#include <algorithm>
#include <string>

namespace qy::unitsim {

namespace {

constexpr std::uint8_t kReply = 0xA0;
constexpr std::uint32_t kDay = 24u * 3600u * 25u;

LinkFrame reply(std::uint8_t type) {
    LinkFrame f(1, kReply);
    f.append(type);
    return f;
}

void appendBE24(LinkFrame& f, std::uint32_t v) {
    f.append(static_cast<std::uint8_t>(v >> 16));
    f.append(static_cast<std::uint8_t>(v >> 8));
    f.append(static_cast<std::uint8_t>(v));
}

std::uint32_t readBE24(const LinkFrame& f, std::size_t at) {
    return (std::uint32_t{f[at]} << 16) | (std::uint32_t{f[at + 1]} << 8) | f[at + 2];
}

// The tally a machine command gives, 0 for none.
std::uint8_t tallyOf(std::uint8_t param) {
    switch (param) {
    case 1:
        return 2; // pause
    case 2:
        return 3; // play
    case 4:
        return 4; // reverse play
    case 6:
        return 10; // rewind
    case 7:
        return 9; // fast forward
    case 13:
        return 1; // stop
    case 29:
        return 7; // jog
    case 30:
        return 11; // shuttle
    case 31:
        return 13; // variable speed
    case 32:
        return 16; // locate
    default:
        return 0;
    }
}

// Frames a machine moves per video frame in a transport state.
int speedOf(std::uint8_t tally) {
    switch (tally) {
    case 3:
    case 7:
    case 11:
    case 13:
        return 1;
    case 4:
        return -1;
    case 9:
        return 10;
    case 10:
        return -10;
    default:
        return 0;
    }
}

// Status 1: bit 7 when not playing (at play speed, forward or reverse), bit 4 while locating;
// bit 6 stays clear (locked).
std::uint8_t status1Of(std::uint8_t tally) {
    const bool playing = tally == 3 || tally == 4;
    return static_cast<std::uint8_t>((playing ? 0x00 : 0x80) | (tally == 16 ? 0x10 : 0x00));
}

// Status 2: tape status 0 (no condition: the position is shown) in bits 0-2, bit 7 while moving
// slowly (jog, shuttle, variable speed). A stopped or playing machine sends 0 on every status, as
// a steady unit does.
std::uint8_t status2Of(std::uint8_t tally) {
    const bool slow = tally >= 7 && tally <= 14 && tally != 9 && tally != 10;
    return slow ? 0x80 : 0x00;
}

} // namespace

SimUnit::SimUnit(int machines, bool systemStatus) : systemStatus_(systemStatus) {
    machines = std::clamp(machines, 0, MaxMachines);
    for (int n = -1; n <= machines; ++n) {
        if (n == 0)
            continue;
        Machine m;
        m.number = static_cast<std::int8_t>(n);
        m.position = 10u * 3600u * 25u + static_cast<std::uint32_t>(n + 1) * 100u;
        for (std::size_t i = 0; i < m.iface.size(); ++i)
            m.iface[i] = static_cast<std::uint8_t>(n * 16 + static_cast<int>(i));
        machines_.push_back(m);
    }
    machines_.front().tally = 3; // the generator runs
    for (std::size_t i = 0; i < unitData_.size(); ++i)
        unitData_[i] = static_cast<std::uint8_t>(i * 3);
    for (std::size_t i = 0; i < trackMap_.size(); ++i)
        trackMap_[i] = static_cast<std::uint8_t>(i);
}

SimUnit::Machine* SimUnit::find(int number) {
    auto it = std::find_if(machines_.begin(), machines_.end(),
                           [&](const Machine& m) { return m.number == number; });
    return it == machines_.end() ? nullptr : &*it;
}

const SimUnit::Machine* SimUnit::machine(int number) const {
    return const_cast<SimUnit*>(this)->find(number);
}

void SimUnit::tick() {
    for (auto& m : machines_) {
        if (m.tally == 16) {
            // Locating: half the way each frame, then stop on the target.
            const auto gap = static_cast<std::int64_t>(m.locateTarget) - m.position;
            m.position = static_cast<std::uint32_t>(m.position + gap / 2);
            if (gap / 2 == 0) {
                m.position = m.locateTarget;
                m.tally = 1;
            }
        } else {
            m.position = static_cast<std::uint32_t>((m.position + kDay + speedOf(m.tally)) % kDay);
        }
    }
    if (systemStatus_)
        queueSystemStatus();
    if (!machines_.empty()) {
        queueMachineStatus(machines_[nextMachine_]);
        nextMachine_ = (nextMachine_ + 1) % machines_.size();
    }
}

void SimUnit::receive(const LinkFrame& frame) {
    if (frame.group() != 0 || frame.cmd2() != kReply || frame.dataCount() < 1)
        return;
    const std::uint8_t cmd = frame[2];
    const std::size_t n = frame.dataCount();
    switch (cmd) {
    case 0x85: // status request: version, then the identity of the next few machines in turn
        queueVersion();
        for (std::size_t i = 0; i < std::min(IdentitiesPerRequest, machines_.size()); ++i) {
            queueMachineIdentity(machines_[nextIdentity_]);
            nextIdentity_ = (nextIdentity_ + 1) % machines_.size();
        }
        break;
    case 0x00:
        queueBlock(0x90, -1, unitData_.data(), UnitDataSize);
        break;
    case 0x01:
        if (n >= 2)
            if (auto* m = find(static_cast<std::int8_t>(frame[3])))
                queueBlock(0x88, m->number, m->iface.data(), IFaceDataSize);
        break;
    case 0x02:
        queueBlock(0x93, -1, trackMap_.data(), LogicalDataSize);
        break;
    case 0x80: // unit data bytes: offset, data
        storeBlock(unitData_.data(), unitData_.size(), frame, 3);
        break;
    case 0x81: // interface data bytes: machine, offset, data
        if (n >= 2)
            if (auto* m = find(static_cast<std::int8_t>(frame[3])))
                storeBlock(m->iface.data(), m->iface.size(), frame, 4);
        break;
    case 0x82: // track map bytes: offset, data
        storeBlock(trackMap_.data(), trackMap_.size(), frame, 3);
        break;
    case 0x89: // selected machine: param at byte 3
        if (n >= 2)
            if (auto* m = find(selected_))
                machineCommand(*m, frame[3], frame, 4);
        break;
    case 0x8B: // machine byte, then param
        if (n >= 3)
            if (auto* m = find(static_cast<std::int8_t>(frame[3])))
                machineCommand(*m, frame[4], frame, 5);
        break;
    case 0x8C: // master: param at byte 3
        if (n >= 2)
            if (auto* m = find(master_))
                machineCommand(*m, frame[3], frame, 4);
        break;
    default:
        break;
    }
}

void SimUnit::machineCommand(Machine& m, std::uint8_t param, const LinkFrame& frame,
                             std::size_t at) {
    const std::size_t end = frame.dataCount() + 2; // one past the last data byte
    if (param == 0) {
        selected_ = m.number;
    } else if (param == 15) {
        master_ = m.number;
    } else if (param == 0x30 && at + 3 <= end) { // locate to a frame count
        m.locateTarget = readBE24(frame, at) % kDay;
        m.tally = 16;
    } else if (auto tally = tallyOf(param)) {
        m.locateTarget = m.position;
        m.tally = tally;
    }
    queueMachineStatus(m);
}

void SimUnit::storeBlock(std::uint8_t* block, std::size_t size, const LinkFrame& frame,
                         std::size_t at) {
    const std::size_t end = frame.dataCount() + 2;
    if (at >= end)
        return;
    std::size_t offset = frame[at];
    for (std::size_t i = at + 1; i < end && offset < size; ++i, ++offset)
        block[offset] = frame[i];
}

void SimUnit::queueSystemStatus() {
    // The master position is the generator's time; the model adds the master's offset itself.
    LinkFrame f = reply(0x80);
    f.append(static_cast<std::uint8_t>(master_));
    appendBE24(f, machines_.front().position);
    // System status: bit 7 while the master plays; bit 6 clear, the system is locked.
    const Machine* master = find(master_);
    f.append(master && speedOf(master->tally) != 0 ? 0x80 : 0x00);
    f.append(static_cast<std::uint8_t>(selected_));
    f.append(0x00); // error
    f.append(0x00); // record bank
    outbox_.push_back(f);
}

void SimUnit::queueMachineStatus(const Machine& m) {
    LinkFrame f = reply(0x81);
    f.append(static_cast<std::uint8_t>(m.number));
    f.append(m.tally);
    f.append(status1Of(m.tally));
    f.append(status2Of(m.tally));
    appendBE24(f, m.position);
    f.append(0x00); // sync error
    f.append(0x00); // status 3
    outbox_.push_back(f);
}

void SimUnit::queueMachineIdentity(const Machine& m) {
    LinkFrame id = reply(0x83);
    id.append(static_cast<std::uint8_t>(m.number));
    id.append(0x20); // Sony device code
    id.append(0x30);
    id.append(0x02); // record tracks
    id.append(0x00); // status 4: 25 frames
    const std::string name =
        m.number < 0 ? "GEN   " : "MCN " + std::string(1, char('A' + m.number - 1)) + " ";
    for (char c : name.substr(0, 6))
        id.append(static_cast<std::uint8_t>(c));
    outbox_.push_back(id);

    LinkFrame offsets = reply(0x82);
    offsets.append(static_cast<std::uint8_t>(m.number));
    appendBE24(offsets, 0);
    offsets.append(0);
    appendBE24(offsets, m.position);
    appendBE24(offsets, m.position + 250);
    outbox_.push_back(offsets);
}

void SimUnit::queueVersion() {
    LinkFrame f = reply(0x94);
    for (std::uint8_t b :
         {std::uint8_t{2}, std::uint8_t{7}, static_cast<std::uint8_t>(machines_.size() - 1),
          std::uint8_t{0}, std::uint8_t{1}, UnitDataSize, IFaceDataSize, LogicalDataSize,
          std::uint8_t{0}})
        f.append(b);
    outbox_.push_back(f);
}

// A block in chunks of 8 bytes: type, [machine,] destination start, data.
void SimUnit::queueBlock(std::uint8_t type, int machine, const std::uint8_t* data,
                         std::size_t size) {
    const bool losing = loseAnswers_ > 0;
    if (losing)
        --loseAnswers_;
    for (std::size_t start = 0; start < size; start += 8) {
        if (losing && start == loseOffset_)
            continue;
        LinkFrame f = reply(type);
        if (type == 0x88)
            f.append(static_cast<std::uint8_t>(machine));
        f.append(static_cast<std::uint8_t>(start));
        for (std::size_t i = start; i < std::min(size, start + 8); ++i)
            f.append(data[i]);
        outbox_.push_back(f);
    }
}

void SimUnit::pressKey(const std::array<std::uint8_t, 7>& bytes) {
    LinkFrame f = reply(0xCB);
    for (const std::uint8_t b : bytes)
        f.append(b);
    outbox_.push_back(f);
}

void SimUnit::reportLoop(std::uint8_t command, std::uint8_t n, std::uint32_t in, std::uint32_t out,
                         const std::array<std::uint8_t, 4>& number) {
    LinkFrame f = reply(command);
    f.append(n);
    appendBE24(f, in);
    appendBE24(f, out);
    for (const std::uint8_t b : number)
        f.append(b);
    f.append(0);
    f.append(command);
    f.append(0);
    outbox_.push_back(f);
}

} // namespace qy::unitsim

// The 9-pin slave port: frames from the receive ring answered here or by the model's interpreter,
// the replies sent first, the server calls run once the replies are out.
#include "display/ninepin/nine_pin_port.h"

#include <array>

using qy::LinkFrame;
using qy::LinkFrameRing;

namespace {

// Turns bytes from the serial port into frames, answers each one, and only then carries out what
// the frames asked for. Bytes pass through the ring into NinePinFrame; HandleLocally answers some
// frames and the host's interpreter the others, and both leave their answer in NinePinReply. Work
// for the server or the macro keys is queued in later_ and run by RunLater once a read finds
// nothing more.
constexpr std::int8_t kTargetMaster = 0;
constexpr std::int8_t kTargetSelected = 20;
constexpr std::int8_t kGenerator = -1;

constexpr std::uint8_t kDeviceType = 0x11;
constexpr std::uint8_t kSelectedCommand = 0xA0;
constexpr std::uint8_t kMacro = 0xCB;

std::uint8_t data(const LinkFrame& f, std::size_t i) {
    // Skips CMD1 and CMD2, so index 0 is the first data byte. The caller checks dataCount first.
    return f[2 + i];
}

} // namespace

TNinePinPort::TNinePinPort(qy::platform::SerialPort& port, TNinePinHost& host)
    : port_(port), host_(host) {
    port_.setDataAvailable([this](std::size_t count) { serialTriggerAvail(count); });
}

TNinePinPort::~TNinePinPort() {
    // The handler holds this object's address and the port is only borrowed, so it must be removed
    // before the object goes.
    port_.setDataAvailable({});
}

void TNinePinPort::serialTriggerAvail(std::size_t /*count*/) {
    // A delivery that arrives while a frame's work runs (the server call may serve messages)
    // is read by the loop below once that work is done.
    if (receiving_)
        return;
    receiving_ = true;
    std::array<std::uint8_t, LinkFrameRing::Capacity> bytes{};
    for (;;) {
        // Asking for no more than the ring's free room means the store below always fits.
        const auto n = port_.read(std::span(bytes).first(ring_.room()));
        if (n == 0)
            break;
        ring_.store(std::span<const std::uint8_t>(bytes).first(n));
        while (ring_.extract(NinePinFrame))
            HandleNinePinCommand();
    }
    // Cleared before RunLater, so a delivery that arrives during a queued action is read and
    // answered at once.
    receiving_ = false;
    RunLater();
}

std::int8_t TNinePinPort::Target() {
    const std::int8_t t = host_.TargetSetting();
    if (t == kTargetMaster)
        return host_.MasterMcn();
    if (t == kTargetSelected)
        return host_.SelectedMcn();
    return t;
}

void TNinePinPort::Ack() {
    NinePinReply = LinkFrame(0x1, 0x01);
    NinePinHandled = true;
}

// The frames of group 0 answered here; false for every other frame.
bool TNinePinPort::HandleLocally() {
    const LinkFrame& f = NinePinFrame;
    if (f.group() != 0)
        return false;
    const auto n = f.dataCount();
    if (f.cmd2() == kDeviceType) {
        const std::int8_t t = Target();
        std::uint8_t high = 0x00, low = 0xB0;
        if (t != kGenerator) {
            // The ID goes out high byte first: 0x1234 gives 0x12, then 0x34.
            const std::uint16_t id = host_.SonyID(t);
            high = static_cast<std::uint8_t>(id >> 8);
            low = static_cast<std::uint8_t>(id & 0xFFu);
        }
        const std::uint8_t standard = host_.Standard(t);
        // The standard is merged into the low bits of the high byte: the generator's 00 B0 becomes
        // 01 B0 for standard 0 and 02 B0 for standard 2. Other values leave it as it is.
        if (standard == 0)
            high |= 0x01;
        else if (standard == 2)
            high |= 0x02;
        NinePinReply = LinkFrame(0x1, 0x11);
        NinePinReply.append(high);
        NinePinReply.append(low);
        NinePinHandled = true;
        return true;
    }
    if (n == 0)
        return false; // no form byte: the interpreter forwards it unchanged
    const std::uint8_t form = data(f, 0);
    // A local form whose data bytes are missing is refused whole.
    const auto refuse = [&](std::size_t needed) {
        if (n >= needed)
            return false;
        NinePinReply = LinkFrame(0x1, 0x12);
        // The low half of CMD1 is the data count, so 0x11 announces the single data byte set next.
        NinePinReply[0] = 0x11;
        NinePinReply[2] = 0x01;
        NinePinHandled = true;
        return true;
    };
    if (f.cmd2() == kSelectedCommand && form == 0x89) {
        if (refuse(3))
            return true;
        const std::uint8_t c = data(f, 1), b = data(f, 2);
        // The machine is fixed when the frame is answered, so a selection changed before the queue
        // runs does not redirect the command.
        const std::int8_t selected = host_.SelectedMcn();
        Later([this, selected, c, b] { host_.McnCommandWithByteData(selected, c, b); });
        Ack();
        return true;
    }
    // The bytes 8B 02 00 select machine 2, 8B 02 is refused as too short, and 8B 02 01 goes to the
    // interpreter because its last byte is not zero.
    if (f.cmd2() == kSelectedCommand && form == 0x8B && (n < 3 || data(f, 2) == 0)) {
        if (refuse(3))
            return true;
        const auto m = static_cast<std::int8_t>(data(f, 1));
        // A machine outside the system is still acknowledged, but nothing is queued for it.
        if (host_.InSystem(m))
            Later([this, m] { host_.McnCommand(m, 0); });
        Ack();
        return true;
    }
    // Tested before the wider range below, which would also match. The low three bits choose the
    // key: 0xF3 fires key 3.
    if (f.cmd2() == kMacro && form >= 0xF0) {
        const int key = form & 7;
        Later([this, key] { host_.FireMacroKey(key); });
        Ack();
        return true;
    }
    if (f.cmd2() == kMacro && form >= 64) {
        if (refuse(2))
            return true;
        const std::uint8_t arg = data(f, 1);
        Later([this, form, arg] { host_.MacroCommand(form, arg); });
        Ack();
        return true;
    }
    return false;
}

void TNinePinPort::HandleNinePinCommand() {
    NinePinHandled = false;
    if (!HandleLocally()) {
        // The interpreter gets the master's number in place of the generator's -1. NinePinHandled
        // stays false for these frames.
        std::int8_t t = Target();
        if (t == kGenerator)
            t = host_.MasterMcn();
        NinePinReply = host_.ParseSony(NinePinFrame, t);
    }
    SendNinePinReply(NinePinReply);
}

void TNinePinPort::SendNinePinReply(const LinkFrame& reply) {
    // Sealing works on a copy, so the caller's frame keeps its bytes.
    LinkFrame out = reply;
    out.seal();
    if (port_.send(out.wire()))
        ++counters_.framesAnswered;
    else
        ++counters_.writeErrors;
}

void TNinePinPort::RunLater() {
    std::vector<std::function<void()>> actions;
    // The list is emptied before any action runs, so a nested call cannot run the same actions
    // twice or disturb this loop.
    actions.swap(later_);
    for (auto& action : actions)
        action();
    host_.ForwardPending();
}

bool TNinePinPort::Open(int number) {
    port_.close();
    port_.setPortNumber(number);
    ring_.clear();
    if (!port_.open())
        return false;
    // Done after opening, since the port's own input can be flushed only then.
    DiscardWaiting();
    return true;
}

void TNinePinPort::DiscardWaiting() {
    port_.flushInput();
    ring_.clear();
}

void TNinePinPort::Close() {
    port_.close();
}

int TNinePinPort::SelectSerialPort() {
    Open(0);
    return port_.portNumber();
}

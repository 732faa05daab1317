// The 9-pin slave interpreter: the reply to each controller frame from the model (acknowledge,
// status, timecodes, device type) and the commands forwarded to the server.
#include "model/sony_interpreter.h"

#include "model/QYNModelU.h"
#include "tcode/qyntcode.h"
#include "tcode/tc_bcd.h"
#include "tcode/tc_standard.h"

#include <algorithm>
#include <utility>

namespace qy::sony {

namespace {

// CMD1 holds the group in its high nibble and the data byte count in its low one. The LinkFrame
// constructor takes the group alone, which is why these values are shifted right by 4 where a
// reply is made.
constexpr std::uint8_t kAck1 = 0x10, kAck2 = 0x01;
constexpr std::uint8_t kNak1 = 0x11, kNak2 = 0x12, kNakData = 0x01;

// Server machine commands.
enum : std::uint8_t {
    cmdSelect = 0,
    cmdPlay = 2,
    cmdRewind = 6,
    cmdFastForward = 7,
    cmdRecordOn = 8,
    cmdRecordOff = 9,
    cmdPreroll = 12,
    cmdStop = 13,
    cmdPreview = 16,
    cmdAutoEdit = 17,
    cmdReview = 18,
    cmdChase = 27,
    cmdJog = 29,
    cmdShuttle = 30,
    cmdVariable = 31,
    cmdLocate = 32,
    cmdRecordIn = 34,
    cmdRecordOut = 35,
    cmdOffset = 36,
};

// Both counts are also the sizes of the arrays read from the model, so a forward carries the full
// set of arming bytes even when the controller changed just one.
constexpr std::size_t kMachineArming = 7; // arming bytes sent for a machine
constexpr std::size_t kLogicalArming = 12;
constexpr std::uint8_t kMacroGenerator = 65;

// Upper ends of the input ranges of the speed table and the value of each range.
constexpr std::pair<std::uint8_t, std::uint8_t> kSpeedRanges[] = {
    {0, 0},     {24, 1},    {31, 2},    {36, 3},   {40, 4},   {42, 5},   {45, 6},    {47, 7},
    {49, 8},    {50, 9},    {51, 10},   {53, 11},  {54, 12},  {55, 13},  {56, 14},   {57, 15},
    {58, 16},   {59, 17},   {60, 19},   {61, 20},  {62, 22},  {63, 23},  {64, 25},   {65, 27},
    {66, 29},   {67, 31},   {68, 33},   {69, 36},  {70, 38},  {71, 41},  {72, 44},   {73, 48},
    {79, 50},   {82, 51},   {85, 52},   {88, 53},  {90, 54},  {92, 55},  {94, 56},   {95, 57},
    {97, 58},   {98, 59},   {99, 60},   {100, 61}, {101, 62}, {102, 63}, {103, 64},  {104, 65},
    {105, 67},  {106, 68},  {107, 70},  {108, 72}, {109, 74}, {110, 75}, {111, 77},  {112, 80},
    {113, 82},  {114, 84},  {115, 87},  {116, 90}, {117, 93}, {118, 97}, {119, 100}, {120, 104},
    {121, 108}, {122, 117}, {255, 127},
};

// Row i belongs to tally code i + 1. The first value goes to status byte 1 and the second to
// status byte 2, where BuildStatusBlock adds further bits.
constexpr std::array<std::array<std::uint8_t, 2>, 16> kTallyRows = {{
    {0xA0, 0x02},
    {0x80, 0x12},
    {0x81, 0x00},
    {0x80, 0xC0},
    {0x80, 0x20},
    {0x80, 0x24},
    {0x80, 0x10},
    {0x80, 0x14},
    {0x04, 0x00},
    {0x08, 0x04},
    {0x80, 0x20},
    {0x80, 0x24},
    {0x80, 0x08},
    {0x80, 0x0C},
    {0xA0, 0x00},
    {0x80, 0x00},
}};

bool bit(std::uint8_t v, int n) {
    return (v >> n) & 1u;
}

// The data bytes a frame carries; a command that uses more is refused.
bool has(const LinkFrame& f, std::size_t dataBytes) {
    return f.dataCount() >= dataBytes;
}

// Data starts after CMD1 and CMD2. Callers check has() or dataCount() first, since the index is
// not checked here.
std::uint8_t data(const LinkFrame& f, std::size_t i) {
    return f[2 + i];
}

// The record bank's byte position p addresses arming index p + 1, except p = 6 index 0.
std::uint8_t bankIndex(std::uint8_t bank) {
    const std::uint8_t p = bank & 7u;
    return p == 6 ? 0 : static_cast<std::uint8_t>(p + 1);
}

// The getter takes a pointer to the buffer pointer, hence the local variable. The result is a
// copy, so callers can change bits in it without touching the model.
std::array<std::uint8_t, kLogicalArming> logicalReady() {
    std::array<std::uint8_t, kLogicalArming> bytes{};
    std::uint8_t* out = bytes.data();
    getQY_LogicalReady(&out, 0, 0, kLogicalArming);
    return bytes;
}

// Machine arming is read one byte per call, and the result is a copy that callers edit before
// forwarding it.
std::array<std::uint8_t, kMachineArming> machineArming(std::int8_t m) {
    std::array<std::uint8_t, kMachineArming> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = getQY_McnTrackArming(m, static_cast<std::uint8_t>(i));
    return bytes;
}

// The count comes from the array size, so it cannot differ from the number of bytes copied. The
// rest of f.bytes stays zero.
template <std::size_t N>
SonyForward armingForward(SonyForward::Kind kind, std::int8_t m,
                          const std::array<std::uint8_t, N>& bytes) {
    SonyForward f{.kind = kind, .machine = m, .count = static_cast<std::uint8_t>(N)};
    std::copy(bytes.begin(), bytes.end(), f.bytes.begin());
    return f;
}

} // namespace

// The first row whose upper end is not below the speed wins, so the rows must stay in rising
// order. Speed 74 passes the row ending at 73 and takes the one ending at 79, which gives 50.
std::uint8_t SpeedTable(std::uint8_t speed) {
    for (auto [upTo, value] : kSpeedRanges)
        if (speed <= upTo)
            return value;
    // The last row ends at 255, so the loop has already returned for every byte value.
    return 127;
}

// Codes count from 1: code 1 reads row 0 and code 16 reads row 15. The range test comes before the
// subtraction, so code 0 cannot wrap to a large index.
std::array<std::uint8_t, 2> TallyTable(std::uint8_t tally) {
    if (tally < 1 || tally > kTallyRows.size())
        return {0, 0};
    return kTallyRows[tally - 1u];
}

std::optional<std::uint32_t> SonyTimeFrames(std::span<const std::uint8_t, 4> time,
                                            std::uint8_t standard) {
    // Frames: bit 6 drop-frame, bit 7 colour frame; seconds and minutes: bit 7; hours: bits 6-7.
    const std::uint8_t masked[4] = {
        static_cast<std::uint8_t>(time[0] & 0x3Fu), static_cast<std::uint8_t>(time[1] & 0x7Fu),
        static_cast<std::uint8_t>(time[2] & 0x7Fu), static_cast<std::uint8_t>(time[3] & 0x3Fu)};
    // The flag bits must be masked off first, or they would be read as part of the tens digit: a
    // frames byte of 0x52 becomes 0x12, frame 12. The check comes before the conversion, so
    // Sony2frms sees just labels that unpackBcd accepts.
    if (!tcode::unpackBcd(masked, tcode::standardInfo(standard)))
        return std::nullopt;
    return Sony2frms(masked, 0, standard);
}

// The machine, the reply and the forward list are kept in members while the group handlers run, so
// one interpreter handles one frame at a time. The handlers find an acknowledge already in place
// and replace it only when they have data to return or refuse the frame.
LinkFrame SonyInterpreter::QY_ParseSony(const LinkFrame& cmd, std::int8_t m,
                                        SonyForwards& forwards) {
    sonyMcn_ = m;
    forwards_ = &forwards;
    reply_ = LinkFrame(kAck1 >> 4, kAck2);
    switch (cmd.group()) {
    case 0x0:
        SystemGroup(cmd);
        break;
    case 0x2:
        TransportGroup(cmd);
        break;
    case 0x4:
        PresetGroup(cmd);
        break;
    case 0x6:
        SenseGroup(cmd);
        break;
    case 0xC:
        VendorGroup(cmd);
        break;
    default:
        Nak();
        break;
    }
    // The list belongs to the caller and may be gone after the return, so the pointer is not kept.
    // Forward must therefore be called only from within a parse.
    forwards_ = nullptr;
    // Sealing comes last because the handlers still write reply bytes by index, and the checksum
    // has to cover their final values.
    reply_.seal();
    return reply_;
}

// The whole reply is replaced, so a handler can refuse a frame at any point before it returns.
// CMD1 is written by hand because its low nibble must announce the single data byte: 0x11, 0x12,
// 0x01.
void SonyInterpreter::Nak() {
    reply_ = LinkFrame(kNak1 >> 4, kNak2);
    reply_[0] = kNak1;
    reply_[2] = kNakData;
}

void SonyInterpreter::McnCommand(std::uint8_t c) {
    Forward({.kind = SonyForward::Kind::McnCommand, .machine = sonyMcn_, .command = c});
}

// The machine is a parameter because the chase key of the vendor group addresses the selected
// machine, not the one the frame came in for.
void SonyInterpreter::McnByte(std::int8_t m, std::uint8_t c, std::uint8_t b) {
    Forward(
        {.kind = SonyForward::Kind::McnCommandWithByteData, .machine = m, .command = c, .byte = b});
}

void SonyInterpreter::McnFrames(std::uint8_t c, std::uint32_t frames) {
    Forward({.kind = SonyForward::Kind::McnCommandWithTCFrms,
             .machine = sonyMcn_,
             .command = c,
             .frames = static_cast<std::int32_t>(frames)});
}

void SonyInterpreter::McnTimeData(std::uint8_t c, const LinkFrame& cmd) {
    // The span below takes four bytes straight from the record, so a shorter frame has to be
    // refused before it is formed.
    if (!has(cmd, 4))
        return Nak();
    // The time is read under the standard of the addressed machine, which decides the labels that
    // exist and how many frames they stand for.
    const auto frames = SonyTimeFrames(std::span<const std::uint8_t, 4>(&cmd.record()[2], 4),
                                       getQY_McnStandard(sonyMcn_));
    if (!frames)
        return Nak(); // no timecode: a command that cannot be carried out
    McnFrames(c, *frames);
}

// Commands with no translation here go to the server as received, from CMD1 through the checksum.
// The controller still gets the acknowledge that QY_ParseSony prepared.
void SonyInterpreter::SonyCommand(const LinkFrame& cmd) {
    SonyForward f{.kind = SonyForward::Kind::SonyCommand,
                  .machine = sonyMcn_,
                  .count = static_cast<std::uint8_t>(cmd.length())};
    std::copy_n(cmd.record().begin(), cmd.length(), f.bytes.begin());
    Forward(f);
}

void SonyInterpreter::SystemGroup(const LinkFrame& cmd) {
    if (cmd.cmd2() != 0x11) {
        SonyCommand(cmd);
        return;
    }
    // The device type replaces the acknowledge, high byte first: an id of 0x1234 is sent as 0x12,
    // 0x34. Nothing is forwarded for this request.
    const std::uint16_t id = getQY_McnSonyID(sonyMcn_);
    reply_ = LinkFrame(0x1, 0x11);
    reply_.append(static_cast<std::uint8_t>(id >> 8));
    reply_.append(static_cast<std::uint8_t>(id & 0xFFu));
}

void SonyInterpreter::TransportGroup(const LinkFrame& cmd) {
    const std::uint8_t c2 = cmd.cmd2();
    // Commands with a speed byte: the server command and whether it runs in reverse.
    struct SpeedCommand {
        std::uint8_t cmd2, command, reverse;
    };
    static constexpr SpeedCommand speeds[] = {
        {0x11, cmdJog, 0},    {0x12, cmdVariable, 0},    {0x13, cmdShuttle, 0},
        {0x21, cmdJog, 0x80}, {0x22, cmdVariable, 0x80}, {0x23, cmdShuttle, 0x80},
    };
    // The speed table is searched first, then the plain commands, then the two special codes.
    // Whatever matches none of them is forwarded raw.
    for (const auto& s : speeds) {
        if (s.cmd2 != c2)
            continue;
        if (!has(cmd, 1))
            return Nak();
        // Speeds end at 127, so adding 0x80 for reverse sets the top bit without a carry. Speed
        // byte 64 gives 25 forward and 25 + 128 = 153 in reverse.
        McnByte(sonyMcn_, s.command,
                static_cast<std::uint8_t>(SpeedTable(data(cmd, 0)) + s.reverse));
        return;
    }
    // Two codes, 0x02 and 0x65, both lead to record on. These commands use no data, so the frame's
    // data count is not checked.
    static constexpr std::pair<std::uint8_t, std::uint8_t> plain[] = {
        {0x00, cmdStop},     {0x01, cmdPlay},      {0x02, cmdRecordOn}, {0x10, cmdFastForward},
        {0x20, cmdRewind},   {0x30, cmdPreroll},   {0x40, cmdPreview},  {0x41, cmdReview},
        {0x42, cmdAutoEdit}, {0x64, cmdRecordOff}, {0x65, cmdRecordOn},
    };
    for (auto [code, command] : plain)
        if (code == c2)
            return McnCommand(command);
    if (c2 == 0x31)
        return McnTimeData(cmdLocate, cmd);
    // The byte is the wanted chase state, 1 for on. The vendor group's key sends 0 or 1 with the
    // same command.
    if (c2 == 0x37)
        return McnByte(sonyMcn_, cmdChase, 1);
    SonyCommand(cmd);
}

void SonyInterpreter::PresetGroup(const LinkFrame& cmd) {
    const std::uint8_t c2 = cmd.cmd2();
    // These presets carry a timecode in data bytes 0 to 3, and McnTimeData refuses the frame when
    // it is missing or not valid. Nothing is forwarded in that case.
    static constexpr std::pair<std::uint8_t, std::uint8_t> withTime[] = {
        {0x04, 37}, {0x14, cmdRecordIn}, {0x15, cmdRecordOut},
        {0x31, 38}, {0x3C, 40},          {0x78, cmdOffset},
    };
    for (auto [code, command] : withTime)
        if (code == c2)
            return McnTimeData(command, cmd);
    switch (c2) {
    // Acknowledged only: the prepared reply stands and no command goes to the server.
    case 0x00:
        return;
    case 0x10:
        // The in and out entries take the machine's position at the moment of parsing, so a later
        // delivery does not shift the point.
        return McnFrames(cmdRecordIn, getQY_McnPosition(sonyMcn_));
    case 0x11:
        return McnFrames(cmdRecordOut, getQY_McnPosition(sonyMcn_));
    case 0x30:
        return EditPreset(cmd);
    default:
        return SonyCommand(cmd);
    }
}

void SonyInterpreter::EditPreset(const LinkFrame& cmd) {
    const auto n = cmd.dataCount();
    // The record bank's machine field, as a signed byte divided by 8 toward zero.
    const auto machine = static_cast<std::int8_t>(static_cast<std::int8_t>(getQY_RecordBank()) / 8);
    if (!getQY_McnIsInSystem(machine))
        return; // a bank that names no machine of the system: nothing to arm
    if (machine != 0) {
        // Starting from the present arming keeps the bytes the controller did not send. With two
        // data bytes, bytes 0 and 1 are replaced and 2 to 6 go out as they are in the model. Data
        // past the seventh byte is ignored.
        auto bytes = machineArming(machine);
        for (std::size_t i = 0; i < std::min(n, bytes.size()); ++i)
            bytes[i] = data(cmd, i);
        return Forward(armingForward(SonyForward::Kind::McnTrackArming, machine, bytes));
    }
    // A logical preset needs at least two data bytes. A shorter one is acknowledged but changes
    // nothing.
    if (n < 2)
        return;
    auto bytes = logicalReady();
    for (std::size_t i = 0; i < std::min(n, bytes.size()); ++i)
        bytes[i] = data(cmd, i);
    Forward(armingForward(SonyForward::Kind::LogicalTrackArming, 0, bytes));
}

// The reply is built from an empty frame so that CMD1 can be given whole: 0x74 announces four data
// bytes and 0x78 eight. The time is written straight into the record from data byte 0, so the two
// command bytes must be set by hand.
void SonyInterpreter::TimecodeReply(std::uint8_t cmd1, std::uint8_t cmd2, std::int8_t m,
                                    std::uint32_t frames) {
    reply_ = LinkFrame{};
    reply_[0] = cmd1;
    reply_[1] = cmd2;
    frms2Sony(frames, getQY_McnStandard(m), 2, reply_.record().data());
}

void SonyInterpreter::SenseGroup(const LinkFrame& cmd) {
    const std::uint8_t c2 = cmd.cmd2();
    const std::int8_t m = sonyMcn_;
    switch (c2) {
    case 0x0A:
        // Machine -1 holds the system position, the same slot that setQY_MasterPosition writes, so
        // this answer does not depend on the addressed machine.
        return TimecodeReply(0x74, 0x08, -1, getQY_McnPosition(-1));
    case 0x0C: {
        if (!has(cmd, 1))
            return Nak();
        const std::uint8_t d = data(cmd, 0);
        const std::uint32_t position = getQY_McnPosition(m);
        // The request byte selects which time is wanted, and the reply's CMD2 tells the controller
        // which one it got. All these answers carry the same position.
        switch (d) {
        case 0x01:
        case 0x02:
            return TimecodeReply(0x74, 0x04, m, position);
        case 0x04:
            return TimecodeReply(0x74, 0x00, m, position);
        case 0x08:
            return TimecodeReply(0x74, 0x01, m, position);
        case 0x1E:
            // The reply announces eight data bytes: the time fills indexes 2 to 5 and the four
            // assignments below fill 6 to 9. They must follow TimecodeReply, which starts a new
            // frame.
            TimecodeReply(0x78, 0x1E, m, position);
            reply_[6] = static_cast<std::uint8_t>(getQY_Master());
            reply_[7] = static_cast<std::uint8_t>(getQY_SelectedMcn());
            reply_[8] = getQY_McnStatus3(m);
            reply_[9] = 0;
            return;
        default:
            // An unlisted request byte gets a reply without data instead of a refusal.
            reply_ = LinkFrame(0x7, 0x0D);
            return;
        }
    }
    case 0x10:
    case 0x12:
        return TimecodeReply(0x74, c2, m, getQY_McnRecInPoint(m));
    case 0x11:
    case 0x13:
        return TimecodeReply(0x74, c2, m, getQY_McnRecOutPoint(m));
    case 0x20: {
        if (!has(cmd, 1))
            return Nak();
        // The block is rebuilt for each request, so the bytes sent reflect the model now.
        // SonyStatusBlock returns the result of the latest such request.
        BuildStatusBlock();
        const std::uint8_t d = data(cmd, 0);
        // The high nibble is the first byte and the low nibble the count: 0x82 asks for bytes 8
        // and 9. A range may run past the block, and those bytes are sent as zero: 0xF3 gives byte
        // 15 and two zeros. A count of 0 gives a reply without data.
        const std::size_t n = d & 0x0Fu, start = d >> 4;
        reply_ = LinkFrame(0x7, 0x20);
        for (std::size_t i = 0; i < n; ++i)
            reply_.append(start + i < block_.size() ? block_[start + i] : 0);
        return;
    }
    case 0x30: {
        if (!has(cmd, 1))
            return Nak();
        const std::uint8_t d = data(cmd, 0);
        // The request has the same form as the status one, start in the high nibble and count in
        // the low. The bytes come from the machine that the record bank names.
        const std::size_t n = d & 0x0Fu, start = d >> 4;
        const auto machine = static_cast<std::int8_t>(getQY_RecordBank() >> 3);
        reply_ = LinkFrame(0x7, 0x30);
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const auto b = getQY_McnTrackArming(machine, static_cast<std::uint8_t>(start + i));
            reply_.append(b);
            if (i + 1 < n)
                sum = static_cast<std::uint8_t>(sum + b);
        }
        // The count is tested first because with no data byte appended index 2 is not data. The
        // sum covers the bytes before the last one, so a request for a single byte leaves the sum
        // at zero and that byte unchanged.
        if (n > 0 && sum != 0 && !bit(reply_[2], 5))
            reply_[2] |= 0x40;
        return;
    }
    default:
        return Nak();
    }
}

// The steps depend on their order: the block is cleared, the tally assigns bytes 1 and 2 whole,
// and the later steps add bits to them. Assigning the tally after those steps would wipe their
// bits.
void SonyInterpreter::BuildStatusBlock() {
    const std::int8_t m = sonyMcn_;
    block_.fill(0);
    const auto tally = TallyTable(getQY_McnTally(m));
    block_[1] = tally[0];
    block_[2] = tally[1];
    // Tape states 1 and 2 show in byte 13, and 3 to 7 in byte 0. Other values leave both at zero.
    switch (getQY_McnTapeStatus(m)) {
    case 1:
        block_[13] = 2;
        break;
    case 2:
        block_[13] = 1;
        break;
    case 3:
        block_[0] = 0x20;
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        block_[0] = 1;
        break;
    default:
        break;
    }
    const std::uint8_t system = getQY_SystemStatus();
    const std::uint8_t s1 = getQY_McnStatus1(m), s2 = getQY_McnStatus2(m);
    // This is the bit that getQY_SystemLocal reads. It assigns byte 0 rather than adding to it, so
    // it replaces the 0x20 of tape state 3.
    if (bit(system, 3))
        block_[0] = 1;
    if (bit(s1, 7))
        block_[2] |= 0x04;
    // All three bits must be clear, bit 6 of the first status byte and bits 6 and 7 of the second,
    // before these two flags are set.
    if (!bit(s1, 6) && (s2 & 0xC0u) == 0) {
        block_[2] |= 0x80;
        block_[8] |= 0x08;
    }
    if (bit(s1, 4))
        block_[4] |= 0x01;
    if (bit(s2, 4))
        block_[2] |= 0x01;
    if (bit(s2, 3))
        block_[2] |= 0x02;
    // Bit 5 of the system status is the one stored as SystemInRecord, so a system in record shows
    // here even when the machine's own bit is clear.
    if (bit(s1, 5) || bit(system, 5)) {
        block_[1] |= 0x02;
        block_[4] |= 0x10;
    }
    // Edit modes 1, 2 and 4 map to bits 1, 2 and 3 of byte 4. Other modes set none of them, and
    // bits set earlier in the byte are kept.
    switch (getQY_Editmode()) {
    case 1:
        block_[4] |= 0x02;
        break;
    case 2:
        block_[4] |= 0x04;
        break;
    case 4:
        block_[4] |= 0x08;
        break;
    default:
        break;
    }
    block_[7] = getQY_McnIsChasing(m) ? 0x10 : 0;
}

void SonyInterpreter::VendorGroup(const LinkFrame& cmd) {
    const std::uint8_t c2 = cmd.cmd2();
    const std::uint8_t bank = getQY_RecordBank();
    const auto bankMachine = static_cast<std::int8_t>(bank >> 3);
    if (c2 == 0x58) {
        if (!has(cmd, 1))
            return Nak();
        const std::uint8_t d = data(cmd, 0);
        // Keys 0 to 4 select machines 1 to 5, and key 5 selects -1. A machine outside the system
        // is not forwarded, yet the key is still acknowledged.
        if (d <= 5) {
            const auto machine = static_cast<std::int8_t>(d == 5 ? -1 : d + 1);
            if (getQY_McnIsInSystem(machine))
                Forward({.kind = SonyForward::Kind::McnCommand,
                         .machine = machine,
                         .command = cmdSelect});
        } else if (d == 6) {
            Forward({.kind = SonyForward::Kind::MacroCommand, .command = kMacroGenerator});
        } else if (d == 7) {
            McnByte(getQY_SelectedMcn(), cmdChase, getQY_McnIsChasing(sonyMcn_) ? 0 : 1);
        } else if (d <= 15) {
            // Keys 8 to 15 stand for bits 0 to 7 of the arming byte chosen by the record bank, so
            // key 10 toggles bit 2.
            if (getQY_McnIsInSystem(bankMachine))
                VendorToggleArming(static_cast<std::uint8_t>(d - 8));
        } else {
            Nak();
        }
        return;
    }
    if (c2 == 0x59) {
        const std::int8_t m = sonyMcn_;
        // The low bits show the addressed machine: machine 3 gives 0x04, while 0 and -1 have codes
        // of their own. Bits 6 and 7 are then added, so they cannot disturb it.
        std::uint8_t flags = 0;
        if (m == -1)
            flags = 0x20;
        else if (m == 0)
            flags = 0x30;
        else if (m >= 1 && m <= 5)
            flags = static_cast<std::uint8_t>(1u << (m - 1));
        if ((bank & 7u) != 0)
            flags |= 0x40;
        if (getQY_McnIsChasing(m))
            flags |= 0x80;
        const std::uint8_t index = bankIndex(bank);
        reply_ = LinkFrame(0xD, 0x59);
        reply_.append(flags);
        // The byte shown is the one VendorToggleArming would change for the same bank, since both
        // use bankIndex. Bank machine 0 reads the logical tracks.
        reply_.append(bankMachine == 0 ? logicalReady()[index]
                                       : getQY_McnTrackArming(bankMachine, index));
        return;
    }
    Nak();
}

// The bit is flipped in a copy and the full set is forwarded. The model keeps its old value until
// it is updated from elsewhere, so two toggles parsed before that start from the same byte.
void SonyInterpreter::VendorToggleArming(std::uint8_t bitNumber) {
    const std::uint8_t bank = getQY_RecordBank();
    const auto machine = static_cast<std::int8_t>(bank >> 3);
    const std::uint8_t index = bankIndex(bank);
    const auto mask = static_cast<std::uint8_t>(1u << bitNumber);
    if (machine == 0) {
        auto bytes = logicalReady();
        bytes[index] ^= mask;
        return Forward(armingForward(SonyForward::Kind::LogicalTrackArming, 0, bytes));
    }
    auto bytes = machineArming(machine);
    // Only bank position 7 gets here, because it gives index 8 while a machine has bytes 0 to 6.
    // The logical case needs no such test with its 12 bytes.
    if (index >= bytes.size())
        return; // the byte lies past the arming bytes that are sent
    bytes[index] ^= mask;
    Forward(armingForward(SonyForward::Kind::McnTrackArming, machine, bytes));
}

} // namespace qy::sony

// The unit command builder: one frame for the control unit from a client command's cmd, machine,
// param and format nibbles.
#include "server/unit_command.h"

#include "tcode/qyntcode.h"

#include <algorithm>
#include <array>

namespace qy::server {
namespace {

// Builds a frame in a fixed order: the header and cmd byte, a machine byte for some commands, the
// fields picked by the high nibble of fmt, then the value or data picked by its low nibble. With a
// high nibble of 0 the cmd itself decides what follows and the low nibble is ignored.
// FrameAppender writes straight into the frame that BuildUnitFrame returns, so the order of its
// calls is the order of the bytes. A raw frame starts from the client's bytes instead of a header.
constexpr std::size_t kTimecodeChars = 11;

bool isMachineCommand(std::uint8_t cmd) {
    return cmd == unitcmd::SelectedMcnCommand || cmd == unitcmd::McnCommand ||
           cmd == unitcmd::MasterCommand;
}

// A machine command's param as the unit takes it: the timecode-text forms 0x50..0x5F go out
// as their frame-count forms 0x30..0x3F.
std::uint8_t unitParam(std::uint8_t param) {
    // Subtracting 0x20 keeps the low nibble: 0x53 becomes 0x33. The matching text is turned into a
    // frame count by timecodes.
    return (param & 0xF0u) == 0x50u ? static_cast<std::uint8_t>(param - 0x20u) : param;
}

// Holds references to the frame and the args, so both must outlive it.
class FrameAppender {
public:
    FrameAppender(LinkFrame& frame, const CommandArgs& args, std::uint8_t standard)
        : frame_(frame), args_(args), standard_(standard) {}

    void byte(std::uint8_t b) { frame_.append(b); } // past 15 data bytes: dropped
    void valueLowByte() { byte(static_cast<std::uint8_t>(args_.value)); }
    void valueLow24() {
        byte(static_cast<std::uint8_t>(args_.value >> 16));
        byte(static_cast<std::uint8_t>(args_.value >> 8));
        byte(static_cast<std::uint8_t>(args_.value));
    }
    // Leaves out the lowest byte: 0x12345678 gives 12 34 56, where valueLow24 gives 34 56 78.
    void valueHigh24() {
        byte(static_cast<std::uint8_t>(args_.value >> 24));
        byte(static_cast<std::uint8_t>(args_.value >> 16));
        byte(static_cast<std::uint8_t>(args_.value >> 8));
    }
    void dataBytes() {
        for (std::uint8_t b : args_.data)
            byte(b);
    }
    // The count-th timecode text of the data (characters 11 * index .. + 10), zero-terminated
    // within it, appended as a frame count in three bytes.
    void timecodes(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            // One character longer than a text and zero-filled, so even a full 11-character text
            // ends in a zero for PChar2frms.
            std::array<char, kTimecodeChars + 1> text{};
            const std::size_t start = i * kTimecodeChars;
            if (start < args_.data.size()) {
                // With 20 data bytes the second text starts at 11 and takes min(11, 9) = 9
                // characters. A text that would start past the end stays empty and still adds its
                // three bytes.
                const std::size_t n = std::min(kTimecodeChars, args_.data.size() - start);
                std::copy_n(args_.data.begin() + static_cast<std::ptrdiff_t>(start), n,
                            text.begin());
            }
            const std::uint32_t frames = PChar2frms(text.data(), standard_);
            byte(static_cast<std::uint8_t>(frames >> 16));
            byte(static_cast<std::uint8_t>(frames >> 8));
            byte(static_cast<std::uint8_t>(frames));
        }
    }

    // The sub-data of a machine command, by the param as received.
    void machineSubData(std::uint8_t param) {
        // The presence of data picks the branch: the numeric value can be sent only without data.
        // The params are decimal here: 48..63 are 0x30..0x3F and 80..95 are 0x50..0x5F.
        if (!args_.hasData()) {
            if (param == 22 || (param >= 26 && param <= 31))
                valueLowByte();
            else if ((param >= 48 && param <= 60) || param == 62 || param == 63)
                valueLow24();
        } else if (param == 25) {
            dataBytes();
        } else if ((param >= 80 && param <= 92) || param == 94 || param == 95) {
            timecodes(1);
        } else if (param == 93) {
            timecodes(2);
        }
    }

private:
    LinkFrame& frame_;
    const CommandArgs& args_;
    std::uint8_t standard_;
};

} // namespace

std::optional<LinkFrame> BuildUnitFrame(const CommandArgs& args, std::uint8_t cmd,
                                        std::uint8_t machine, std::uint8_t param, std::uint8_t fmt,
                                        std::uint8_t standard) {
    LinkFrame frame;
    if (cmd == unitcmd::RawFrame) {
        if (!args.hasData())
            return std::nullopt;
        frame = LinkFrame::fromBytes(args.data);
    } else {
        frame = LinkFrame(0, 0xA0);
        frame.append(cmd);
    }
    FrameAppender out(frame, args, standard);

    if (cmd == unitcmd::RequestIFace || cmd == unitcmd::SetupBytesIFace ||
        cmd == unitcmd::TrackArming || cmd == unitcmd::McnCommand)
        out.byte(machine);

    switch (fmt >> 4) {
    case 0x0:
        if (isMachineCommand(cmd)) {
            out.byte(unitParam(param));
            // Needs the param as received: after unitParam, 0x50 would read as 0x30 and miss the
            // timecode branches.
            out.machineSubData(param);
        } else if (cmd == unitcmd::SetupBytesUnit || cmd == unitcmd::SetupBytesIFace ||
                   cmd == unitcmd::SetupBytesTrackMap) {
            out.byte(param);
            out.dataBytes();
        } else if (cmd == unitcmd::LogicalArming) {
            out.dataBytes();
        } else if (cmd == unitcmd::Macro) {
            out.valueHigh24();
        }
        break;
    case 0x4:
        out.byte(param);
        break;
    case 0x6:
        out.byte(machine);
        break;
    case 0x8:
        out.byte(machine);
        out.byte(unitParam(param));
        break;
    default:
        break;
    }

    // For example, cmd 0x00 with fmt 0x45, param 7 and value 0x010203 gives the data bytes 00 07
    // 01 02 03: the 4 adds the param, the 5 the three value bytes.
    if (fmt > 0x0F) {
        switch (fmt & 0x0F) {
        case 1:
            out.valueLowByte();
            break;
        case 5:
            out.valueLow24();
            break;
        case 6:
            out.dataBytes();
            break;
        case 9:
            out.timecodes(1);
            break;
        case 10:
            out.timecodes(2);
            break;
        default:
            break;
        }
    }
    return frame;
}

} // namespace qy::server

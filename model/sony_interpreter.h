// The 9-pin slave interpreter: builds the reply to one controller frame from the model and
// lists the commands that the frame asks of the server. It never writes the model and makes no
// call itself, so a caller can send the reply before anything is forwarded.
#pragma once

#include "model/link_frame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qy::sony {

// One call of the server client library, kept until it is delivered.
struct SonyForward {
    enum class Kind : std::uint8_t {
        McnCommand,             // machine, command
        McnCommandWithByteData, // machine, command, byte
        McnCommandWithTCFrms,   // machine, command, frames
        McnTrackArming,         // machine, bytes[0..count)
        LogicalTrackArming,     // bytes[0..count)
        MacroCommand,           // command (the code), byte (the argument)
        SonyCommand,            // machine, bytes = the received frame
    };
    Kind kind = Kind::McnCommand;
    std::int8_t machine = 0;
    std::uint8_t command = 0;
    std::uint8_t byte = 0;
    std::int32_t frames = 0;
    std::uint8_t count = 0;
    std::array<std::uint8_t, LinkFrame::RecordSize> bytes{};

    bool operator==(const SonyForward&) const = default;
};

using SonyForwards = std::vector<SonyForward>;

// The machine speed (0..127) that the server's jog, shuttle and variable-speed commands carry,
// for the controller's speed byte.
std::uint8_t SpeedTable(std::uint8_t speed);

// Status bytes 1 and 2 of a tally code; 0, 0 for a code outside 1..16.
std::array<std::uint8_t, 2> TallyTable(std::uint8_t tally);

// Frames of the four time bytes frames, seconds, minutes, hours at data[0..3], with the flag
// bits a controller may set in their high bits (drop-frame, colour frame) masked off; nothing
// when the bytes are not packed BCD or name no time of day under the standard (a field past its
// range, a drop-frame label that is skipped).
std::optional<std::uint32_t> SonyTimeFrames(std::span<const std::uint8_t, 4> time,
                                            std::uint8_t standard);

class SonyInterpreter {
public:
    static constexpr std::size_t StatusBlockSize = 16;

    // Interprets one frame (CMD1 onward; only the bytes CMD1 announces and the checksum are
    // read) for machine m. The reply frame is sealed; the commands for the server are appended
    // to forwards.
    LinkFrame QY_ParseSony(const LinkFrame& cmd, std::int8_t m, SonyForwards& forwards);

    std::int8_t SonyMcn() const { return sonyMcn_; }
    const std::array<std::uint8_t, StatusBlockSize>& SonyStatusBlock() const { return block_; }

private:
    void SystemGroup(const LinkFrame& cmd);
    void TransportGroup(const LinkFrame& cmd);
    void PresetGroup(const LinkFrame& cmd);
    void SenseGroup(const LinkFrame& cmd);
    void VendorGroup(const LinkFrame& cmd);
    void EditPreset(const LinkFrame& cmd);
    void VendorToggleArming(std::uint8_t bit);
    void BuildStatusBlock();
    void TimecodeReply(std::uint8_t cmd1, std::uint8_t cmd2, std::int8_t m, std::uint32_t frames);

    void Nak();
    void Forward(SonyForward f) { forwards_->push_back(f); }
    void McnCommand(std::uint8_t c);
    void McnByte(std::int8_t m, std::uint8_t c, std::uint8_t b);
    void McnFrames(std::uint8_t c, std::uint32_t frames);
    // The command with the frames of data bytes 0..3; NAK when they are no timecode.
    void McnTimeData(std::uint8_t c, const LinkFrame& cmd);
    void SonyCommand(const LinkFrame& cmd);

    std::int8_t sonyMcn_ = 0;
    std::array<std::uint8_t, StatusBlockSize> block_{};
    LinkFrame reply_;
    SonyForwards* forwards_ = nullptr;
};

} // namespace qy::sony

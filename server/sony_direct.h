// Sony direct commands: commands that clients address to the pseudo-machine 29 are written to
// the unit's serial link as Sony 9-pin frames, chosen by the command's param (the
// sub-command) from a fixed table of templates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qy::server {

// The machine whose commands become Sony direct commands.
inline constexpr std::uint8_t kSonyDirectMachine = 29;

// A frame as the server holds it: the frame from byte 0 in a fixed 20-byte record; the checksum
// is added by the link when the frame is written.
using SonyFrameRecord = std::array<std::uint8_t, 20>;

// Kinds of data a template's third byte asks for.
inline constexpr std::uint8_t kSonySpeed = 0xF0;    // the value, mapped to a Sony speed byte
inline constexpr std::uint8_t kSonyFrames = 0xF1;   // the value, a frame count, as 4 BCD bytes
inline constexpr std::uint8_t kSonyTimecode = 0xF2; // the data, a timecode text, as 4 BCD bytes

struct SonyDirectCode {
    std::uint8_t cmd1;
    std::uint8_t cmd2;
    std::uint8_t third; // a fixed data byte, or kSonySpeed, kSonyFrames, kSonyTimecode
};

// The template of a sub-command; nothing for a sub-command without one.
std::optional<SonyDirectCode> findSonyDirectCode(std::uint8_t subCommand);

// The Sony speed byte of a speed value 0..89; 0xFF for any other value.
std::uint8_t sonySpeedByte(std::uint32_t value);

// Packs the first 11 characters of a timecode text "hh:mm:ss:ff" into four BCD bytes at
// record[offset..offset+3]: frames, seconds, minutes, hours; each byte is
// (first digit & 0x0F) * 16 + (second digit & 0x0F). Missing characters count as 0.
void TimecodeToBcd(std::string_view text, std::uint8_t standard, std::size_t offset,
                   SonyFrameRecord& record);

// The frame of a Sony direct command: value for speeds and frame counts, data for timecode
// texts. Nothing for a sub-command without a template.
std::optional<SonyFrameRecord> BuildSonyCommand(std::uint8_t subCommand, std::uint32_t value,
                                                std::span<const std::uint8_t> data);

} // namespace qy::server

// The unit command builder: turns a client command (cmd, machine, param, fmt and its value or
// data) into one frame for the control unit, by fixed rules on the cmd byte and the two nibbles
// of fmt. Appends past the frame's 15 data bytes are dropped.
#pragma once

#include "model/link_frame.h"
#include "server/server_actions.h"

#include <cstdint>
#include <optional>

namespace qy::server {

// Command bytes the server treats specially.
namespace unitcmd {
inline constexpr std::uint8_t RequestUnit = 0x00;
inline constexpr std::uint8_t RequestIFace = 0x01;
inline constexpr std::uint8_t RequestTrackMap = 0x02;
inline constexpr std::uint8_t SetupBytesUnit = 0x80;
inline constexpr std::uint8_t SetupBytesIFace = 0x81;
inline constexpr std::uint8_t SetupBytesTrackMap = 0x82;
inline constexpr std::uint8_t TrackArming = 0x83;
inline constexpr std::uint8_t LogicalArming = 0x84;
inline constexpr std::uint8_t SelectedMcnCommand = 0x89;
inline constexpr std::uint8_t McnCommand = 0x8B;
inline constexpr std::uint8_t MasterCommand = 0x8C;
inline constexpr std::uint8_t Macro = 0xCB;
inline constexpr std::uint8_t SendUnit = 0xF0;
inline constexpr std::uint8_t SendIFace = 0xF1;
inline constexpr std::uint8_t SendTrackMap = 0xF2;
inline constexpr std::uint8_t MachineEvent = 0xF6;
inline constexpr std::uint8_t RawFrame = 0xFE;
inline constexpr std::uint8_t ClientName = 0xFF;
} // namespace unitcmd

// The frame for a command; `standard` is the timecode standard of the command's machine, under
// which timecode texts in the data are converted. A raw frame (cmd 0xFE) is the data itself and
// is empty (nullopt) without data.
std::optional<LinkFrame> BuildUnitFrame(const CommandArgs& args, std::uint8_t cmd,
                                        std::uint8_t machine, std::uint8_t param, std::uint8_t fmt,
                                        std::uint8_t standard);

} // namespace qy::server

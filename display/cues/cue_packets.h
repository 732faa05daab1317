// The unit frames, without their checksum, that carry cues to the streamer (command group 0xA3)
// and to the keyboard (0xA0): the name padding of each device, the BCD and frame-count
// timecodes, and one builder per packet. A packet is built only from a valid In (and a valid or
// empty Out); otherwise there is none.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using TCuePacket = std::vector<std::uint8_t>;

// The 4-character names of a name cell on the streamer and on the keyboard.
std::string StreamerName(const std::string& name);
std::string KeyboardName(const std::string& name);
// hh:mm:ss:ff as 4 packed BCD bytes; nothing unless the text is a valid timecode.
std::optional<std::array<std::uint8_t, 4>> BcdTimecode(const std::string& text,
                                                       std::uint8_t standard);

std::optional<TCuePacket> StreamerCuePacket(const std::string& name, const std::string& in,
                                            const std::string& out, bool update,
                                            std::uint8_t standard);
std::optional<TCuePacket> StreamerInPacket(const std::string& in, std::uint8_t standard);
std::optional<TCuePacket> StreamerOutPacket(const std::string& out, std::uint8_t standard);
// Nothing for an empty name.
std::optional<TCuePacket> StreamerDeletePacket(const std::string& name);
// In and Out as frame counts of the standard of machine -1, 3 bytes each.
std::optional<TCuePacket> KeyboardCuePacket(const std::string& name, const std::string& in,
                                            const std::string& out,
                                            std::array<std::uint8_t, 2> keyboardBytes, bool update,
                                            std::uint8_t standard);
TCuePacket ClearListPacket();
TCuePacket EndOfDownloadPacket();

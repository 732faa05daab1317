// The MIDI messages the display program sends: the master timecode as a system-exclusive
// message, the keep-alive, and a general-purpose output event definition. Every data byte
// between the system-exclusive start and end stays below 0x80.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// 0xF0 0x00 0x00 0x66 0x05 0x00 0x11, then frames units and tens, seconds, minutes and hours
// units (or-ed with 0x10) and tens, 0xF7; digits are the low four bits of the characters of
// the timecode text "hh:mm:ss:ff".
std::array<std::uint8_t, 16> HuiTimecodeMessage(std::string_view timecode);

// Note-on, channel 1, note 0, velocity 0.
inline constexpr std::array<std::uint8_t, 3> MidiPingMessage{0x90, 0x00, 0x00};

// 0xF0 0x7E 0x7F 0x06, the definition number, the offset in two 7-bit bytes (high first), the
// duration, the trigger mask, 0xF7. The offset is held to 0..16383 frames, the duration to
// 0..127 frames and the mask to its low seven bits, so no data byte reads as a status byte.
std::array<std::uint8_t, 10> GpoEventMessage(std::uint8_t definition, std::int32_t offset,
                                             std::int32_t duration, std::int32_t mask);

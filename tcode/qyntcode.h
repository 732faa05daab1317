// Timecode library: conversions between frame counts, timecode text, packed BCD (Sony) and
// packed HMSF words, and frame arithmetic. Plain C exports.
//
// Standards: 0 = 25 fps, 1 = 30 non-drop, 2 = 24, 3 = 30 drop-frame.
// Positions are unsigned frame counts; deltas and differences are signed.
// A length-prefixed text is a length byte followed by the characters (no terminator);
// a length-prefixed result is written to a caller-supplied buffer of at least 12 bytes.
//
// Conventions:
// - An unknown standard number converts as standard 0; std2char names it '?'.
// - Drop-frame counts labels as SMPTE defines it: frame labels 00 and 01 are skipped at the start
//   of every minute except minutes 00, 10, 20, 30, 40 and 50 (2589408 frames a day). The text
//   form is "hh:mm:ss:ff" for every standard (';' is never written).
// - Positions wrap at 24 hours both ways: a frame count of 2^31 or more is read as the negative
//   number it is as a signed 32-bit value (so a subfrms result can be used as a position), and
//   every position result lies in 0 .. frames-per-day - 1. 0 - 1 frame is 23:59:59:ff.
// - Text is read from the digit pairs at characters 1-2, 4-5, 7-8, 10-11; the separators may be
//   any non-digit; characters after the 11th are not read. Empty or shorter text, or a digit
//   position that is not a digit, gives 0 frames; nothing is read past the text's end.
// - Fields past their range carry (frames 29 at 25 fps is 1 second and 4 frames); hours wrap at
//   24. A drop-frame label that does not exist (frames 00/01 of a dropped minute start) counts as
//   frame 02 of that second. The same holds for the Sony BCD form.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QY_TC_EXPORT __attribute__((visibility("default")))

// Length-prefixed 11-character text "hh:mm:ss:ff" of frames (result: 12 bytes; length byte 11).
QY_TC_EXPORT void frms2str(uint32_t frames, uint8_t standard, uint8_t* result);
// Frames of a length-prefixed text.
QY_TC_EXPORT uint32_t str2frms(const uint8_t* text, uint8_t standard);
// Frames of a zero-terminated text (at most 11 characters are read).
QY_TC_EXPORT uint32_t PChar2frms(const char* text, uint8_t standard);
// Zero-terminated 11-character text into a 12-byte buffer; returns the buffer. With showFrames
// 0 the frames digits (characters 10-11) are blanks: "hh:mm:ss:  ", still 11 characters.
QY_TC_EXPORT char* frms2PChar(uint32_t frames, uint8_t standard, uint8_t showFrames, char* buffer);
// frames + delta, wrapped at 24 hours.
QY_TC_EXPORT uint32_t addfrms(uint32_t frames, int32_t delta, uint8_t standard);
// a - b as a signed difference, not wrapped at 24 hours (callers negate with a = 0). Computed
// modulo 2^32, so an argument that is a signed value passed as unsigned still gives a - b.
QY_TC_EXPORT int32_t subfrms(uint32_t a, uint32_t b, uint8_t standard);
// The length-prefixed text one frame later / earlier, wrapped at 24 hours (result may be the same
// buffer as text). Unreadable text counts as 00:00:00:00.
QY_TC_EXPORT void inctcstr(const uint8_t* text, uint8_t standard, uint8_t* result);
QY_TC_EXPORT void dectcstr(const uint8_t* text, uint8_t standard, uint8_t* result);
// frames moved by delta hours, minutes, seconds (delta may be negative), wrapped at 24 hours.
// The label moves and keeps its frames digits (in drop-frame, 00:00:59:01 + 1 minute is
// 00:01:59:01; a label that does not exist becomes frame 02 of its second).
QY_TC_EXPORT uint32_t adjusthrs(uint32_t frames, int32_t delta, uint8_t standard);
QY_TC_EXPORT uint32_t adjustmins(uint32_t frames, int32_t delta, uint8_t standard);
QY_TC_EXPORT uint32_t adjustsecs(uint32_t frames, int32_t delta, uint8_t standard);
// One character naming the standard: 'E' (25), 'N' (30 non-drop), 'F' (24), 'D' (30 drop-frame),
// '?' for an unknown number.
QY_TC_EXPORT char std2char(uint8_t standard);
// 4 packed-BCD bytes frames, seconds, minutes, hours at buffer[offset] .. buffer[offset + 3]; no
// flag bits are set or expected. A negative offset writes nothing and reads 0 frames; a nibble
// above 9 reads as 0 frames.
QY_TC_EXPORT void frms2Sony(uint32_t frames, uint8_t standard, int32_t offset, uint8_t* buffer);
QY_TC_EXPORT uint32_t Sony2frms(const uint8_t* buffer, int32_t offset, uint8_t standard);
// 25, 30, 24 or 30 (25 for an unknown standard).
QY_TC_EXPORT uint8_t frmspersec(uint8_t standard);
// 32-bit packed hours, minutes, seconds, frames: binary hours in bits 24-31, minutes 16-23,
// seconds 8-15, frames 0-7 (10:20:30:15 is 0x0A141E0F).
QY_TC_EXPORT uint32_t frms2hmsfCard(uint32_t frames, uint8_t standard);

#ifdef __cplusplus
}
#endif

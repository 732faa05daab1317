#pragma once
// Timecode library: conversions between frame counts, timecode text, packed BCD (Sony) and
// packed HMSF words, and frame arithmetic. Plain C exports.
//
// Standards: 0 = 25 fps, 1 = 30 non-drop, 2 = 24, 3 = 30 drop-frame.
// Positions are unsigned frame counts; deltas and differences are signed.
// A length-prefixed text is a length byte followed by the characters (no terminator);
// a length-prefixed result is written to a caller-supplied buffer of at least 12 bytes.
// The conventions this library chose where callers leave it open are documented in qyntcode.cpp
// and at each function below.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QY_TC_EXPORT __attribute__((visibility("default")))

// Length-prefixed 11-character text "hh:mm:ss:ff" of frames (result: 12 bytes).
QY_TC_EXPORT void frms2str(uint32_t frames, uint8_t standard, uint8_t* result);
// Frames of a length-prefixed text.
QY_TC_EXPORT uint32_t str2frms(const uint8_t* text, uint8_t standard);
// Frames of a zero-terminated text.
QY_TC_EXPORT uint32_t PChar2frms(const char* text, uint8_t standard);
// Zero-terminated 11-character text into a 12-byte buffer; returns the buffer.
QY_TC_EXPORT char* frms2PChar(uint32_t frames, uint8_t standard, uint8_t showFrames, char* buffer);
// frames + delta, wrapped at 24 hours.
QY_TC_EXPORT uint32_t addfrms(uint32_t frames, int32_t delta, uint8_t standard);
// a - b as a signed difference.
QY_TC_EXPORT int32_t subfrms(uint32_t a, uint32_t b, uint8_t standard);
// The length-prefixed text one frame later / earlier (result may be the same buffer as text).
QY_TC_EXPORT void inctcstr(const uint8_t* text, uint8_t standard, uint8_t* result);
QY_TC_EXPORT void dectcstr(const uint8_t* text, uint8_t standard, uint8_t* result);
// frames moved by delta hours, minutes, seconds (delta may be negative), wrapped at 24 hours.
QY_TC_EXPORT uint32_t adjusthrs(uint32_t frames, int32_t delta, uint8_t standard);
QY_TC_EXPORT uint32_t adjustmins(uint32_t frames, int32_t delta, uint8_t standard);
QY_TC_EXPORT uint32_t adjustsecs(uint32_t frames, int32_t delta, uint8_t standard);
// One character naming the standard.
QY_TC_EXPORT char std2char(uint8_t standard);
// 4 packed-BCD bytes frames, seconds, minutes, hours at buffer[offset] .. buffer[offset + 3].
QY_TC_EXPORT void frms2Sony(uint32_t frames, uint8_t standard, int32_t offset, uint8_t* buffer);
QY_TC_EXPORT uint32_t Sony2frms(const uint8_t* buffer, int32_t offset, uint8_t standard);
// 25, 30, 24 or 30.
QY_TC_EXPORT uint8_t frmspersec(uint8_t standard);
// 32-bit packed hours, minutes, seconds, frames.
QY_TC_EXPORT uint32_t frms2hmsfCard(uint32_t frames, uint8_t standard);

#ifdef __cplusplus
}
#endif

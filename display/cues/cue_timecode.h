// Timecode texts of the cue list through the timecode library, and the footage that shows a
// timecode as feet and frames (16 frames a foot) counted from a feet-zero position.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Frames of a timecode text as the timecode library reads it (unreadable text gives 0).
std::uint32_t CueFrames(const std::string& text, std::uint8_t standard);
std::string CueText(std::uint32_t frames, std::uint8_t standard);
// A timecode of the standard: eleven characters, every field in its range, no label the
// standard skips; the separators ":" or a drop-frame notation (";" or ".") as an EDL writes them.
bool IsValidTimecode(const std::string& text, std::uint8_t standard);
// Why a typed timecode is refused, the field named by which ("In", "Out", "new"): incomplete,
// or not a valid timecode of the standard. Nothing for a complete, valid timecode.
std::optional<std::string> TimecodeEntryRefusal(const std::string& text, std::uint8_t standard,
                                                const std::string& which);
// One frame later or earlier.
std::string IncTimecode(const std::string& text, std::uint8_t standard);
std::string DecTimecode(const std::string& text, std::uint8_t standard);

// Film rates by the index of the "Feet" choice: 0 = 24, 1 = 25, 2 = 30.
std::uint32_t FilmRate(int feetFilmRate);

// "feet+ff" of a timecode text. A position before feet zero reads as a negative footage.
std::string tc2feet(const std::string& text, std::uint8_t standard, std::uint32_t feetZero,
                    int feetFilmRate);
// The timecode text of a footage text, negative ("-45+00") before feet zero; nothing when it is
// not two decimal numbers around "+" or lies before timecode zero.
std::optional<std::string> feet2tc(const std::string& feet, std::uint8_t standard,
                                   std::uint32_t feetZero, int feetFilmRate);

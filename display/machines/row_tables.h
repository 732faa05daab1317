// The fixed texts and pictures of a machine row: transport pictures by tally, tape-status
// texts, standard letters and the sync-error text of the offset column.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace machines {

// Pictures of the System Details window, by number.
enum TallyPicture : std::uint8_t {
    FastReverse = 1,
    ReversePlay = 2,
    Stop = 3,
    Play = 4,
    FastForward = 5
};

// The picture of a tally code; a code the table does not know (20 and above) shows stop.
TallyPicture TallyImageFor(std::uint8_t tally);

// Tape status 1..5 as text; "" for any other status.
std::string TapeStatusText(std::uint8_t status);
inline constexpr std::uint8_t kNoInterface = 6;
inline constexpr std::uint8_t kNoComms = 7;
inline constexpr const char* kNoInterfaceName = "No LT-9";
inline constexpr const char* kNoCommsName = "N/C";

// "P", "N", "F", "D" for standards 0..3; nothing for any other.
const char* StandardLetter(std::uint8_t standard);

// The offset column in sync-error mode: the master shows " Master" and the error, a chasing
// machine five spaces and the error, any other nine spaces. A positive error shows " -n",
// a negative one " +n", zero "  0".
std::string SyncErrorText(std::int8_t error, bool isMaster, bool chasing);

// Titles of the offset column by mode.
inline constexpr std::array<const char*, 3> kOffsetModeTitles = {"Offset", "Sync Point",
                                                                 "Sync Error"};
// A stored mode outside 0..2 reads as 0 (the offset).
std::uint8_t OffsetModeFrom(std::int32_t stored);

// The port letter of machine m: "A" for 1; none for the generator and the reader.
std::string PortLetter(std::int8_t m);

} // namespace machines

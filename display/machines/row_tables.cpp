// The fixed texts of a machine row: transport picture by tally, tape status, standard letter, sync
// error and port letter.
#include "display/machines/row_tables.h"

namespace machines {

namespace {

// Maps small codes from the model to the fixed pictures and texts of a row. The functions keep no
// state, and each handles codes outside its range itself, so a caller can pass them raw. The table
// is indexed directly by tally code, so the order of its entries matters.
constexpr std::array<TallyPicture, 20> kTallyImageTable = {
    Stop,        Stop,        Stop,        Play,        ReversePlay, FastForward, FastReverse,
    FastForward, FastReverse, FastForward, FastReverse, FastForward, FastReverse, Play,
    ReversePlay, Stop,        Stop,        Stop,        Stop,        Stop};

} // namespace

TallyPicture TallyImageFor(std::uint8_t tally) {
    return tally < kTallyImageTable.size() ? kTallyImageTable[tally] : Stop;
}

std::string TapeStatusText(std::uint8_t status) {
    static constexpr std::array<const char*, 6> texts = {"",        "Tape End", "Tape Start",
                                                         "No Tape", "Local",    "Disabled"};
    return status < texts.size() ? texts[status] : "";
}

const char* StandardLetter(std::uint8_t standard) {
    static constexpr std::array<const char*, 4> letters = {"P", "N", "F", "D"};
    // Unlike the tape status text, an unknown standard gives a null pointer, so test it before
    // making a string.
    return standard < letters.size() ? letters[standard] : nullptr;
}

std::string SyncErrorText(std::int8_t error, bool isMaster, bool chasing) {
    std::string s;
    if (error == 0)
        s = "  0";
    else if (error > 0)
        s = " -" + std::to_string(error);
    else
        s = " +" + std::to_string(-int(error));
    // Master is tested before chasing, so a master that also chases shows as master.
    if (isMaster)
        return " Master" + s;
    if (chasing)
        return "     " + s;
    return "         ";
}

std::uint8_t OffsetModeFrom(std::int32_t stored) {
    return stored >= 0 && stored <= 2 ? static_cast<std::uint8_t>(stored) : 0;
}

std::string PortLetter(std::int8_t m) {
    // Code 64 is the one before "A": 1 gives "A", 26 gives "Z".
    return m >= 1 ? std::string(1, static_cast<char>(64 + m)) : std::string();
}

} // namespace machines

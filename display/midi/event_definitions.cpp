// The output event definitions: their settings keys, the grid cells in seconds and frames at the
// generator's rate, a cell edited on the keypad, one sent to the MIDI outputs.
#include "display/midi/event_definitions.h"

#include "display/midi/midi_messages.h"
#include "frame/settings_store.h"
#include "tcode/qyntcode.h"

#include <array>
#include <cstdlib>

namespace {

constexpr int kOffsetColumn = 1;
constexpr int kDurationColumn = 2;
constexpr int kFirstTrigger = 3;
constexpr int kLastTrigger = 7;
constexpr int kCommentColumn = 8;
constexpr int kSecondsUnitsPos = 7; // caret on the seconds units of "hh:mm:ss:ff"

// frms2str fills a length-prefixed text: byte 0 holds the length and the characters start at byte
// 1. The 12 bytes therefore hold the 11 characters of "hh:mm:ss:ff", and the length is capped at
// 11 so the copy cannot run past the array.
std::string timecodeOf(std::int32_t frames, std::uint8_t standard) {
    std::array<std::uint8_t, 12> text{};
    frms2str(static_cast<std::uint32_t>(frames), standard, text.data());
    return std::string(reinterpret_cast<const char*>(text.data() + 1),
                       std::min<std::size_t>(text[0], 11));
}

std::string key(const char* stem, int n) {
    return std::string(stem) + "_" + std::to_string(n);
}

} // namespace

TEventDefinitions::TEventDefinitions(TEventDefinitionStore& store, TEventKeypad& keypad,
                                     StandardSource generatorStandard, CommentPrompt editComment,
                                     Sender send)
    : store_(store), keypad_(keypad), standard_(std::move(generatorStandard)),
      editComment_(std::move(editComment)), send_(std::move(send)) {}

// Overwrites every row, so edits that were not saved are lost. Definition n sits at rows_[n - 1].
void TEventDefinitions::Load() {
    for (int n = 1; n <= kDefinitions; ++n)
        rows_[n - 1] = store_.Read(n);
}

void TEventDefinitions::Save() {
    for (int n = 1; n <= kDefinitions; ++n)
        store_.Write(n, rows_[n - 1]);
}

// Only the low two bits of the generator's value count. Standard 3 is turned into 1 and the others
// pass unchanged; without a source the standard is 0.
std::uint8_t TEventDefinitions::countingStandard() const {
    const std::uint8_t s = standard_ ? standard_() & 3 : 0;
    return s == 3 ? 1 : s;
}

int TEventDefinitions::FramesPerSecond() const {
    return frmspersec(countingStandard());
}

// At 25 frames a second, 60 frames give "2:10" and -5 frames give "-0:05": the sign is written
// separately because the seconds part alone would lose it when it is 0.
std::string TEventDefinitions::FramesText(std::int32_t frames) const {
    const int fps = FramesPerSecond();
    // Widened to 64 bits before the sign is dropped, since the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(frames));
    const std::int64_t f = magnitude % fps;
    return std::string(frames < 0 ? "-" : "") + std::to_string(magnitude / fps) + ":" +
           (f < 10 ? "0" : "") + std::to_string(f);
}

std::string TEventDefinitions::Cell(int row, int column) const {
    if (column < 0 || column >= kColumns || row < 0 || row > kDefinitions)
        return {};
    if (row == 0)
        return Headings[static_cast<std::size_t>(column)];
    if (column == 0)
        return std::to_string(row);
    const TEventDefinition& d = rows_[static_cast<std::size_t>(row - 1)];
    if (column == kOffsetColumn)
        return FramesText(d.offset);
    if (column == kDurationColumn)
        return FramesText(d.duration);
    if (column == kCommentColumn)
        return d.comment;
    // Column 3 shows bit 0 and column 7 bit 4, so a mask of 5 (bits 0 and 2) puts stars in columns
    // 3 and 5.
    return (d.mask >> (column - kFirstTrigger)) & 1 ? "*" : " ";
}

// Writes to frames only after the keypad accepts an entry; an aborted one returns false and leaves
// the value as it was.
bool TEventDefinitions::editTime(std::int32_t& frames, const std::string& caption) {
    // Through the timecode library both ways, so times of ten seconds and more keep their
    // value. A value outside one day (only from an edited settings file) starts at 0.
    const std::uint8_t standard = countingStandard();
    // The first frame count past one day: 2,160,000 at 25 frames a second, so the largest start
    // value is 2,159,999.
    const std::int32_t day = 24 * 3600 * frmspersec(standard);
    const std::int32_t start = frames >= 0 && frames < day ? frames : 0;
    const auto result =
        keypad_.EditTimecode(caption, timecodeOf(start, standard), kSecondsUnitsPos, standard);
    if (!result)
        return false;
    // Puts the accepted text back into the length-prefixed form that str2frms takes; characters
    // beyond the eleventh are dropped. The same standard must serve both conversions, or an
    // unchanged entry would come back as a different frame count.
    std::array<std::uint8_t, 12> text{};
    const std::size_t n = std::min<std::size_t>(result->size(), 11);
    text[0] = static_cast<std::uint8_t>(n);
    std::copy_n(result->begin(), n, text.begin() + 1);
    frames = static_cast<std::int32_t>(str2frms(text.data(), standard));
    return true;
}

bool TEventDefinitions::EditCell(int row, int column) {
    if (row < 1 || row > kDefinitions)
        return false;
    TEventDefinition& d = rows_[static_cast<std::size_t>(row - 1)];
    if (column == kOffsetColumn)
        return editTime(d.offset, "Set Offset");
    if (column == kDurationColumn)
        return editTime(d.duration, "Set Duration");
    if (column >= kFirstTrigger && column <= kLastTrigger) {
        // Flips one bit and keeps the rest: column 5 flips bit 2, so a mask of 1 becomes 5 and a
        // second click makes it 1 again.
        d.mask ^= 1 << (column - kFirstTrigger);
        return true;
    }
    // Without a prompt the comment cell counts as not editable. With one the result is true even
    // if the text comes back unchanged.
    if (column == kCommentColumn && editComment_) {
        d.comment = editComment_(d.comment);
        return true;
    }
    return false;
}

void TEventDefinitions::SendDefinition(int row) {
    if (row < 1 || row > kDefinitions || !send_)
        return;
    // Read from the store and not from rows_, so edits in the grid have no effect on what is sent
    // until Save() has run.
    const TEventDefinition d = store_.Read(row);
    // The builder limits the values to what the message can carry. An offset of 300 frames goes
    // out as the two bytes 2 and 44 (2 * 128 + 44), and a negative offset goes out as 0.
    const auto message =
        GpoEventMessage(static_cast<std::uint8_t>(row), d.offset, d.duration, d.mask);
    send_(message);
}

// The counter starts at 0 and is raised before sending, so the first press sends definition 1. It
// stops at 8 and does not wrap around.
void TEventDefinitions::sendgpodef() {
    if (SendGpoCount < kDefinitions)
        ++SendGpoCount;
    SendDefinition(SendGpoCount);
}

// Without a settings store the result is a default definition: zero offset, duration and mask, and
// an empty comment.
TEventDefinition TSettingsEventStore::Read(int n) {
    TEventDefinition d;
    if (!SettingsFile)
        return d;
    d.offset = SettingsFile->ReadInteger(key("gpoofst", n));
    d.duration = SettingsFile->ReadInteger(key("gpodur", n));
    d.mask = SettingsFile->ReadInteger(key("gpoevt", n));
    d.comment = SettingsFile->ReadString(key("gpocomment", n));
    return d;
}

void TSettingsEventStore::Write(int n, const TEventDefinition& d) {
    if (!SettingsFile)
        return;
    SettingsFile->WriteInteger(key("gpoofst", n), d.offset);
    SettingsFile->WriteInteger(key("gpodur", n), d.duration);
    SettingsFile->WriteInteger(key("gpoevt", n), d.mask);
    SettingsFile->WriteString(key("gpocomment", n), d.comment);
}

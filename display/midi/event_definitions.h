// The eight general-purpose output event definitions as the event window edits them: each
// with an offset and a duration in frames, a trigger mask (bit 0 "In", bits 1 to 4 the
// triggers "1" to "4") and a comment. The frame values are held as numbers; the texts
// (seconds, a colon, two digits of frames) are made from them at the generator's frame rate,
// so a definition nobody edits keeps its frames whatever the rate. No widget is needed.
#pragma once
#include "display/midi/event_keypad.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct TEventDefinition {
    std::int32_t offset = 0;
    std::int32_t duration = 0;
    std::int32_t mask = 0;
    std::string comment;
    bool operator==(const TEventDefinition&) const = default;
};

// Where the definitions are kept: the settings keys "gpoofst_N", "gpodur_N", "gpoevt_N" and
// "gpocomment_N" for N = 1 to 8.
class TEventDefinitionStore {
public:
    virtual ~TEventDefinitionStore() = default;
    virtual TEventDefinition Read(int n) = 0;
    virtual void Write(int n, const TEventDefinition& definition) = 0;
};

class TEventDefinitions {
public:
    static constexpr int kDefinitions = 8;
    static constexpr int kColumns = 9;
    static constexpr std::array<const char*, kColumns> Headings{
        "GPO", "Offset", "Duration", "In", "1", "2", "3", "4", "Comment"};

    using StandardSource = std::function<std::uint8_t()>;
    using CommentPrompt = std::function<std::string(const std::string& current)>;
    using Sender = std::function<void(std::span<const std::uint8_t>)>;

    TEventDefinitions(TEventDefinitionStore& store, TEventKeypad& keypad,
                      StandardSource generatorStandard, CommentPrompt editComment, Sender send);

    // Reads all definitions from the store into the grid.
    void Load();
    // Writes the grid's definitions to the store.
    void Save();
    // The text of a cell: row 0 and column 0 are the headings; columns 1 and 2 the offset and
    // duration texts, 3 to 7 "*" or " " for the triggers, 8 the comment.
    std::string Cell(int row, int column) const;
    // Edits the cell of a definition row (1..8): keypad for offset and duration, a toggle for
    // the triggers, the prompt for the comment. False when nothing can be edited there.
    bool EditCell(int row, int column);
    // Sends the saved definition of row 1..8 to the MIDI outputs.
    void SendDefinition(int row);
    // The test key: definitions 1, 2, ... 8 on successive presses, then 8 again.
    void sendgpodef();

    const TEventDefinition& Definition(int row) const { return rows_.at(row - 1); }
    // Frames per second of the generator's standard: 25, 24, otherwise 30.
    int FramesPerSecond() const;
    // The text of a frame count: seconds, a colon, frames as two digits ("2:00").
    std::string FramesText(std::int32_t frames) const;

private:
    // The standard whose frame counting matches the texts: drop-frame counts as 30 frames
    // a second like non-drop, since the values are durations, not clock labels.
    std::uint8_t countingStandard() const;
    bool editTime(std::int32_t& frames, const std::string& caption);

    TEventDefinitionStore& store_;
    TEventKeypad& keypad_;
    StandardSource standard_;
    CommentPrompt editComment_;
    Sender send_;
    std::array<TEventDefinition, kDefinitions> rows_{};
    int SendGpoCount = 0;
};

// The definitions in the display program's settings store (nothing while it is not made).
class TSettingsEventStore : public TEventDefinitionStore {
public:
    TEventDefinition Read(int n) override;
    void Write(int n, const TEventDefinition& definition) override;
};

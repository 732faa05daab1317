// The timecode keypad's logic without a window: the 11-character entry "hh:mm:ss:ff" with its
// caret, the digit, caret, RESET, "+", "-" and "NEG" keys, and the OK check. Blanks of the entry
// are kept as '_' so that an unfinished entry is seen as such.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

class TKeypadEntry {
public:
    static constexpr int kLength = 11;
    static constexpr char kBlank = '_';

    const std::string& Text() const { return text_; }
    // A text of another length is ignored; other characters are kept as they are (and fail OK).
    void SetText(const std::string& text);

    int EntryPos = 0;

    // "<" and ">": one position, stepping over the colons; 0 and 10 are the ends.
    void CaretLeft();
    void CaretRight();
    // The digit at EntryPos, then as ">".
    void Digit(int digit);
    // Blanks the digit left of the caret and moves the caret there (backspace in the entry).
    void Erase();
    void Reset();
    // One frame later / earlier, and the timecode's negation, in the given standard.
    void Increment(std::uint8_t standard);
    void Decrement(std::uint8_t standard);
    void Negate(std::uint8_t standard);

    // The first bad position of the text as a timecode of the standard: a digit position that
    // is not a digit, hours from 24, minutes or seconds from 60, frames from the frame rate.
    // Empty when the text is a complete, valid timecode.
    static std::optional<int> FirstBadPosition(const std::string& text, std::uint8_t standard);

    // A caller's timecode of exactly 11 characters gives the entry its digits (the colons stay
    // colons); any other keeps the entry's text.
    void TakeTimecode(const std::string& timecode);
    // The accepted text's digits written into the caller's timecode; one that is not 11
    // characters long is replaced by the text.
    static void PutDigits(const std::string& text, std::string& timecode);

private:
    std::string text_ = "00:00:00:00";
};

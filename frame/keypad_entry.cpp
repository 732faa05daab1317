// The timecode keypad's entry: caret moves, digits, erase, one frame up or down, negation and the
// check of an entry, through the timecode library.
#include "frame/keypad_entry.h"

#include "tcode/qyntcode.h"

#include <array>

namespace {

bool IsDigitPosition(int i) {
    return i != 2 && i != 5 && i != 8;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length-prefixed form the timecode library takes; blanks read as zeros there.
std::array<std::uint8_t, 12> ToPascal(const std::string& text) {
    // Element 0 holds the length and the characters start at element 1. The text must have at
    // least kLength characters.
    std::array<std::uint8_t, 12> p{};
    p[0] = TKeypadEntry::kLength;
    for (int i = 0; i < TKeypadEntry::kLength; ++i) {
        const char c = text[std::size_t(i)];
        // A non-digit at a digit position becomes '0' and separators pass unchanged, so
        // "1_:00:00:00" goes out as "10:00:00:00".
        p[std::size_t(i) + 1] = std::uint8_t(IsDigitPosition(i) && !IsDigit(c) ? '0' : c);
    }
    return p;
}

// The length byte is capped at 11 so that a larger value cannot read past the array.
std::string FromPascal(const std::array<std::uint8_t, 12>& p) {
    return std::string(reinterpret_cast<const char*>(p.data() + 1),
                       std::min<std::size_t>(p[0], 11));
}

} // namespace

// Digit, Erase and ToPascal index text_ without checking its length and rely on kLength characters
// being there. The caret stays where it was.
void TKeypadEntry::SetText(const std::string& text) {
    if (text.size() == std::size_t(kLength))
        text_ = text;
}

void TKeypadEntry::CaretLeft() {
    switch (EntryPos) {
    case 0:
        break;
    case 3:
        EntryPos = 1;
        break;
    case 6:
        EntryPos = 4;
        break;
    case 9:
        EntryPos = 7;
        break;
    default:
        // A caret at 11, as after a click behind the text, comes back to 10. From -1 this gives
        // -2, which the check below raises to 0.
        EntryPos = EntryPos > kLength - 1 ? kLength - 1 : EntryPos - 1;
    }
    if (EntryPos < 0)
        EntryPos = 0;
}

void TKeypadEntry::CaretRight() {
    switch (EntryPos) {
    case 1:
        EntryPos = 3;
        break;
    case 4:
        EntryPos = 6;
        break;
    case 7:
        EntryPos = 9;
        break;
    default:
        EntryPos = EntryPos < 0 ? 0 : EntryPos >= kLength - 1 ? kLength - 1 : EntryPos + 1;
    }
}

// On a colon or outside 0..10 nothing is written but the caret still moves: at 2 a digit only
// takes it to 3. At 10 the digit is written and the caret stays.
void TKeypadEntry::Digit(int digit) {
    if (digit < 0 || digit > 9)
        return;
    if (EntryPos >= 0 && EntryPos < kLength && IsDigitPosition(EntryPos))
        text_[std::size_t(EntryPos)] = char('0' + digit);
    CaretRight();
}

void TKeypadEntry::Erase() {
    if (EntryPos <= 0)
        return;
    // The caret moves first, so the character blanked is the one it lands on: from 3 it jumps the
    // colon to 1 and blanks the second hours digit.
    CaretLeft();
    if (IsDigitPosition(EntryPos))
        text_[std::size_t(EntryPos)] = kBlank;
}

void TKeypadEntry::Reset() {
    text_ = "00:00:00:00";
    EntryPos = 0;
}

void TKeypadEntry::Increment(std::uint8_t standard) {
    auto p = ToPascal(text_);
    std::array<std::uint8_t, 12> r{};
    inctcstr(p.data(), standard, r.data());
    text_ = FromPascal(r);
}

void TKeypadEntry::Decrement(std::uint8_t standard) {
    auto p = ToPascal(text_);
    std::array<std::uint8_t, 12> r{};
    dectcstr(p.data(), standard, r.data());
    text_ = FromPascal(r);
}

void TKeypadEntry::Negate(std::uint8_t standard) {
    const auto p = ToPascal(text_);
    const std::uint32_t f = str2frms(p.data(), standard);
    std::array<std::uint8_t, 12> n{};
    // The frame added to the difference here is taken off again by dectcstr below, so the two
    // cancel out.
    frms2str(std::uint32_t(subfrms(0, f, standard) + 1), standard, n.data());
    std::array<std::uint8_t, 12> r{};
    dectcstr(n.data(), standard, r.data());
    text_ = FromPascal(r);
}

std::optional<int> TKeypadEntry::FirstBadPosition(const std::string& text, std::uint8_t standard) {
    if (text.size() != std::size_t(kLength))
        return 0;
    // Each field: its first position and the value it must stay below.
    const std::array<std::pair<int, int>, 4> fields{
        {{0, 24}, {3, 60}, {6, 60}, {9, int(frmspersec(standard))}}};
    for (const auto& [pos, limit] : fields) {
        const char tens = text[std::size_t(pos)];
        const char units = text[std::size_t(pos) + 1];
        // With a limit of 24, "30" fails at the tens, while "24" passes there with 20 and fails at
        // the units. The colon positions are not examined.
        if (!IsDigit(tens) || (tens - '0') * 10 >= limit)
            return pos;
        if (!IsDigit(units) || (tens - '0') * 10 + (units - '0') >= limit)
            return pos + 1;
    }
    return std::nullopt;
}

void TKeypadEntry::TakeTimecode(const std::string& timecode) {
    if (timecode.size() != std::size_t(kLength))
        return;
    std::string shown = "00:00:00:00";
    for (int i = 0; i < kLength; ++i) {
        if (IsDigitPosition(i))
            shown[std::size_t(i)] = timecode[std::size_t(i)];
    }
    text_ = shown;
}

void TKeypadEntry::PutDigits(const std::string& text, std::string& timecode) {
    if (timecode.size() != std::size_t(kLength)) {
        timecode = text;
        return;
    }
    // The caller's separators survive: "10:20:30:05" put into "01:02:03;04" gives "10:20:30;05".
    for (int i = 0; i < kLength; ++i) {
        if (IsDigitPosition(i))
            timecode[std::size_t(i)] = text[std::size_t(i)];
    }
}

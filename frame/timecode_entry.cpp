// Reads a typed timecode into frames, or nothing when a field is out of range.
#include "frame/timecode_entry.h"

#include "tcode/qyntcode.h"

#include <string>

namespace qy {

namespace {

std::optional<int> pair(std::string_view text, std::size_t at) {
    // Each blank counts by its place: " 5" gives 5, but "5 " gives 50.
    const char a = text[at] == ' ' ? '0' : text[at];
    const char b = text[at + 1] == ' ' ? '0' : text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return std::nullopt;
    return (a - '0') * 10 + (b - '0');
}

} // namespace

std::optional<std::uint32_t> ParseTimecodeEntry(std::string_view text, std::uint8_t standard) {
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != ':')
        return std::nullopt;
    const auto h = pair(text, 0), m = pair(text, 3), s = pair(text, 6), f = pair(text, 9);
    // The empty results are ruled out first, since the range tests dereference all four fields.
    if (!h || !m || !s || !f || *h >= 24 || *m >= 60 || *s >= 60 || *f >= frmspersec(standard))
        return std::nullopt;
    // The copy turns blanks into zeros, "1 : 5:00:00" into "10:05:00:00", and gives PChar2frms the
    // terminating null that a string_view need not have.
    std::string digits(text);
    for (char& c : digits)
        if (c == ' ')
            c = '0';
    return PChar2frms(digits.c_str(), standard);
}

} // namespace qy

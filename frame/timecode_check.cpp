/*
 * Checks the shape of the text first and the field values second, so the arithmetic on digit pairs
 * only meets digits.
 */
#include "frame/timecode_check.h"

#include "tcode/qyntcode.h"

#include <cctype>

bool IsValidTimecode(std::string_view text, std::uint8_t standard) {
    if (text.size() != 11)
        return false;
    for (std::size_t i = 0; i < 11; ++i) {
        const bool colon = i % 3 == 2;
        if (colon ? text[i] != ':' : !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    auto pair = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    // Only the low two bits of the standard choose the rate, so 4 counts as 0.
    return pair(0) < 24 && pair(3) < 60 && pair(6) < 60 && pair(9) < frmspersec(standard & 3);
}

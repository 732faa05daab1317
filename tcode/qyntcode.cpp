// The C exports of the timecode library, thin over the label conversions (tc_hmsf), the text
// form (tc_text), the packed BCD form (tc_bcd) and the standard table (tc_standard).
#include "qyntcode.h"

#include "tc_bcd.h"
#include "tc_hmsf.h"
#include "tc_standard.h"
#include "tc_text.h"

#include <cstring>

using namespace qy::tcode;

namespace {

uint32_t textToFrames(std::span<const char> text, uint8_t standard) {
    const auto label = parseText(text);
    return label ? fromHmsf(*label, standardInfo(standard)) : 0;
}

} // namespace

extern "C" {

void frms2str(uint32_t frames, uint8_t standard, uint8_t* result) {
    if (!result)
        return;
    result[0] = textLength;
    formatText(toHmsf(frames, standardInfo(standard)),
               std::span<char, textLength>(reinterpret_cast<char*>(result + 1), textLength));
}

uint32_t str2frms(const uint8_t* text, uint8_t standard) {
    if (!text)
        return 0;
    return textToFrames({reinterpret_cast<const char*>(text + 1), text[0]}, standard);
}

uint32_t PChar2frms(const char* text, uint8_t standard) {
    if (!text)
        return 0;
    return textToFrames({text, strnlen(text, textLength)}, standard);
}

char* frms2PChar(uint32_t frames, uint8_t standard, uint8_t showFrames, char* buffer) {
    if (!buffer)
        return buffer;
    std::span<char, textLength> text(buffer, textLength);
    formatText(toHmsf(frames, standardInfo(standard)), text);
    if (!showFrames)
        text[9] = text[10] = ' ';
    buffer[textLength] = '\0';
    return buffer;
}

uint32_t addfrms(uint32_t frames, int32_t delta, uint8_t standard) {
    const StandardInfo& info = standardInfo(standard);
    return wrapToDay(int64_t{normalise(frames, info)} + delta, info);
}

int32_t subfrms(uint32_t a, uint32_t b, uint8_t /*standard*/) {
    // Modulo 2^32, so a signed value passed in as unsigned still gives the true difference.
    return static_cast<int32_t>(a - b);
}

void inctcstr(const uint8_t* text, uint8_t standard, uint8_t* result) {
    const uint32_t frames = str2frms(text, standard);
    frms2str(addfrms(frames, 1, standard), standard, result);
}

void dectcstr(const uint8_t* text, uint8_t standard, uint8_t* result) {
    const uint32_t frames = str2frms(text, standard);
    frms2str(addfrms(frames, -1, standard), standard, result);
}

uint32_t adjusthrs(uint32_t frames, int32_t delta, uint8_t standard) {
    return moveBySeconds(frames, int64_t{delta} * 3600, standardInfo(standard));
}

uint32_t adjustmins(uint32_t frames, int32_t delta, uint8_t standard) {
    return moveBySeconds(frames, int64_t{delta} * 60, standardInfo(standard));
}

uint32_t adjustsecs(uint32_t frames, int32_t delta, uint8_t standard) {
    return moveBySeconds(frames, delta, standardInfo(standard));
}

char std2char(uint8_t standard) {
    return standardLetter(standard);
}

void frms2Sony(uint32_t frames, uint8_t standard, int32_t offset, uint8_t* buffer) {
    if (!buffer || offset < 0)
        return;
    packBcd(toHmsf(frames, standardInfo(standard)),
            std::span<uint8_t, bcdLength>(buffer + offset, bcdLength));
}

uint32_t Sony2frms(const uint8_t* buffer, int32_t offset, uint8_t standard) {
    if (!buffer || offset < 0)
        return 0;
    const auto label = unpackBcd(std::span<const uint8_t, bcdLength>(buffer + offset, bcdLength));
    return label ? fromHmsf(*label, standardInfo(standard)) : 0;
}

uint8_t frmspersec(uint8_t standard) {
    return static_cast<uint8_t>(standardInfo(standard).fps);
}

uint32_t frms2hmsfCard(uint32_t frames, uint8_t standard) {
    const Hmsf label = toHmsf(frames, standardInfo(standard));
    return label.hours << 24 | label.minutes << 16 | label.seconds << 8 | label.frames;
}

} // extern "C"

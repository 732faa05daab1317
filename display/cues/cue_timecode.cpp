// Cue timecode texts through the timecode library, and the footage conversions (feet and frames
// from feet zero, at the chosen film rate).
#include "display/cues/cue_timecode.h"

#include "tcode/qyntcode.h"
#include "tcode/tc_text.h"

#include <array>
#include <charconv>

namespace {

// Builds the form str2frms, inctcstr and dectcstr are given here: a length byte, then the
// characters. A text over 255 characters is cut, since one byte can't count further.
std::array<std::uint8_t, 256> lengthPrefixed(const std::string& text) {
    std::array<std::uint8_t, 256> buffer{};
    const std::size_t n = text.size() < 255 ? text.size() : 255;
    buffer[0] = static_cast<std::uint8_t>(n);
    text.copy(reinterpret_cast<char*>(buffer.data() + 1), n);
    return buffer;
}

// The first byte says how many characters follow, so the result doesn't depend on a closing zero.
// The 12-byte buffers used below hold a count and eleven characters.
std::string fromLengthPrefixed(const std::uint8_t* buffer) {
    return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
}

// Whole frames per second used to scale footage: 0 gives 25, 2 gives 24 and every other standard
// 30.
std::uint32_t videoRate(std::uint8_t standard) {
    switch (standard) {
    case 0:
        return 25;
    case 2:
        return 24;
    default:
        return 30;
    }
}

// f * num / den rounded to the nearest integer, halves to even, in 64 bits.
std::uint64_t scaleRounded(std::uint64_t f, std::uint64_t num, std::uint64_t den) {
    // 12 * 25 / 24 is 12.5 and stays at the even 12; 36 * 25 / 24 is 37.5 and goes up to 38.
    const std::uint64_t product = f * num;
    std::uint64_t q = product / den;
    const std::uint64_t r = product % den;
    if (2 * r > den || (2 * r == den && (q % 2) == 1))
        ++q;
    return q;
}

// Feet and two-digit frames, 16 frames to the foot: 100 gives "6+04".
std::string footageText(std::uint64_t f) {
    const std::uint64_t frames = f % 16;
    return std::to_string(f / 16) + "+" + (frames < 10 ? "0" : "") + std::to_string(frames);
}

// The whole text must be digits: an empty part, a sign, a blank, a trailing character or a value
// beyond 64 bits gives nothing.
std::optional<std::uint64_t> decimal(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::uint32_t CueFrames(const std::string& text, std::uint8_t standard) {
    return str2frms(lengthPrefixed(text).data(), standard);
}

std::string CueText(std::uint32_t frames, std::uint8_t standard) {
    std::uint8_t buffer[12] = {};
    frms2str(frames, standard, buffer);
    return fromLengthPrefixed(buffer);
}

bool IsValidTimecode(const std::string& text, std::uint8_t standard) {
    return qy::tcode::parseText(text, qy::tcode::standardInfo(standard)).has_value();
}

// Completeness is tested before validity, so a half-filled mask such as "01:02:__:__" is reported
// as incomplete although it has eleven characters.
std::optional<std::string> TimecodeEntryRefusal(const std::string& text, std::uint8_t standard,
                                                const std::string& which) {
    // An entry mask gives its blanks as '_' or ' ', or leaves them out.
    if (text.size() != 11 || text.find_first_of(" _") != std::string::npos)
        return "Enter the " + which + " timecode in full (hh:mm:ss:ff).";
    if (!IsValidTimecode(text, standard))
        return text + " is not a valid timecode.";
    return std::nullopt;
}

std::string IncTimecode(const std::string& text, std::uint8_t standard) {
    std::uint8_t result[12] = {};
    inctcstr(lengthPrefixed(text).data(), standard, result);
    return fromLengthPrefixed(result);
}

std::string DecTimecode(const std::string& text, std::uint8_t standard) {
    std::uint8_t result[12] = {};
    dectcstr(lengthPrefixed(text).data(), standard, result);
    return fromLengthPrefixed(result);
}

// An index outside the choices falls back to 24.
std::uint32_t FilmRate(int feetFilmRate) {
    switch (feetFilmRate) {
    case 1:
        return 25;
    case 2:
        return 30;
    default:
        return 24;
    }
}

std::string tc2feet(const std::string& text, std::uint8_t standard, std::uint32_t feetZero,
                    int feetFilmRate) {
    const std::uint32_t position = CueFrames(text, standard);
    // The frames are unsigned, so the smaller is taken from the larger and the sign is kept apart;
    // a plain difference would wrap before feet zero.
    const bool before = position < feetZero;
    std::uint64_t f = before ? feetZero - position : position - feetZero;
    const std::uint32_t film = FilmRate(feetFilmRate), video = videoRate(standard);
    // With 25-frame video and 24-frame film, 100 frames past feet zero become 96, shown as "6+00".
    // Equal rates need no scaling.
    if (film != video)
        f = scaleRounded(f, film, video);
    return (before ? "-" : "") + footageText(f);
}

std::optional<std::string> feet2tc(const std::string& feet, std::uint8_t standard,
                                   std::uint32_t feetZero, int feetFilmRate) {
    // A leading "-" is a footage before feet zero, as tc2feet writes it.
    const bool before = feet.starts_with('-');
    const std::string_view text = std::string_view(feet).substr(before ? 1 : 0);
    const std::size_t plus = text.find('+');
    if (plus == std::string::npos)
        return std::nullopt;
    const auto whole = decimal(text.substr(0, plus));
    // A text ending in "+" leaves an empty part here, which decimal refuses.
    const auto frames = decimal(text.substr(plus + 1, 12));
    // The limit on whole feet keeps feet * 16 within 32 bits; the sum and its scaling are then
    // done in 64 bits.
    if (!whole || !frames || *whole > 0xFFFFFFFFu / 16 || *frames > 0xFFFFFFFFu)
        return std::nullopt;
    std::uint64_t f = *whole * 16 + *frames;
    const std::uint32_t film = FilmRate(feetFilmRate), video = videoRate(standard);
    // The rates are swapped against tc2feet: "6+00" is 96 film frames, which become 100 at
    // 25-frame video.
    if (film != video)
        f = scaleRounded(f, video, film);
    if (before && f > feetZero)
        return std::nullopt; // before timecode zero
    return CueText(static_cast<std::uint32_t>(before ? feetZero - f : f + feetZero), standard);
}

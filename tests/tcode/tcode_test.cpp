/*
 * Checks the conversions between a position, counted in frames from midnight, and its label as
 * text, packed BCD or a packed word, at four frame standards. Small helpers wrap the
 * length-prefixed and the zero-terminated text calls, so one table of expected values can test
 * both forms in both directions. Beyond single values the tests cover a full hour frame by frame,
 * the wrap at 24 hours, drop-frame labels and unreadable input. They share only constants, so they
 * can run in any order.
 */
#include "tcode/qyntcode.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kStd25 = 0, kStd30 = 1, kStd24 = 2, kStdDf = 3;
// The three tables run in parallel: index i must mean the same standard in each, as the loops
// below rely on it.
constexpr std::array<uint8_t, 4> kStandards{kStd25, kStd30, kStd24, kStdDf};
// Drop-frame is the 30 fps count less the skipped labels: 2 in each of 1440 - 144 = 1296 minutes,
// so 2592000 - 2592 = 2589408. An hour likewise loses 2 * 54 = 108.
constexpr std::array<uint32_t, 4> kFramesPerDay{2160000, 2592000, 2073600, 2589408};
constexpr std::array<uint32_t, 4> kFramesPerHour{90000, 108000, 86400, 107892};

std::string text(uint32_t frames, uint8_t standard) {
    // One length byte and the 11 characters of "hh:mm:ss:ff".
    std::array<uint8_t, 12> buf{};
    frms2str(frames, standard, buf.data());
    return std::string(reinterpret_cast<char*>(buf.data() + 1), buf[0]);
}

// A length-prefixed text in a buffer of exactly its size, so a read past its end shows under ASan.
std::vector<uint8_t> prefixed(const std::string& s) {
    std::vector<uint8_t> buf(s.size() + 1);
    // The length has to fit one byte, so texts here must stay within 255 characters.
    buf[0] = static_cast<uint8_t>(s.size());
    std::memcpy(buf.data() + 1, s.data(), s.size());
    return buf;
}

uint32_t frames(const std::string& s, uint8_t standard) {
    return str2frms(prefixed(s).data(), standard);
}

uint32_t pcharFrames(const std::string& s, uint8_t standard) {
    // Sized to the text and its terminator, so that here too a read too far leaves the allocation.
    auto exact = std::make_unique<char[]>(s.size() + 1);
    std::memcpy(exact.get(), s.c_str(), s.size() + 1);
    return PChar2frms(exact.get(), standard);
}

struct Conversion {
    uint8_t standard;
    uint32_t frames;
    const char* text;
};

// Each row must hold in both directions, so labels that drop-frame skips cannot stand here. Frame
// 17982 shows the difference between the standards: at 30 fps it is still 00:09:59:12, while
// drop-frame has skipped 18 labels by then and is at 00:10:00:00.
constexpr Conversion kConversions[] = {
    {kStd25, 0, "00:00:00:00"},
    {kStd25, 24, "00:00:00:24"},
    {kStd25, 25, "00:00:01:00"},
    {kStd25, 90000, "01:00:00:00"},
    {kStd25, 2159999, "23:59:59:24"},
    {kStd30, 1799, "00:00:59:29"},
    {kStd30, 1800, "00:01:00:00"},
    {kStd30, 17982, "00:09:59:12"},
    {kStd30, 17983, "00:09:59:13"},
    {kStd30, 2591999, "23:59:59:29"},
    {kStd24, 23, "00:00:00:23"},
    {kStd24, 24, "00:00:01:00"},
    {kStd24, 86400, "01:00:00:00"},
    {kStd24, 2073599, "23:59:59:23"},
    // Drop-frame: labels 00 and 01 are skipped at each minute start except every tenth minute.
    {kStdDf, 1799, "00:00:59:29"},
    {kStdDf, 1800, "00:01:00:02"},
    {kStdDf, 3597, "00:01:59:29"},
    {kStdDf, 3598, "00:02:00:02"},
    {kStdDf, 17981, "00:09:59:29"},
    {kStdDf, 17982, "00:10:00:00"},
    {kStdDf, 17983, "00:10:00:01"},
    {kStdDf, 17984, "00:10:00:02"},
    {kStdDf, 19782, "00:11:00:02"},
    {kStdDf, 107892, "01:00:00:00"},
    {kStdDf, 2589407, "23:59:59:29"},
};

TEST(TimecodeConversion, TableBothWaysAtEachStandard) {
    for (const auto& c : kConversions) {
        SCOPED_TRACE(std::string(c.text) + " standard " + std::to_string(c.standard));
        EXPECT_EQ(text(c.frames, c.standard), c.text);
        EXPECT_EQ(frames(c.text, c.standard), c.frames);
        EXPECT_EQ(pcharFrames(c.text, c.standard), c.frames);
        std::array<char, 12> buf{};
        // Filled with a non-zero character so that a missing terminator is not hidden by zeros
        // already there.
        buf.fill('x');
        EXPECT_EQ(frms2PChar(c.frames, c.standard, 1, buf.data()), buf.data());
        EXPECT_STREQ(buf.data(), c.text);
    }
}

TEST(TimecodeConversion, EveryFrameOfOneHourRoundTrips) {
    for (std::size_t i = 0; i < kStandards.size(); ++i) {
        const uint8_t std = kStandards[i];
        SCOPED_TRACE("standard " + std::to_string(std));
        std::string previous = text(0, std);
        // The end is included, so the last label left in previous is the full hour checked after
        // the loop.
        for (uint32_t f = 0; f <= kFramesPerHour[i]; ++f) {
            const std::string t = text(f, std);
            if (frames(t, std) != f)
                FAIL() << "frame " << f << " gave " << t << " which reads back as "
                       << frames(t, std);
            // Comparing as text gives time order because every field has two digits.
            if (f > 0 && !(previous < t)) // labels strictly increase: none repeats or goes back
                FAIL() << "frame " << f << " label " << t << " after " << previous;
            previous = t;
        }
        EXPECT_EQ(previous, "01:00:00:00");
    }
}

TEST(TimecodeConversion, PositionsWrapAtTwentyFourHoursBothWays) {
    for (std::size_t i = 0; i < kStandards.size(); ++i) {
        const uint8_t std = kStandards[i];
        const uint32_t day = kFramesPerDay[i];
        SCOPED_TRACE("standard " + std::to_string(std));
        EXPECT_EQ(addfrms(0, -1, std), day - 1);
        EXPECT_EQ(addfrms(day - 1, 1, std), 0u);
        // 5 - 6 leaves -1 after three whole days back, which is the last frame of the day. The
        // cast to signed comes before the minus, as negating the unsigned count would wrap.
        EXPECT_EQ(addfrms(5, -int32_t(day) * 3 - 6, std), day - 1);
        EXPECT_EQ(addfrms(day + 7, 0, std), 7u);
        // A negative difference used as a position is that far before midnight.
        EXPECT_EQ(text(static_cast<uint32_t>(subfrms(0, 1, std)), std), text(day - 1, std));
        EXPECT_EQ(text(day, std), "00:00:00:00");
        EXPECT_EQ(frames("24:00:00:00", std), 0u);
        EXPECT_EQ(frames("99:00:00:00", std), frames("03:00:00:00", std));
    }
    // The count is taken as -1, one frame before midnight. A plain unsigned remainder would give
    // 09:51:31:20 instead.
    EXPECT_EQ(text(0xFFFFFFFFu, kStd25), "23:59:59:24");
}

TEST(TimecodeArithmetic, DifferencesAndTheKeypadNegation) {
    EXPECT_EQ(subfrms(100, 250, kStd25), -150);
    EXPECT_EQ(subfrms(250, 100, kStd25), 150);
    EXPECT_EQ(subfrms(0, 2159999, kStd25), -2159999);
    // The keypad negates with dectcstr(frms2str(subfrms(0, f) + 1)): 24 hours minus f.
    for (uint8_t std : kStandards) {
        for (const char* in : {"00:00:00:01", "01:02:03:04", "12:00:00:00"}) {
            const uint32_t f = frames(in, std);
            // Frame 1 at 25 fps: 0 - 1 + 1 is 0, the decrement turns "00:00:00:00" into
            // 23:59:59:24, and adding the 1 back wraps to 0.
            auto buf = prefixed(text(static_cast<uint32_t>(subfrms(0, f, std) + 1), std));
            dectcstr(buf.data(), std, buf.data());
            EXPECT_EQ(addfrms(frames(std::string(buf.begin() + 1, buf.end()), std), f, std), 0u)
                << in << " standard " << int(std);
        }
    }
}

TEST(TimecodeArithmetic, IncrementAndDecrementText) {
    struct Case {
        uint8_t std;
        const char* in;
        const char* next;
    };
    // Each row is used twice, forward by inctcstr and backward by dectcstr, so the drop-frame rows
    // also prove that stepping back jumps over the skipped labels.
    const Case cases[] = {
        {kStd25, "00:00:00:24", "00:00:01:00"}, {kStd24, "00:59:59:23", "01:00:00:00"},
        {kStdDf, "00:00:59:29", "00:01:00:02"}, {kStdDf, "00:09:59:29", "00:10:00:00"},
        {kStd30, "23:59:59:29", "00:00:00:00"}, {kStdDf, "23:59:59:29", "00:00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        auto buf = prefixed(c.in);
        std::array<uint8_t, 12> out{};
        inctcstr(buf.data(), c.std, out.data());
        EXPECT_EQ(std::string(out.begin() + 1, out.end()), c.next);
        // In place, as the keypad does it.
        buf = prefixed(c.next);
        dectcstr(buf.data(), c.std, buf.data());
        EXPECT_EQ(std::string(buf.begin() + 1, buf.end()), c.in);
    }
    // Unreadable text counts as zero.
    std::array<uint8_t, 12> out{};
    const auto bad = prefixed("garbage");
    // Zero less one frame wraps to the end of the day.
    dectcstr(bad.data(), kStd25, out.data());
    EXPECT_EQ(std::string(out.begin() + 1, out.end()), "23:59:59:24");
}

// The field is moved on the label and the frames digits are kept, which is not the same as adding
// a fixed frame count. In drop-frame 00:00:59:01 is frame 1771; adding 1800 would give
// 00:01:59:03, not the expected 00:01:59:01.
TEST(TimecodeArithmetic, AdjustHoursMinutesSecondsMoveTheLabel) {
    struct Case {
        uint32_t (*adjust)(uint32_t, int32_t, uint8_t);
        uint8_t std;
        const char* in;
        int32_t delta;
        const char* out;
    };
    // The large steps test the reduction to one day: 100000 hours leave 16 after 4166 days, and
    // 2147483648 seconds leave 11648, or 03:14:08, which back from 01:00:00 is 21:45:52. That
    // value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
    const Case cases[] = {
        {adjusthrs, kStd25, "00:00:00:00", -1, "23:00:00:00"},
        {adjusthrs, kStd25, "22:10:00:05", 3, "01:10:00:05"},
        {adjusthrs, kStdDf, "00:10:00:00", 100000, "16:10:00:00"},
        {adjustmins, kStd30, "00:59:00:10", 1, "01:00:00:10"},
        {adjustmins, kStdDf, "00:00:59:01", 1, "00:01:59:01"},
        {adjustmins, kStdDf, "00:00:00:00", 1, "00:01:00:02"}, // 00:01:00:00 does not exist
        {adjustmins, kStd24, "00:00:10:00", -1, "23:59:10:00"},
        {adjustsecs, kStd25, "00:00:05:12", -10, "23:59:55:12"},
        {adjustsecs, kStd24, "00:00:59:23", 1, "00:01:00:23"},
        {adjustsecs, kStdDf, "00:00:59:00", 1, "00:01:00:02"},
        {adjustsecs, kStd25, "01:00:00:00", -2147483647 - 1, "21:45:52:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " by " + std::to_string(c.delta));
        EXPECT_EQ(text(c.adjust(frames(c.in, c.std), c.delta, c.std), c.std), c.out);
    }
}

TEST(TimecodeText, BadTextGivesZeroAndOutOfRangeFieldsCarry) {
    const char* bad[] = {"",
                         "1:2:3",
                         "00:00:00:0",
                         "00:0a:00:00",
                         "  :  :  :  ",
                         "00:00:00:-1",
                         "00000000000",
                         "0x:00:00:00"};
    for (const char* t : bad) {
        SCOPED_TRACE(t);
        EXPECT_EQ(frames(t, kStd25), 0u);
        EXPECT_EQ(pcharFrames(t, kStd25), 0u);
    }
    EXPECT_EQ(str2frms(nullptr, kStd25), 0u);
    EXPECT_EQ(PChar2frms(nullptr, kStd25), 0u);
    // The length byte bounds the read even when more characters follow in memory.
    auto cut = prefixed("00:00:01:00");
    // Only "00:00:01" is left, too short to be a label. Reading on past the length would give 25.
    cut[0] = 8;
    EXPECT_EQ(str2frms(cut.data(), kStd25), 0u);
    // Separators are not checked, characters after the eleventh are not read.
    EXPECT_EQ(frames("00;00;01;00", kStd25), 25u);
    EXPECT_EQ(frames("00:00:01:00 and more", kStd25), 25u);
    EXPECT_EQ(pcharFrames("00:00:01:00 and more", kStd25), 25u);
    // A field past its range carries, as the keypad lets frames up to 29 through.
    EXPECT_EQ(frames("00:00:00:29", kStd25), 29u);
    // At 24 fps this is the same position as 00:00:01:05; the surplus is neither cut off nor
    // refused.
    EXPECT_EQ(frames("00:00:00:29", kStd24), 29u);
    EXPECT_EQ(frames("00:00:75:00", kStd25), 75u * 25);
    EXPECT_EQ(frames("00:01:00:00", kStdDf), 1800u); // dropped label: frame 02 of that second
    // Labels 00, 01 and 02 of this second all read as frame 1800, so a skipped label does not come
    // back unchanged when written again.
    EXPECT_EQ(frames("00:01:00:01", kStdDf), 1800u);
}

TEST(TimecodeText, HiddenFramesAreBlanks) {
    std::array<char, 12> buf{};
    // The position is 01:00:00:24. Its two frame digits become spaces, so the text keeps its 11
    // characters.
    frms2PChar(90024, kStd25, 0, buf.data());
    EXPECT_STREQ(buf.data(), "01:00:00:  ");
    EXPECT_EQ(frms2PChar(0, kStd25, 0, nullptr), nullptr);
}

TEST(TimecodeSony, PackedBcdAtOffset) {
    std::array<uint8_t, 8> buf{};
    // A filler that the conversion does not write, so bytes touched outside the four stand out.
    buf.fill(0xEE);
    frms2Sony(frames("12:34:56:21", kStd25), kStd25, 2, buf.data());
    // The lowest address holds the frames, then seconds, minutes and hours, with a decimal digit
    // in each nibble: 21 frames is 0x21.
    EXPECT_EQ(buf, (std::array<uint8_t, 8>{0xEE, 0xEE, 0x21, 0x56, 0x34, 0x12, 0xEE, 0xEE}));
    EXPECT_EQ(Sony2frms(buf.data(), 2, kStd25), frames("12:34:56:21", kStd25));

    frms2Sony(1800, kStdDf, 0, buf.data());
    EXPECT_EQ(buf[0], 0x02);
    EXPECT_EQ(buf[1], 0x00);
    EXPECT_EQ(buf[2], 0x01);
    EXPECT_EQ(Sony2frms(buf.data(), 0, kStdDf), 1800u);

    // A nibble above 9 reads as 0 frames; a negative offset neither writes nor reads.
    const std::array<uint8_t, 4> badNibbles[] = {
        {0x0A, 0, 0, 1}, {0, 0xA0, 0, 1}, {0, 0, 0x1F, 1}, {0, 0, 0, 0xF1}};
    for (const auto& b : badNibbles)
        EXPECT_EQ(Sony2frms(b.data(), 0, kStd25), 0u);
    const std::array<uint8_t, 4> ok{0x01, 0, 0, 0};
    // Offset -1 from the second byte lands on a real byte holding 1, so a read that went ahead
    // would return 1 frame rather than 0.
    EXPECT_EQ(Sony2frms(ok.data() + 1, -1, kStd25), 0u);
    buf.fill(0xEE);
    frms2Sony(25, kStd25, -1, buf.data() + 1);
    EXPECT_EQ(buf[0], 0xEE);
}

TEST(TimecodeStandards, NamesRatesAndPackedWords) {
    struct Case {
        uint8_t std;
        char letter;
        uint8_t fps;
    };
    const Case cases[] = {{0, 'E', 25}, {1, 'N', 30}, {2, 'F', 24},
                          {3, 'D', 30}, {4, '?', 25}, {255, '?', 25}};
    for (const auto& c : cases) {
        EXPECT_EQ(std2char(c.std), c.letter) << int(c.std);
        EXPECT_EQ(frmspersec(c.std), c.fps) << int(c.std);
    }
    // An unknown standard converts as 25 fps.
    EXPECT_EQ(text(2159999, 7), "23:59:59:24");
    // Here each byte is plain binary, not BCD: 10, 20, 30 and 15 are 0A, 14, 1E and 0F, with the
    // hours in the highest byte.
    EXPECT_EQ(frms2hmsfCard(frames("10:20:30:15", kStd25), kStd25), 0x0A141E0Fu);
    EXPECT_EQ(frms2hmsfCard(1800, kStdDf), 0x00010002u);
    // Again taken as -1, giving 23:59:59:29.
    EXPECT_EQ(frms2hmsfCard(0xFFFFFFFFu, kStd30), 0x173B3B1Du);
}

} // namespace

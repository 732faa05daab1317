// The fixed tables of a machine row, the offset file codec, typed timecodes and the drag steps
// of an offset field.
#include "display/machines/offset_editing.h"
#include "display/machines/offset_file.h"
#include "display/machines/row_tables.h"
#include "frame/timecode_entry.h"
#include "tcode/qyntcode.h"

#include <gtest/gtest.h>

using namespace machines;

namespace {

// Each int is narrowed to one byte, so a list can be written in plain hex or decimal; values are
// meant to lie in 0 to 255, and a larger one would silently keep only its low eight bits.
std::vector<std::byte> bytes(std::initializer_list<int> values) {
    std::vector<std::byte> v;
    for (int b : values)
        v.push_back(static_cast<std::byte>(b));
    return v;
}

// Gives standard 0, which is 25 frames a second, whatever the machine number, so the day limit in
// the decoding tests is 25 * 86400 = 2160000 frames for every record.
std::uint8_t standard25(std::int8_t) {
    return 0;
}

} // namespace

TEST(RowTables, SyncErrorTexts) {
    struct Case {
        std::int8_t error;
        bool master, chasing;
        const char* text;
    };
    // The shown sign is the reverse of the stored one: 5 reads as -5. The -128 case needs the
    // negation done in a wider type, since +128 does not fit in an int8_t. Zero takes a blank
    // where the sign would stand, and a row neither master nor chasing gets blanks only.
    for (const Case& c :
         {Case{5, false, true, "      -5"}, Case{-5, true, false, " Master +5"},
          Case{0, true, false, " Master  0"}, Case{0, false, true, "       0"},
          Case{-128, false, true, "      +128"}, Case{7, false, false, "         "}})
        EXPECT_EQ(SyncErrorText(c.error, c.master, c.chasing), c.text) << int(c.error);
}

TEST(RowTables, TallyPicturesTapeTextsAndStandards) {
    const std::pair<int, TallyPicture> pictures[] = {
        {0, Stop},        {2, Stop},         {3, Play},  {4, ReversePlay},
        {9, FastForward}, {10, FastReverse}, {13, Play}, {14, ReversePlay},
        {16, Stop},       {19, Stop},        {20, Stop}, {255, Stop}};
    for (auto [tally, picture] : pictures)
        EXPECT_EQ(TallyImageFor(std::uint8_t(tally)), picture) << tally;
    EXPECT_EQ(TapeStatusText(1), "Tape End");
    EXPECT_EQ(TapeStatusText(3), "No Tape");
    EXPECT_EQ(TapeStatusText(5), "Disabled");
    EXPECT_EQ(TapeStatusText(7), "");
    EXPECT_STREQ(kNoCommsName, "N/C");
    EXPECT_STREQ(StandardLetter(3), "D");
    // Past the last letter the result is a null pointer, while PortLetter gives an empty text for
    // 0, so a caller must test this one before building a string from it.
    EXPECT_EQ(StandardLetter(4), nullptr);
    EXPECT_EQ(PortLetter(2), "B");
    EXPECT_EQ(PortLetter(0), "");
    EXPECT_EQ(OffsetModeFrom(2), 2);
    // Values on either side of the range fall back to mode 0 and are not clamped to the nearest
    // mode.
    EXPECT_EQ(OffsetModeFrom(3), 0);
    EXPECT_EQ(OffsetModeFrom(-1), 0);
}

TEST(OffsetFile, RecordsAreEightBytesLittleEndian) {
    const std::vector<OffsetRecord> records = {{-1, 0}, {2, 250}, {3, -25}};
    const auto encoded = EncodeOffsetFile(records);
    // The machine number takes one byte, so -1 is FF followed by three zero spare bytes, with no
    // sign extension. The offset is a 32-bit two's complement number, low byte first: 250 is FA 00
    // 00 00 and -25 is E7 FF FF FF.
    EXPECT_EQ(encoded, bytes({0xFF, 0, 0, 0, 0,    0,    0,    0,    //
                              0x02, 0, 0, 0, 0xFA, 0x00, 0x00, 0x00, //
                              0x03, 0, 0, 0, 0xE7, 0xFF, 0xFF, 0xFF}));
    const OffsetFileResult back = DecodeOffsetFile(encoded, standard25);
    EXPECT_TRUE(back.error.empty());
    EXPECT_EQ(back.records, records);
    // Spare bytes are ignored; any machine number is read (the loader skips unknown ones).
    const OffsetFileResult spare = DecodeOffsetFile(bytes({9, 1, 2, 3, 1, 0, 0, 0}), standard25);
    // Asserted, not just expected, because the next line indexes the first record.
    ASSERT_EQ(spare.records.size(), 1U);
    EXPECT_EQ(spare.records[0], (OffsetRecord{9, 1}));
}

TEST(OffsetFile, RefusesFilesThatDoNotFitWhole) {
    const int day25 = 25 * 86400;
    struct Case {
        const char* what;
        std::vector<std::byte> file;
    };
    // The value goes through an unsigned type so that the shifts also split a negative offset into
    // its two's complement bytes.
    const auto le = [](int v) {
        const auto u = static_cast<std::uint32_t>(v);
        return std::vector<int>{int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF),
                                int(u >> 24)};
    };
    const auto record = [&](int m, int v) {
        std::vector<std::byte> r = bytes({m, 0, 0, 0});
        for (int b : le(v))
            r.push_back(static_cast<std::byte>(b));
        return r;
    };
    // The first record is good, so this case shows that a later bad one empties the whole result:
    // no partly decoded list is handed back.
    std::vector<std::byte> goodThenDay = record(1, 10);
    for (std::byte b : record(2, day25))
        goodThenDay.push_back(b);
    const Case cases[] = {
        {"a day before a trailing part",
         [&] {
             std::vector<std::byte> v = record(2, day25);
             v.push_back(std::byte{1});
             return v;
         }()},
        {"a day", record(1, day25)},
        {"minus a day", record(1, -day25)},
        {"second record a day", goodThenDay},
    };
    for (const Case& c : cases) {
        const OffsetFileResult r = DecodeOffsetFile(c.file, standard25);
        EXPECT_FALSE(r.error.empty()) << c.what;
        EXPECT_TRUE(r.records.empty()) << c.what;
    }
    // One frame less than a day, 2159999, is the largest offset accepted at this rate.
    EXPECT_TRUE(DecodeOffsetFile(record(1, day25 - 1), standard25).error.empty());
    EXPECT_TRUE(DecodeOffsetFile({}, standard25).error.empty());
}

TEST(OffsetFile, ATrailingPartOfARecordIsCountedAndNotRead) {
    const std::vector<std::byte> three =
        EncodeOffsetFile(std::vector<OffsetRecord>{{-1, 5}, {1, 250}, {2, -25}});
    struct Case {
        std::size_t trailing;
        std::size_t records;
    };
    // Eight extra zero bytes are no trailing part but a whole fourth record, for machine 0 with
    // offset 0; hence 4 records and a remainder of 0.
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{3, 3}, Case{7, 3}, Case{8, 4}}) {
        SCOPED_TRACE(c.trailing);
        std::vector<std::byte> file = three;
        file.insert(file.end(), c.trailing, std::byte{0});
        const OffsetFileResult r = DecodeOffsetFile(file, standard25);
        EXPECT_TRUE(r.error.empty()) << r.error;
        // Must hold before the first three records are copied out below, or begin() + 3 would run
        // past the end.
        ASSERT_EQ(r.records.size(), c.records);
        EXPECT_EQ(std::vector<OffsetRecord>(r.records.begin(), r.records.begin() + 3),
                  (std::vector<OffsetRecord>{{-1, 5}, {1, 250}, {2, -25}}));
        EXPECT_EQ(r.trailingBytes, c.trailing % kOffsetRecordSize);
    }
    const OffsetFileResult shortFile = DecodeOffsetFile(bytes({1, 0, 0}), standard25);
    EXPECT_TRUE(shortFile.error.empty());
    EXPECT_TRUE(shortFile.records.empty());
    EXPECT_EQ(shortFile.trailingBytes, 3U);
}

TEST(OffsetFile, SavePathGetsItsExtensionAndIsNeverCut) {
    EXPECT_EQ(OffsetSavePath("/tmp/folder/abc"), "/tmp/folder/abc.off");
    // The dot in the folder name is enough to keep ".off" from being added, though the file name
    // has none.
    EXPECT_EQ(OffsetSavePath("/tmp/a.b/abc"), "/tmp/a.b/abc");
    EXPECT_EQ(OffsetSavePath("x.off"), "x.off");
    EXPECT_EQ(OffsetSavePath(""), std::nullopt);
    EXPECT_EQ(OffsetSavePath("/" + std::string(255, 'a')), std::nullopt);
    EXPECT_EQ(OffsetSavePath("/" + std::string(252, 'a')), std::nullopt); // no room for ".off"
    // 251 characters and the extension make 255, which is accepted; the case above would make 257.
    EXPECT_EQ(OffsetSavePath("/" + std::string(250, 'a')), "/" + std::string(250, 'a') + ".off");
}

TEST(TimecodeEntry, ValidTextsGiveFramesOthersAreRefused) {
    EXPECT_EQ(qy::ParseTimecodeEntry("00:01:00:00", 0), 1500U);
    // The last frame of a day: 2160000 - 1.
    EXPECT_EQ(qy::ParseTimecodeEntry("23:59:59:24", 0), 25U * 86400 - 1);
    // Standard 1 counts 30 frames a second: 30 + 29 = 59.
    EXPECT_EQ(qy::ParseTimecodeEntry("00:00:01:29", 1), 59U);
    EXPECT_EQ(qy::ParseTimecodeEntry("00:00:10:  ", 0), 250U); // blanks of a mask read as 0
    for (const char* bad : {"24:00:00:00", "00:60:00:00", "00:00:60:00", "00:00:00:25",
                            "00:00:00:24x", "0:00:00:00", "aa:00:00:00", "00-00-00-00", ""})
        EXPECT_EQ(qy::ParseTimecodeEntry(bad, 0), std::nullopt) << bad;
    // At 24 frames a second the frame digits run from 00 to 23, so a text that is valid at
    // standard 0 is refused here.
    EXPECT_EQ(qy::ParseTimecodeEntry("00:00:00:24", 2), std::nullopt); // 24 fps
    EXPECT_TRUE(qy::ParseTimecodeEntry("00:00:00:29", 3).has_value());
}

TEST(OffsetDrag, SixPixelsAStepOnThePressedDigits) {
    const std::uint32_t start = 250; // 00:00:10:00 at 25 fps
    struct Case {
        std::int32_t group, dy;
        std::optional<std::int32_t> value;
    };
    // Six pixels make one step, and a step is worth 90000, 1500, 25 or 1 frames for digit groups 0
    // to 3. An empty value means no step was decided yet, which differs from getting the start
    // value back.
    const Case cases[] = {
        {1, 12, 250 + 2 * 1500}, // minutes up by 12 pixels: 2 minutes
        {1, 5, start},           // 5 pixels: a step of nothing, the movement is lost
        {1, 3, std::nullopt},    // below 4 pixels: kept for the next movement
        {3, -6, 249},            // frames down by 6 pixels: one frame less
        {2, 6, 275},             // seconds
        {0, 6, 250 + 90000},     // hours
    };
    for (const Case& c : cases) {
        // A new drag for each case, because Move carries state from one movement to the next.
        TOffsetDrag drag;
        drag.DigitGroup = c.group;
        drag.PressY = 100;
        // Screen y grows downwards, so a positive dy, an upward movement, is subtracted from the
        // press position: 12 up is y 88.
        const auto v = drag.Move(100 - c.dy, start, 0);
        EXPECT_EQ(v, c.value) << c.group << " " << c.dy;
        // The 5 pixel case returns 250, equal to the start, and so does not count as a change.
        EXPECT_EQ(drag.DragChanged, c.value && *c.value != std::int32_t(start));
    }
    EXPECT_EQ(TOffsetDrag::DigitGroupAt(0, 105), 0);
    // A quarter of 105 is 26.25, so 26 still belongs to the hours; positions beyond the width stay
    // in the last group.
    EXPECT_EQ(TOffsetDrag::DigitGroupAt(26, 105), 0);
    EXPECT_EQ(TOffsetDrag::DigitGroupAt(104, 105), 3);
    EXPECT_EQ(TOffsetDrag::DigitGroupAt(200, 105), 3);
}

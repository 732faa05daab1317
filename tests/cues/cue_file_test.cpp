// The cue list file codec (record layout, truncation, refusal of what is not a cue list) and the
// footage conversions.
#include "display/cues/cue_list_file.h"
#include "display/cues/cue_timecode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Builds a record through the fields' own set(), so texts that are too long are cut here just as
// they are in the program.
CueRecord cue(const std::string& name, const std::string& in, const std::string& out,
              const std::string& comment, char star = '*', char flag = 'F') {
    CueRecord r;
    r.name.set(name);
    r.in.set(in);
    r.out.set(out);
    r.comment.set(comment);
    r.star = star;
    r.flag = flag;
    return r;
}

// Texts are stored as a length byte followed by the characters. The length is read from the bytes
// themselves, so a wrong one shows up as a wrong text.
std::string textAt(const std::vector<std::byte>& bytes, std::size_t offset) {
    const auto length = static_cast<std::size_t>(bytes.at(offset));
    return std::string(reinterpret_cast<const char*>(bytes.data()) + offset + 1, length);
}

class CueFileTest : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("cuefile-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::vector<std::byte>& bytes) {
        const fs::path p = dir / name;
        // The stream is a temporary that is closed at the end of this statement, so the bytes are
        // in the file before the caller reads it.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return p;
    }
};

} // namespace

TEST_F(CueFileTest, ThreeCuesGiveTheirFieldsAtTheirOffsetsAndComeBackWhole) {
    // The middle cue has a name and a comment longer than their fields and no Out at all, so
    // cutting and empty texts are covered next to two ordinary cues.
    const std::vector<CueRecord> cues = {
        cue("001", "10:00:00:00", "10:00:05:00", "first"),
        cue("002ABCDE", "10:01:00:00", "", std::string(300, 'c'), '-', ' '),
        cue("003", "10:02:00:00", "10:02:03:10", "third", ' ', 0),
    };
    const std::vector<std::byte> bytes = EncodeCueList(cues);
    // Three records of 439 bytes each. There is no header, so record i starts at i * 439.
    ASSERT_EQ(bytes.size(), 1317u);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t base = i * 439;
        EXPECT_EQ(bytes[base + 0], std::byte{0}) << "reserved text stays empty";
        EXPECT_EQ(textAt(bytes, base + 39), cues[i].in.get());
        EXPECT_EQ(textAt(bytes, base + 51), cues[i].out.get());
        EXPECT_EQ(static_cast<char>(bytes[base + 96]), cues[i].flag);
        EXPECT_EQ(static_cast<char>(bytes[base + 97]), cues[i].star);
    }
    EXPECT_EQ(textAt(bytes, 3), "001");
    EXPECT_EQ(textAt(bytes, 183), "first");
    EXPECT_EQ(textAt(bytes, 439 + 3), "002ABC") << "a name keeps its first 6 characters";
    // The comment is the last field: its length byte at 183 and 255 characters fill the record
    // exactly up to 439.
    EXPECT_EQ(textAt(bytes, 439 + 183), std::string(255, 'c')) << "a comment keeps 255";
    // Padding is zero: the bytes after a short text are all zero, so equal lists give equal files.
    for (std::size_t k = 3 + 1 + 3; k < 10; ++k)
        EXPECT_EQ(bytes[k], std::byte{0});

    const fs::path file = dir / "list.qyl";
    ASSERT_EQ(WriteCueListFile(file.string(), cues), "");
    EXPECT_EQ(fs::file_size(file), 1317u);
    const TCueListDecode back = ReadCueListFile(file.string());
    ASSERT_TRUE(back) << back.error;
    ASSERT_EQ(back.cues.size(), 3u);
    // The bytes are compared, not the records, so one check covers every stored field, padding
    // included.
    EXPECT_EQ(EncodeCueList(back.cues), bytes);
}

TEST_F(CueFileTest, ReusedFieldsLeaveNoOldBytesBehind) {
    CueRecord r;
    r.comment.set(std::string(200, 'x'));
    // The shorter text must also wipe the 195 characters left over from the longer one, or they
    // would end up in the file behind "short".
    r.comment.set("short");
    CueRecord fresh;
    fresh.comment.set("short");
    EXPECT_EQ(EncodeCueList(std::span(&r, 1)), EncodeCueList(std::span(&fresh, 1)));
}

TEST_F(CueFileTest, WhatIsNotACueListIsRefusedWholeNamingTheFile) {
    std::vector<std::byte> overlong = EncodeCueList(std::vector<CueRecord>(2));
    // Only the length byte is changed: one more than the field holds, so a reader that trusted it
    // would run into the next field.
    overlong[439 + 3] = std::byte{7}; // name of cue 2: 7 characters in a 6-character field
    std::vector<std::byte> longComment = EncodeCueList(std::vector<CueRecord>(1));
    longComment[183] = std::byte{255}; // exactly the capacity: fine
    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
        const char* why; // empty: accepted
    };
    const std::vector<Case> cases = {
        {"short of one record", std::vector<std::byte>(438), "whole number"},
        {"a record and a part", std::vector<std::byte>(439 + 10), "whole number"},
        {"a length past its field", overlong, "cue 2 has a text longer"},
        {"2049 records", std::vector<std::byte>(2049 * 439), "2049 cues, more than 2048"},
        {"empty file", {}, ""},
        {"full capacity comment", longComment, ""},
        {"2048 records", std::vector<std::byte>(2048 * 439), ""},
    };
    // Each case is decoded once from memory and once from a file, and both ways must give the same
    // verdict.
    for (const Case& c : cases) {
        const fs::path file = write("x.qyl", c.bytes);
        const TCueListDecode fromBytes = DecodeCueList(c.bytes, file.string());
        const TCueListDecode fromFile = ReadCueListFile(file.string());
        for (const TCueListDecode* d : {&fromBytes, &fromFile}) {
            if (*c.why == 0) {
                EXPECT_TRUE(*d) << c.what << ": " << d->error;
                // A file without bytes is a list without cues, so 0 / 439 = 0 records is a success
                // and not an error.
                EXPECT_EQ(d->cues.size(), c.bytes.size() / 439) << c.what;
            } else {
                EXPECT_FALSE(*d) << c.what;
                // A list refused for its second cue must not hand over the first one either, so a
                // caller cannot take half a list by mistake.
                EXPECT_TRUE(d->cues.empty()) << c.what;
                EXPECT_NE(d->error.find(file.string()), std::string::npos) << d->error;
                EXPECT_NE(d->error.find(c.why), std::string::npos) << d->error;
            }
        }
    }
    // A file that does not exist is an error, unlike one that exists and is empty.
    EXPECT_FALSE(ReadCueListFile((dir / "missing.qyl").string()));
}

TEST_F(CueFileTest, AFailedWriteSaysWhyAndLeavesWhatWasThere) {
    // A folder under the target name makes the write fail. The message has to name that path, and
    // the folder must still be there afterwards.
    const fs::path folder = dir / "folder.qyl"; // a file cannot replace a folder
    fs::create_directory(folder);
    const std::string error = WriteCueListFile(folder.string(), std::vector<CueRecord>(3));
    EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(Footage, TimecodeToFeetAndBack) {
    struct Case {
        const char* tc;
        std::uint8_t standard;
        std::uint32_t feetZero;
        int filmRate; // 0 = 24, 1 = 25, 2 = 30
        const char* feet;
    };
    // A foot is 16 film frames. Video frames are counted from feet zero, converted to the film
    // rate, rounded to the nearest frame and split: 4 seconds at 25 are 100 frames, and 6 * 16 + 4
    // = 100.
    const Case cases[] = {
        {"00:00:01:00", 0, 0, 0, "1+08"}, // 25 video frames are 24 film frames
        {"00:00:01:00", 0, 0, 1, "1+09"}, // equal rates: 25 frames
        {"00:00:00:00", 0, 0, 0, "0+00"},   {"00:00:04:00", 0, 0, 1, "6+04"}, // 100 frames
        {"00:00:01:00", 2, 0, 0, "1+08"},                                     // 24 at 24
        {"00:00:01:00", 2, 0, 1, "1+09"},   // 24 video frames are 25 film frames
        {"00:00:01:00", 1, 0, 2, "1+14"},   // 30 at 30
        {"00:00:02:00", 0, 25, 1, "1+09"},  // counted from feet zero
        {"00:00:00:00", 0, 25, 1, "-1+09"}, // before feet zero
        {"00:00:00:01", 0, 0, 0, "0+01"},   // 24/25 of a frame rounds to 1
        {"00:00:00:13", 0, 0, 0, "0+12"},   // 12.48 rounds down
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tc2feet(c.tc, c.standard, c.feetZero, c.filmRate), c.feet)
            << c.tc << " std " << int(c.standard) << " rate " << c.filmRate;
    }
    EXPECT_EQ(feet2tc("1+09", 0, 0, 1), "00:00:01:00");
    EXPECT_EQ(feet2tc("1+08", 0, 0, 0), "00:00:01:00");
    // No footage at all is feet zero itself, here frame 25 or one second, and not the start of the
    // timecode.
    EXPECT_EQ(feet2tc("0+00", 0, 25, 1), "00:00:01:00");
    // Feet and frames both need digits around the "+", and a single minus may stand only in front
    // of the feet.
    for (const char* bad : {"", "12", "a+01", "1+", "+3", "1+x", "-", "-+00", "--1+00", "1-+00"})
        EXPECT_FALSE(feet2tc(bad, 0, 0, 0)) << bad;
}

TEST(Footage, AFootageBeforeFeetZeroReadsBackAsTheListShowsIt) {
    // Feet zero at 00:00:40:00 (1000 frames at 25): 45 feet (720 frames) before is 280 frames.
    EXPECT_EQ(feet2tc("-45+00", 0, 1000, 1), "00:00:11:05");
    EXPECT_EQ(feet2tc("-1+08", 0, 25, 0), "00:00:00:00") << "24 film frames are 25 video frames";
    // 280 is exactly 45 feet before feet zero and 279 is one frame further back. 999 and 1001 lie
    // one frame either side of it, so the minus must survive even when there are no whole feet.
    for (std::uint32_t frames : {0u, 1u, 279u, 280u, 999u, 1000u, 1001u}) {
        const std::string tc = CueText(frames, 0);
        const std::string feet = tc2feet(tc, 0, 1000, 1);
        EXPECT_EQ(feet2tc(feet, 0, 1000, 1), tc) << feet;
    }
    // 62 * 16 + 9 = 1001 frames before feet zero at 1000 would be frame -1, so there is no
    // timecode to return.
    EXPECT_FALSE(feet2tc("-62+09", 0, 1000, 1)) << "a footage before timecode zero";
}

// A valid timecode names a label of the standard, written with ":" or a drop-frame notation.
TEST(CueTimecode, ValidTimecodesNameALabelOfTheStandard) {
    EXPECT_TRUE(IsValidTimecode("01:00:10:00", 0));
    // Frame 29 exists at 30 frames a second; the list of bad timecodes below shows the limit for
    // 25, where frame 25 is already too high.
    EXPECT_TRUE(IsValidTimecode("01:00:10:29", 1));
    // Drop-frame leaves out frames 0 and 1 at the start of a minute, but not in every tenth
    // minute, so this label exists while 00:01:00:00 does not.
    EXPECT_TRUE(IsValidTimecode("00:10:00:00", 3));
    for (const char* dropFrame : {"01:00:10;29", "01;00;10;29", "01.00.10.29"})
        EXPECT_TRUE(IsValidTimecode(dropFrame, 3)) << dropFrame;
    // Several of these have the full 11 characters, such as the one with a space at its end and
    // the one with a minus, so checking the length alone would let them pass.
    for (const char* bad : {"", "01:00:10", "01:00:10:25", "1:00:10:00 ", "aa:bb:cc:dd",
                            "01,00,10,00", "-1:00:10:00", "24:00:00:00"})
        EXPECT_FALSE(IsValidTimecode(bad, 0)) << bad;
    EXPECT_FALSE(IsValidTimecode("00:01:00:00", 3)) << "a label drop-frame skips";
    EXPECT_FALSE(IsValidTimecode("00:01:00;01", 3)) << "a label drop-frame skips";
    // One frame carries through seconds and minutes into the hour, and the step back has to undo
    // it exactly.
    EXPECT_EQ(IncTimecode("00:59:59:24", 0), "01:00:00:00");
    EXPECT_EQ(DecTimecode("01:00:00:00", 0), "00:59:59:24");
}

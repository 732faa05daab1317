/*
 * Compares the serial command frames built for Sony sub-commands with the expected bytes. A helper
 * turns a sub-command, a number and an optional timecode text into a frame, cut to the length its
 * first byte announces. One table gives the frame for each supported sub-command, a sweep over all
 * byte values checks that the others give none, and a last test checks where the timecode
 * conversion writes.
 */
#include "server/sony_direct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace qy::server;

namespace {

// The bytes that go on the wire before the checksum: CMD1, CMD2 and the N data bytes.
std::vector<int> frameOf(std::uint8_t sub, std::uint32_t value, const std::string& text = {}) {
    std::vector<std::uint8_t> data(256, 0); // the zero-filled copy-data buffer
    std::memcpy(data.data(), text.data(), text.size());
    // Without text the span is empty, not 256 zero bytes, so the builder's handling of absent data
    // is exercised as well.
    const auto record = BuildSonyCommand(
        sub, value, text.empty() ? std::span<const std::uint8_t>{} : std::span(data));
    // An empty vector stands for "no frame"; it cannot be mistaken for a real one, which has at
    // least two bytes.
    if (!record)
        return {};
    // The low four bits of CMD1 count the data bytes. For 0x24 that is 4, plus CMD1 and CMD2 makes
    // 6 bytes to compare.
    const std::size_t length = ((*record)[0] & 0x0F) + 2;
    return {record->begin(), record->begin() + length};
}

constexpr std::uint32_t kOneHourAt25 = 25 * 3600;

} // namespace

TEST(SonyDirect, FramesOfTheTable) {
    // A worked count: 25 * 61 + 3 = 1528 frames is 61 seconds and 3 frames, so the data bytes are
    // 03 01 01 00, frames first. BCD keeps decimal digits readable in hex, so ten hours is 0x10
    // and not 0x0A. For speeds, 153 is 128 + 25: the same data byte 0x40 as for 25, with CMD2
    // going from 0x13 to 0x23.
    struct Case {
        std::uint8_t sub;
        std::uint32_t value;
        std::string text;
        std::vector<int> frame;
    };
    const Case cases[] = {
        {1, 0, "", {0x21, 0x11, 0x00}},
        {2, 0, "", {0x20, 0x01}},
        {4, 0, "", {0x21, 0x22, 0x40}},
        {6, 0, "", {0x20, 0x20}},
        {7, 0, "", {0x20, 0x10}},
        {8, 0, "", {0x20, 0x65}},
        {9, 0, "", {0x20, 0x64}},
        {10, 0, "", {0x21, 0x11, 0x10}},
        {11, 0x55, "", {0x20, 0x21}}, // no data byte, whatever the value
        {13, 0, "", {0x20, 0x00}},
        {16, 0, "", {0x20, 0x40}},
        {17, 0, "", {0x20, 0x42}},
        // Speeds: mapped forward; 128 + v is reverse, CMD2 raised by 0x10.
        {30, 25, "", {0x21, 0x13, 0x40}},
        {30, 153, "", {0x21, 0x23, 0x40}},
        {29, 0, "", {0x21, 0x11, 0x00}},
        {29, 1, "", {0x21, 0x11, 0x10}},
        {29, 88, "", {0x21, 0x11, 0x74}},
        {29, 89, "", {0x21, 0x11, 0xFF}},
        {29, 90, "", {0x21, 0x11, 0xFF}},
        {29, 120, "", {0x21, 0x11, 0xFF}},
        {29, 128 + 50, "", {0x21, 0x21, 0x4A}},
        {31, 128 + 120, "", {0x21, 0x22, 0xFF}},
        {31, 0x100 + 2, "", {0x21, 0x22, 0x14}}, // a 32-bit value above 127 is reverse too
        // Frame counts at 25 frames per second as BCD frames, seconds, minutes, hours.
        {48, kOneHourAt25, "", {0x24, 0x31, 0x00, 0x00, 0x00, 0x01}},
        {50, 25 * 61 + 3, "", {0x44, 0x14, 0x03, 0x01, 0x01, 0x00}},
        {51, 0, "", {0x44, 0x15, 0x00, 0x00, 0x00, 0x00}},
        {52, 24, "", {0x44, 0x78, 0x24, 0x00, 0x00, 0x00}},
        {53, kOneHourAt25 * 10, "", {0x44, 0x04, 0x00, 0x00, 0x00, 0x10}},
        {54, 0, "", {0x44, 0x31, 0x00, 0x00, 0x00, 0x00}},
        {56, 0, "", {0x44, 0x3C, 0x00, 0x00, 0x00, 0x00}},
        // Timecode texts.
        {80, 0, "01:02:03:04", {0x24, 0x31, 0x04, 0x03, 0x02, 0x01}},
        {82, 0, "10:20:30:24", {0x44, 0x14, 0x24, 0x30, 0x20, 0x10}},
        {83, 0, "00:00:00:01", {0x44, 0x15, 0x01, 0x00, 0x00, 0x00}},
        {84, 0, "23:59:59:24", {0x44, 0x78, 0x24, 0x59, 0x59, 0x23}},
        {85, 0, "01:00:00:00", {0x44, 0x04, 0x00, 0x00, 0x00, 0x01}},
        {86, 0, "00:00:05:00", {0x44, 0x31, 0x00, 0x05, 0x00, 0x00}},
        {88, 0, "00:00:05:00xyz", {0x44, 0x3C, 0x00, 0x05, 0x00, 0x00}},
        {80, 0, "01:02", {0x24, 0x31, 0x00, 0x00, 0x02, 0x01}}, // short text: the rest is 0
        {80, 0, "", {0x24, 0x31, 0x00, 0x00, 0x00, 0x00}},      // no data at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameOf(c.sub, c.value, c.text), c.frame)
            << "sub-command " << int(c.sub) << " value " << c.value << " text " << c.text;
}

TEST(SonyDirect, SubCommandsWithoutATemplateGiveNoFrame) {
    // These are the sub-commands of the table above. A newly supported one has to be added here
    // too, or the sweep fails.
    const std::vector<std::uint8_t> known{1,  2,  4,  6,  7,  8,  9,  10, 11, 13,
                                          16, 17, 29, 30, 31, 48, 50, 51, 52, 53,
                                          54, 56, 80, 82, 83, 84, 85, 86, 88};
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int sub = 0; sub < 256; ++sub) {
        const bool hasTemplate = std::ranges::find(known, sub) != known.end();
        EXPECT_EQ(BuildSonyCommand(std::uint8_t(sub), 0, {}).has_value(), hasTemplate) << sub;
    }
}

TEST(SonyDirect, TimecodeToBcdReadsElevenCharacters) {
    SonyFrameRecord record{};
    // The filler makes untouched bytes visible: 3 and 8, on both sides of the four written, have
    // to keep it.
    record.fill(0xEE);
    // The text is longer than a timecode, and its "99" must not appear. The pairs are stored in
    // reverse, so "78" comes first at index 4, and 78 goes through unchecked although no frame
    // count reaches it.
    TimecodeToBcd("12:34:56:78:99", 0, 4, record);
    EXPECT_EQ(record[3], 0xEE);
    EXPECT_EQ(record[4], 0x78);
    EXPECT_EQ(record[5], 0x56);
    EXPECT_EQ(record[6], 0x34);
    EXPECT_EQ(record[7], 0x12);
    EXPECT_EQ(record[8], 0xEE);
    TimecodeToBcd("12:34:56:78", 0, 17, record); // would pass the record: nothing written
    EXPECT_EQ(record[17], 0xEE);
}

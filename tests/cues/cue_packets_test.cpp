// The streamer and keyboard packets byte for byte: the name padding of each device, the BCD and
// frame-count timecodes, and the packets that are refused (no valid In, a bad Out, no name).
#include "display/cues/cue_packets.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::string hex(const std::optional<TCuePacket>& packet) {
    if (!packet)
        return "none";
    std::string text;
    for (const std::uint8_t b : *packet) {
        char h[4];
        std::snprintf(h, sizeof h, "%s%02X", text.empty() ? "" : " ", b);
        text += h;
    }
    return text;
}

} // namespace

TEST(CuePackets, NamesArePaddedForEachDevice) {
    const std::vector<std::tuple<std::string, std::string, std::string>> names = {
        {"", "0000", "0000"},
        {"7", "  7 ", "007 "},
        {"12", " 12 ", "012 "},
        {"12A", "12A ", "12A "},
        {"0012", "0012", "0012"},
        {"0012A", "0012", "0012"},
        {"00012A", "0012", "0001"},
        {"ABCDEFGHIJ", "FGHI", "ABCD"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9 ", "\xE9t\xE9 "}, // UTF-8 goes out one byte a character
        {"\xE9t\xE9", "\xE9t\xE9 ", "\xE9t\xE9 "},         // 8-bit text as it stands
        {"\xE2\x82\xAC", "  \x80 ", "00\x80 "},            // the euro sign has a byte of its own
        {"\xE2\x86\x92", "  ? ", "00? "},                  // outside the code page
    };
    for (const auto& [name, streamer, keyboard] : names) {
        EXPECT_EQ(StreamerName(name), streamer) << name;
        EXPECT_EQ(KeyboardName(name), keyboard) << name;
    }
}

TEST(CuePackets, PacketsByteForByte) {
    const std::array<std::uint8_t, 2> none{};
    const std::vector<std::pair<std::optional<TCuePacket>, std::string>> packets = {
        {StreamerCuePacket("7", "01:02:03:04", "", false, 0),
         "0D A3 DF 20 20 37 20 01 02 03 04 00 00 00 00"},
        {StreamerCuePacket("12A", "10:00:00:00", "10:00:02:12", true, 0),
         "0D A3 E0 31 32 41 20 10 00 00 00 10 00 02 12"},
        {StreamerInPacket("01:02:03:04", 0), "05 A3 04 01 02 03 04"},
        {StreamerOutPacket("23:59:59:24", 0), "05 A3 05 23 59 59 24"},
        {StreamerOutPacket("", 0), "05 A3 05 00 00 00 00"},
        {StreamerDeletePacket("7"), "05 A3 DE 20 20 37 20"},
        // 01:02:03:04 at 25 fps is 93079 frames (01 6B 97); 00:00:00:00 gives zero.
        {KeyboardCuePacket("7", "01:02:03:04", "00:00:00:00", none, false, 0),
         "0D A0 E3 01 6B 97 00 00 00 30 30 37 20 00 00"},
        {KeyboardCuePacket("12A", "00:01:00:00", "00:01:00:01", {0x12, 0x34}, true, 0),
         "0D A0 E2 00 05 DC 00 05 DD 31 32 41 20 12 34"},
        // 23:59:59:29 at 30 fps: 2591999 frames (27 8C FF).
        {KeyboardCuePacket("0001", "23:59:59:29", "", none, false, 1),
         "0D A0 E3 27 8C FF 00 00 00 30 30 30 31 00 00"},
        {ClearListPacket(), "01 A3 C2"},
        {EndOfDownloadPacket(), "01 A0 E1"},
    };
    for (const auto& [packet, bytes] : packets)
        EXPECT_EQ(hex(packet), bytes);
}

TEST(CuePackets, NoPacketWithoutAValidInOrWithABadOut) {
    const std::vector<std::string> badIn = {
        "", "01:02:03", "01:02:03:04:05", "aa:bb:cc:dd", "01:02:03:25", "01:61:00:00"};
    for (const std::string& in : badIn) {
        EXPECT_EQ(hex(StreamerCuePacket("1", in, "", false, 0)), "none") << in;
        EXPECT_EQ(hex(StreamerInPacket(in, 0)), "none") << in;
        EXPECT_EQ(hex(KeyboardCuePacket("1", in, "", {}, false, 0)), "none") << in;
    }
    EXPECT_EQ(hex(StreamerCuePacket("1", "01:00:00:00", "01:00", false, 0)), "none");
    EXPECT_EQ(hex(KeyboardCuePacket("1", "01:00:00:00", "01:00", {}, false, 0)), "none");
    EXPECT_EQ(hex(StreamerOutPacket("xx", 0)), "none");
    EXPECT_EQ(hex(StreamerDeletePacket("")), "none");
}

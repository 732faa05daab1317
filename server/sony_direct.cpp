// The table of Sony direct command templates and the 9-pin frame built from a client's sub-command
// and value.
#include "server/sony_direct.h"

#include "tcode/qyntcode.h"

#include <algorithm>

namespace qy::server {

namespace {

struct SonyDirectEntry {
    std::uint8_t subCommand;
    SonyDirectCode code;
};

constexpr SonyDirectEntry kSonyDirectCodes[] = {
    {1, {0x21, 0x11, 0x00}},         // pause: jog forward at speed 0
    {2, {0x20, 0x01, 0x00}},         // play
    {4, {0x21, 0x22, 0x40}},         // reverse play: variable reverse at 0x40
    {6, {0x20, 0x20, 0x00}},         // rewind
    {7, {0x20, 0x10, 0x00}},         // fast forward
    {8, {0x20, 0x65, 0x00}},         // record on: edit on
    {9, {0x20, 0x64, 0x00}},         // record off: edit off
    {10, {0x21, 0x11, 0x10}},        // jog forward at 0x10
    {11, {0x20, 0x21, 0x10}},        // 20 21, no data
    {13, {0x20, 0x00, 0x00}},        // stop
    {16, {0x20, 0x40, 0x00}},        // preview
    {17, {0x20, 0x42, 0x00}},        // auto edit
    {29, {0x21, 0x11, kSonySpeed}},  // jog
    {30, {0x21, 0x13, kSonySpeed}},  // shuttle
    {31, {0x21, 0x12, kSonySpeed}},  // variable speed
    {48, {0x24, 0x31, kSonyFrames}}, // cue up (locate)
    {50, {0x44, 0x14, kSonyFrames}}, // in-point preset
    {51, {0x44, 0x15, kSonyFrames}}, // out-point preset
    {52, {0x44, 0x78, kSonyFrames}}, // offset
    {53, {0x44, 0x04, kSonyFrames}}, // generator
    {54, {0x44, 0x31, kSonyFrames}}, // pre-roll time preset
    {56, {0x44, 0x3C, kSonyFrames}}, // post-roll
    {80, {0x24, 0x31, kSonyTimecode}}, {82, {0x44, 0x14, kSonyTimecode}},
    {83, {0x44, 0x15, kSonyTimecode}}, {84, {0x44, 0x78, kSonyTimecode}},
    {85, {0x44, 0x04, kSonyTimecode}}, {86, {0x44, 0x31, kSonyTimecode}},
    {88, {0x44, 0x3C, kSonyTimecode}},
};

constexpr std::array<std::uint8_t, 90> kSpeedMap{
    0x00, 0x10, 0x14, 0x1D, 0x27, 0x2A, 0x2C, 0x2E, 0x30, 0x32, // 0..9
    0x33, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3C, // 10..19
    0x3D, 0x3E, 0x3E, 0x3F, 0x3F, 0x40, 0x41, 0x41, 0x42, 0x42, // 20..29
    0x43, 0x43, 0x44, 0x44, 0x44, 0x45, 0x45, 0x46, 0x46, 0x46, // 30..39
    0x47, 0x47, 0x47, 0x48, 0x48, 0x48, 0x48, 0x49, 0x49, 0x49, // 40..49
    0x4A, 0x4F, 0x53, 0x56, 0x59, 0x5B, 0x5D, 0x5E, 0x60, 0x61, // 50..59
    0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6A, // 60..69
    0x6B, 0x6C, 0x6C, 0x6D, 0x6D, 0x6E, 0x6E, 0x6F, 0x6F, 0x70, // 70..79
    0x70, 0x71, 0x71, 0x71, 0x72, 0x72, 0x73, 0x73, 0x74, 0xFF, // 80..89
};

// Reverse speeds: a value of 128 or more raises CMD2 by 0x10 and uses the low 7 bits.
constexpr std::uint32_t kReverseFlag = 0x80;
constexpr std::uint8_t kReverseCmd2Step = 0x10;

// All conversions here are at 25 frames per second.
constexpr std::uint8_t kSonyStandard = 0;
constexpr std::size_t kDataOffset = 2;

} // namespace

std::optional<SonyDirectCode> findSonyDirectCode(std::uint8_t subCommand) {
    const auto* end = std::end(kSonyDirectCodes);
    const auto* it = std::find_if(std::begin(kSonyDirectCodes), end, [&](const SonyDirectEntry& e) {
        return e.subCommand == subCommand;
    });
    if (it == end)
        return std::nullopt;
    return it->code;
}

std::uint8_t sonySpeedByte(std::uint32_t value) {
    return value < kSpeedMap.size() ? kSpeedMap[value] : 0xFF;
}

void TimecodeToBcd(std::string_view text, std::uint8_t /*standard*/, std::size_t offset,
                   SonyFrameRecord& record) {
    auto digit = [&](std::size_t i) -> std::uint8_t {
        return i < text.size() ? static_cast<std::uint8_t>(text[i]) & 0x0F : 0;
    };
    auto pair = [&](std::size_t i) {
        return static_cast<std::uint8_t>(digit(i) * 16 + digit(i + 1));
    };
    if (offset + 4 > record.size())
        return;
    record[offset] = pair(9);     // frames
    record[offset + 1] = pair(6); // seconds
    record[offset + 2] = pair(3); // minutes
    record[offset + 3] = pair(0); // hours
}

std::optional<SonyFrameRecord> BuildSonyCommand(std::uint8_t subCommand, std::uint32_t value,
                                                std::span<const std::uint8_t> data) {
    const auto code = findSonyDirectCode(subCommand);
    if (!code)
        return std::nullopt;
    SonyFrameRecord record{};
    record[0] = code->cmd1;
    record[1] = code->cmd2;
    record[kDataOffset] = code->third;
    switch (code->third) {
    case kSonySpeed:
        if (value >= kReverseFlag) {
            // Above 127: reverse, with the low 7 bits as the speed.
            record[1] = static_cast<std::uint8_t>(record[1] + kReverseCmd2Step);
            value &= 0x7F;
        }
        record[kDataOffset] = sonySpeedByte(value);
        break;
    case kSonyFrames:
        frms2Sony(value, kSonyStandard, kDataOffset, record.data());
        break;
    case kSonyTimecode: {
        // The text ends at its terminator or at the end of the data.
        const auto* chars = reinterpret_cast<const char*>(data.data());
        const std::string_view text(chars, std::find(chars, chars + data.size(), '\0') - chars);
        TimecodeToBcd(text, kSonyStandard, kDataOffset, record);
        break;
    }
    default:
        break;
    }
    return record;
}

} // namespace qy::server

// The offset file codec: records to 8-byte little-endian entries and back, a trailing part of a
// record counted and not read, refused whole when an offset is a day or more; a bare save name
// gets ".off".
#include "display/machines/offset_file.h"

#include "tcode/qyntcode.h"

#include <cstdlib>

namespace machines {

namespace {

// Real frames in 24 hours of a standard: drop-frame skips two labels in 54 minutes of every hour.
std::int64_t framesPerDay(std::uint8_t standard) {
    const std::int64_t perDay = std::int64_t(frmspersec(standard)) * 86400;
    return standard == 3 ? perDay - 24 * 54 * 2 : perDay;
}

} // namespace

std::vector<std::byte> EncodeOffsetFile(std::span<const OffsetRecord> records) {
    std::vector<std::byte> bytes;
    bytes.reserve(records.size() * kOffsetRecordSize);
    for (const OffsetRecord& r : records) {
        bytes.push_back(static_cast<std::byte>(r.machine));
        bytes.insert(bytes.end(), 3, std::byte{0});
        const auto v = static_cast<std::uint32_t>(r.offset);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::byte>((v >> shift) & 0xFF));
    }
    return bytes;
}

OffsetFileResult DecodeOffsetFile(std::span<const std::byte> bytes, StandardOf standardOf) {
    OffsetFileResult result;
    // A trailing part of a record is not read.
    result.trailingBytes = bytes.size() % kOffsetRecordSize;
    const std::size_t whole = bytes.size() - result.trailingBytes;
    for (std::size_t at = 0; at < whole; at += kOffsetRecordSize) {
        OffsetRecord r;
        r.machine = static_cast<std::int8_t>(bytes[at]);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(std::to_integer<std::uint8_t>(bytes[at + 4 + std::size_t(i)]))
                 << (8 * i);
        r.offset = static_cast<std::int32_t>(v);
        const bool known = r.machine >= -1 && r.machine <= 35;
        const std::int64_t day = framesPerDay(known ? standardOf(r.machine) : 1);
        if (std::llabs(std::int64_t(r.offset)) >= day) {
            result.records.clear();
            result.error = "the offset of record " + std::to_string(at / kOffsetRecordSize + 1) +
                           " is a day or more";
            return result;
        }
        result.records.push_back(r);
    }
    return result;
}

std::optional<std::string> OffsetSavePath(const std::string& path) {
    if (path.empty() || path.size() > kMaxOffsetPath)
        return std::nullopt;
    if (path.find('.') != std::string::npos)
        return path;
    if (path.size() + 4 > kMaxOffsetPath)
        return std::nullopt;
    return path + ".off";
}

} // namespace machines

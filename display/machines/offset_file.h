// The offset file (".off"): a headerless sequence of 8-byte records, little-endian: the machine
// number (signed byte), three spare bytes (written as zero, ignored on reading) and the offset
// in frames (signed 32-bit). A written file holds machines -1 to MaxMachine in order; a read
// file may hold any machines in any order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace machines {

struct OffsetRecord {
    std::int8_t machine = 0;
    std::int32_t offset = 0;
    bool operator==(const OffsetRecord&) const = default;
};

inline constexpr std::size_t kOffsetRecordSize = 8;
inline constexpr std::size_t kMaxOffsetPath = 255;
inline constexpr const char* kCurrentOffsetsFile = "currentoffsets.off";
inline constexpr const char* kOffsetFilter = "Offset Files (*.off)|*.OFF;*.off";

std::vector<std::byte> EncodeOffsetFile(std::span<const OffsetRecord> records);

// The whole records of a file, with the count of the bytes after the last one (not read), or the
// reason it is refused: an offset of a day or more either way (a day of the machine's standard,
// from standardOf; machines outside -1..35 are measured against the longest day).
struct OffsetFileResult {
    std::vector<OffsetRecord> records;
    std::string error;             // empty when the file is accepted
    std::size_t trailingBytes = 0; // bytes after the last whole record, not read
};
using StandardOf = std::uint8_t (*)(std::int8_t machine);
OffsetFileResult DecodeOffsetFile(std::span<const std::byte> bytes, StandardOf standardOf);

// The path to write: ".off" added when the path holds no "." anywhere; nothing when the path
// is empty or longer than 255 characters (it is refused, never cut).
std::optional<std::string> OffsetSavePath(const std::string& path);

} // namespace machines

// The server's settings file: exactly one fixed 2916-byte record, little-endian, written and read
// whole. It keeps the main window's position, the client launcher's eight slots (a ninth is kept
// but never shown), the serial port number and the display-line and "80 track" options.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qy::server {

struct SettingsRecord {
    static constexpr std::size_t kSlots = 9;      // slots 0..8 are stored
    static constexpr std::size_t kShownSlots = 8; // slots 0..7 have controls
    static constexpr std::size_t kFolderCapacity = 255;
    static constexpr std::size_t kFileNameCapacity = 64;
    static constexpr std::int32_t kValidMarker = 1;

    std::int32_t marker = 0; // 1 = valid record
    std::int32_t left = 0;
    std::int32_t top = 0;
    // Length byte followed by up to the capacity in characters; bytes after the text carry
    // nothing.
    std::array<std::array<std::uint8_t, kFolderCapacity + 1>, kSlots> folders{};
    std::array<std::array<std::uint8_t, kFileNameCapacity + 1>, kSlots> fileNames{};
    std::array<std::uint8_t, kSlots> autoStart{};
    std::uint8_t portNumber = 0; // 0: none chosen
    std::uint8_t reserved0 = 0;
    std::uint8_t reserved1 = 0;
    std::uint8_t reserved2 = 0;
    std::uint8_t activeLow = 0; // display lines active low
    std::uint8_t track80 = 0;   // "80 track" option

    // Slot text, with the length byte bounded by the field's capacity.
    std::string folder(std::size_t slot) const;
    std::string fileName(std::size_t slot) const;
    // Stores the text cut to the field's capacity.
    void setFolder(std::size_t slot, std::string_view text);
    void setFileName(std::size_t slot, std::string_view text);
    bool autoStartFlag(std::size_t slot) const { return autoStart.at(slot) != 0; }
    void setAutoStartFlag(std::size_t slot, bool on) { autoStart.at(slot) = on ? 1 : 0; }
    // Folder + file name of a slot: the program the launcher starts.
    std::string programPath(std::size_t slot) const;
};

static_assert(std::endian::native == std::endian::little, "the record is stored as in memory");
static_assert(offsetof(SettingsRecord, left) == 4);
static_assert(offsetof(SettingsRecord, top) == 8);
static_assert(offsetof(SettingsRecord, folders) == 12);
static_assert(offsetof(SettingsRecord, fileNames) == 2316);
static_assert(offsetof(SettingsRecord, autoStart) == 2901);
static_assert(offsetof(SettingsRecord, portNumber) == 2910);
static_assert(offsetof(SettingsRecord, reserved0) == 2911);
static_assert(offsetof(SettingsRecord, reserved1) == 2912);
static_assert(offsetof(SettingsRecord, reserved2) == 2913);
static_assert(offsetof(SettingsRecord, activeLow) == 2914);
static_assert(offsetof(SettingsRecord, track80) == 2915);
static_assert(sizeof(SettingsRecord) == 2916);

inline constexpr std::size_t kSettingsRecordSize = sizeof(SettingsRecord);

// The record used when the file gives none: marker 1, position 10, 10, port 0, the reserved
// bytes 0 and 1, and slots 0..7 with the given program folder (which ends with its separator),
// no file name and no automatic start; everything else 0.
SettingsRecord DefaultSettings(std::string_view programFolder);

// What a settings file holds: nothing (missing), a valid record, or something that is no
// settings record (shorter than one record or not marked valid). Bytes past the first record
// are ignored. Throws std::system_error when an existing file cannot be read.
enum class SettingsFileState { Missing, Valid, Unreadable };
struct SettingsFileContents {
    SettingsFileState state = SettingsFileState::Missing;
    SettingsRecord record{};
};
SettingsFileContents ReadSettingsFile(const std::filesystem::path& file);

// The record of a settings file, or nothing when the file holds no valid record.
std::optional<SettingsRecord> LoadSettings(const std::filesystem::path& file);

// Writes the record as the whole file. Throws std::system_error when it cannot be written.
void SaveSettings(const std::filesystem::path& file, const SettingsRecord& record);

} // namespace qy::server

// The server's settings record: its text fields, the factory record, and the settings file read and
// written whole.
#include "server/settings_record.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <span>
#include <system_error>
#include <unistd.h>

namespace qy::server {

namespace {

template <std::size_t N> std::string readText(const std::array<std::uint8_t, N>& field) {
    const std::size_t length = std::min<std::size_t>(field[0], N - 1);
    return std::string(reinterpret_cast<const char*>(field.data() + 1), length);
}

template <std::size_t N> void writeText(std::array<std::uint8_t, N>& field, std::string_view text) {
    const std::size_t length = std::min(text.size(), N - 1);
    field.fill(0);
    field[0] = static_cast<std::uint8_t>(length);
    std::memcpy(field.data() + 1, text.data(), length);
}

std::system_error fileError(const char* what, const std::filesystem::path& file) {
    return std::system_error(errno, std::generic_category(),
                             std::string(what) + " " + file.string());
}

} // namespace

std::string SettingsRecord::folder(std::size_t slot) const {
    return readText(folders.at(slot));
}

std::string SettingsRecord::fileName(std::size_t slot) const {
    return readText(fileNames.at(slot));
}

void SettingsRecord::setFolder(std::size_t slot, std::string_view text) {
    writeText(folders.at(slot), text);
}

void SettingsRecord::setFileName(std::size_t slot, std::string_view text) {
    writeText(fileNames.at(slot), text);
}

std::string SettingsRecord::programPath(std::size_t slot) const {
    return folder(slot) + fileName(slot);
}

SettingsRecord DefaultSettings(std::string_view programFolder) {
    SettingsRecord record;
    record.marker = SettingsRecord::kValidMarker;
    record.left = 10;
    record.top = 10;
    record.reserved0 = 0;
    record.reserved1 = 1;
    for (std::size_t slot = 0; slot < SettingsRecord::kShownSlots; ++slot)
        record.setFolder(slot, programFolder);
    return record;
}

SettingsFileContents ReadSettingsFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return {};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw fileError("Cannot open", file);
    std::array<char, kSettingsRecordSize> bytes{};
    in.read(bytes.data(), bytes.size());
    SettingsFileContents contents{SettingsFileState::Unreadable, {}};
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
        return contents;
    std::memcpy(&contents.record, bytes.data(), bytes.size());
    if (contents.record.marker != SettingsRecord::kValidMarker)
        return contents;
    contents.state = SettingsFileState::Valid;
    // A length byte past its field's capacity is bounded here, once, so every reader after
    // this sees a consistent record.
    for (auto& name : contents.record.fileNames)
        name[0] = std::min<std::uint8_t>(name[0], SettingsRecord::kFileNameCapacity);
    return contents;
}

std::optional<SettingsRecord> LoadSettings(const std::filesystem::path& file) {
    auto contents = ReadSettingsFile(file);
    if (contents.state != SettingsFileState::Valid)
        return std::nullopt;
    return contents.record;
}

void SaveSettings(const std::filesystem::path& file, const SettingsRecord& record) {
    // A new copy replaces the file, so a failed write (a full disk) leaves the previous record
    // whole instead of a short file that the next start would take for no settings at all.
    // Where no new copy can be made beside it, the record is written in place. A file the
    // operator made read-only is left as it is by both.
    using platform::ReplaceStep;
    const auto bytes = std::as_bytes(std::span(&record, 1));
    auto result = platform::replaceFile(file.string(), bytes);
    if (result.step == ReplaceStep::Resolve || result.step == ReplaceStep::Create)
        result = platform::writeFileInPlace(file.string(), bytes);
    if (result)
        return;
    errno = result.error;
    throw fileError(result.step == ReplaceStep::Create ? "Cannot create" : "Cannot write", file);
}

} // namespace qy::server

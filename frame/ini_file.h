// The private-profile text file: "[section]" lines open sections, "key=value" lines follow.
// Section and key names compare without regard to case; a value is the text after the first
// "=" without surrounding blanks. What was read is kept and read again only when the file has
// changed on disk, so a file changed by hand between two calls is seen as it is. A file larger
// than MaxIniFileSize is damaged: it reads as empty and is never written, as an unreadable one.
// A write changes only the lines it concerns and keeps the rest of the file byte for byte; it
// goes to a new copy that is renamed into place, so the file is never left half written; a file
// the user may not write is never replaced. A failed write throws IniFileError.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qy {

// The largest settings or desktop file the program reads or writes.
inline constexpr std::uintmax_t MaxIniFileSize = 4 * 1024 * 1024;

class IniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniFile {
public:
    using Entry = std::pair<std::string, std::string>;

    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    bool exists() const;
    // Why the file cannot be read (it exists but is unreadable, no plain file or too large);
    // nothing when it reads or does not exist.
    std::optional<std::string> readError() const;

    // The value, or nothing when the section or the key is absent. When a section or a key
    // appears twice, the first one counts.
    std::optional<std::string> read(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // The value read as a 32-bit number (decimal or "$" hexadecimal), else the default.
    std::int32_t readInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;

    // Section names in file order (each name once).
    std::vector<std::string> sections() const;
    bool sectionExists(std::string_view section) const;
    // Every key and value of a section, in file order (a repeated key only once).
    std::vector<Entry> readSection(std::string_view section) const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    // Several keys of one section in one replacement of the file.
    void writeStrings(std::string_view section, std::span<const Entry> entries);
    // The keys of several sections in one replacement of the file: all of them or, when the
    // write fails, none.
    struct SectionEntries {
        std::string section;
        std::vector<Entry> entries;
    };
    void writeSections(std::span<const SectionEntries> sections);
    // Removes a section, its header and its lines; nothing when it is absent.
    void eraseSection(std::string_view section);
    // Gives a section a new name where it stands, in one replacement of the file. A section
    // that already has the new name is merged into it: its keys that the renamed one lacks are
    // kept, and its own place in the file is removed. False when the section is absent.
    bool renameSection(std::string_view from, std::string_view to);

private:
    struct Snapshot;
    // The file as it is now: the kept copy when the file has not changed since, else read again.
    // Throws IniFileError when the file exists but cannot be read or is too large.
    const Snapshot& current() const;
    // The same, with an unreadable or damaged file read as empty.
    const Snapshot& currentOrEmpty() const;
    // The file's lines to be changed (the kept copy is given up meanwhile), and the changed lines
    // written in place of the file and kept.
    std::shared_ptr<Snapshot> forChange();
    void commit(std::shared_ptr<Snapshot> changed);

    std::filesystem::path path_;
    mutable std::shared_ptr<Snapshot> kept_;
};

// Values that would not survive a line of the file as they are (line breaks and other control
// characters, blanks at either end, or the quoted form itself) are stored quoted with
// backslash escapes; every other value is stored unchanged.
std::string encodeIniValue(std::string_view value);
std::string decodeIniValue(std::string_view stored);
// The line a key and its value are written as (without its line end).
std::string iniKeyLine(std::string_view key, std::string_view value);

} // namespace qy

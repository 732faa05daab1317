// Saved desktops as sections of an INI file: their names, and the checks a desktop file passes
// before anything of it is read.
#pragma once
#include "frame/ini_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qy::settings {

// The largest desktop file taken for import or export: as large as a settings file may be.
inline constexpr std::uintmax_t MaxDesktopFileSize = MaxIniFileSize;

// The section of a desktop.
std::string UserSection(std::string_view name);

// A desktop as a file lists it: its name and the section it stands in.
struct DesktopSection {
    std::string name;
    std::string section;
};

// The desktops of a file's sections, in file order: every section whose upper-cased name
// contains "USER\" gives the text after that prefix. A section of just the prefix gives its own
// name when keepBarePrefix is set and is skipped otherwise. Names are bytes as the file holds
// them, whatever their encoding.
std::vector<DesktopSection> DesktopSections(const IniFile& file, bool keepBarePrefix);
std::vector<std::string> DesktopNames(const IniFile& file, bool keepBarePrefix);

// A name a desktop can have: not empty, no "]", no line breaks, no blanks at either end.
bool IsValidDesktopName(std::string_view name);

// A line that a desktop file may hold: without NUL bytes, and blank, a comment, a section
// header or a key line.
bool IsDesktopFileLine(std::string_view line);

// Nothing when the file (which need not exist) can be read as a desktop file: a regular file
// of at most MaxDesktopFileSize bytes whose every line IsDesktopFileLine. Otherwise the message
// for the operator, naming the file.
std::optional<std::string> CheckDesktopFile(const IniFile& file);

} // namespace qy::settings

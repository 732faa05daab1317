// Saved desktop names from the sections of an INI file, the rule for a desktop's name, and the
// checks of a desktop file before import.
#include "frame/desktop_file.h"

#include "frame/settings_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace qy::settings {

std::string UserSection(std::string_view name) {
    return std::string(UserPrefix) + std::string(name);
}

std::vector<DesktopSection> DesktopSections(const IniFile& file, bool keepBarePrefix) {
    std::vector<DesktopSection> desktops;
    for (const std::string& section : file.sections()) {
        std::string upper = section;
        // Upper-casing works byte by byte and keeps the length, so the position found in this copy
        // also cuts the original section name. The desktop keeps its own case: "User\Main" matches
        // the prefix and gives "Main".
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto at = upper.find(UserPrefix);
        if (at == std::string::npos)
            continue;
        std::string rest = section.substr(at + UserPrefix.size());
        if (!rest.empty())
            desktops.push_back({std::move(rest), section});
        else if (keepBarePrefix)
            desktops.push_back({section, section});
    }
    return desktops;
}

// Keeps the order of DesktopSections, and two sections that yield the same name give it twice.
std::vector<std::string> DesktopNames(const IniFile& file, bool keepBarePrefix) {
    std::vector<std::string> names;
    for (DesktopSection& d : DesktopSections(file, keepBarePrefix))
        names.push_back(std::move(d.name));
    return names;
}

bool IsValidDesktopName(std::string_view name) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !name.empty() && !blank(name.front()) && !blank(name.back()) &&
           std::ranges::none_of(name, [](char c) { return c == ']' || c == '\r' || c == '\n'; });
}

bool IsDesktopFileLine(std::string_view line) {
    if (line.find('\0') != std::string_view::npos)
        return false;
    // A carriage return counts as blank because getline strips only the line feed. The empty line
    // of a CR LF file arrives here as "\r" and must pass.
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return true;
    const char c = line[first];
    // A header needs its closing bracket somewhere in the line: "[USER\A]" passes, while "[USER\A"
    // fails unless it also holds "=", which makes it pass as a key line.
    return c == ';' || c == '#' || (c == '[' && line.find(']') != std::string_view::npos) ||
           line.find('=') != std::string_view::npos;
}

std::optional<std::string> CheckDesktopFile(const IniFile& file) {
    namespace fs = std::filesystem;
    const std::string name = file.path().string();
    std::error_code ec;
    if (!fs::exists(file.path(), ec))
        return std::nullopt;
    if (!fs::is_regular_file(file.path(), ec))
        return name + " is not a desktop settings file.";
    const auto size = fs::file_size(file.path(), ec);
    if (ec)
        return "Cannot read " + name + ": " + ec.message();
    // The size is tested before the content is read, which keeps an oversized file out of memory.
    if (size > MaxDesktopFileSize)
        return name + " is too large for a desktop settings file.";
    std::ifstream in(file.path(), std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!in && !in.eof())
        return "Cannot read " + name;
    std::istringstream lines(std::move(buffer).str());
    bool valid = true;
    // The loop ends at the first line that fails; a file without lines stays valid.
    for (std::string line; valid && std::getline(lines, line);)
        valid = IsDesktopFileLine(line);
    if (!valid)
        return name + " is not a desktop settings file.";
    return std::nullopt;
}

} // namespace qy::settings

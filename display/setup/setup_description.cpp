// Reads the setup description and menu shortcut files: parameter lines checked whole, sub-sections,
// titles and group captions.
#include "display/setup/setup_description.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace qy::setup {

namespace {

// Turns lines of text into choice groups, and refuses a page as a whole at its first bad line.
// ReadSubSection finds the header, then hands each line before the end line to ParseParameterLine,
// which cuts fields off the front with splitstring and reads the numbers with decimal.
// ReadShortcutLine runs one chosen line through the same parser. Failures come back as text in an
// error field, and nothing is kept between calls except the stream's position.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A field as a number: a decimal number (spaces around it allowed) is its value, one too large
// for an int is the nearest int; any other text counts as 0.
int decimal(std::string_view field) {
    const std::string_view digits = trimmed(field);
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Text left over after the digits makes the whole field 0, so "12x" is 0 and not 12. A number
    // too large for an int gets past this test, because from_chars still consumes all its digits,
    // and is handled below.
    if (digits.empty() || end != digits.data() + digits.size())
        return 0;
    if (ec == std::errc::result_out_of_range)
        return digits.front() == '-' ? std::numeric_limits<int>::min()
                                     : std::numeric_limits<int>::max();
    return ec == std::errc{} ? value : 0;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string lineName(std::string_view fileName, int number) {
    return std::string(fileName) + " line " + std::to_string(number);
}

bool blank(std::string_view line) {
    return trimmed(line).empty();
}

} // namespace

std::string splitstring(std::string& line) {
    const auto at = line.find(';');
    if (at == std::string::npos)
        return {};
    std::string field = line.substr(0, at);
    line.erase(0, at + 1);
    return field;
}

TParsedLine ParseParameterLine(std::string_view text) {
    if (blank(text))
        return {};
    std::string line(text);
    const std::string indexField = splitstring(line);
    const int index = decimal(indexField);
    if (index < 0 || index >= kBlockSize)
        return {std::nullopt,
                "the byte index " + std::string(trimmed(indexField)) + " is not one of 0 to 127"};
    // A missing or unreadable count gives 0 and is raised to 1; 40 is lowered to 16. In
    // "5;2;Off;On;Mute" the count 2 takes Off and On as items and leaves Mute as the caption.
    const int count = std::clamp(decimal(splitstring(line)), 1, kMaxChoices);
    TChoiceGroup group;
    group.index = static_cast<std::uint8_t>(index);
    // When the line has fewer items than its count, splitstring returns empty fields and leaves
    // the line alone, so the group is filled up with empty choices and the caption survives.
    for (int i = 0; i < count; ++i)
        group.items.push_back(splitstring(line));
    group.caption = line;
    return {std::move(group), {}};
}

int SelectedItem(const TChoiceGroup& group, std::uint8_t value) {
    return value < group.items.size() ? value : -1;
}

std::string GroupCaption(const TChoiceGroup& group) {
    return " " + group.caption + " ";
}

bool ReadTextLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::string ReadSetupTitle(std::istream& in) {
    std::string line;
    while (ReadTextLine(in, line))
        if (!line.empty())
            return line;
    return {};
}

TSubSection ReadSubSection(std::istream& in, std::string_view header, std::string_view fileName) {
    std::string line;
    int number = 0;
    bool found = false;
    while (!found && ReadTextLine(in, line)) {
        ++number;
        found = line.find(header) != std::string::npos;
    }
    if (!found)
        return {{}, std::string(fileName) + " has no page " + quoted(header)};
    const int headerLine = number;
    TSubSection section;
    while (ReadTextLine(in, line)) {
        ++number;
        // The end line is looked for before the limit is tested, so a page of exactly 20 lines is
        // accepted. Empty lines count towards the 20 too, since each is stored as a hidden group.
        if (line.find(kEndKeyword) != std::string::npos)
            return section;
        if (static_cast<int>(section.groups.size()) == kMaxParameterLines)
            return {{},
                    lineName(fileName, number) + ": the page " + quoted(header) +
                        " holds more than 20 settings"};
        TParsedLine parsed = ParseParameterLine(line);
        if (!parsed.error.empty())
            return {{}, lineName(fileName, number) + ": " + parsed.error + ": " + quoted(line)};
        section.groups.push_back(std::move(parsed.group));
    }
    return {{},
            lineName(fileName, headerLine) + ": the page " + quoted(header) +
                " has no \"end:\" line"};
}

TShortcutLine ReadShortcutLine(std::istream& in, int wanted, std::string_view fileName) {
    std::string text;
    std::string line;
    int number = 0;
    // The last line read is kept in text, because the getline that fails at the end of the file
    // can leave line empty.
    while (ReadTextLine(in, line)) {
        text = line;
        ++number;
        if (number == wanted)
            break;
    }
    TParsedLine parsed = ParseParameterLine(text);
    // An empty line is an error here, while ReadSubSection keeps it as a hidden group.
    if (!parsed.group) {
        const std::string why = parsed.error.empty() ? "no setting" : parsed.error;
        return {std::nullopt, lineName(fileName, number) + ": " + why + ": " + quoted(text)};
    }
    return {std::move(parsed.group), {}};
}

} // namespace qy::setup

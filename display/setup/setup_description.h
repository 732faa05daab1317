// The setup description file ("unitconfig.qyf") and the menu shortcut file ("shortcuts.txt"):
// a parameter line "index;n;item 1;...;item n;caption" is one group of choices bound to one
// byte of a 128-byte setup block; choice k stands for the byte value k. Plain text handling,
// no widgets: a line is checked whole before anything is bound to a byte.
#pragma once
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qy::setup {

inline constexpr int kBlockSize = 128;
inline constexpr int kMaxChoices = 16;
// A sub-section holds at most this many parameter lines before its end line.
inline constexpr int kMaxParameterLines = 20;
inline constexpr std::string_view kEndKeyword = "end:";

// Takes the text before the first ";" out of the line, which keeps what follows; with no ";"
// left the field is empty and the line stays unchanged.
std::string splitstring(std::string& line);

struct TChoiceGroup {
    std::uint8_t index = 0;         // the byte in the block
    std::vector<std::string> items; // choice k stands for the value k
    std::string caption;            // the rest of the line
    bool operator==(const TChoiceGroup&) const = default;
};

// One parameter line: an empty line is a hidden group (no group, no error). A field that is not
// a decimal number counts as 0, and the number of choices is kept within 1 to 16; a line whose
// byte index lies outside the block gives no group and says why.
struct TParsedLine {
    std::optional<TChoiceGroup> group;
    std::string error;
};
TParsedLine ParseParameterLine(std::string_view line);

// The item a stored byte selects: the value when it names a choice, else none (-1).
int SelectedItem(const TChoiceGroup& group, std::uint8_t value);

// The caption a group shows: the rest of its line between two spaces.
std::string GroupCaption(const TChoiceGroup& group);

// One line of a text stream without its line end (CR LF or LF); false at the end.
bool ReadTextLine(std::istream& in, std::string& line);

// The title: the first line that is not empty (empty when there is none).
std::string ReadSetupTitle(std::istream& in);

// A sub-section: the lines after the first line containing its header keyword, up to the next
// line containing "end:". Refused whole (error set, no lines) when the header or the end line
// is missing, when it holds more than 20 parameter lines, or when any line cannot be bound;
// the message names the file and the line.
struct TSubSection {
    std::vector<std::optional<TChoiceGroup>> groups; // nothing: an empty line, a hidden group
    std::string error;
};
TSubSection ReadSubSection(std::istream& in, std::string_view header, std::string_view fileName);

// The line of the menu shortcut file that a panel shows: lines are read until the count of
// lines reaches `line` or the file ends, and the last line read is used (line 0 or a short file
// gives the last line). The message names the file and the line.
struct TShortcutLine {
    std::optional<TChoiceGroup> group;
    std::string error;
};
TShortcutLine ReadShortcutLine(std::istream& in, int line, std::string_view fileName);

} // namespace qy::setup

// The function chooser's lines (number, caption, description and shortcut of each function, then
// the saved desktops) and the number a chosen line gives.
#include "display/functions/function_chooser.h"

#include "display/functions/function_table.h"

#include <algorithm>
#include <cstdio>

namespace {

// Text already at or over the width comes back whole, so a long caption pushes the later columns
// right instead of being cut.
std::string PadTo(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// The highest desktop index whose number fits a byte: numbers are 160 + index, so 255 - 160 = 95.
constexpr int kLastDesktop = 255 - (kFirstDesktopNumber - 1);

} // namespace

std::string ChooserLine(int row, const TShortcutTable& shortcuts) {
    const FunctionEntry& f = FunctionTable[std::size_t(row)];
    char number[8];
    std::snprintf(number, sizeof number, "%2d", row);
    return std::string(number) + ":" + PadTo(f.Caption, 8) + " : " + PadTo(f.Description, 20) +
           " : " + KeyName(shortcuts.Code(f.Id));
}

std::string DesktopLine(const std::string& name) {
    return PadTo(name, 8) + ": Desktop";
}

std::vector<std::string> ChooserLines(const TShortcutTable& shortcuts,
                                      const std::vector<std::string>& desktopNames) {
    std::vector<std::string> lines;
    for (int r = 0; r < kFunctionCount; ++r)
        lines.push_back(ChooserLine(r, shortcuts));
    // An exclusive bound, with entry 0 skipped: 200 names give 96 and the loop ends at 95, while
    // an empty list gives 0 and adds nothing.
    const std::size_t last = std::min<std::size_t>(desktopNames.size(), kLastDesktop + 1);
    for (std::size_t k = 1; k < last; ++k)
        lines.push_back(DesktopLine(desktopNames[k]));
    return lines;
}

std::optional<int> RowNumber(int row, int lineCount) {
    if (row < 0 || row >= lineCount)
        return std::nullopt;
    if (row < kFunctionCount)
        return FunctionTable[std::size_t(row)].Id;
    // The first desktop line is row 91 and gives 161, desktop 1. The 70 holds only while the
    // function table has 91 rows.
    return row + 70;
}

// The key frame's arithmetic: rows and columns clamped to 24 keys, and each key's cell in the
// frame's width.
#include "display/functions/macro_key_layout.h"

#include <algorithm>

// Turns a requested grid into usable counts, then into pixel rectangles in reading order.
// LayoutMacroKeys clamps through MacroKeyShape itself, so callers may pass raw values.
TMacroKeyLayout MacroKeyShape(int columns, int rows) {
    TMacroKeyLayout l;
    l.Columns = columns <= 0 ? 5 : std::min(columns, kMaxMacroKeys);
    // Rounds up, so 5 columns allow 5 rows, the last one short: 25 cells, cut to 24 keys.
    const int maxRows = (kMaxMacroKeys + l.Columns - 1) / l.Columns;
    l.Rows = rows <= 0 ? 1 : std::min(rows, maxRows);
    l.Count = std::min(l.Rows * l.Columns, kMaxMacroKeys);
    return l;
}

TMacroKeyLayout LayoutMacroKeys(int frameWidth, int columns, int rows, int margin,
                                int fontPixelHeight, int rowGap) {
    TMacroKeyLayout l = MacroKeyShape(columns, rows);
    const int m = std::max(margin, 0);
    const int gap = std::max(rowGap, 0);
    l.CellWidth = std::max(frameWidth - m, 0) / l.Columns;
    l.KeyHeight = 8 + std::max(fontPixelHeight, 0);
    l.FrameHeight = m + l.Rows * (l.KeyHeight + m) + (l.Rows - 1) * gap;
    // Neighbours stand margin - 1 pixels apart: width 203, margin 3 and 5 columns give cells of 40
    // and keys of 38.
    const int keyWidth = std::max(l.CellWidth + 1 - m, 0);
    for (int n = 0; n < l.Count; ++n) {
        const int i = n / l.Columns, j = n % l.Columns;
        l.Keys.push_back(
            {m + j * l.CellWidth, m + i * (l.KeyHeight + m + gap), keyWidth, l.KeyHeight});
    }
    return l;
}

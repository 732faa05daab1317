// Where a key frame puts its keys: rows of columns of keys in reading order, at most 24 keys.
// Columns 0 read as 5 and rows 0 as 1; both are clamped so that no more rows are laid out than
// 24 keys fill, and no size is negative.
#pragma once
#include <vector>

struct TMacroKeyRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TMacroKeyRect&) const = default;
};

struct TMacroKeyLayout {
    int Columns = 5;
    int Rows = 1;
    int Count = 5;     // keys in use: min(rows x columns, 24)
    int CellWidth = 0; // distance between key lefts
    int KeyHeight = 0;
    int FrameHeight = 0;
    std::vector<TMacroKeyRect> Keys; // keys 1..Count
};

inline constexpr int kMaxMacroKeys = 24;

// Rows and columns as set up (0 columns give 5, 0 rows 1, both clamped to what 24 keys fill).
TMacroKeyLayout MacroKeyShape(int columns, int rows);
// rowGap: extra pixels between two rows, where a window may label the row below.
TMacroKeyLayout LayoutMacroKeys(int frameWidth, int columns, int rows, int margin,
                                int fontPixelHeight, int rowGap = 0);

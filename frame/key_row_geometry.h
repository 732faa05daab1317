// Where the machine key row puts its keys: a label key of about one and a half pitches, then n
// machine keys with a gap of m before each, the last one ending at W - m. No width is negative.
#pragma once
#include <vector>

struct TKeyRowGeometry {
    int Pitch = 0;
    int LabelLeft = 0;
    int LabelWidth = 0;
    int KeyWidth = 0;
    std::vector<int> KeyLefts; // machine keys 1..n
};

TKeyRowGeometry ArrangeKeyRow(int width, int margin, int keys);

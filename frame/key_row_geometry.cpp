// The arithmetic of the machine key row: the pitch, the label key and each machine key's left edge.
#include "frame/key_row_geometry.h"

#include <algorithm>

TKeyRowGeometry ArrangeKeyRow(int width, int margin, int keys) {
    TKeyRowGeometry g;
    keys = std::max(keys, 0);
    margin = std::max(margin, 0);
    const int inner = std::max(width - 2 * margin, 0);
    g.Pitch = (inner * 2) / (2 * keys + 3);
    g.LabelLeft = margin;
    g.LabelWidth = std::max(inner - g.Pitch * keys, 0);
    g.KeyWidth = std::max(g.Pitch - margin, 0);
    for (int i = 1; i <= keys; ++i)
        g.KeyLefts.push_back(g.LabelLeft + g.LabelWidth + (i - 1) * g.KeyWidth + margin * i);
    return g;
}

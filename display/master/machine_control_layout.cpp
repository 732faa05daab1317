// The arithmetic of the machine-control line's and the track-arm strip's sizes.
#include "display/master/machine_control_layout.h"

#include <algorithm>

// Scales fixed designs to the column width or the key unit with integer division, so sizes round
// down. The LCD line's design is 265 wide, the keys' 297.
TMachineControlGeometry MachineControlGeometry(int width) {
    const int w = std::max(width, 0);
    TMachineControlGeometry g;
    g.LcdFontSize = (w * 12) / 265;
    g.LcdHeight = (w * 21) / 265;
    constexpr std::array<int, 6> lcdX = {3, 25, 44, 110, 144, 245};
    for (std::size_t i = 0; i < lcdX.size(); ++i)
        g.LcdLefts[i] = (w * lcdX[i]) / 265;
    const int kw = (w * 32) / 297, kh = (w * 24) / 297;
    g.KeyFontSize = (w * 12) / 297;
    g.KpanelHeight = 2 * kh + 12;
    constexpr std::array<int, 7> keyX = {4, 42, 80, 118, 156, 217, 257};
    for (std::size_t i = 0; i < keyX.size(); ++i)
        g.Keys[i] = {(w * keyX[i]) / 297, kh + 8, kw, kh};
    // Reaches from one lower key's left edge to another's right edge: at width 297, span(0, 1)
    // starts at 4 and is 42 + 32 - 4 = 70 wide.
    auto span = [&](std::size_t from, std::size_t to) {
        return TKeyRect{g.Keys[from].Left, 4, g.Keys[to].Left + kw - g.Keys[from].Left, kh};
    };
    g.Keys[7] = span(0, 1);
    g.Keys[8] = span(2, 3);
    g.Keys[9] = span(5, 6);
    return g;
}

TStripGeometry StripGeometry(int k, int width, int bankLeft) {
    TStripGeometry g;
    g.RowKeyHeight = (18 * k) / 8;
    g.RowMargin = std::max((3 * k) / 8, 3);
    g.ShowLedText = k >= 6;
    g.LedSpacing = std::max((2 * k) / 8, 2);
    // Width 297, bankLeft 2 and spacing 3 give (297 - 4 - 27) / 9 = 29.
    g.LedWidth = std::max((width - 2 * bankLeft - 9 * g.LedSpacing) / 9, 1);
    g.LedHeight = std::max((18 * k) / 8, 1);
    return g;
}

// The master display's layout arithmetic: font sizes clamped, the sizes that follow from the
// timecode font size, and the parts stacked or side by side.
#include "display/master/master_layout.h"

#include <algorithm>
#include <cmath>

namespace master_layout {

// Sizes outside the range are pulled to the nearer limit, not rejected: 5 gives 12 and 500 gives
// 200.
int ClampFontSize(int n) {
    return std::clamp(n, MinFontSize, MaxFontSize);
}

int ClampSmallFontSize(int n) {
    return std::clamp(n, MinSmallFontSize, MaxSmallFontSize);
}

int Nearest(double x) {
    return static_cast<int>(std::nearbyint(x)); // the default rounding: half to even
}

TFontLayout MasterFontLayout(int n, const std::function<int(int, int)>& labelWidth) {
    TFontLayout l;
    n = ClampFontSize(n);
    l.FontSize = n;
    l.TcHeight = Nearest(n * 1.1);
    l.LedWidth = l.TcHeight / 2;
    int labels = 0;
    int left = Nearest(l.LedWidth * 1.5);
    for (int i = 0; i < 4; ++i) {
        l.LabelLefts[static_cast<std::size_t>(i)] = left;
        const int w = labelWidth(i, n);
        labels += w;
        left += w;
    }
    // Three lamp widths cover both lamps and a half-lamp gap beside each. With n = 40 and four
    // labels of 50, W is 200 + 66 = 266; the right lamp starts at 233 + 11 = 244 and ends at 266,
    // the column's edge.
    l.ColumnWidth = labels + 3 * l.LedWidth;
    l.RecLedLeft = left + l.LedWidth / 2;
    l.LabelTop = -Nearest(n / 6.0);
    l.ErrorFontSize = n / 2;
    l.ErrorHeight = Nearest(l.ErrorFontSize * 1.2);
    // The floor of 6 takes effect for n below 18.
    l.TitleFontSize = std::max(n / 3, 6);
    l.TitleHeight = Nearest(l.TitleFontSize * 1.5);
    l.KeyUnit = n / 4;
    return l;
}

// Horizontal example with W = 266: the first column is at 0, machine control at 266, track arm at
// 532, so the client is 798 wide with three columns. Without machine control, track arm moves to
// 266 and the width is 532.
TPlacement PlaceMasterParts(const std::array<TPartState, PartCount>& parts, int columnWidth,
                            bool horizontal, bool statusBarVisible, int statusBarHeight) {
    TPlacement p;
    const int w = columnWidth;
    int x = 0, y = 0, height = 0;
    auto shown = [&](Part part) { return parts[part].Visible; };
    // Puts a part at (x, y); y grows by its height when it shows (or always).
    auto place = [&](Part part, bool always = false) {
        // Hidden parts get a position too, but leave y where it is, so the next part takes their
        // place.
        p.Left[part] = x;
        p.Top[part] = y;
        if (always || shown(part))
            y += parts[part].Height;
    };
    const bool mc = shown(pMSelect) || shown(pMpanel) || shown(pLocateKey);

    place(pMasterName);
    // The timecode panel keeps its height in the stack even when it is hidden.
    place(pTcPanel, true);
    place(pSyskey);
    place(pMacroKey);
    height = y;
    p.Columns = 1;
    if (horizontal) {
        place(pErrorDisplay);
        height = y;
        if (mc) {
            x += w;
            y = 0;
            ++p.Columns;
        }
    }
    p.MlableVisible = horizontal ? mc : shown(pMlable);
    p.Left[pMlable] = x;
    p.Top[pMlable] = y;
    if (p.MlableVisible)
        y += parts[pMlable].Height;
    place(pMSelect);
    place(pMpanel);
    place(pLocateKey);
    // The client height follows the tallest column, so the maximum is taken before y restarts at
    // 0.
    height = std::max(height, y);
    if (horizontal) {
        y = 0;
        x += w;
    }
    bool used = false;
    p.Left[pBasePanel] = x;
    p.Top[pBasePanel] = y;
    if (shown(pBasePanel)) {
        y += parts[pBasePanel].Height;
        used = true;
    }
    if (!horizontal) {
        p.Left[pErrorDisplay] = x;
        p.Top[pErrorDisplay] = y;
        if (shown(pErrorDisplay)) {
            y += parts[pErrorDisplay].Height;
            used = true;
        }
    }
    height = std::max(height, y);
    if (used) {
        x += w;
        if (horizontal)
            ++p.Columns;
    }
    if (statusBarVisible)
        height += statusBarHeight;
    p.ClientHeight = height;
    // In the vertical layout x may have advanced past the single column, so the width is W itself.
    p.ClientWidth = horizontal ? x : w;
    return p;
}

} // namespace master_layout

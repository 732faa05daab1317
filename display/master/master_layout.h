// The master display's layout as numbers: everything follows from the timecode font size n.
// MasterFontLayout gives the sizes of the timecode panel, the titles, the error line and the
// key unit; PlaceMasterParts stacks the visible parts in one column (vertical) or side by side
// (horizontal). No widgets here, so the rules are tested on their own.
#pragma once
#include <array>
#include <functional>

namespace master_layout {

inline constexpr int MinFontSize = 12;
inline constexpr int MaxFontSize = 200;

// A size from the settings ("Master_Size") brought into MinFontSize..MaxFontSize.
int ClampFontSize(int n);
inline constexpr int MinSmallFontSize = 6;
inline constexpr int MaxSmallFontSize = 72;
// The key frames' font size from the settings ("smallfontsize"), brought into its range.
int ClampSmallFontSize(int n);
// x rounded to the nearest integer, an exact half to the even neighbour.
int Nearest(double x);

struct TFontLayout {
    int FontSize = 0;                // n after clamping: the window's and the timecode labels' size
    int TcHeight = 0;                // tcpanel height, also the lamps' height
    int LedWidth = 0;                // the lamps' width
    int ColumnWidth = 0;             // W
    std::array<int, 4> LabelLefts{}; // Hrs, Mins, Secs, Frms
    int RecLedLeft = 0;
    int LabelTop = 0; // the timecode labels' top (negative: they rise into the panel)
    int ErrorFontSize = 0;
    int ErrorHeight = 0;
    int TitleFontSize = 0; // TrackArmLable, Mlable, mastername
    int TitleHeight = 0;
    int KeyUnit = 0; // k
};

// labelWidth(i, n): the width of timecode label i (Hrs, Mins, Secs, Frms) sized to its text in
// font size n.
TFontLayout MasterFontLayout(int n, const std::function<int(int label, int size)>& labelWidth);

// The parts in the order the layout stacks them.
enum Part {
    pMasterName,
    pTcPanel,
    pSyskey,
    pMacroKey,
    pMlable,
    pMSelect,
    pMpanel,
    pLocateKey,
    pBasePanel,
    pErrorDisplay,
    PartCount
};

struct TPartState {
    bool Visible = false;
    int Height = 0;
};

struct TPlacement {
    std::array<int, PartCount> Left{};
    std::array<int, PartCount> Top{};
    bool MlableVisible = false;
    int ClientWidth = 0;
    int ClientHeight = 0;
    int Columns = 0;
};

// Places the parts for the column width W. The "Machine Control" title shows as the parts say
// (its own visibility) in the vertical layout and whenever one of the machine-control parts
// shows in the horizontal one. statusBarHeight is added when the status bar shows.
TPlacement PlaceMasterParts(const std::array<TPartState, PartCount>& parts, int columnWidth,
                            bool horizontal, bool statusBarVisible, int statusBarHeight);

} // namespace master_layout

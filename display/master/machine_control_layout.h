// Sizes of the machine-control line and its transport keys for a column width W, and of the
// key rows and the track panel for the key unit k (a quarter of the timecode font size).
#pragma once
#include <array>

struct TKeyRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TKeyRect&) const = default;
};

struct TMachineControlGeometry {
    int LcdFontSize = 0;
    int LcdHeight = 0;
    // Lefts of D_Indicator, D_Port, D_McnName, D_McnStd, TCPos, D_Chase.
    std::array<int, 6> LcdLefts{};
    int KeyFontSize = 0;
    int KpanelHeight = 0;
    // K_RWD, K_RPlay, K_Stop, K_Play, K_FWD, K_RecOff, K_RecOn, then k_master, K_Chase,
    // k_recenable.
    std::array<TKeyRect, 10> Keys{};
};

TMachineControlGeometry MachineControlGeometry(int width);

struct TStripGeometry {
    int RowKeyHeight = 0; // label key height of the key rows
    int RowMargin = 0;    // margin of TOffsetF::ArrangeKeys
    int LedWidth = 0, LedHeight = 0, LedSpacing = 0;
    bool ShowLedText = false;
};

// k: the key unit; width: the column width; bankLeft: the bank markers' left edge.
TStripGeometry StripGeometry(int k, int width, int bankLeft);

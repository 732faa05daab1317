// The master display's layout rules as numbers: font size to sizes, and the parts stacked in
// one column or side by side.
#include "display/master/machine_control_layout.h"
#include "display/master/master_layout.h"

#include <gtest/gtest.h>

using namespace master_layout;

namespace {

// Each timecode label as wide as twice the font size.
int twiceTheSize(int, int size) {
    return 2 * size;
}

TEST(MasterFontLayout, SizesFollowTheTimecodeFontSize) {
    struct Row {
        int n, fontSize, tcHeight, ledWidth, width, hrsLeft, labelTop, errorFont, errorHeight,
            titleFont, titleHeight, keyUnit;
    };
    const Row rows[] = {
        // Below 12 lays out as 12; no font size 0.
        {8, 12, 13, 6, 114, 9, -2, 6, 7, 6, 9, 3},
        {0, 12, 13, 6, 114, 9, -2, 6, 7, 6, 9, 3},
        // Exact halves go to the even neighbour: 2.5 -> 2, 10.5 -> 10, 19.5 -> 20.
        {15, 15, 16, 8, 144, 12, -2, 7, 8, 6, 9, 3},
        {23, 23, 25, 12, 220, 18, -4, 11, 13, 7, 10, 5},
        {24, 24, 26, 13, 231, 20, -4, 12, 14, 8, 12, 6},
        {48, 48, 53, 26, 462, 39, -8, 24, 29, 16, 24, 12},
        // Above 200 lays out as 200.
        {500, 200, 220, 110, 1930, 165, -33, 100, 120, 66, 99, 50},
    };
    for (const Row& r : rows) {
        const TFontLayout l = MasterFontLayout(r.n, twiceTheSize);
        SCOPED_TRACE(r.n);
        EXPECT_EQ(l.FontSize, r.fontSize);
        EXPECT_EQ(l.TcHeight, r.tcHeight);
        EXPECT_EQ(l.LedWidth, r.ledWidth);
        EXPECT_EQ(l.ColumnWidth, r.width);
        EXPECT_EQ(l.LabelLefts[0], r.hrsLeft);
        EXPECT_EQ(l.LabelTop, r.labelTop);
        EXPECT_EQ(l.ErrorFontSize, r.errorFont);
        EXPECT_EQ(l.ErrorHeight, r.errorHeight);
        EXPECT_EQ(l.TitleFontSize, r.titleFont);
        EXPECT_EQ(l.TitleHeight, r.titleHeight);
        EXPECT_EQ(l.KeyUnit, r.keyUnit);
        // The labels follow each other; the record lamp half a lamp after the frames.
        const int w = 2 * r.fontSize;
        EXPECT_EQ(l.LabelLefts[3], r.hrsLeft + 3 * w);
        EXPECT_EQ(l.RecLedLeft, r.hrsLeft + 4 * w + r.ledWidth / 2);
    }
}

TEST(MasterFontLayout, TheTrackPanelCaptionsShowFromSize24) {
    // Size 23 gives the key unit 5, too small for the LED captions; 24 gives 6.
    for (auto [n, captions] : {std::pair{23, false}, std::pair{24, true}}) {
        const TFontLayout l = MasterFontLayout(n, twiceTheSize);
        EXPECT_EQ(StripGeometry(l.KeyUnit, l.ColumnWidth, 2).ShowLedText, captions) << n;
    }
}

TEST(MasterFontLayout, SizesFromTheSettingsAreClamped) {
    EXPECT_EQ(ClampFontSize(-1), 12);
    EXPECT_EQ(ClampFontSize(201), 200);
    EXPECT_EQ(ClampSmallFontSize(0), 6);
    EXPECT_EQ(ClampSmallFontSize(500), 72);
}

class MasterPlacement : public ::testing::Test {
protected:
    // Heights chosen so that every sum tells its parts apart.
    void SetUp() override {
        const int heights[PartCount] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
        for (int p = 0; p < PartCount; ++p)
            parts[static_cast<std::size_t>(p)] = {true, heights[p]};
    }
    void hide(std::initializer_list<Part> hidden) {
        for (Part p : hidden)
            parts[p].Visible = false;
    }
    std::array<TPartState, PartCount> parts{};
    static constexpr int W = 300;
};

TEST_F(MasterPlacement, VerticalStacksEveryShownPartInOneColumn) {
    hide({pErrorDisplay});
    TPlacement p = PlaceMasterParts(parts, W, false, false, 20);
    EXPECT_EQ(p.ClientWidth, W);
    EXPECT_EQ(p.ClientHeight, 511);
    EXPECT_EQ(p.Top[pTcPanel], 1);
    EXPECT_EQ(p.Top[pMlable], 15);
    EXPECT_EQ(p.Top[pBasePanel], 255);
    EXPECT_TRUE(p.MlableVisible);

    // An error line that comes up adds its height at the bottom; so does the status bar.
    parts[pErrorDisplay].Visible = true;
    p = PlaceMasterParts(parts, W, false, true, 20);
    EXPECT_EQ(p.Top[pErrorDisplay], 511);
    EXPECT_EQ(p.ClientHeight, 511 + 512 + 20);

    // A hidden timecode panel still takes its room; other hidden parts take none.
    parts = {};
    parts[pTcPanel] = {false, 2};
    parts[pBasePanel] = {true, 256};
    p = PlaceMasterParts(parts, W, false, false, 0);
    EXPECT_EQ(p.Top[pBasePanel], 2);
    EXPECT_EQ(p.ClientHeight, 258);
}

TEST_F(MasterPlacement, HorizontalPutsTheGroupsSideBySide) {
    struct Case {
        const char* what;
        std::initializer_list<Part> hidden;
        int columns, width, height;
        bool mlable;
    };
    const Case cases[] = {
        {"all shown", {}, 3, 3 * W, 527, true},
        {"machine control group hidden", {pMSelect, pMpanel, pLocateKey}, 2, 2 * W, 527, false},
        {"strip hidden too", {pMSelect, pMpanel, pLocateKey, pBasePanel}, 1, W, 527, false},
        {"title shows with any group part, whatever its own setting",
         {pMlable, pMSelect},
         3,
         3 * W,
         527,
         true},
        {"error line gone", {pErrorDisplay}, 3, 3 * W, 256, true},
    };
    for (const Case& c : cases) {
        SetUp();
        hide(c.hidden);
        const TPlacement p = PlaceMasterParts(parts, W, true, false, 0);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.Columns, c.columns);
        EXPECT_EQ(p.ClientWidth, c.width);
        EXPECT_EQ(p.ClientHeight, c.height);
        EXPECT_EQ(p.MlableVisible, c.mlable);
    }
    // The error line closes the first column; the group and the strip start at the top.
    const TPlacement p = PlaceMasterParts(parts, W, true, false, 0);
    EXPECT_EQ(p.Left[pErrorDisplay], 0);
    EXPECT_EQ(p.Top[pErrorDisplay], 15);
    EXPECT_EQ(p.Left[pMlable], W);
    EXPECT_EQ(p.Top[pMlable], 0);
    EXPECT_EQ(p.Left[pBasePanel], 2 * W);
    EXPECT_EQ(p.Top[pBasePanel], 0);
}

} // namespace

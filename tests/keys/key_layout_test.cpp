// Geometry of the machine key row and of the key frames, and the key row's keys as the model's
// machine count changes.
#include "display/functions/macro_key_layout.h"
#include "display/master/machine_control_layout.h"
#include "frame/key_row_geometry.h"
#include "frame/machine_key_row.h"
#include "model/QYNModelU.h"
#include "tests/client/qt_app.h"
#include "tests/frame/qt_app.h"

#include <gtest/gtest.h>

// The keys take their pitch first and the label gets what is left. For width 289, margin 3 and 4
// keys, the inner width is 289 - 2 * 3 = 283, four pitches of 51 leave 79 for the label, a key is
// 51 - 3 = 48 wide, and the first key starts at 3 + 79 + 3 = 85.
TEST(KeyRowGeometry, ArrangesTheLabelAndMachineKeysAcrossTheWidth) {
    struct Case {
        int width, margin, keys;
        int pitch, labelWidth, keyWidth;
        std::vector<int> lefts;
    };
    // The expected pitches fit the inner width divided by the key count plus one and a half,
    // rounded down: 283 / 5.5 gives 51 and 283 / 1.5 gives 188. In the third case the key width is
    // 0, yet the lefts still step by the margin of 8.
    const Case cases[] = {
        {289, 3, 4, 51, 79, 48, {85, 136, 187, 238}},
        {289, 3, 0, 188, 283, 185, {}},        // no machine key: the label takes the whole width
        {10, 8, 4, 0, 0, 0, {16, 24, 32, 40}}, // narrower than its margins: nothing negative
        {100, -2, -3, 66, 100, 66, {}},        // negative margin and count read as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.margin << " " << c.keys);
        const TKeyRowGeometry g = ArrangeKeyRow(c.width, c.margin, c.keys);
        EXPECT_EQ(g.Pitch, c.pitch);
        EXPECT_EQ(g.LabelWidth, c.labelWidth);
        EXPECT_EQ(g.KeyWidth, c.keyWidth);
        EXPECT_EQ(g.KeyLefts, c.lefts);
    }
    const TKeyRowGeometry g = ArrangeKeyRow(289, 3, 4);
    EXPECT_EQ(g.KeyLefts.back() + g.KeyWidth, 289 - 3) << "the last key ends at W - m";
}

TEST(MachineKeyRow, MakesAtMostItsKeysAndRebuildsWhenTheCountChanges) {
    qytest::App();
    setQY_MaxMachine(0);
    TOffsetF row;
    row.resize(289, 30);
    // The label's look is changed before any key exists, because the new machine keys are expected
    // to take their colours and ring width from the label.
    row.Lablekey->Colors()->SetColor(qy::TQYColors::Fill_Lit, qy::RGBColour(0, 255, 0));
    row.Lablekey->SetRingWidth(0);
    row.CreateMachineKeys();
    ASSERT_EQ(row.KeyCount(), 4) << "a model without machines gives A to D";
    EXPECT_EQ(row.Key(4)->Caption(), "D");
    EXPECT_EQ(row.Key(4)->Tag(), 4);
    EXPECT_EQ(row.Key(1)->Colors()->GetColor(qy::TQYColors::Fill_Lit), qy::RGBColour(0, 255, 0));
    EXPECT_EQ(row.Key(1)->RingWidth(), 0);
    EXPECT_EQ(row.Key(5), nullptr);
    EXPECT_EQ(row.Lablekey->width(), 283) << "count 0 at arrangement: the label only";

    // The row picks up a new machine count when ArrangeKeys runs, so each change of the count
    // below is followed by that call before the keys are checked.
    setQY_MaxMachine(4);
    row.ArrangeKeys(3);
    EXPECT_EQ(row.Lablekey->geometry(), QRect(3, 3, 79, row.Lablekey->height()));
    EXPECT_EQ(row.Key(2)->geometry().left(), 136);
    EXPECT_EQ(row.Key(2)->width(), 48);

    setQY_MaxMachine(5);
    row.ArrangeKeys(3);
    EXPECT_EQ(row.KeyCount(), 5);
    EXPECT_EQ(row.Key(5)->Caption(), "E");

    setQY_MaxMachine(30);
    row.ArrangeKeys(3);
    EXPECT_EQ(row.KeyCount(), 16) << "sixteen keys at most";
    EXPECT_EQ(row.Key(16)->Caption(), "P");
    EXPECT_EQ(row.Key(17), nullptr);
    // Keys are numbered from 1, so 0 is out of range just as 17 is, and both give null.
    EXPECT_EQ(row.Key(0), nullptr);

    setQY_MaxMachine(2);
    row.ArrangeKeys(3);
    EXPECT_EQ(row.KeyCount(), 2);
    row.FreeMachineKeys();
    row.FreeMachineKeys();
    EXPECT_EQ(row.KeyCount(), 0) << "freeing twice is harmless";
}

TEST(MacroKeyLayout, LaysOutAtMostTwentyFourKeys) {
    struct Case {
        int width, columns, rows;
        int wantColumns, wantRows, count, cell, keyWidth;
    };
    // A cell is (width - 3) / columns rounded down and a key is 2 narrower, so 297 / 5 gives 59
    // and 57. Ten by ten is held to 24 keys, which fill 3 rows with only 4 keys in the last.
    const Case cases[] = {
        {300, 5, 1, 5, 1, 5, 59, 57},     // cells 59 apart, keys 57 wide
        {300, 6, 4, 6, 4, 24, 49, 47},    // 24 keys
        {300, 0, 0, 5, 1, 5, 59, 57},     // 0 and 0: one row of 5
        {300, 10, 10, 10, 3, 24, 29, 27}, // clamped to the rows 24 keys fill
        {300, 40, 1, 24, 1, 24, 12, 10},  {2, 5, 1, 5, 1, 5, 0, 0}, // never a negative size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.columns << "x" << c.rows);
        const TMacroKeyLayout l = LayoutMacroKeys(c.width, c.columns, c.rows, 3, 12);
        EXPECT_EQ(l.Columns, c.wantColumns);
        EXPECT_EQ(l.Rows, c.wantRows);
        EXPECT_EQ(l.Count, c.count);
        ASSERT_EQ(l.Keys.size(), std::size_t(c.count));
        EXPECT_EQ(l.CellWidth, c.cell);
        EXPECT_EQ(l.Keys[0].Width, c.keyWidth);
        EXPECT_EQ(l.Keys[0].Left, 3);
        EXPECT_EQ(l.KeyHeight, 20);
        // Rows are 23 apart, the key height of 20 plus the margin of 3, so three rows need 3 + 3 *
        // 23 = 72.
        EXPECT_EQ(l.FrameHeight, 3 + c.wantRows * 23);
    }
    const TMacroKeyLayout l = LayoutMacroKeys(300, 5, 2, 3, 12);
    EXPECT_EQ(l.Keys[6], (TMacroKeyRect{3 + 59, 3 + 23, 57, 20})) << "key 7: row 2, column 2";
}

// Both key rows end at the same right edge: 257 + 32 and 217 + 72 are both 289. The panel height
// of 60 leaves 4 below the lower row, 32 + 24 + 4, as much as there is above the upper one.
TEST(MachineControlLayout, LineAndKeysScaleWithTheColumnWidth) {
    const TMachineControlGeometry g = MachineControlGeometry(297);
    EXPECT_EQ(g.LcdHeight, 23);
    EXPECT_EQ(g.LcdLefts, (std::array<int, 6>{3, 28, 49, 123, 161, 274}));
    EXPECT_EQ(g.Keys[0], (TKeyRect{4, 32, 32, 24}));   // K_RWD
    EXPECT_EQ(g.Keys[6], (TKeyRect{257, 32, 32, 24})); // K_RecOn
    EXPECT_EQ(g.Keys[7], (TKeyRect{4, 4, 70, 24}));    // k_master over K_RWD and K_RPlay
    EXPECT_EQ(g.Keys[9], (TKeyRect{217, 4, 72, 24}));  // k_recenable over Off and On
    EXPECT_EQ(g.KpanelHeight, 60);

    const TStripGeometry small = StripGeometry(5, 297, 2);
    EXPECT_FALSE(small.ShowLedText) << "key unit 5 hides the LED captions";
    const TStripGeometry s = StripGeometry(6, 297, 2);
    EXPECT_TRUE(s.ShowLedText);
    EXPECT_EQ(s.LedSpacing, 2);
    // Integer division: 275 / 9 gives 30, and the remainder is dropped.
    EXPECT_EQ(s.LedWidth, (297 - 4 - 18) / 9);
    EXPECT_EQ(s.RowMargin, 3);
}

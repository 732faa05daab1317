// The function chooser's lines, key names, the shortcut capture and the shortcut table, and the
// chooser and capture dialogs assigning a function and a shortcut to a key.
#include "display/functions/function_chooser.h"
#include "display/functions/sckey_form.h"
#include "display/functions/sel_function_form.h"
#include "frame/virtual_keys.h"
#include "tests/frame/qt_app.h"
#include "tests/functions/function_fakes.h"

#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The caption is padded to eight characters and the description to twenty, each followed by " : ".
// Chase On/Off Selected Machine has 29 characters and still appears whole, so padding lengthens a
// field but does not cut it. A function without a shortcut keeps the last separator with nothing
// behind it.
TEST(Chooser, LinesPadCaptionAndDescription) {
    TShortcutTable shortcuts;
    shortcuts.Set(3, 116);
    EXPECT_EQ(ChooserLine(1, shortcuts), " 1:[]       : Stop                 : ");
    EXPECT_EQ(ChooserLine(3, shortcuts), " 3:>        : Play                 : F5");
    EXPECT_EQ(ChooserLine(11, shortcuts), "11:Chase    : Chase On/Off Selected Machine : ");
    EXPECT_EQ(DesktopLine("Mix"), "Mix     : Desktop");
}

TEST(Chooser, ListsOnlyDesktopsWhoseNumbersFitAByte) {
    // Row kFunctionCount is number 161 and a byte ends at 255, which leaves 255 - 161 + 1 = 95
    // desktop lines although 199 names could be offered.
    std::vector<std::string> names(200, "d");
    const auto lines = ChooserLines(TShortcutTable{}, names);
    EXPECT_EQ(lines.size(), std::size_t(kFunctionCount + 95));
    EXPECT_EQ(RowNumber(int(lines.size()) - 1, int(lines.size())), 255);
    EXPECT_EQ(RowNumber(kFunctionCount, int(lines.size())), 161);
    // Function rows are not in number order: row 8 holds number 87, so a row has to pass through
    // RowNumber before it becomes a key's tag.
    EXPECT_EQ(RowNumber(8, int(lines.size())), 87);
    EXPECT_EQ(RowNumber(-1, int(lines.size())), std::nullopt);
    EXPECT_EQ(RowNumber(int(lines.size()), int(lines.size())), std::nullopt);
    // Entry 0 of the list is never offered.
    EXPECT_EQ(ChooserLines(TShortcutTable{}, {"<FACTORY DEFAULT>"}).size(),
              std::size_t(kFunctionCount));
}

TEST(Chooser, KeyNames) {
    // For 144 and 244 the name is Alt plus the name of the code less 128: 244 - 128 = 116 is F5,
    // while 144 leaves 16, which has no name, so the prefix stands alone. 110 shows as the
    // character n.
    const std::vector<std::pair<int, std::string>> names{
        {0, ""},      {8, "<-Bk Sp"},    {16, ""},     {20, ""},    {144, "Alt + "}, {33, "PgUp"},
        {34, "PgDn"}, {35, "End"},       {36, "Home"}, {112, "F1"}, {120, "F9"},     {121, "F10"},
        {123, "F12"}, {244, "Alt + F5"}, {65, "A"},    {49, "1"},   {110, "n"},      {257, ""},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(KeyName(std::uint16_t(code)), name) << code;
}

TEST(Chooser, QtKeysMapToVirtualKeyCodes) {
    // Shift does not change a letter's code, but the keypad changes a digit's: 5 is 53 on the main
    // row and 101 on the keypad. A key without a code gives 0.
    const std::vector<std::tuple<int, Qt::KeyboardModifiers, int>> keys{
        {Qt::Key_F5, Qt::NoModifier, 116},     {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_A, Qt::NoModifier, 65},       {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_5, Qt::NoModifier, 53},       {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_PageUp, Qt::NoModifier, 33},  {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Alt, Qt::AltModifier, 18},    {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Plus, Qt::ShiftModifier, 187}, {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_VolumeUp, Qt::NoModifier, 0},
    };
    for (const auto& [key, modifiers, code] : keys)
        EXPECT_EQ(qy::VirtualKeyCode(key, modifiers), code) << key;
}

TEST(Chooser, CaptureNamesTheKeyAndAddsAlt) {
    TShortcutCapture c;
    c.scKeyDown(116, false);
    EXPECT_EQ(c.Tag, 116);
    EXPECT_EQ(c.Panel, " F5 [116]");
    // Alt adds 128 to the code: 116 + 128 = 244. scKeyDown writes a space before the key name,
    // hence two spaces after the plus sign; FormShow builds the text again from Tag and leaves
    // one.
    c.scKeyDown(116, true);
    EXPECT_EQ(c.Tag, 244);
    EXPECT_EQ(c.Panel, "Alt +  F5 [244]");
    c.FormShow();
    EXPECT_EQ(c.Panel, "Alt + F5 [244]");
    c.scKeyPress('x'); // a key is named: the character is not taken
    EXPECT_EQ(c.Tag, 244);
    c.scKeyDown(16, false); // a lone modifier clears the capture
    EXPECT_EQ(c.Tag, 0);
    EXPECT_EQ(c.Panel, "");
    c.scKeyPress('x');
    EXPECT_EQ(c.Panel, "x [120]");
}

TEST(Chooser, ShortcutTableReadsBadValuesAsZerosAndHoldsOnlyHundredNumbers) {
    fntest::FakeSettings settings;
    TShortcutTable table;
    // zz is not hexadecimal, 74 is 116 in decimal, and number 2 lies past the end of the text, so
    // it keeps 0.
    settings.values[kShortcutsKey] = "zz,74,";
    table.Load(settings);
    EXPECT_EQ(table.Code(0), 0);
    EXPECT_EQ(table.Code(1), 0x74);
    EXPECT_EQ(table.Code(2), 0);
    // Numbers run from 0 to 99. Set refuses a larger one and returns false, so desktop numbers
    // such as 161 cannot hold a shortcut.
    EXPECT_FALSE(table.Set(100, 5));
    EXPECT_FALSE(table.Set(161, 5));
    EXPECT_EQ(table.Code(161), 0);
    table.Set(40, 116);
    table.Set(7, 116);
    EXPECT_EQ(table.FunctionsFor(116), (std::vector<int>{1, 7, 40}));
    // Code 0 must match nothing, or a key without a code would run each function that has no
    // shortcut.
    EXPECT_TRUE(table.FunctionsFor(0).empty());
}

class ChooserForm : public testing::Test {
protected:
    ChooserForm() {
        qytest::App();
        chooser.SetSeams(windows.Seams());
        // The two dialogs need each other: the chooser opens the capture, and the capture reaches
        // the functions and the shortcut table through the chooser.
        chooser.SetCaptureDialog(&capture);
        capture.SetSelFunction(&chooser);
    }
    // Runs the chooser on the key; pick answers it once it is open.
    void Assign(const std::function<void()>& pick) {
        // AssignFunction does not return until the dialog closes, so the pick is queued first and
        // runs from the dialog's own event loop.
        QTimer::singleShot(0, &chooser, pick);
        chooser.AssignFunction(&key);
    }

    fntest::FakeSettings settings;
    fntest::FakeWindows windows;
    TSelFunctionF chooser{settings};
    Tsckeyf capture;
    qy::TQynButton key;
};

TEST_F(ChooserForm, OpensOnTheKeysRowAndAssignsTheChosenFunction) {
    key.SetTag(1);
    int openRow = -1;
    std::string openLine;
    Assign([&] {
        openRow = chooser.DescriptionList->currentRow();
        openLine = chooser.DescriptionList->currentItem()->text().toStdString();
        chooser.DescriptionList->setCurrentRow(3);
        chooser.OkButton->click();
    });
    EXPECT_EQ(openRow, 1);
    EXPECT_EQ(openLine, " 1:[]       : Stop                 : ");
    EXPECT_EQ(key.Tag(), 3);
    EXPECT_EQ(key.Caption(), ">");

    // The first desktop line gives the desktop's number.
    Assign([&] {
        chooser.DescriptionList->setCurrentRow(kFunctionCount);
        chooser.OkButton->click();
    });
    EXPECT_EQ(key.Tag(), 161);
    EXPECT_EQ(key.Caption(), "Studio A");
}

TEST_F(ChooserForm, OkWithoutARowAndCancelChangeNothing) {
    key.SetTag(5);
    Assign([&] {
        chooser.DescriptionList->setCurrentRow(-1);
        chooser.OkButton->click();
    });
    EXPECT_EQ(key.Tag(), 5);
    Assign([&] {
        chooser.DescriptionList->setCurrentRow(3);
        chooser.CancelButton->click();
    });
    EXPECT_EQ(key.Tag(), 5);
}

TEST_F(ChooserForm, MacroLockKeepsAssignedKeysButNotEmptyOnes) {
    settings.values["macrolock"] = "1";
    key.SetTag(5);
    // No pick is queued here: had the chooser opened, nothing would answer it and the call would
    // not return.
    chooser.AssignFunction(&key); // returns at once: no chooser is shown
    EXPECT_FALSE(chooser.isVisible());
    key.SetTag(0);
    Assign([&] {
        chooser.DescriptionList->setCurrentRow(2);
        chooser.OkButton->click();
    });
    EXPECT_EQ(key.Tag(), 2);
}

TEST_F(ChooserForm, CapturedShortcutIsWrittenAtOnceAndRuns) {
    key.SetTag(0);
    Assign([&] {
        chooser.DescriptionList->setCurrentRow(30); // CueList, number 69
        QTimer::singleShot(0, &capture, [&] {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_F5, Qt::AltModifier);
            QCoreApplication::sendEvent(capture.OkButton, &down);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_F5, Qt::AltModifier);
            QCoreApplication::sendEvent(&capture, &up);
            // Alt is let go last, without the modifier; the captured 244 must survive both
            // releases.
            QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
            QCoreApplication::sendEvent(&capture, &altUp);
            EXPECT_EQ(capture.kpanel->text(), "Alt +  F5 [244]");
            capture.OkButton->click();
        });
        chooser.ShortcutButton->click();
    });
    // The chooser's OK is not clicked in this test: the shortcut button assigns the function as
    // well.
    EXPECT_EQ(key.Tag(), 69);
    EXPECT_EQ(chooser.ShortcutTable.Code(69), 244);
    // The whole table is written as 100 pairs of hexadecimal digits, each with a comma; 244 is F4
    // at position 69.
    std::string expected;
    for (int n = 0; n < 100; ++n)
        expected += n == 69 ? "F4," : "00,";
    EXPECT_EQ(settings.values[kShortcutsKey], expected);

    // Alt+F5 released in a main window toggles the cue list; F5 alone does nothing.
    capture.DoShortcut(116, false);
    EXPECT_FALSE(windows.cueList.visible);
    capture.DoShortcut(116, true);
    EXPECT_TRUE(windows.cueList.visible);
}

TEST_F(ChooserForm, DesktopLinesOfferNoShortcut) {
    key.SetTag(0);
    bool captureShown = false;
    // Watches for a capture dialog that must not open; reject closes it, so that a wrong one fails
    // the test instead of blocking it.
    QTimer::singleShot(50, &capture, [&] {
        captureShown = capture.isVisible();
        capture.reject();
    });
    Assign([&] {
        chooser.DescriptionList->setCurrentRow(kFunctionCount + 1);
        chooser.ShortcutButton->click();
    });
    EXPECT_EQ(key.Tag(), 162);
    EXPECT_FALSE(captureShown);
    EXPECT_TRUE(settings.values[kShortcutsKey].empty());
}

} // namespace

/*
 * Checks time code entry at two levels: the text and caret rules of the entry alone, and the form
 * around it, driven by clicks and key events. The form runs either for a command, where OK passes
 * the text to the link, or modally, where OK writes it to Timecode and ends exec. In both uses a
 * refused OK leaves the form open with the caret on the first bad digit. A fake link records what
 * is sent and gives the frame rate by machine.
 */
#include "frame/keypad_entry.h"
#include "frame/keypad_form.h"
#include "qt_app.h"

#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct BadCase {
    const char* text;
    std::uint8_t standard;
    // Index in the text from 0, colons included; empty means the entry is valid.
    std::optional<int> bad;
};

// Standards: 0 = 25 fps, 1 = 30, 2 = 24, 3 = 30 drop-frame.
TEST(KeypadEntry, FirstBadPositionIsTheLeftmostBadDigit) {
    // A digit is judged with the one before it: at 25 fps the 2 of frame 25 may stand, so the 5 at
    // index 10 is bad, while in frame 30 the 3 at index 9 already is. In 29:70 both fields are
    // wrong and the leftmost, index 1, is given. A text that is too short gives 0.
    const std::vector<BadCase> cases{
        {"24:00:00:00", 0, 1},  {"30:00:00:00", 0, 0},  {"00:60:00:00", 0, 3},
        {"00:00:60:00", 0, 6},  {"00:00:00:30", 0, 9},  {"00:00:00:25", 0, 10},
        {"00:00:00:24", 2, 10}, {"29:70:00:00", 0, 1},  {"00:0_:00:00", 0, 4},
        {"_0:00:00:00", 0, 0},  {"00:00:00:2 ", 0, 10}, {"12:34:56", 0, 0},
        {"23:59:59:24", 0, {}}, {"23:59:59:29", 1, {}}, {"23:59:59:29", 3, {}},
        {"00:00:00:23", 2, {}}, {"00:00:00:00", 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TKeypadEntry::FirstBadPosition(c.text, c.standard), c.bad)
            << c.text << " standard " << int(c.standard);
    }
}

TEST(KeypadEntry, CaretStepsOverTheColonsAndStopsAtTheEnds) {
    // The colons sit at 2, 5 and 8, so a step right from 1 lands on 3 and a step left from 3 on 1.
    const std::vector<std::tuple<int, int, int>> cases{
        // from, after "<", after ">"
        {0, 0, 1}, {1, 0, 3}, {3, 1, 4}, {4, 3, 6}, {6, 4, 7}, {7, 6, 9}, {9, 7, 10}, {10, 9, 10},
    };
    for (const auto& [from, left, right] : cases) {
        TKeypadEntry e;
        e.EntryPos = from;
        e.CaretLeft();
        EXPECT_EQ(e.EntryPos, left) << from;
        e.EntryPos = from;
        e.CaretRight();
        EXPECT_EQ(e.EntryPos, right) << from;
    }
}

TEST(KeypadEntry, DigitsErasePlusMinusAndNegate) {
    TKeypadEntry e;
    e.EntryPos = 9;
    e.Digit(2);
    e.Digit(4);
    EXPECT_EQ(e.Text(), "00:00:00:24");
    EXPECT_EQ(e.EntryPos, 10); // the last frame digit leaves the caret at 10
    // At 25 fps frame 24 is the last of its second, so one more carries to 01:00.
    e.Increment(0);
    EXPECT_EQ(e.Text(), "00:00:01:00");
    e.Decrement(1);
    EXPECT_EQ(e.Text(), "00:00:00:29"); // the standard given is the one used
    e.Reset();
    e.SetText("00:00:00:01");
    // Negation wraps round the day: one frame before midnight at 25 fps is 23:59:59:24.
    e.Negate(0);
    EXPECT_EQ(e.Text(), "23:59:59:24");
    // Erase blanks the digit to the left of the caret and moves onto it, here index 3.
    e.EntryPos = 4;
    e.Erase();
    EXPECT_EQ(e.Text(), "23:_9:59:24");
    EXPECT_EQ(e.EntryPos, 3);
}

TEST(KeypadEntry, CallersTimecodeReachesTheEntryOnlyWhenComplete) {
    TKeypadEntry e;
    e.SetText("11:11:11:11");
    // Too short to fill the eight digits, so the entry keeps its text instead of taking a part.
    e.TakeTimecode("1:2:3");
    EXPECT_EQ(e.Text(), "11:11:11:11");
    e.TakeTimecode("01;02;03;04");
    EXPECT_EQ(e.Text(), "01:02:03:04");
    std::string timecode = "99;99;99;99";
    TKeypadEntry::PutDigits("01:02:03:04", timecode);
    EXPECT_EQ(timecode, "01;02;03;04"); // the caller's separators stay
}

class FakeLink : public TKeypadLink {
public:
    void McnCommandWithTC(std::int8_t m, std::uint8_t c, const std::string& text) override {
        sent.emplace_back(m, c, text);
    }
    // Standard 1 (30 fps) for machine 2 and 25 fps otherwise, so one entry can be good or bad by
    // machine.
    std::uint8_t McnStandard(std::int8_t m) const override { return m == 2 ? 1 : 0; }
    std::vector<std::tuple<int, int, std::string>> sent;
};

class KeypadForm : public testing::Test {
protected:
    KeypadForm() { qytest::App(); }
    // Must stay above the keypad: members are built in this order, and the keypad is given the
    // link when it is made.
    FakeLink link;
    TKeypadF keypad{link};
};

TEST_F(KeypadForm, CommandUseSendsAValidEntryAndHides) {
    keypad.ShowForCommand("Locate To...", 32, 3);
    EXPECT_TRUE(keypad.CommandOpen());
    EXPECT_FALSE(keypad.ModalOpen());
    keypad.SetEntryText("01:02:03:04");
    keypad.kok->click();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], std::make_tuple(3, 32, std::string("01:02:03:04")));
    EXPECT_FALSE(keypad.isVisible());
    EXPECT_EQ(keypad.Command, 0);
    EXPECT_EQ(keypad.EntryPos(), -1);
}

TEST_F(KeypadForm, CommandUseChecksFramesAgainstTheMachinesRate) {
    // Machine 3 runs at 25 fps, machine 2 at 30.
    keypad.ShowForCommand("Set Offset To...", 36, 3);
    // At 25 fps the 2 of frame 27 may stand and the 7 at index 10 is refused; at 30 fps the same
    // text passes.
    keypad.SetEntryText("00:00:10:27");
    keypad.kokClick();
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(keypad.isVisible());
    EXPECT_EQ(keypad.Entry->cursorPosition(), 10);
    keypad.SetEntryText("00:00:1_:20");
    keypad.kokClick();
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(keypad.Entry->cursorPosition(), 7);
    keypad.AbortClick();
    keypad.ShowForCommand("Set Offset To...", 36, 2);
    keypad.SetEntryText("00:00:10:27");
    keypad.kokClick();
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(KeypadForm, AbortLeavesNoPendingCommand) {
    keypad.ShowForCommand("Set In point To...", 34, 1);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(keypad.Entry, &esc);
    EXPECT_FALSE(keypad.isVisible());
    EXPECT_EQ(keypad.Command, 0);
    keypad.kokClick(); // a late OK from outside sends nothing
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(KeypadForm, ModalUseReturnsOkWithTheTimecodeOrAbort) {
    keypad.Timecode = "10:00:00:00";
    keypad.Command = 0;
    bool wasModal = false;
    // exec blocks until the form closes, so the input is queued first and runs from its event
    // loop.
    QTimer::singleShot(0, &keypad, [&] {
        wasModal = keypad.ModalOpen() && !keypad.CommandOpen();
        keypad.k[1]->click(); // caret 0: 10 -> 10
        keypad.k[2]->click(); // hours 12
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(keypad.Entry, &enter);
    });
    keypad.SetEntryPos(0);
    EXPECT_EQ(keypad.exec(), TKeypadF::kResultOk);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(keypad.Timecode, "12:00:00:00");
    EXPECT_TRUE(link.sent.empty());

    QTimer::singleShot(0, &keypad, [&] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(keypad.Entry, &esc);
    });
    EXPECT_EQ(keypad.exec(), TKeypadF::kResultAbort);
    EXPECT_FALSE(keypad.ModalOpen());
}

TEST_F(KeypadForm, ModalOkRefusesAnInvalidEntryAndStaysOpen) {
    keypad.Timecode = "24:00:00:00";
    // Neither a cursor position nor the -1 of a closed entry, so it shows if the lambda never ran.
    int caretAfterOk = -2;
    QTimer::singleShot(0, &keypad, [&] {
        keypad.kokClick();
        caretAfterOk = keypad.Entry->cursorPosition();
        keypad.BitBtn1->click();
    });
    EXPECT_EQ(keypad.exec(), TKeypadF::kResultAbort);
    EXPECT_EQ(caretAfterOk, 1);
    EXPECT_EQ(keypad.Timecode, "24:00:00:00");
}

TEST_F(KeypadForm, ShortCallerTimecodeIsReplacedByTheEntry) {
    keypad.SetEntryText("01:00:00:00");
    // This text is too short to be taken when the form shows, so the entry's own text is written
    // back over it.
    keypad.Timecode = "1:2:3";
    keypad.show();
    EXPECT_EQ(keypad.Timecode, "01:00:00:00");
    keypad.hide();
}

TEST_F(KeypadForm, KeysTypedInTheEntryKeepItsLayout) {
    keypad.show();
    keypad.SetEntryText("00:00:00:00");
    keypad.Entry->setCursorPosition(0);
    // The A is dropped without moving the caret, and the 3 skips the colon to index 3.
    for (const int key : {int(Qt::Key_1), int(Qt::Key_A), int(Qt::Key_2), int(Qt::Key_3)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key)));
        QCoreApplication::sendEvent(keypad.Entry, &press);
    }
    EXPECT_EQ(keypad.EntryText(), "12:30:00:00");
    EXPECT_EQ(keypad.Entry->text().toStdString(), "12:30:00:00");
    keypad.hide();
}

} // namespace

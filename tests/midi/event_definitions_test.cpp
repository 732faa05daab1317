// The output event definitions: texts at the generator's frame rate, keypad and toggle editing,
// saving, cancelling and the test key; and the window over them.
#include "display/midi/event_definitions.h"
#include "display/midi/event_definitions_form.h"
#include "display/midi/midi_messages.h"
#include "frame/fake_dialog_service.h"
#include "frame/keypad_form.h"
#include "tests/client/qt_app.h"

#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

// Holds definitions by row number. Reading a row that was never stored inserts a default
// definition in the map, so a test that compares the whole map must fill all eight rows first.
struct MemoryStore : TEventDefinitionStore {
    std::map<int, TEventDefinition> saved;
    int writes = 0;
    TEventDefinition Read(int n) override { return saved[n]; }
    void Write(int n, const TEventDefinition& d) override {
        saved[n] = d;
        ++writes;
    }
};

// Answers each keypad use from a script and records what it was given.
struct ScriptedKeypad : TEventKeypad {
    struct Use {
        std::string caption, timecode;
        int entryPos;
        std::uint8_t standard;
    };
    std::vector<Use> uses;
    // Taken from the front, one for each use; an empty optional, or a script that has run out,
    // acts as an aborted keypad.
    std::vector<std::optional<std::string>> answers;
    std::optional<std::string> EditTimecode(const std::string& caption, const std::string& tc,
                                            int entryPos, std::uint8_t standard) override {
        uses.push_back({caption, tc, entryPos, standard});
        if (answers.empty())
            return std::nullopt;
        // Copied before the erase, which would leave a reference to the front element dangling.
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

// The callbacks read standard and commentAnswer when they are called, so a test can change either
// after Load and the next text or edit uses it. defs is declared last because it is built from the
// members above it.
class Definitions : public ::testing::Test {
protected:
    MemoryStore store;
    ScriptedKeypad keypad;
    std::uint8_t standard = 0;
    std::string commentAnswer = "edited";
    std::vector<std::vector<std::uint8_t>> sent;
    // A message arrives as a span, which only views its bytes, so it is copied into sent before
    // the call ends.
    TEventDefinitions defs{
        store, keypad, [this] { return standard; },
        [this](const std::string&) { return commentAnswer; },
        [this](std::span<const std::uint8_t> m) { sent.emplace_back(m.begin(), m.end()); }};
};

} // namespace

TEST_F(Definitions, TextsAreSecondsAndTwoDigitFramesAtTheGeneratorsRate) {
    struct Case {
        std::uint8_t standard;
        std::int32_t frames;
        const char* text;
    };
    // 50 frames are 2 seconds at 25, 2 seconds and 2 frames at 24, and 1 second and 20 frames at
    // 30, which standards 1 and 3 share. A negative time is split by its magnitude with one sign
    // in front: -30 is -(25 + 5), "-1:05".
    const Case cases[] = {
        {0, 50, "2:00"}, {2, 50, "2:02"},   {1, 50, "1:20"},   {3, 50, "1:20"},
        {0, 7, "0:07"},  {0, 300, "12:00"}, {0, -30, "-1:05"},
    };
    for (const Case& c : cases) {
        standard = c.standard;
        EXPECT_EQ(defs.FramesText(c.frames), c.text) << int(c.standard) << " " << c.frames;
    }
}

TEST_F(Definitions, GridShowsHeadingsTimesTriggersAndComment) {
    // Mask bit n belongs to column 3 + n: 0x11 has bits 0 and 4 set, which puts stars under "In"
    // and "4".
    store.saved[1] = {50, 25, 0x11, "door"};
    defs.Load();
    const std::vector<std::string> heading{"GPO", "Offset", "Duration", "In",     "1",
                                           "2",   "3",      "4",        "Comment"};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(defs.Cell(0, c), heading[static_cast<std::size_t>(c)]);
    const std::vector<std::string> row1{"1", "2:00", "1:00", "*", " ", " ", " ", "*", "door"};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(defs.Cell(1, c), row1[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(defs.Cell(8, 0), "8");
    // A row or column outside the 9 by 9 grid gives an empty text.
    EXPECT_EQ(defs.Cell(9, 1), "");
    EXPECT_EQ(defs.Cell(1, 9), "");
}

TEST_F(Definitions, KeypadEditsKeepTimesOfTenSecondsAndMore) {
    store.saved[2] = {12 * 25 + 5, 50, 0, ""};
    defs.Load();
    keypad.answers = {std::string("00:00:15:10")};
    ASSERT_TRUE(defs.EditCell(2, 1));
    ASSERT_EQ(keypad.uses.size(), 1u);
    EXPECT_EQ(keypad.uses[0].caption, "Set Offset");
    EXPECT_EQ(keypad.uses[0].timecode, "00:00:12:05");
    // The zero-based index of the seconds units in "00:00:12:05", where typing starts.
    EXPECT_EQ(keypad.uses[0].entryPos, 7);
    EXPECT_EQ(defs.Definition(2).offset, 15 * 25 + 10);
    EXPECT_EQ(defs.Cell(2, 1), "15:10");

    // Aborted: nothing changes; minutes count as seconds too.
    standard = 2;
    keypad.answers = {std::nullopt, std::string("00:01:00:03")};
    EXPECT_FALSE(defs.EditCell(2, 2));
    EXPECT_EQ(keypad.uses[1].caption, "Set Duration");
    EXPECT_EQ(keypad.uses[1].timecode, "00:00:02:02");
    EXPECT_EQ(keypad.uses[1].standard, 2);
    EXPECT_EQ(defs.Definition(2).duration, 50);
    ASSERT_TRUE(defs.EditCell(2, 2));
    // The minute is 60 * 24 = 1440 frames at the new rate, so 1443 are kept; the cell shows 60:03
    // because seconds do not carry over into minutes.
    EXPECT_EQ(defs.Definition(2).duration, 60 * 24 + 3);
    EXPECT_EQ(defs.Cell(2, 2), "60:03");
}

TEST_F(Definitions, DropFrameCountsThirtyFramesASecondThroughTheKeypad) {
    standard = 3;
    // 1845 frames are 61 seconds and 15 frames at a plain 30 a second. Drop-frame labels skip two
    // numbers at the minute and would read 00:01:01:17 instead.
    store.saved[1] = {1800 + 45, 0, 0, ""}; // past a minute, where drop-frame labels skip
    defs.Load();
    keypad.answers = {std::string("00:01:01:15")};
    ASSERT_TRUE(defs.EditCell(1, 1));
    EXPECT_EQ(keypad.uses[0].timecode, "00:01:01:15");
    // Standard 3 is handed to the keypad as 1, so its text is counted without skipped labels and
    // converts back to the same frames.
    EXPECT_EQ(keypad.uses[0].standard, 1);
    EXPECT_EQ(defs.Definition(1).offset, 1845); // unchanged by the round trip
}

TEST_F(Definitions, TriggersToggleAndTheCommentComesFromThePrompt) {
    defs.Load();
    // Columns 3 to 7 set bits 0 to 4 one after another, which gives 0x1F; the second click on
    // column 3 clears bit 0 again and leaves 0x1E.
    for (int c = 3; c <= 7; ++c)
        EXPECT_TRUE(defs.EditCell(4, c));
    EXPECT_EQ(defs.Definition(4).mask, 0x1F);
    EXPECT_TRUE(defs.EditCell(4, 3));
    EXPECT_EQ(defs.Cell(4, 3), " ");
    EXPECT_EQ(defs.Definition(4).mask, 0x1E);
    EXPECT_TRUE(defs.EditCell(4, 8));
    EXPECT_EQ(defs.Cell(4, 8), "edited");
    // Headings and rows outside the grid are not edited.
    EXPECT_FALSE(defs.EditCell(0, 3));
    EXPECT_FALSE(defs.EditCell(9, 3));
    // Column 0 holds the row number and cannot be edited.
    EXPECT_FALSE(defs.EditCell(4, 0));
}

TEST_F(Definitions, SaveKeepsTheFramesOfRowsNobodyEditedWhateverTheRate) {
    // The frame counts are chosen so that going through the texts would show: row 4 has 29 frames,
    // "1:04" at 25 a second, which would be read back as 34 at 30.
    for (int n = 1; n <= 8; ++n)
        store.saved[n] = {n * 7 + 1, n * 3, n, "c" + std::to_string(n)};
    const auto before = store.saved;
    standard = 0;
    defs.Load();
    standard = 1; // the generator changed its rate while the window was open
    defs.Save();
    EXPECT_EQ(store.saved, before);
}

TEST_F(Definitions, TestKeySendsTheSelectedRowsSavedDefinition) {
    store.saved[1] = {300, 50, 0x11, ""};
    store.saved[5] = {20000, 500, 0xFF, ""};
    defs.Load();
    // Switches on bit 1 of the loaded copy only; the message below still carries the stored mask
    // 0x11, not 0x13.
    defs.EditCell(1, 4); // not saved: not sent
    defs.SendDefinition(1);
    defs.SendDefinition(5);
    defs.SendDefinition(9); // no such row: nothing
    ASSERT_EQ(sent.size(), 2u);
    // MIDI data bytes hold seven bits, so the offset 300 is sent as 2 * 128 + 44, the bytes 02 2C.
    // The 01 before it is the definition's number; the duration 50 (32) and the mask follow.
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0x02, 0x2C, 0x32,
                                                  0x11, 0xF7}));
    // These values are too large for seven-bit fields, so the expected bytes come from
    // GpoEventMessage itself: the test checks that the stored row goes through it, not which
    // limits it applies.
    const auto clamped = GpoEventMessage(5, 20000, 500, 0xFF);
    EXPECT_EQ(sent[1], std::vector<std::uint8_t>(clamped.begin(), clamped.end()));
}

// The window: grid layout, cells clicked, Cancel restoring the saved grid, OK saving.
TEST(EventWindow, GridEditsAreSavedByOkAndUndoneByCancel) {
    testApp();
    qy::TQYFakeDialogs dialogs;
    ScriptedKeypad keypad;
    std::vector<std::vector<std::uint8_t>> sent;
    Teventf window(keypad,
                   [&](std::span<const std::uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    // Asserted first because item() returns null for a cell outside the grid, and the checks below
    // dereference it.
    ASSERT_EQ(window.Grid1->rowCount(), 9);
    ASSERT_EQ(window.Grid1->columnCount(), 9);
    EXPECT_EQ(window.Grid1->item(0, 8)->text(), "Comment");
    EXPECT_EQ(window.Grid1->item(3, 0)->text(), "3");
    EXPECT_EQ(window.Grid1->columnWidth(0), 40);
    EXPECT_EQ(window.Grid1->columnWidth(4), 15);
    EXPECT_EQ(window.Grid1->columnWidth(8), 520);
    // No heading is cut: each column is at least as wide as its heading and the cell's margins.
    const int margins =
        2 * (window.Grid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
    for (int c = 0; c < 8; ++c) {
        const QString heading = window.Grid1->item(0, c)->text();
        EXPECT_GE(window.Grid1->columnWidth(c),
                  window.Grid1->fontMetrics().horizontalAdvance(heading) + margins)
            << heading.toStdString();
    }
    EXPECT_EQ(window.Button1->text(), "Button1");

    window.show();
    window.Grid1MouseDown(2, 3);
    EXPECT_EQ(window.Grid1->item(2, 3)->text(), "*");
    // The answer has to be queued before the click, since the prompt is asked and answered inside
    // that call.
    dialogs.Answer(qy::mrOk, "stage left");
    window.Grid1MouseDown(2, 8);
    EXPECT_EQ(window.Grid1->item(2, 8)->text(), "stage left");
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].text, "Edit comment");

    window.kcancelClick();
    EXPECT_FALSE(window.isVisible());
    // Both edits are gone because neither was saved: the trigger is blank again and the comment
    // empty.
    EXPECT_EQ(window.Grid1->item(2, 3)->text(), " ");
    EXPECT_EQ(window.Grid1->item(2, 8)->text(), "");

    // The test key sends definitions 1, 2, ... 8 on successive presses, then 8 again, whatever
    // row is selected.
    window.Grid1->setCurrentCell(6, 1);
    std::vector<int> numbers;
    for (int press = 0; press < 10; ++press) {
        window.Button1Click();
        // Each press must add exactly one message, or the next line would read an old one.
        ASSERT_EQ(sent.size(), std::size_t(press + 1));
        // Byte 4 of the message, after F0 7E 7F 06, is the definition's number.
        numbers.push_back(sent.back()[4]);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 8, 8}));
}

// The event window's edits through the real keypad: it gets the caption, the cell's time as a
// timecode with the caret on the seconds units, and its OK gives the new frames.
TEST(EventWindow, OffsetIsEditedOnTheTimecodeKeypad) {
    testApp();
    // Stands in for the machines: commands go nowhere, and standard 0 makes the keypad count 25
    // frames a second.
    struct NoLink : TKeypadLink {
        void McnCommandWithTC(std::int8_t, std::uint8_t, const std::string&) override {}
        std::uint8_t McnStandard(std::int8_t) const override { return 0; }
    } link;
    TKeypadF keypadForm(link);
    TKeypadEvents keypad(keypadForm);
    MemoryStore store;
    store.saved[3] = {12 * 25 + 5, 0, 0, ""};
    // The comment and send callbacks are left empty, so this test must keep to the time columns.
    TEventDefinitions defs(store, keypad, [] { return std::uint8_t{0}; }, {}, {});
    defs.Load();
    std::string shownTitle, shownText;
    // EditCell returns only when the keypad closes, so the key presses are queued beforehand and
    // run once the keypad's event loop starts. Title and text are copied there too, while the
    // keypad is still open.
    QTimer::singleShot(0, &keypadForm, [&] {
        shownTitle = keypadForm.windowTitle().toStdString();
        shownText = keypadForm.EntryText();
        // The caret starts on the seconds units, so the 4 replaces the 2 of 12 and the frames stay
        // at 05: 14 * 25 + 5 = 355.
        keypadForm.k[4]->click(); // seconds units: 12 -> 14
        keypadForm.kokClick();
    });
    ASSERT_TRUE(defs.EditCell(3, 1));
    EXPECT_EQ(shownTitle, "Set Offset");
    EXPECT_EQ(shownText, "00:00:12:05");
    EXPECT_EQ(defs.Definition(3).offset, 14 * 25 + 5);
    EXPECT_EQ(defs.Cell(3, 1), "14:05");

    // Queued before the edit for the same reason as above; without it the keypad would wait for a
    // key for ever.
    QTimer::singleShot(0, &keypadForm, [&] { keypadForm.BitBtn1->click(); });
    EXPECT_FALSE(defs.EditCell(3, 2)); // Abort keeps the duration
    EXPECT_EQ(defs.Definition(3).duration, 0);
}

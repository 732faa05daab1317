// The add panel (numbering, duplicates, the next In, footage entry), Insert with the records
// moving with their rows, Edit, the unit's loop commands and the footage commands.
#include "cue_fakes.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// Plays the unit whose loop the list reads. A test sets the fields and then calls doloopcmd(),
// which picks the action from the command and takes In and Out as frame counts. One standard is
// returned for every channel, and its default 0 means 25 frames a second.
struct FakeLoop : TCueLoopSource {
    std::uint8_t command = 0, mode = 0, standard = 0;
    std::uint32_t in = 0, out = 0;
    std::array<std::uint8_t, 4> number{'0', '0', '4', '2'};
    std::uint8_t LoopCommand() const override { return command; }
    std::uint32_t LoopIn() const override { return in; }
    std::uint32_t LoopOut() const override { return out; }
    std::array<std::uint8_t, 4> LoopNumber() const override { return number; }
    std::uint8_t EditMode() const override { return mode; }
    std::uint8_t McnStandard(std::int8_t) const override { return standard; }
};

class CueEntryTest : public ::testing::Test {
protected:
    qy::TQYFakeDialogs dialogs;
    FakeDevices devices;
    FakeKeypad keypad;
    FakeLoop unit;
    // The ports are filled by position: devices second, keypad third and the loop unit last. The
    // others stay null, so these tests keep to operations that work without them.
    TCueList list{{nullptr, &devices, &keypad, nullptr, nullptr, &unit}};

    void SetUp() override {
        // Both are globals that outlive a test, so they are reset here; otherwise the master
        // timecode set by an Insert test would carry over into the next one.
        MasterMcn = -1;
        LastMasterTc = "00:00:00:00";
    }
    // Reads one column from row 1 down, leaving out the header, so that a whole column can be
    // compared in one step.
    Names column(int col) const {
        Names v;
        for (int r = 1; r < list.grid.RowCount(); ++r)
            v.push_back(list.grid.Cell(col, r));
        return v;
    }
    // Goes through the add panel as an operator would. Both fields are overwritten on each call,
    // so the In or Out that the previous Add proposed has no effect here.
    void addAt(const std::string& in, const std::string& out = "00:00:00:00") {
        list.add.addin = in;
        list.add.addout = out;
        list.kadd2listClick();
    }
};

} // namespace

TEST_F(CueEntryTest, AddNumbersFillsTheEmptyRowAndSendsTheCue) {
    // Cleared first, so that finding it set afterwards proves that this Add marked the list as
    // changed.
    list.CueListModified = false;
    list.add.addcomment = "first line";
    addAt("01:23:45:12");
    EXPECT_EQ(list.grid.RowCount(), 2) << "the empty last row is reused";
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 1), "001");
    EXPECT_EQ(list.grid.Cell(cuecol::In, 1), "01:23:45:12");
    EXPECT_EQ(list.grid.Cell(cuecol::Out, 1), "00:00:00:00") << "Out hidden: zero";
    EXPECT_EQ(list.grid.Cell(cuecol::Comment, 1), "first line");
    EXPECT_EQ(list.add.addcomment, "");
    EXPECT_EQ(list.add.addin, "01:20:00:00") << "hours and tens of minutes stay";
    // The new cue goes to the keyboard first and then to the streamer, each named by its row.
    EXPECT_EQ(devices.sent, (Names{"kbdnew 1", "str 1"}));
    EXPECT_EQ(CueCount, 1) << "a download sees the new cue";
    EXPECT_TRUE(list.CueListModified);

    list.options.ViewOut = true;
    list.options.AddStar = true;
    addAt("01:30:00:00", "01:30:05:00");
    EXPECT_EQ(column(cuecol::Name), (Names{"001", "002"}));
    EXPECT_EQ(list.grid.Cell(cuecol::Star, 2), "*");
    EXPECT_EQ(list.grid.Cell(cuecol::Out, 2), "01:30:05:00");
    EXPECT_EQ(list.add.addin, "01:30:05:00") << "the next cue starts where this one ends";
    EXPECT_EQ(CueCount, 2);

    // The same In and Out again: refused without a word, even before the records are copied.
    devices.sent.clear();
    // No grid2cuelist() has run since the cue was added, so the duplicate has to be found without
    // that copy. Three rows are the header and two cues.
    addAt("01:30:00:00", "01:30:05:00");
    EXPECT_EQ(list.grid.RowCount(), 3);
    EXPECT_TRUE(devices.sent.empty());
    EXPECT_TRUE(dialogs.Requests().empty());

    // Without "Auto" the typed name is used; switching it on numbers from the count.
    list.autonumberClick(false);
    list.add.addnumber = "X1";
    addAt("02:00:00:00", "02:00:01:00");
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 3), "X1");
    // Three cues are in the list, so the panel proposes 4; Add then widens that to "004" for the
    // name.
    list.autonumberClick(true);
    EXPECT_EQ(list.add.addnumber, "4");
    addAt("03:00:00:00", "03:00:01:00");
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 4), "004");
}

TEST_F(CueEntryTest, AddRefusesAnIncompleteOrInvalidTimecodeAndAddsNothing) {
    struct Case {
        bool outShown;
        const char* in;
        const char* out;
        const char* says;
    };
    // An Out is checked only while it is shown, so the first four cases get by with an empty one.
    // Frame 25 is refused in the last case because at 25 frames a second the frames run from 0 to
    // 24.
    const Case cases[] = {
        // What the In field gives for "012" typed into its mask.
        {false, "01:2::", "", "Enter the In timecode in full (hh:mm:ss:ff)."},
        {false, "012", "", "Enter the In timecode in full (hh:mm:ss:ff)."},
        {false, "01:2_:__:__", "", "Enter the In timecode in full (hh:mm:ss:ff)."},
        {false, "25:00:00:00", "", "25:00:00:00 is not a valid timecode."},
        {true, "01:00:00:00", "01:00:1::", "Enter the Out timecode in full (hh:mm:ss:ff)."},
        {true, "01:00:00:00", "01:00:10:25", "01:00:10:25 is not a valid timecode."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        list.options.ViewOut = c.outShown;
        // Requests pile up over the cases, so each case compares with the number before it: a
        // refusal has to show exactly one message.
        const std::size_t asked = dialogs.Requests().size();
        addAt(c.in, c.out);
        // Two rows are the header and the empty row the list starts with, so a refused cue has not
        // added a row.
        EXPECT_EQ(list.grid.RowCount(), 2);
        EXPECT_EQ(list.grid.Cell(cuecol::Name, 1), "") << "nothing added";
        EXPECT_TRUE(devices.sent.empty());
        ASSERT_EQ(dialogs.Requests().size(), asked + 1);
        EXPECT_EQ(dialogs.Requests().back().text.toStdString(), c.says);
        EXPECT_EQ(list.add.addin, c.in) << "the entry stays to be mended";
    }
}

TEST_F(CueEntryTest, FootageEntry) {
    // The command switches between the two kinds of entry: this first call turns the fields to
    // footage, and the call further down brings timecode back.
    list.EnterFeet1Click();
    EXPECT_EQ(list.add.addin, "0000+00");
    list.fstdClick(1); // 25 frames a foot-second at 25 fps: 1+09 is one second
    addAt("0001+09");
    EXPECT_EQ(list.grid.Cell(cuecol::In, 1), "00:00:01:00");
    EXPECT_EQ(list.add.addin, "0001+09") << "footage entry keeps its text";
    // The letter makes the feet unreadable. The row count stays at 2, the header and the one cue
    // added before.
    addAt("12x4+00");
    EXPECT_EQ(list.grid.RowCount(), 2) << "a bad footage adds nothing";
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].text.contains("12x4+00"));
    list.EnterFeet1Click();
    EXPECT_EQ(list.add.addout, "00:00:00:00");
    list.add.addin = "01:23:45:12";
    // Entering the Out field proposes a start taken from the In, with the same cut as after an
    // Add: hours and tens of minutes stay and the rest becomes zero.
    list.addoutEnter();
    EXPECT_EQ(list.add.addout, "01:20:00:00");
}

TEST_F(CueEntryTest, InsertMovesTheRecordsWithTheirRows) {
    for (int i = 1; i <= 5; ++i)
        addAt("10:00:0" + std::to_string(i) + ":00");
    // Makes a record for every row before the reels and keyboard bytes are written, as the test
    // puts those straight into the records and not into the grid.
    list.grid2cuelist();
    const std::vector<std::pair<int, std::string>> reels = {{3, "R3"}, {4, "R4"}, {5, "R5"}};
    for (const auto& [r, reel] : reels) {
        Cues[static_cast<std::size_t>(r)].reel.set(reel);
        Cues[static_cast<std::size_t>(r)].keyboardBytes = {static_cast<std::uint8_t>(r), 0};
    }
    list.grid.SetCell(cuecol::Comment, 3, "third");
    list.grid.SetCell(cuecol::Out, 3, "10:00:03:12");
    list.grid.SetRow(3, false);
    // Insert takes the In of the new cue from the master timecode, while the Out and comment come
    // from the row it was called on.
    LastMasterTc = "10:00:03:05";
    devices.sent.clear();
    list.InsertKClick();

    EXPECT_EQ(column(cuecol::Name), (Names{"001", "002", "003", "003A", "004", "005"}));
    EXPECT_EQ(list.grid.CurrentRow(), 4);
    EXPECT_EQ(list.grid.Cell(cuecol::In, 4), "10:00:03:05");
    EXPECT_EQ(list.grid.Cell(cuecol::Out, 4), "10:00:03:12");
    EXPECT_EQ(list.grid.Cell(cuecol::Comment, 4), "third");
    EXPECT_EQ(CueCount, 6);
    EXPECT_EQ(devices.sent, (Names{"str 4", "inout 4"}));
    // Copying the grid again must not disturb the reels. It leaves them at their index, so they
    // end up right only if Insert itself has moved the records along with the rows.
    list.grid2cuelist();
    // The new cue in row 4 takes a copy of record 3, reel included, and the old records 4 and 5
    // move to 5 and 6. The array counts from 0, hence r - 1 below.
    const Names expected = {"", "", "R3", "R3", "R4", "R5"};
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(Cues[static_cast<std::size_t>(r)].reel.get(), expected[r - 1]) << r;
    EXPECT_EQ(Cues[5].keyboardBytes[0], 4) << "cue 004 keeps its own keyboard bytes";

    // Between two cues the new name is the upper one with a letter, as in 003A. At the end the
    // list has the header and 6 cues, and these 7 rows give "007".
    list.grid.SetRow(6, false);
    list.InsertKClick();
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 7), "007") << "after the last row: the row count";
}

TEST_F(CueEntryTest, EditActsOnTheLastPressedCellOnly) {
    addAt("10:00:00:00");
    list.CueListModified = false;
    // The current row alone is not enough for Edit: as long as no cell has been pressed, it
    // neither asks for a timecode nor marks the list.
    list.Edit1Click();
    EXPECT_FALSE(list.CueListModified) << "no cell pressed: nothing";
    EXPECT_TRUE(keypad.captions.empty());

    keypad.answers = {"10:00:00:10"};
    list.LastMouseRow = 1;
    list.LastMouseCol = cuecol::In;
    list.Edit1Click();
    EXPECT_EQ(list.grid.Cell(cuecol::In, 1), "10:00:00:10");
    // No grid2cuelist() is called in between, so the edit itself has to write the record as well
    // as the cell.
    EXPECT_EQ(Cues[1].in.get(), "10:00:00:10") << "the records follow";

    // A comment is asked for in a text dialog and not on the keypad, so its answer is queued with
    // the dialogs.
    dialogs.Answer(qy::mrOk, "new comment");
    list.LastMouseCol = cuecol::Comment;
    list.Edit1Click();
    EXPECT_EQ(list.grid.Cell(cuecol::Comment, 1), "new comment");
    EXPECT_EQ(Cues[1].comment.get(), "new comment");
}

TEST_F(CueEntryTest, LoopCommandsShowUpdateAndAdd) {
    unit.in = 90000 + 25;  // 01:00:01:00 at 25 fps
    unit.out = 90000 + 75; // 01:00:03:00
    unit.mode = 2;
    // Command 152 only shows the loop and the edit mode. It adds no cue and sends nothing to the
    // devices.
    unit.command = 152;
    list.doloopcmd();
    EXPECT_EQ(list.loop.loopnum, "0042");
    EXPECT_EQ(list.loop.loopin, "01:00:01:00");
    EXPECT_EQ(list.loop.loopout, "01:00:03:00");
    EXPECT_EQ(list.editmode, "Auto");
    EXPECT_EQ(list.editmodeTag, 2);
    EXPECT_TRUE(devices.sent.empty());

    // The order matters: 9 is not a known mode and must leave the caption of mode 4 standing, so
    // it has to come right after it.
    const std::vector<std::pair<std::uint8_t, std::string>> modes = {
        {0, ""}, {1, "Rhs"}, {3, "Manual"}, {4, "Review"}, {9, "Review"}};
    for (const auto& [mode, caption] : modes) {
        unit.mode = mode;
        list.dispeditmode();
        EXPECT_EQ(list.editmode, caption) << int(mode) << ": an unknown mode keeps the caption";
    }

    // Bytes that are not printable show as nothing.
    unit.number = {'1', 0x07, 0x0A, '2'};
    list.doloopcmd();
    EXPECT_EQ(list.loop.loopnum, "12");

    // 154 adds the loop through Add; with "Auto" on, the number is the list's own.
    unit.command = 154;
    // With the Out shown, Add takes the loop's end as well; hidden, it would store zero.
    list.options.ViewOut = true;
    list.doloopcmd();
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 1), "001");
    EXPECT_EQ(list.grid.Cell(cuecol::In, 1), "01:00:01:00");
    EXPECT_EQ(list.grid.Cell(cuecol::Out, 1), "01:00:03:00");
    EXPECT_EQ(devices.sent, (Names{"kbdnew 1", "str 1"}));
    list.doloopcmd();
    EXPECT_EQ(list.grid.RowCount(), 2) << "the same loop again is a duplicate";
    list.autonumberClick(false);
    unit.number = {'0', '0', '9', '9'};
    // One frame more makes this a different loop, 01:00:01:00 to 01:00:03:01, so the duplicate
    // check lets it through. With "Auto" off the cue takes the unit's own number.
    unit.out += 1;
    list.doloopcmd();
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 2), "0099");

    // Other commands do nothing.
    unit.command = 0x97;
    // An In of 0 would show as 00:00:00:00 if the command were acted on, so the old text proves
    // that the loop was not read.
    unit.in = 0;
    list.doloopcmd();
    EXPECT_EQ(list.loop.loopin, "01:00:01:00");
}

TEST_F(CueEntryTest, LoopUpdateWritesOnlyTheCueTheKeyPanelNames) {
    for (int i = 1; i <= 5; ++i)
        addAt("10:00:0" + std::to_string(i) + ":00");
    list.grid2cuelist();
    // Row 2 is selected on purpose: an update that went by the selection and not by the number
    // would change the wrong cue.
    list.grid.SetRow(2, false);
    unit.command = 153;
    unit.in = 90000;
    // 90050 is 50 frames after 01:00:00:00, which is two seconds at 25 frames a second.
    unit.out = 90050;

    // With five cues, 0 and 6 lie just outside the list. The others are no plain number: trailing
    // text, nothing at all, and a sign.
    const std::vector<std::string> outside = {"0", "6", "0001x", "", "-1"};
    for (const std::string& number : outside) {
        list.loop.loopnumber = number;
        list.doloopcmd();
        EXPECT_EQ(column(cuecol::In), (Names{"10:00:01:00", "10:00:02:00", "10:00:03:00",
                                             "10:00:04:00", "10:00:05:00"}))
            << number;
    }
    list.loop.loopnumber = "4";
    list.doloopcmd();
    EXPECT_EQ(column(cuecol::In),
              (Names{"10:00:01:00", "10:00:02:00", "10:00:03:00", "01:00:00:00", "10:00:05:00"}))
        << "record 4 and its row, not the selected row 2";
    // The Out is written even though the Out column is not shown in this test, unlike in Add,
    // where a hidden Out becomes zero.
    EXPECT_EQ(list.grid.Cell(cuecol::Out, 4), "01:00:02:00");
    EXPECT_EQ(Cues[4].in.get(), "01:00:00:00");
    EXPECT_EQ(Cues[4].out.get(), "01:00:02:00");
    EXPECT_EQ(Cues[2].in.get(), "10:00:02:00");
}

TEST_F(CueEntryTest, FeetZeroAndTheFootageCommands) {
    addAt("00:00:02:00");
    addAt("00:00:04:00");
    // Cut short on purpose, so that Time to Feet has a row it cannot convert. Its footage is kept
    // aside to show that the row is passed over and not emptied.
    list.grid.SetCell(cuecol::In, 2, "00:00:04");
    const std::string shortInFeet = list.grid.Cell(cuecol::InFeet, 2);
    keypad.answers = {"00:00:01:00"};
    list.TimeFeet1Click();
    EXPECT_EQ(keypad.captions, (Names{"Enter Feet Zero Timecode"}));
    EXPECT_EQ(list.feetzero1, "00:00:01:00");
    // Row 1 starts at two seconds, one second or 25 video frames after feet zero. At 24 film
    // frames a second that is 24 frames, or 1 foot and 8 frames.
    EXPECT_EQ(list.grid.Cell(cuecol::InFeet, 1), "1+08") << "one second after feet zero";
    EXPECT_EQ(list.grid.Cell(cuecol::InFeet, 2), shortInFeet) << "a short In keeps its footage";

    list.grid.SetCell(cuecol::InFeet, 1, "3+00");
    list.grid.SetCell(cuecol::InFeet, 2, "bad");
    list.CueListModified = false;
    list.FeetTime1Click();
    EXPECT_EQ(keypad.captions.size(), 1u) << "the feet zero is set: no second question";
    // 3+00 is 48 film frames, which are 50 video frames or two seconds; feet zero adds one more.
    EXPECT_EQ(list.grid.Cell(cuecol::In, 1), "00:00:03:00");
    EXPECT_EQ(list.grid.Cell(cuecol::In, 2), "00:00:04") << "the command stops at the bad row";
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].text.contains("bad"));
    // The row converted before the bad one keeps its new In, so the list counts as changed
    // although the command stopped early.
    EXPECT_TRUE(list.CueListModified);
}

// Feet shown or not, every operation that writes an In writes its footage too, so that the
// "In Feet" column is right when it is shown and Feet -> Time takes no stale footage back.
TEST_F(CueEntryTest, TheInFeetCellFollowsEveryIn) {
    list.FeetZero = 25; // 00:00:01:00
    list.fstdClick(1);  // 25 frames a second: 16 frames a foot
    unit.in = 90000;    // 01:00:00:00
    unit.out = 90050;
    LastMasterTc = "10:00:03:00";
    // The operations share one list and depend on their order: Add makes row 1 and Insert makes
    // row 2, which Dec In and the loop update then need. Each returns the row it wrote, using the
    // comma operator after the call.
    const std::vector<std::pair<const char*, std::function<int()>>> operations = {
        {"Add", [&] { return addAt("10:00:01:00"), 1; }},
        {"Insert", [&] { return list.grid.SetRow(1, false), list.InsertKClick(), 2; }},
        {"Inc In", [&] { return list.grid.SetRow(1, false), list.incin(), 1; }},
        {"Dec In", [&] { return list.grid.SetRow(2, false), list.decin(), 2; }},
        {"typed In",
         [&] {
             keypad.answers = {"02:00:00:00"};
             return list.grid.SetRow(1, false), list.markinRightClick(), 1;
         }},
        {"loop update",
         [&] {
             list.loop.loopnumber = "2";
             unit.command = 153;
             return list.doloopcmd(), 2;
         }},
    };
    for (const auto& [name, operation] : operations) {
        const int row = operation();
        const std::string& in = list.grid.Cell(cuecol::In, row);
        // The expected footage comes from the list's own conversion of the In just read back, so a
        // cell left over from an earlier In shows up as a difference.
        EXPECT_EQ(list.grid.Cell(cuecol::InFeet, row), list.tc2feet(in)) << name << " " << in;
    }
    // A fixed value, so that the conversion is not merely compared with itself: 90000 - 25 = 89975
    // frames, and 5623 * 16 + 7 gives the same.
    EXPECT_EQ(list.grid.Cell(cuecol::InFeet, 2), "5623+07") << "01:00:00:00, 1 s after zero";
}

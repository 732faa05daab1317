// The View and Options logic: the layout that follows from the font and the columns chosen, the
// Prev and Next captions, the keys that keep the choices and their ranges, the settings change
// that reopens the last file only when it changed; and conform's shift of the list.
#include "display/cues/cue_conform.h"
#include "display/cues/cue_list_file.h"
#include "display/cues/cue_views.h"
#include "tests/cues/cue_fakes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Locates given as frames and as text land in the same list, so one empty check proves that
// neither kind went out. Play and error reports are dropped.
struct RecordingCommands : TCueCommands {
    std::vector<std::string> sent;
    // Standard 0 is counted as 25 frames a second here, which makes the feet zero of 00:00:04:00
    // in a later test 4 * 25 = 100 frames.
    std::uint8_t Standard() const override { return 0; }
    void LocateFrames(std::int8_t, std::uint32_t f) override {
        sent.push_back("locate " + std::to_string(f));
    }
    void LocateText(std::int8_t, const std::string& tc) override { sent.push_back("locate " + tc); }
    void Play(std::int8_t) override {}
    void Errormess(std::uint8_t) override {}
};

// The list is handed the addresses of the fakes and the views are built on the list, so the
// members stand in that order: what is used is built earlier and destroyed later than its user.
// List and views share one settings fake, so a test can read there what a toggle stored.
class CueViewsTest : public ::testing::Test {
protected:
    qy::TQYFakeDialogs dialogs;
    RecordingCommands commands;
    FakeKeypad keypad;
    FakeSettings settings;
    TCueList list{{&commands, nullptr, &keypad, nullptr, &settings}};
    TCueViews views{list, &settings};

    // Rows of name, In and Out, as a file or an edit leaves them.
    void fill(const std::vector<std::array<std::string, 3>>& rows) {
        list.grid.SetRowCount(static_cast<int>(rows.size()) + 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            list.grid.SetCell(cuecol::Name, r, rows[i][0]);
            list.grid.SetCell(cuecol::In, r, rows[i][1]);
            list.grid.SetCell(cuecol::Out, r, rows[i][2]);
        }
        // The cells were written straight into the grid, so the cue list has to be brought up to
        // date from it. The modified mark is cleared last, so a test that finds it set knows its
        // own step did that.
        list.grid2cuelist();
        list.CueListModified = false;
    }
    std::vector<std::string> column(int col) const {
        std::vector<std::string> cells;
        for (int r = 1; r < list.grid.RowCount(); ++r)
            cells.push_back(list.grid.Cell(col, r));
        return cells;
    }
};

} // namespace

// The sizes follow from the font size: twice it for the row height (16), four times for the name
// (32), one and a half times for narrow columns (12) and eight times for wide ones (64). The last
// column is 120 here and at font 10 as well.
TEST_F(CueViewsTest, FontEightGivesRowsOf16AndColumnsOf32Narrow12AndWide64) {
    views.view.FontSize = 8;
    // Timecode is left at its starting value, which must be on, or the In and Out columns would
    // have width 0.
    views.view.Flag = views.view.Events = list.options.ViewOut = true;
    list.options.ShowStar = list.options.ViewFeet = true;
    const TCueGridLayout l = views.updgrid();
    EXPECT_EQ(l.RowHeight, 16);
    const std::array<int, cuecol::Shown> all = {32, 12, 64, 64, 64, 64, 12, 12, 12, 12, 12, 120};
    EXPECT_EQ(l.ColumnWidths, all);
}

TEST_F(CueViewsTest, EachViewItemShowsItsColumnsAndFields) {
    struct Case {
        const char* what;
        bool timecode, out, star, comment;
        std::array<int, cuecol::Shown> widths;
        bool addIn, addOut, addStar, addComment;
    };
    // Place 1 of the widths is the star, 2 is In and 4 is Out; a hidden column has width 0. The
    // last place stays 120 even with Comment off, since that item governs the add and loop fields.
    const Case cases[] = {
        {"timecode only",
         true,
         false,
         false,
         false,
         {40, 0, 80, 0, 0, 0, 0, 0, 0, 0, 0, 120},
         true,
         false,
         false,
         false},
        // The Out column needs Timecode too; the add panel's Out field does not.
        {"out without timecode",
         false,
         true,
         false,
         false,
         {40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 120},
         false,
         true,
         false,
         false},
        {"timecode, out, star, comment",
         true,
         true,
         true,
         true,
         {40, 15, 80, 0, 80, 0, 0, 0, 0, 0, 0, 120},
         true,
         true,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        views.view.FontSize = 10;
        views.view.Timecode = c.timecode;
        list.options.ViewOut = c.out;
        views.view.Comment = c.comment;
        list.options.ShowStar = c.star;
        const TCueGridLayout l = views.updgrid();
        EXPECT_EQ(l.ColumnWidths, c.widths);
        EXPECT_EQ(l.AddInShown, c.addIn);
        EXPECT_EQ(l.LoopInShown, c.addIn);
        EXPECT_EQ(l.AddOutShown, c.addOut);
        EXPECT_EQ(l.SendOutLit, c.addOut);
        EXPECT_EQ(l.AddStarShown, c.addStar);
        EXPECT_EQ(l.AddCommentShown, c.addComment);
        EXPECT_EQ(l.LoopCommentShown, c.addComment);
    }
}

TEST_F(CueViewsTest, TheAddPanelPacksItsShownFieldsAndTheCommentTakesTheRest) {
    TCueGridLayout l;
    l.AddStarShown = false;
    l.AddInShown = l.AddOutShown = l.AddCommentShown = true;
    // The fields start at 50 with a gap of 2 before each shown one: 50 + 2 = 52, then 52 + 90 + 2
    // = 144, then 144 + 90 + 2 = 236. The comment runs to the right edge, 600 - 236 = 364. The 20
    // plays no part while the star is hidden.
    const auto p = AddPanelLayout(l, 50, 20, 90, 90, 600);
    EXPECT_FALSE(p[0].Shown);
    EXPECT_EQ(p[1].Left, 52) << "a hidden star box takes no room";
    EXPECT_EQ(p[2].Left, 144);
    EXPECT_EQ(p[3].Left, 236);
    EXPECT_EQ(p[3].Width, 364);
}

TEST_F(CueViewsTest, PrevAndNextCaptionsFollowLocateAndStarOnly) {
    struct Case {
        bool withGoto, starOnly, selectWithLocate;
        TCueNavCaptions expected;
    };
    // WithGoto picks the wording of both keys and PrevNextStar adds the star to them, while the
    // grid's hint follows SelectWithLocate alone. The last case puts locating keys over a
    // selecting grid to show that the two are independent.
    const Case cases[] = {
        {false,
         false,
         false,
         {"Prev", "Select Previous cue", "Next", "Select next cue", "Select Cue / Menu"}},
        {true,
         false,
         true,
         {"Go Prv", "Locate Previous cue", "Go Nxt", "Locate next cue", "Locate Cue / Menu"}},
        {true,
         true,
         false,
         {"Go Prv*", "Locate Previous cue *", "Go Nxt*", "Locate next cue *", "Select Cue / Menu"}},
    };
    for (const Case& c : cases) {
        list.options.WithGoto = c.withGoto;
        list.options.PrevNextStar = c.starOnly;
        list.options.SelectWithLocate = c.selectWithLocate;
        const TCueNavCaptions n = views.updnavcaptions();
        EXPECT_EQ(n.PrevCaption, c.expected.PrevCaption);
        EXPECT_EQ(n.PrevHint, c.expected.PrevHint);
        EXPECT_EQ(n.NextCaption, c.expected.NextCaption);
        EXPECT_EQ(n.NextHint, c.expected.NextHint);
        EXPECT_EQ(n.GridHint, c.expected.GridHint);
    }
}

TEST_F(CueViewsTest, KeptItemsAreStoredAndReadBackEvenOnesAreNot) {
    views.Toggle(TCueToggle::WithGoto);
    views.Toggle(TCueToggle::Star);
    views.Toggle(TCueToggle::SendFull);
    views.Toggle(TCueToggle::Events);
    views.N41Click(7);
    EXPECT_EQ(views.PrerollCaption(), "Pre-Roll 7");
    EXPECT_EQ(settings.values["Preroll"], "7");
    EXPECT_EQ(settings.values["withgoto"], "1");
    // The star option's starting value is not assumed: the stored text is compared with what the
    // option became.
    EXPECT_EQ(settings.values["showstar"], list.options.ShowStar ? "1" : "0");
    EXPECT_EQ(settings.values["sendfull"], "1");
    EXPECT_TRUE(views.view.Events);

    // A fresh list and views over the same settings act as the next start, so what differs from
    // their defaults came from the store. Events was on above and is off here because it is not
    // stored.
    TCueList other{{&commands, nullptr, &keypad, nullptr, &settings}};
    TCueViews read{other, &settings};
    read.QYFormSettingsChange();
    EXPECT_TRUE(other.options.WithGoto);
    EXPECT_TRUE(other.options.SendFull);
    EXPECT_EQ(other.options.PreRoll, 7);
    EXPECT_FALSE(read.view.Events);
}

TEST_F(CueViewsTest, FeetSwitchedOnAsksForTheFeetZeroFirst) {
    // The answer is queued first, because the toggle asks for the timecode before it returns.
    keypad.answers.push_back("00:00:04:00");
    views.Toggle(TCueToggle::Feet);
    EXPECT_EQ(keypad.captions, std::vector<std::string>{"Enter Feet Zero Timecode"});
    EXPECT_TRUE(list.options.ViewFeet);
    EXPECT_EQ(list.FeetZero, 100u);
    views.Toggle(TCueToggle::Feet);
    EXPECT_EQ(keypad.captions.size(), 1u) << "switching it off asks nothing";
}

TEST_F(CueViewsTest, PrerollAndFontAreReadWithinTheirRanges) {
    struct Case {
        const char *preroll, *font;
        int expectedPreroll, expectedFont;
    };
    // Pre-roll is held to 4 to 10 and the font to 6 to 32: 0 and -3 rise to 4, 99 falls to 10 and
    // 500 to 32. A font that is no number ends at the lowest size, 6.
    for (const Case& c : {Case{"7", "12", 7, 12}, Case{"0", "0", 4, 6}, Case{"99", "500", 10, 32},
                          Case{"-3", "x", 4, 6}}) {
        settings.values["Preroll"] = c.preroll;
        settings.values["cuefont"] = c.font;
        views.QYFormSettingsChange();
        EXPECT_EQ(list.options.PreRoll, c.expectedPreroll) << c.preroll;
        EXPECT_EQ(views.view.FontSize, c.expectedFont) << c.font;
    }
}

TEST_F(CueViewsTest, ASettingsChangeReopensTheLastFileOnlyWhenItChanged) {
    const fs::path dir = fs::temp_directory_path() / ("cueviews-" + std::to_string(getpid()));
    fs::create_directories(dir);
    CueRecord a, b;
    a.name.set("A");
    b.name.set("B");
    ASSERT_EQ(WriteCueListFile((dir / "a.qyl").string(), std::span(&a, 1)), "");
    ASSERT_EQ(WriteCueListFile((dir / "b.qyl").string(), std::span(&b, 1)), "");
    settings.values["lastfile"] = (dir / "a.qyl").string();
    views.QYFormSettingsChange(); // start-up
    EXPECT_EQ(column(cuecol::Name), std::vector<std::string>{"A"});

    // Work on the list, then switch "Out" (which runs the whole settings change): kept.
    list.grid.SetCell(cuecol::Name, 1, "edited");
    // The mark is set by hand to act as an edit. A needless reopening would put A back or ask
    // about saving, and the next two checks rule out both.
    list.CueListModified = true;
    views.sendoutClick();
    EXPECT_EQ(column(cuecol::Name), std::vector<std::string>{"edited"});
    EXPECT_TRUE(dialogs.Requests().empty());

    // A desktop with another last file: the modified list is offered for saving first.
    settings.values["lastfile"] = (dir / "b.qyl").string();
    // The answer must be queued before the change, as the question comes up within it. Cancel does
    // not hold on to the old list: B is opened all the same.
    dialogs.Answer(qy::mrCancel);
    views.QYFormSettingsChange();
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].text, "Current file modified, save?");
    EXPECT_EQ(column(cuecol::Name), std::vector<std::string>{"B"});
    fs::remove_all(dir);
}

// ---- conform

TEST_F(CueViewsTest, ConformAllMovesEveryValidInAndEveryOutByTheDifference) {
    fill({{"", "", ""}, // a heading row without an In stays as it is
          {"001", "01:00:00:00", "01:00:05:00"},
          {"002", "01:00:06:00", ""},
          {"003", "01:00:09:00", "00:00:00:00"}});
    // With this option on, selecting a row would locate, which gives the check for an empty
    // command list at the end its meaning.
    list.options.SelectWithLocate = true;
    list.grid.SetRow(2, false);
    TCueConform conform(list);
    // Begin takes the selected cue as the reference and offers its own In as the new timecode. It
    // also marks the list as modified before anything has moved.
    conform.Begin();
    EXPECT_TRUE(list.CueListModified);
    EXPECT_EQ(conform.Conf_CurrEdit, "001");
    EXPECT_EQ(conform.Conf_CurrTC, "01:00:00:00");
    EXPECT_EQ(conform.Conf_NewTC, "01:00:00:00");
    // The shift is the new timecode less the reference's In, here 10 seconds, and true applies it
    // to the whole list: 01:00:06:00 becomes 01:00:16:00.
    ASSERT_TRUE(conform.Conf_OKClick("01:00:10:00", true));
    EXPECT_EQ(column(cuecol::In),
              (std::vector<std::string>{"", "01:00:10:00", "01:00:16:00", "01:00:19:00"}));
    EXPECT_EQ(column(cuecol::Out), (std::vector<std::string>{"", "01:00:15:00", "", "00:00:00:00"}))
        << "an empty or zero Out stays";
    EXPECT_EQ(list.grid.CurrentRow(), 1);
    EXPECT_TRUE(commands.sent.empty()) << "no locate while the grid is rebuilt";
}

TEST_F(CueViewsTest, ConformAfterMovesTheSelectedCueAndThoseBelowIt) {
    fill({{"001", "01:00:00:00", "01:00:01:00"},
          {"002", "01:00:02:00", "01:00:03:00"},
          {"003", "01:00:04:00", "01:00:05:00"},
          {"004", "01:00:06:00", "01:00:07:00"},
          {"005", "01:00:08:00", "01:00:09:00"}});
    // Row 3 holds 003 at 01:00:04:00, so the entry below means a shift of 10 seconds. False leaves
    // rows 1 and 2 alone and moves rows 3 to 5, Ins and Outs alike.
    list.grid.SetRow(3, false);
    TCueConform conform(list);
    conform.Begin();
    ASSERT_TRUE(conform.Conf_OKClick("01:00:14:00", false));
    EXPECT_EQ(column(cuecol::In),
              (std::vector<std::string>{"01:00:00:00", "01:00:02:00", "01:00:14:00", "01:00:16:00",
                                        "01:00:18:00"}));
    EXPECT_EQ(column(cuecol::Out),
              (std::vector<std::string>{"01:00:01:00", "01:00:03:00", "01:00:15:00", "01:00:17:00",
                                        "01:00:19:00"}));
}

// Cues without a valid In keep their times, and the result names them, a cue without a name by
// its row; a row with neither name nor In is no cue and goes unmentioned.
TEST_F(CueViewsTest, ConformNamesTheCuesItLeavesUnmoved) {
    fill({{"", "", ""},
          {"001", "01:00:00:00", "01:00:05:00"},
          {"EDL", "", ""},
          {"", "01:0y:00:00", ""},
          {"002", "01:0x:00:00", "01:00:09:00"},
          {"003", "01:00:09:00", ""}});
    list.grid.SetRow(2, false);
    TCueConform conform(list);
    conform.Begin();
    ASSERT_TRUE(conform.Conf_OKClick("01:00:10:00", true));
    EXPECT_EQ(column(cuecol::In), (std::vector<std::string>{"", "01:00:10:00", "", "01:0y:00:00",
                                                            "01:0x:00:00", "01:00:19:00"}));
    // Cue 002 keeps its Out although that is a valid timecode, because its In cannot be moved
    // along with it.
    EXPECT_EQ(column(cuecol::Out),
              (std::vector<std::string>{"", "01:00:15:00", "", "", "01:00:09:00", ""}));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].text,
              "The other cues were moved; cue EDL, the cue in row 4 and cue 002 have no valid In "
              "timecode and kept their times.");
}

TEST_F(CueViewsTest, ConformRefusesWhatItCannotDoAndChangesNothing) {
    struct Case {
        int row;
        const char* entry;
        // What Conf_OKClick returns: true where there is nothing to do, false where the dialog
        // stays open so that the operator can enter something else.
        bool closes;
        const char* says; // empty: nothing is said
    };
    // The shift is checked against the other cues too, not just the reference. With 00:00:00:10
    // the list would move back by 00:59:59:15, which is more than the 00:59:00:00 of cue 002,
    // though cue 001 itself would fit.
    const Case cases[] = {
        {2, "01:00:00:00", true, ""}, // the reference itself: nothing to do
        {2, "01:0_:__:__", false, "Enter the new timecode in full"},
        {2, "01:75:00:00", false, "01:75:00:00 is not a valid timecode."},
        {1, "00:00:10:00", false, "The cue in row 1 has no valid In timecode to conform from."},
        {3, "00:00:10:00", false, "Cue EDL has no valid In timecode to conform from."},
        {2, "00:00:00:10", false, "Conform would move cue 002 before 00:00:00:00"},
        // The Out of cue 001 would reach 24:00:04:24, which a timecode shows as 00:00:04:24.
        {2, "23:59:59:24", false, "Conform would move cue 001 past the end of the day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        fill({{"", "", ""},
              {"001", "01:00:00:00", "01:00:05:00"},
              {"EDL", "", ""},
              {"002", "00:59:00:00", ""}});
        list.grid.SetRow(c.row, false);
        // The dialogs fake keeps its requests from case to case, so what counts is the growth
        // since here.
        const std::size_t asked = dialogs.Requests().size();
        TCueConform conform(list);
        conform.Begin();
        if (c.row == 2) {
            ASSERT_EQ(conform.Conf_CurrTC, "01:00:00:00");
        }
        EXPECT_EQ(conform.Conf_OKClick(c.entry, true), c.closes);
        EXPECT_EQ(column(cuecol::In),
                  (std::vector<std::string>{"", "01:00:00:00", "", "00:59:00:00"}));
        // A refusal leaves the selection too, while a conform that succeeds goes to row 1.
        EXPECT_EQ(list.grid.CurrentRow(), c.row);
        if (*c.says) {
            ASSERT_EQ(dialogs.Requests().size(), asked + 1);
            EXPECT_TRUE(dialogs.Requests().back().text.startsWith(c.says))
                << dialogs.Requests().back().text.toStdString();
        } else {
            EXPECT_EQ(dialogs.Requests().size(), asked);
        }
    }
}

// The cue list's operations on fakes: the file commands and their questions, records and rows,
// sort, renumber, delete, stars, Inc and Dec In, follow, Prev and Next, marking and Insert.
#include "cue_fakes.h"

#include "display/cues/cue_list_file.h"
#include "tests/settings/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Stands in for the machine commands by turning each call into one line of text, so a test
// compares the whole order of calls with a list of strings. The int8_t machine number goes through
// to_string as an int, so machine -1 reads "locate -1 ..." and not as a character.
struct FakeCommands : TCueCommands {
    std::vector<std::string> sent;
    // The timecode standard the list gets when it asks. The messages expected below name 0 as 25
    // fps and 3 as 30 drop-frame; a test changes it to make the same In text valid or invalid.
    std::uint8_t standard = 0;
    std::uint8_t Standard() const override { return standard; }
    void LocateFrames(std::int8_t m, std::uint32_t f) override {
        sent.push_back("locate " + std::to_string(m) + " " + std::to_string(f));
    }
    // Uses another word than LocateFrames, so a test can tell a locate sent as a frame count from
    // one sent as timecode text.
    void LocateText(std::int8_t m, const std::string& tc) override {
        sent.push_back("locatetc " + std::to_string(m) + " " + tc);
    }
    void Play(std::int8_t m) override { sent.push_back("play " + std::to_string(m)); }
    void Errormess(std::uint8_t n) override { sent.push_back("error " + std::to_string(n)); }
};

// One cue list wired to fakes, with a folder of its own on disk. The dialogs fake takes queued
// answers in order and keeps a record of each dialog shown; that record grows through a whole
// test, so longer tests remember its size before a step and count from there.
class CueListTest : public ::testing::Test {
protected:
    qy::TQYFakeDialogs dialogs;
    FakeCommands commands;
    FakeDevices devices;
    FakeKeypad keypad;
    FakeFiles files;
    FakeSettings settings;
    // Declared after the fakes because it is given their addresses: members are built in this
    // order and destroyed in reverse, so the fakes exist for the whole life of the list.
    TCueList list{{&commands, &devices, &keypad, &files, &settings}};
    // The process id keeps test programs that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("cuelist-" + std::to_string(::getpid()));

    void SetUp() override {
        fs::create_directories(dir);
        // These are globals, so values left by an earlier test would carry over. With -1 as master
        // and 2 as selected machine, the number in a recorded locate shows which of the two was
        // addressed.
        MasterMcn = -1;
        SelectedMcn = 2;
        LastMasterFrames = 0;
        LastMasterTc = "00:00:00:00";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Rows of name, In, star as the grid holds them.
    void fill(const std::vector<std::array<std::string, 3>>& rows) {
        // One more than the cues, since row 0 is the heading; the vector's element i therefore
        // becomes grid row i + 1.
        list.grid.SetRowCount(static_cast<int>(rows.size()) + 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            list.grid.SetCell(cuecol::Name, r, rows[i][0]);
            list.grid.SetCell(cuecol::In, r, rows[i][1]);
            list.grid.SetCell(cuecol::Star, r, rows[i][2]);
            // Only name, In, star and row number are written here. A test that needs Out or
            // Comment sets those cells after calling fill.
            list.grid.SetCell(cuecol::RowNumber, r, std::to_string(r));
        }
        list.grid.SetRow(1, false);
        list.countrows();
    }
    // n cues named 001.., In one second apart from 10:00:00:00.
    void fillNumbered(int n) {
        std::vector<std::array<std::string, 3>> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back({cuenumstr(i), CueText(250000 + 25u * i, 0), ""});
        fill(rows);
    }
    // The cells of one column from top to bottom without the heading, so that the order of a whole
    // list is checked with one comparison.
    std::vector<std::string> column(int col) const {
        std::vector<std::string> v;
        for (int r = 1; r < list.grid.RowCount(); ++r)
            v.push_back(list.grid.Cell(col, r));
        return v;
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

} // namespace

using Names = std::vector<std::string>;

TEST_F(CueListTest, SavedListOpensWithTheSameRowsAndRowNumbers) {
    fill({{"001", "10:00:00:00", "*"}, {"002", "10:00:10:00", ""}, {"003", "10:00:20:00", "-"}});
    // The separator inside a comment has to survive the file as it stands; the loop update test
    // shows the same text being split into lines for the key panel.
    list.grid.SetCell(cuecol::Comment, 2, "two -//- lines");
    list.grid.SetCell(cuecol::Out, 3, "10:00:25:00");
    list.CueListModified = true;
    // Given with a capital extension but written as session.qyl, which is the name the caption and
    // "lastfile" must then carry.
    ASSERT_TRUE(list.saveqylfile(path("session.QYL")));
    const std::string saved = path("session.qyl");
    // Three records of 439 bytes each: 3 * 439 = 1317, so the file holds nothing besides the
    // records.
    EXPECT_EQ(fs::file_size(saved), 1317u);
    EXPECT_FALSE(list.CueListModified);
    EXPECT_EQ(settings.values["lastfile"], saved);
    EXPECT_EQ(list.Caption, saved);
    // Empty star and flag cells are saved as spaces.
    EXPECT_EQ(Cues[2].star, ' ');
    EXPECT_EQ(Cues[2].flag, ' ');

    std::vector<TCueGrid::Row> rows;
    // The rows are copied before New empties the grid, as the reopened list has to be compared
    // with what was there when it was saved.
    for (int r = 1; r <= 3; ++r)
        rows.push_back(list.grid.RowAt(r));
    list.New1Click();
    // An empty list still has two grid rows, the heading and one blank row, while its cue count is
    // 0.
    EXPECT_EQ(list.grid.RowCount(), 2);
    EXPECT_EQ(CueCount, 0);
    ASSERT_TRUE(list.opencuelist(saved));
    EXPECT_EQ(CueCount, 3);
    EXPECT_EQ(list.Status[4], "3");
    ASSERT_EQ(list.grid.RowCount(), 4);
    for (int r = 1; r <= 3; ++r) {
        TCueGrid::Row expected = rows[static_cast<std::size_t>(r - 1)];
        // Row 2 went out with an empty star and comes back with a space, because the record holds
        // a character there. Rows 1 and 3 keep "*" and "-".
        if (expected[cuecol::Star].empty())
            expected[cuecol::Star] = " ";
        expected[cuecol::Flag] = " ";
        for (int c = cuecol::Mark1; c <= cuecol::Mark4; ++c)
            expected[static_cast<std::size_t>(c)] = ""; // event marks are not kept
        EXPECT_EQ(list.grid.RowAt(r), expected) << "row " << r;
    }
    EXPECT_EQ(column(cuecol::RowNumber), (Names{"1", "2", "3"}));
    // Opening a file also remembers its folder, which is where the next file dialog starts.
    EXPECT_EQ(settings.values["edldir"], dir.string());
}

// Only the name of the record is set, so star and flag have their initial values. Both read back
// without error but not alike: the star cell shows a space and the flag cell is empty, and saving
// then writes a space for both.
TEST_F(CueListTest, ZeroFlagAndStarOpenAsASpaceStarAndNoFlag) {
    CueRecord r;
    r.name.set("001");
    const std::string file = path("zero.qyl");
    // WriteCueListFile returns the text of the error, so an empty string means that the file was
    // written.
    ASSERT_EQ(WriteCueListFile(file, std::span(&r, 1)), "");
    ASSERT_TRUE(list.opencuelist(file));
    EXPECT_EQ(list.grid.Cell(cuecol::Star, 1), " ");
    EXPECT_EQ(list.grid.Cell(cuecol::Flag, 1), "");
    ASSERT_TRUE(list.saveqylfile(file));
    EXPECT_EQ(Cues[1].star, ' ');
    EXPECT_EQ(Cues[1].flag, ' ');
}

TEST_F(CueListTest, ARefusedFileLeavesTheListAsItWas) {
    fill({{"001", "10:00:00:00", "*"}});
    list.CueListModified = true;
    const std::string bad = path("bad.qyl");
    // 500 bytes is one record of 439 and 61 bytes over, so the file cannot be a whole number of
    // cues.
    std::ofstream(bad, std::ios::binary) << std::string(500, 'x');
    EXPECT_FALSE(list.opencuelist(bad));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    // The message has to name the file. The checks after it show that neither the grid, the
    // modified flag nor "lastfile" was touched before the file had been accepted.
    EXPECT_TRUE(dialogs.Requests()[0].text.contains(QString::fromStdString(bad)));
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 1), "001");
    EXPECT_TRUE(list.CueListModified);
    EXPECT_EQ(settings.values["lastfile"], "");
    // A name that does not exist also returns false, but without a message, so the count of
    // dialogs stays at one.
    EXPECT_FALSE(list.opencuelist(path("missing.qyl")));
    EXPECT_EQ(dialogs.Requests().size(), 1u) << "a missing file does nothing";
}

TEST_F(CueListTest, AFailedSaveKeepsTheListModifiedAndTheLastFile) {
    fill({{"001", "10:00:00:00", ""}});
    settings.values["lastfile"] = "/before.qyl";
    list.CueListModified = true;
    // Putting a folder where the file should go makes the save fail whatever rights the user
    // running the test has.
    fs::create_directory(path("locked.qyl")); // a file cannot replace a folder
    EXPECT_FALSE(list.saveqylfile(path("locked.qyl")));
    EXPECT_TRUE(list.CueListModified);
    EXPECT_EQ(settings.values["lastfile"], "/before.qyl");
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].text.startsWith("Not Saved"));

    // Saved as into a folder that is not there: the folder is not where the next dialog looks.
    settings.values["edldir"] = dir.string();
    // The file dialog takes its answers from this queue; with nothing queued it behaves as if the
    // operator had cancelled, which other tests here rely on.
    files.answers = {path("gone/list.qyl")};
    EXPECT_FALSE(list.saveAs1Click());
    EXPECT_EQ(settings.values["edldir"], dir.string());
    EXPECT_TRUE(list.CueListModified);
}

TEST_F(CueListTest, NewAsksOnceAndACancelDropsTheFlag) {
    fill({{"001", "10:00:00:00", ""}});
    list.CueListModified = true;
    // Cancel answers the question whether to save, not whether to go on: New still empties the
    // list, without saving it. The flag is cleared on the way, so the second New below finds
    // nothing to ask about.
    dialogs.Answer(qy::mrCancel);
    list.New1Click();
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].text, "Current file modified, save?");
    EXPECT_EQ(dialogs.Requests()[0].caption, "Save");
    EXPECT_EQ(list.Caption, "New");
    list.New1Click();
    EXPECT_EQ(dialogs.Requests().size(), 1u);
}

TEST_F(CueListTest, ASaveThatFailsWhileReplacingStopsTheReplacement) {
    fill({{"001", "10:00:00:00", ""}});
    list.CueListModified = true;
    dialogs.Answer(qy::mrOk); // save? yes, but the save dialog is cancelled
    list.New1Click();
    // The list has no file name yet, so the yes leads to the save dialog, shown once. As that is
    // cancelled nothing was saved, and replacing the list now would lose the cues.
    EXPECT_EQ(files.asked, 1);
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 1), "001") << "the list was not replaced";
    EXPECT_TRUE(list.CueListModified);
}

// After New, Save asks for a name in the cue list folder, where Open looks; after Open or Save
// As it proposes the list's own file.
TEST_F(CueListTest, SaveAfterNewAsksInTheFolderOpenLooksIn) {
    fill({{"001", "10:00:00:00", ""}});
    const std::string first = path("first.qyl");
    ASSERT_TRUE(list.saveqylfile(first));
    // Set by hand as the folder where Open starts, so the first entry of startedIn is known.
    settings.values["edldir"] = dir.string();
    files.answers = {first};
    list.Open1Click();
    list.New1Click();
    // New has dropped the file name, so Save has to ask although first.qyl was open just before.
    // Once second.qyl is written, the Save As that follows proposes that file.
    fill({{"002", "10:00:01:00", ""}});
    files.answers = {path("second.qyl")};
    EXPECT_TRUE(list.Save1Click());
    EXPECT_FALSE(list.saveAs1Click()); // cancelled
    // Three dialogs in order: Open in the folder, Save after New in the same folder, and Save As
    // with the full path of the file just saved.
    EXPECT_EQ(files.startedIn,
              (std::vector<std::string>{dir.string(), dir.string(), path("second.qyl")}));
}

TEST_F(CueListTest, NewZeroesTheRecordsThatLeaveTheList) {
    fill({{"001", "10:00:00:00", ""}});
    // Brings the row into record 1 first, so that the reel and actor set next lie on a record that
    // belongs to the list.
    list.grid2cuelist();
    Cues[1].reel.set("R1");
    Cues[1].actor.set("someone");
    list.New1Click();
    // Comparing the encoded bytes with those of a fresh record checks all the saved fields at
    // once, so text left in one of them, such as the reel or the actor, would show up.
    EXPECT_EQ(EncodeCueList(std::span(Cues).subspan(1, 1)),
              EncodeCueList(std::vector<CueRecord>(1)));
}

TEST_F(CueListTest, SaveAsAsksBeforeReplacingUnderTheNameItWrites) {
    fill({{"001", "10:00:00:00", ""}});
    const std::string existing = path("take.qyl");
    std::ofstream(existing) << "";
    const std::string otherCase = path("TAKE2.QYL");
    std::ofstream(otherCase) << "keep";

    // The typed take.QYL is written as take.qyl, and that name exists, so the question must be
    // about take.qyl. After Cancel the file still has its 0 bytes.
    files.answers = {path("take.QYL")};
    dialogs.Answer(qy::mrCancel);
    EXPECT_FALSE(list.saveAs1Click());
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].text, "take.qyl Exists Replace ?");
    EXPECT_EQ(dialogs.Requests()[0].caption, "Replace");
    EXPECT_EQ(fs::file_size(existing), 0u);

    // "TAKE2.QYL" is another file than the "TAKE2.qyl" that is written: no question, kept.
    files.answers = {otherCase};
    EXPECT_TRUE(list.saveAs1Click());
    EXPECT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(fs::file_size(path("TAKE2.qyl")), 439u);
    EXPECT_EQ(fs::file_size(otherCase), 4u);
    EXPECT_EQ(list.SaveName, path("TAKE2.qyl"));
}

TEST_F(CueListTest, ReopenLastFileTakesOnlyAnExactQylExtensionAndAsksFirst) {
    CueRecord r;
    r.name.set("777");
    // Both files hold the same valid cue 777, so if A.QYL is not opened, only its extension can be
    // the reason.
    for (const char* name : {"a.qyl", "A.QYL"})
        ASSERT_EQ(WriteCueListFile(path(name), std::span(&r, 1)), "");
    std::ofstream(path("A.EDL")) << "";

    // Neither capital extension is taken, and the first name cell stays empty. A lower-case .edl
    // does go on, to ImportEdl, as the next test shows.
    settings.values["lastfile"] = path("A.EDL");
    list.reopenlastfile();
    settings.values["lastfile"] = path("A.QYL");
    list.reopenlastfile();
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 1), "");

    fill({{"001", "10:00:00:00", ""}});
    list.CueListModified = true;
    settings.values["lastfile"] = path("a.qyl");
    // Cancel means the changes are not saved; the reopening still goes on, and cue 777 replaces
    // 001.
    dialogs.Answer(qy::mrCancel);
    list.reopenlastfile();
    EXPECT_EQ(dialogs.Requests().size(), 1u) << "a modified list is offered for saving";
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 1), "777");
}

TEST_F(CueListTest, AStartGoesOnWhateverReopeningTheLastFileMeets) {
    const std::string edl = path("reel.edl");
    std::ofstream(edl) << "";
    settings.values["lastfile"] = edl;
    std::vector<std::string> markers; // the guard as each reopen found it
    // Plays one program start: a new list on the same settings that reopens the last file. The
    // settings outlive the list, so what one start leaves in "cuereopening" is what the next one
    // finds.
    const auto start = [&](bool throws) {
        auto list =
            std::make_unique<TCueList>(TCuePorts{&commands, &devices, &keypad, &files, &settings});
        // The flag is copied because the list, and this function with it, is returned and outlives
        // the call. The rest is captured by reference, which holds as markers and settings last
        // until the end of the test.
        list->ImportEdl = [&, throws](const std::string&) {
            markers.push_back(settings.values["cuereopening"]);
            if (throws)
                throw std::runtime_error("out of memory");
        };
        list->reopenlastfile();
        return list;
    };
    // A reopen that fails is reported and the start goes on with an empty list.
    start(true);
    EXPECT_EQ(markers, std::vector<std::string>{edl}) << "the guard is set while it runs";
    EXPECT_EQ(settings.values["cuereopening"], "");
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].text.contains(QString::fromStdString(edl)));
    EXPECT_TRUE(dialogs.Requests()[0].text.contains("out of memory"));

    // A start that ended while reopening leaves the guard: the next start skips the file once.
    settings.values["cuereopening"] = edl;
    const auto skipped = start(false);
    EXPECT_EQ(markers.size(), 1u) << "not tried again";
    // Two rows are the heading and the blank row of an empty list.
    EXPECT_EQ(skipped->grid.RowCount(), 2);
    ASSERT_EQ(dialogs.Requests().size(), 2u);
    EXPECT_TRUE(dialogs.Requests()[1].text.contains("was not reopened"));
    EXPECT_EQ(settings.values["cuereopening"], "");
    // The skipped start emptied the guard, so this one calls the import again and markers grows
    // from 1 to 2.
    start(false);
    EXPECT_EQ(markers.size(), 2u) << "the start after that tries again";
}

TEST_F(CueListTest, ShutdownSavesARecoveryCopyAndTheNextStartSaysSo) {
    fill({{"001", "10:00:00:00", ""}});
    // The copy takes its name from this file: show.qyl gives "show recovered.qyl", and show.qyl
    // itself is not written.
    settings.values["lastfile"] = path("show.qyl");
    list.SaveRecoveryCopy();
    EXPECT_FALSE(fs::exists(path("show recovered.qyl"))) << "an unmodified list is not copied";
    list.CueListModified = true;
    list.SaveRecoveryCopy();
    EXPECT_EQ(fs::file_size(path("show recovered.qyl")), 439u);
    EXPECT_FALSE(list.CueListModified) << "closing then asks nothing";
    EXPECT_TRUE(dialogs.Requests().empty());

    // A second list on the same settings stands for the next start of the program; the settings
    // are the only link between the two.
    TCueList next{{&commands, &devices, &keypad, &files, &settings}};
    next.ReportRecoveryCopy();
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].text.contains("show recovered.qyl"));
    // Reporting uses the note up, so the operator is told about a copy once and not at each start.
    next.ReportRecoveryCopy();
    EXPECT_EQ(dialogs.Requests().size(), 1u) << "said once";

    // Later copies take the next free names and leave the earlier ones as they are.
    const std::string first = readFile(path("show recovered.qyl"));
    for (const char* name : {"show recovered 2.qyl", "show recovered 3.qyl"}) {
        SCOPED_TRACE(name);
        // Two cues this time, so these copies have 878 bytes and differ from the first one;
        // writing over the first would change it and be noticed.
        fill({{"001", "10:00:00:00", ""}, {"002", "10:00:10:00", ""}});
        // Needed on each pass, because making a copy clears the flag and an unmodified list is not
        // copied.
        list.CueListModified = true;
        list.SaveRecoveryCopy();
        EXPECT_EQ(fs::file_size(path(name)), 2 * 439u);
        EXPECT_EQ(readFile(path("show recovered.qyl")), first);
        const std::size_t asked = dialogs.Requests().size();
        // A new list each time, as after a new start. It has to name the copy made last and not
        // the first one.
        TCueList again{{&commands, &devices, &keypad, &files, &settings}};
        again.ReportRecoveryCopy();
        ASSERT_EQ(dialogs.Requests().size(), asked + 1);
        EXPECT_TRUE(dialogs.Requests().back().text.contains(QString::fromStdString(path(name))));
    }
}

TEST_F(CueListTest, ARecoveryCopyGoesToTheFirstWritableOfItsFolders) {
    // A folder under a plain file cannot be written, not even by root.
    std::ofstream(path("plain")) << "";
    const char* kPlaces[] = {"list", "edl", "program", "runtime"};
    struct Case {
        std::array<bool, 4> writable; // beside the list, "edldir", program, runtime folder
        int expected;                 // the place of the copy; -1: none
    };
    const Case cases[] = {
        {{true, true, true, true}, 0},      {{false, true, true, true}, 1},
        {{false, false, true, true}, 2},    {{false, false, false, true}, 3},
        {{false, false, false, false}, -1},
    };
    // The places are tried in the order of kPlaces. In case 1 the folder beside the list lies
    // under the plain file, so the copy must land in dir/case1/edl; in case 4 all four are blocked
    // and none is written.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        std::array<fs::path, 4> folders;
        for (std::size_t k = 0; k < folders.size(); ++k) {
            const fs::path root =
                c.writable[k] ? dir / ("case" + std::to_string(i)) : fs::path(path("plain"));
            folders[k] = root / kPlaces[k];
            if (c.writable[k])
                fs::create_directories(folders[k]);
        }
        // Fresh settings for each case, so that the path noted by the case before cannot pass for
        // this one's.
        FakeSettings store;
        store.values["edldir"] = folders[1].string();
        TCueList ending{{&commands, &devices, &keypad, &files, &store}};
        ending.SpareFolders = {folders[2].string(), folders[3].string()};
        ending.SaveName = (folders[0] / "show.qyl").string();
        ending.grid.SetCell(cuecol::Name, 1, "001");
        ending.CueListModified = true;
        const std::size_t asked = dialogs.Requests().size();
        ending.SaveRecoveryCopy();
        // With nowhere to write, no path is noted for the next start to report, and the operator
        // is told at once instead.
        if (c.expected < 0) {
            EXPECT_EQ(store.values["cuerecovery"], "");
            ASSERT_EQ(dialogs.Requests().size(), asked + 1);
            EXPECT_TRUE(dialogs.Requests().back().text.contains("could not be kept"));
            continue;
        }
        const fs::path copy = folders[static_cast<std::size_t>(c.expected)] / "show recovered.qyl";
        EXPECT_EQ(store.values["cuerecovery"], copy.string());
        EXPECT_EQ(fs::file_size(copy), kCueRecordSize);
        EXPECT_EQ(dialogs.Requests().size(), asked) << "nobody is asked";
    }
}

// ProgramClosing returns whether the program may end. An attended close puts up to three dialogs:
// save or not, the message that saving failed, and whether to stay open. A terminate request asks
// nothing and leaves a recovery copy.
TEST_F(CueListTest, EndingWithAListThatCannotBeSavedKeepsARecoveryCopyOrStaysOpen) {
    constexpr int kOk = qy::mrOk, kCancel = qy::mrCancel;
    struct Case {
        const char* what;
        bool attended;            // the operator closes the window (not a terminate request)
        bool saveable;            // the list's folder is there
        std::vector<int> answers; // save?, the failure's message, stay open?
        bool ends, copied;
        std::size_t asked;
    };
    // In the first two cases saving fails and only the last answer differs: OK stays open with the
    // changes, Cancel ends with a copy. The last case ends without a copy, since the operator
    // chose not to save.
    const Case cases[] = {
        {"stays open", true, false, {kOk, kOk, kOk}, false, false, 3},
        {"ends with a copy", true, false, {kOk, kOk, kCancel}, true, true, 3},
        {"terminated", false, false, {}, true, true, 0},
        {"terminated, the list's folder there", false, true, {}, true, true, 0},
        {"not saved by choice", true, false, {kCancel}, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the copy of the case before; otherwise the next one would be named "show
        // recovered 2.qyl" and the check for this name would prove nothing.
        fs::remove(path("show recovered.qyl"));
        std::ofstream(path("show.qyl")) << "old";
        // When the list's own folder is gone the copy goes to "edldir". Pointing that at the test
        // folder puts the copy under the same path in each case that makes one.
        settings.values["edldir"] = dir.string();
        TCueList ending{{&commands, &devices, &keypad, &files, &settings}};
        // Without its folder the save fails.
        ending.SaveName = c.saveable ? path("show.qyl") : path("gone/show.qyl");
        ending.grid.SetCell(cuecol::Name, 1, "001");
        ending.CueListModified = true;
        for (int a : c.answers)
            dialogs.Answer(a);
        const std::size_t before = dialogs.Requests().size();
        EXPECT_EQ(ending.ProgramClosing(c.attended), c.ends);
        ASSERT_EQ(dialogs.Requests().size(), before + c.asked);
        EXPECT_EQ(readFile(path("show.qyl")), "old") << "a terminate request saves nothing over it";
        if (c.asked > 0) {
            EXPECT_EQ(dialogs.Requests()[before].text, "Current file modified, save?");
        }
        if (c.asked > 1) {
            EXPECT_TRUE(dialogs.Requests()[before + 1].text.startsWith("Not Saved"));
        }
        if (c.asked > 2) {
            EXPECT_EQ(dialogs.Requests()[before + 2].caption, "Not Saved");
        }
        // Checked apart from the return value, because ending and keeping a copy are separate
        // outcomes: "not saved by choice" ends without one.
        EXPECT_EQ(fs::exists(path("show recovered.qyl")), c.copied);
        EXPECT_EQ(ending.CueListModified, !c.ends) << "staying keeps the changes to save";
    }
    // A list without changes ends straight away, even with the operator there, and shows no
    // dialog.
    TCueList unchanged{{&commands, &devices, &keypad, &files, &settings}};
    const std::size_t before = dialogs.Requests().size();
    EXPECT_TRUE(unchanged.ProgramClosing(true));
    EXPECT_EQ(dialogs.Requests().size(), before);
}

// A terminate request that comes while the operator's save question is up (the program ends
// from within the question): the changes that question asked about are kept as a recovery copy.
TEST_F(CueListTest, ATerminateRequestWhileTheSaveQuestionIsUpKeepsTheChanges) {
    // A dialog service that runs a piece of the test while its question is on the screen. This
    // gives the nested call into the list that a terminate request causes there, without a second
    // thread.
    struct TerminatedMeanwhile : qy::TQYDialogService {
        std::function<void()> meanwhile;
        qy::TQYDialogAnswer Execute(const qy::TQYDialogRequest&) override {
            // The function is taken out before it runs, so a further dialog during the nested call
            // would not start it again.
            if (auto run = std::exchange(meanwhile, nullptr))
                run();
            return {qy::mrCancel, {}}; // the question is closed with the program
        }
    } service;
    settings.values["lastfile"] = path("show.qyl");
    fill({{"001", "10:00:00:00", ""}});
    list.CueListModified = true;
    bool terminatedEnds = false;
    // The request reaches the list twice while the question is still up: from the request
    // itself and from the main window's close that follows it.
    service.meanwhile = [&] {
        terminatedEnds = list.ProgramClosing(false);
        // The first call made the copy and cleared the modified flag, so this one finds nothing to
        // keep and may end as well. That is why no "show recovered 2.qyl" appears.
        EXPECT_TRUE(list.ProgramClosing(false));
    };
    qy::TQYDialogService* previous = qy::SetDialogService(&service);
    EXPECT_TRUE(list.ProgramClosing(true));
    // The service is a local of this test, so the earlier one must be back before it goes. The
    // check above is an EXPECT, which lets the test run on to this line even when it fails.
    qy::SetDialogService(previous);
    EXPECT_TRUE(terminatedEnds);
    EXPECT_EQ(fs::file_size(path("show recovered.qyl")), 439u);
    EXPECT_FALSE(fs::exists(path("show recovered 2.qyl"))) << "the changes are kept once";
    EXPECT_FALSE(list.CueListModified);
}

TEST_F(CueListTest, SortOrdersByTheColumnPressedAndKeepsTheCurrentCue) {
    struct Case {
        int col;
        bool descending;
        Names names; // after the sort
    };
    // Names, Ins, comments chosen so that each column gives another order.
    const std::vector<Case> cases = {
        {cuecol::In, false, {"b", "9", "A", "C"}},      {cuecol::In, true, {"C", "A", "9", "b"}},
        {cuecol::Name, false, {"9", "A", "b", "C"}},    {cuecol::Name, true, {"C", "b", "A", "9"}},
        {cuecol::Comment, false, {"C", "b", "A", "9"}}, {cuecol::Out, false, {"9", "C", "A", "b"}},
        {cuecol::InFeet, false, {"A", "C", "9", "b"}}, // no sort
    };
    for (const Case& c : cases) {
        // Filled anew for each case, as every sort has to start from the same order: A, C, 9, b.
        fill({{"A", "10:00:02:00", ""},
              {"C", "10:00:03:00", ""},
              {"9", "10:00:01:10", ""},
              {"b", "10:00:00:00", ""}});
        const Names outs = {"02:00:00:00", "01:00:00:00", "00:00:00:00", "03:00:00:00"};
        const Names comments = {"xb", "xa...z", "xc", "xab"};
        for (int r = 1; r <= 4; ++r) {
            list.grid.SetCell(cuecol::Out, r, outs[static_cast<std::size_t>(r - 1)]);
            list.grid.SetCell(cuecol::Comment, r, comments[static_cast<std::size_t>(r - 1)]);
        }
        // Cue C is made the current one, and after the sort the selection must be on C wherever it
        // went. Sorting In upwards moves it from row 2 to row 4, sorting it downwards to row 1.
        list.grid.SetRow(2, false);
        list.LastMouseCol = c.col;
        list.sortcues(c.descending);
        EXPECT_EQ(column(cuecol::Name), c.names) << "column " << c.col << " desc " << c.descending;
        // A column that does not sort leaves the rows as they were and puts the selection on row 1
        // instead of staying on C.
        const int expectedRow = c.col == cuecol::InFeet ? 1 : [&] {
            for (std::size_t i = 0; i < c.names.size(); ++i)
                if (c.names[i] == "C")
                    return static_cast<int>(i) + 1;
            return 0;
        }();
        EXPECT_EQ(list.grid.CurrentRow(), expectedRow) << "column " << c.col;
        EXPECT_TRUE(list.CueListModified);
        // The row numbers belong to the places and not to the cues, so they read 1 to 4 again
        // after each sort.
        EXPECT_EQ(column(cuecol::RowNumber), (Names{"1", "2", "3", "4"}));
    }
}

TEST_F(CueListTest, SortKeysAreBase36OfSixCharactersWithoutCase) {
    EXPECT_EQ(base36key("a"), base36key("A"));
    EXPECT_LT(base36key("9"), base36key("A"));
    EXPECT_LT(base36key("A"), base36key("b"));
    // The two texts differ in the seventh character only, so cues whose names start with the same
    // six letters or digits count as equal for the sort.
    EXPECT_EQ(base36key("ABCDEFG"), base36key("ABCDEFH")) << "only six characters count";
    EXPECT_EQ(base36key(" "), 0u);
}

// A refused starting value is asked again after a message that says why.
TEST_F(CueListTest, RenumberFromTheTypedStart) {
    struct Case {
        std::vector<QString> refused;    // answers refused in turn
        std::vector<QString> reasons;    // what the message after each says
        std::optional<QString> accepted; // nothing: Cancel at the end
        Names names;
    };
    const std::vector<Case> cases = {
        {{}, {}, "10", {"010", "011", "012"}},
        {{}, {}, "100", {"100", "101", "102"}},
        {{}, {}, " 1 ", {"001", "002", "003"}},
        {{"x", "-1", "999999", "99999999999999999999"},
         {"\"x\" is not a whole number", "cannot be negative", "would pass 999999",
          "would pass 999999"},
         "7",
         {"007", "008", "009"}},
        {{}, {}, "999997", {"999997", "999998", "999999"}},
        {{}, {}, std::nullopt, {"q", "r", "s"}}, // Cancel changes nothing
        {{"abc"}, {"\"abc\" is not a whole number"}, std::nullopt, {"q", "r", "s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accepted.value_or("(cancelled)").toStdString());
        fill({{"q", "", ""}, {"r", "", ""}, {"s", "", ""}});
        list.CueListModified = false;
        const std::size_t before = dialogs.Requests().size();
        // Each refused answer takes two dialogs, the question and the message, so both answers are
        // queued as a pair in that order.
        for (const QString& a : c.refused) {
            dialogs.Answer(qy::mrOk, a);
            dialogs.Answer(qy::mrOk); // the message
        }
        if (c.accepted)
            dialogs.Answer(qy::mrOk, *c.accepted);
        else
            dialogs.Answer(qy::mrCancel);
        list.Renumber1Click();
        EXPECT_EQ(column(cuecol::Name), c.names);
        EXPECT_EQ(list.CueListModified, c.accepted.has_value());
        // An answer left in the queue would mean that fewer questions were asked than planned, and
        // it would be taken by the next case.
        EXPECT_EQ(dialogs.Unanswered(), 0u);
        ASSERT_EQ(dialogs.Requests().size(), before + 2 * c.refused.size() + 1);
        for (std::size_t i = 0; i < c.reasons.size(); ++i) {
            // Question and message alternate, so the message for refusal i is at before + 2 * i +
            // 1; the question that ends the case makes up the last 1 in the total above.
            const qy::TQYDialogRequest& said = dialogs.Requests()[before + 2 * i + 1];
            EXPECT_EQ(said.page, qy::TQYDlgPage::Standard);
            EXPECT_TRUE(said.text.contains(c.reasons[i])) << said.text.toStdString();
        }
    }
    EXPECT_EQ(dialogs.Requests().back().caption, "Renumber Edits");
    EXPECT_EQ(dialogs.Requests().back().text, "Enter Starting Value (Numeric Only)");
    EXPECT_EQ(dialogs.Requests().back().defaultText, "001");
}

TEST_F(CueListTest, DeleteAsksWithALineBreakAfterEverySixthRow) {
    // The second argument is the grid row of the first name, which the line breaks depend on.
    EXPECT_EQ(DeleteMessage({"005"}, 5), "Confirm deletion of the following cues:\r005.");
    fillNumbered(20);
    list.grid.SetRow(5, false);
    list.grid.SetSelection(5, 14);
    devices.sent.clear();
    dialogs.Answer(qy::mrCancel);
    list.DeleteCue(true);
    EXPECT_EQ(CueCount, 20);
    EXPECT_TRUE(devices.sent.empty());
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].caption, "Delete");
    // The breaks go by grid row and not by place in the message: they follow rows 6 and 12. The
    // selection starts at row 5, so the first line holds two names, the next six and the last two.
    EXPECT_EQ(dialogs.Requests()[0].text.toStdString(),
              "Confirm deletion of the following cues:\r005, 006, \r007, 008, 009, 010, 011, "
              "012, \r013, 014.");

    dialogs.Answer(qy::mrOk);
    list.DeleteCue(true);
    EXPECT_EQ(CueCount, 10);
    EXPECT_EQ(list.Status[4], "10");
    // One message to the devices for each deleted row, 5 to 14, the first of them for row 5. The
    // cancelled attempt above sent none.
    EXPECT_EQ(devices.sent.size(), 10u);
    EXPECT_EQ(devices.sent.front(), "del 5");
    EXPECT_EQ(column(cuecol::Name),
              (Names{"001", "002", "003", "004", "015", "016", "017", "018", "019", "020"}));
    // The records that left the list are zero.
    EXPECT_EQ(EncodeCueList(std::span(Cues).subspan(11, 10)),
              EncodeCueList(std::vector<CueRecord>(10)));

    list.grid.SetRow(1, false);
    list.DeleteCue(false);
    EXPECT_EQ(CueCount, 9);
    EXPECT_EQ(dialogs.Requests().size(), 2u) << "without confirm nothing is asked";
}

TEST_F(CueListTest, StarToggleAndIncDecIn) {
    fill({{"001", "00:59:59:24", "-"}, {"002", "", ""}});
    // A "-" becomes "*" at the first toggle, and the next one leaves a space, so toggling does not
    // bring the "-" back.
    list.togglestar();
    EXPECT_EQ(list.grid.Cell(cuecol::Star, 1), "*");
    list.togglestar();
    EXPECT_EQ(list.grid.Cell(cuecol::Star, 1), " ");
    EXPECT_EQ(list.LastMouseRow, 1);

    devices.sent.clear();
    // One frame more carries through all the fields: at 25 fps frame 24 is the last of its second,
    // so 00:59:59:24 becomes 01:00:00:00. The record changes with the cell, and the devices are
    // told about row 1.
    list.incin();
    EXPECT_EQ(list.grid.Cell(cuecol::In, 1), "01:00:00:00");
    EXPECT_EQ(Cues[1].in.get(), "01:00:00:00");
    EXPECT_EQ(devices.sent, (Names{"kbd 1", "str 1", "inout 1"}));
    list.decin();
    EXPECT_EQ(list.grid.Cell(cuecol::In, 1), "00:59:59:24");

    list.grid.SetRow(2, false);
    devices.sent.clear();
    list.incin();
    EXPECT_EQ(list.grid.Cell(cuecol::In, 2), "") << "an empty In stays empty";
    EXPECT_TRUE(devices.sent.empty());
}

TEST_F(CueListTest, LocateWithPreRollAndWhatItRefuses) {
    // Row 1 is valid, row 2 has no In, row 3 has a one-digit hour and a stray letter, row 4 has no
    // name, so its message must give the row number, and row 5 depends on the standard.
    fill({{"001", "01:00:10:00", ""},
          {"002", "", ""},
          {"003", "1:00:10:00x", ""},
          {"", "00:00:59;28", ""},
          {"005", "00:01:00:00", ""}});
    list.options.UsePreroll = true;
    // The pre-roll counts in seconds: 01:00:10:00 less 5 gives a locate to 01:00:05:00.
    list.options.PreRoll = 5;
    list.FollowLit = true;
    list.GotoinClick();
    EXPECT_EQ(commands.sent, (Names{"locate -1 " + std::to_string(CueFrames("01:00:05:00", 0))}));
    EXPECT_TRUE(list.FollowLit) << "follow gets its state back";
    list.options.UsePreroll = false;
    // An empty In sends nothing and says nothing; an In that is no timecode of the list's
    // standard sends nothing and says why.
    struct Case {
        int row;
        std::uint8_t standard;
        const char* says; // empty: a locate is sent and nothing is said
    };
    // Drop-frame leaves out frames 00 and 01 at the start of each minute that is not a multiple of
    // ten, so 00:01:00:00 does not exist under standard 3 but does under 1. The semicolon in row 4
    // is the other way round: accepted under 3, refused under 0.
    const Case cases[] = {
        {2, 0, nullptr},
        {3, 0, "Cue 003 is not located: its In 1:00:10:00x is not a timecode at 25 fps."},
        {4, 0, "The cue in row 4 is not located: its In 00:00:59;28 is not a timecode at 25 fps."},
        {4, 3, ""},
        {5, 3, "Cue 005 is not located: its In 00:01:00:00 is not a timecode at 30 drop-frame."},
        {5, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        commands.sent.clear();
        commands.standard = c.standard;
        const std::size_t asked = dialogs.Requests().size();
        list.grid.SetRow(c.row, false);
        list.GotoinClick();
        EXPECT_TRUE(list.FollowLit);
        // A null says expects silence and no locate, an empty text expects a locate, and any other
        // text expects the message without a locate. The pointer has to be tested before it is
        // read.
        if (c.says && *c.says) {
            EXPECT_TRUE(commands.sent.empty());
            ASSERT_EQ(dialogs.Requests().size(), asked + 1);
            EXPECT_EQ(dialogs.Requests().back().text.toStdString(), c.says);
            continue;
        }
        EXPECT_EQ(dialogs.Requests().size(), asked);
        // The expected frame count is worked out with the case's own standard, as the same text
        // gives different numbers at different rates.
        if (c.says)
            EXPECT_EQ(commands.sent,
                      (Names{"locate -1 " + std::to_string(CueFrames(
                                                list.grid.Cell(cuecol::In, c.row), c.standard))}));
        else
            EXPECT_TRUE(commands.sent.empty());
    }
}

TEST_F(CueListTest, PrevAndNext) {
    fillNumbered(5);
    // Follow on without locating: refused with error 43, the selection stays.
    list.FollowLit = true;
    list.grid.SetRow(3, false);
    list.GotoPrevClick();
    list.GotoNextClick();
    EXPECT_EQ(commands.sent, (Names{"error 43", "error 43"}));
    EXPECT_EQ(list.grid.CurrentRow(), 3);
    list.FollowLit = false;
    commands.sent.clear();

    list.GotoNextClick();
    EXPECT_EQ(list.grid.CurrentRow(), 4);
    EXPECT_EQ(list.loop.loopnumber, "4");
    list.grid.SetRow(5, false);
    list.GotoNextClick();
    EXPECT_EQ(list.grid.CurrentRow(), 5) << "not past the last row";
    EXPECT_TRUE(commands.sent.empty());

    // With locating: the master is past the current cue, so Prev locates it again first.
    list.options.WithGoto = true;
    // Ten frames after the In of cue 5 the master counts as past it, so the first Prev goes back
    // to the start of the same cue and the selection does not move.
    LastMasterFrames = static_cast<std::int32_t>(CueFrames(list.grid.Cell(cuecol::In, 5), 0) + 10);
    list.GotoPrevClick();
    EXPECT_EQ(list.grid.CurrentRow(), 5);
    ASSERT_EQ(commands.sent.size(), 1u);
    EXPECT_EQ(commands.sent[0].rfind("locate -1 ", 0), 0u);
    // Exactly at the In is not past it, so this Prev does go on to cue 4.
    LastMasterFrames = static_cast<std::int32_t>(CueFrames(list.grid.Cell(cuecol::In, 5), 0));
    list.GotoPrevClick();
    EXPECT_EQ(list.grid.CurrentRow(), 4);
    // Going to another cue sends its In as text to machine 2, while locating the current cue again
    // sent a frame count to machine -1.
    EXPECT_EQ(commands.sent.back(), "locatetc 2 " + list.grid.Cell(cuecol::In, 4))
        << "the selected machine, without pre-roll";
    // A row whose In is no timecode of the list's standard is selected, not located, and the
    // message says why.
    commands.sent.clear();
    // A minute has no second 61, so this text is refused at 25 fps. The master is put at 0 to keep
    // it from being past the current cue, which would make Prev locate that one again.
    list.grid.SetCell(cuecol::In, 3, "00:00:61:00");
    LastMasterFrames = 0;
    const std::size_t asked = dialogs.Requests().size();
    list.GotoPrevClick();
    EXPECT_EQ(list.grid.CurrentRow(), 3);
    EXPECT_TRUE(commands.sent.empty());
    ASSERT_EQ(dialogs.Requests().size(), asked + 1);
    EXPECT_EQ(dialogs.Requests().back().text.toStdString(),
              "Cue 003 is not located: its In 00:00:61:00 is not a timecode at 25 fps.");

    // Star-only mode skips unstarred rows both ways.
    commands.sent.clear();
    list.options.WithGoto = false;
    list.options.PrevNextStar = true;
    // With stars on rows 2 and 5 only, Prev from row 4 passes over 3 to 2, and Next passes over 3
    // and 4 to 5. Row 1 has nothing before it, so Prev stays there.
    list.grid.SetCell(cuecol::Star, 2, "*");
    list.grid.SetCell(cuecol::Star, 5, "*");
    list.grid.SetRow(4, false);
    list.GotoPrevClick();
    EXPECT_EQ(list.grid.CurrentRow(), 2);
    list.GotoNextClick();
    EXPECT_EQ(list.grid.CurrentRow(), 5);
    list.grid.SetRow(1, false);
    list.GotoPrevClick();
    EXPECT_EQ(list.grid.CurrentRow(), 1);
}

// The key panel's number names a row of the list or is "0001": a list that no longer has the
// row it names (New, a shorter list opened, the row deleted) puts it back to "0001".
TEST_F(CueListTest, TheKeyPanelNumberAlwaysNamesARowOfTheList) {
    fillNumbered(3);
    list.CueListModified = false;
    ASSERT_TRUE(list.saveqylfile(path("three.qyl")));
    // Starts from eight cues with the key panel at row 6, reached with Next from row 5, as it is
    // that move which sets the number.
    const auto atRowSix = [&] {
        fillNumbered(8);
        list.grid.SetRow(5, false);
        list.GotoNextClick();
        ASSERT_EQ(list.loop.loopnumber, "6");
        // Cleared so that New and opening a file replace the list without first asking to save it.
        list.CueListModified = false;
    };
    // Three ways to lose row 6: New leaves no cues, the opened file has three, and deleting rows 6
    // to 8 leaves five.
    const std::vector<std::pair<const char*, std::function<void()>>> shrinking = {
        {"New", [&] { list.New1Click(); }},
        {"a list of 3 opened", [&] { ASSERT_TRUE(list.opencuelist(path("three.qyl"))); }},
        {"rows 6 to 8 deleted",
         [&] {
             list.grid.SetSelection(6, 8);
             list.DeleteCue(false);
         }},
    };
    for (const auto& [name, operation] : shrinking) {
        atRowSix();
        operation();
        EXPECT_EQ(list.loop.loopnumber, "0001") << name;
    }
    atRowSix();
    // Deleting row 2 leaves seven cues. Row 6 still exists, though it now holds what was cue 7,
    // and the panel keeps the number because it names the row and not the cue.
    list.grid.SetSelection(2, 2);
    list.DeleteCue(false);
    EXPECT_EQ(list.loop.loopnumber, "6") << "row 6 is still a row of the list";
}

TEST_F(CueListTest, FollowSettlesOnTheNextCueAndKeepsTheSelectOptions) {
    fillNumbered(4); // Ins at 10:00:01:00, :02, :03, :04
    // The two options are set to different values, so the checks at the end would notice if follow
    // left both on or both off.
    list.options.SelectWithLocate = true;
    list.options.SelectWithLoopUpdate = false;
    LastMasterFrames = 0;
    list.followcodeClick();
    EXPECT_TRUE(list.FollowLit);
    EXPECT_EQ(list.grid.CurrentRow(), 1);
    commands.sent.clear();
    // Gives the same position twice and looks at the row after the second call, so the test says
    // nothing about where the first call leaves the selection.
    const auto settle = [&](std::uint32_t position) {
        list.cuefollow(position);
        list.cuefollow(position);
        return list.grid.CurrentRow();
    };
    // The In of cue 1 as fillNumbered makes it: 250000 + 25 * 1.
    const std::uint32_t in1 = 250025;
    EXPECT_EQ(settle(in1 - 1), 1);
    // A cue counts as passed once the master is exactly at its In: one frame before it row 1 is
    // still the next cue, at it row 2 is. After the last In, 250100, the selection stays on row 4,
    // and a jump back to 0 returns it to row 1.
    EXPECT_EQ(settle(in1), 2);
    EXPECT_EQ(settle(in1 + 25), 3);
    EXPECT_EQ(settle(in1 + 100), 4);
    EXPECT_EQ(settle(in1 + 10000), 4);
    EXPECT_EQ(settle(0), 1);
    EXPECT_TRUE(commands.sent.empty()) << "follow's moves neither locate nor update";
    EXPECT_TRUE(list.options.SelectWithLocate);
    EXPECT_FALSE(list.options.SelectWithLoopUpdate);
}

TEST_F(CueListTest, MarkInInsertsAtTheMasterAndMarkOutTakesTheMaster) {
    fill({{"001", "10:00:00:00", ""}, {"002", "10:00:10:00", ""}, {"003", "10:00:20:00", ""}});
    list.grid.SetCell(cuecol::Comment, 1, "line");
    list.grid.SetRow(1, false);
    LastMasterTc = "10:00:05:00";
    list.options.AddStar = true;
    // The new cue goes below the current row and becomes the current one. It takes its In from the
    // master's timecode, its name from cue 001 and its star from AddStar; the comment "line" of
    // cue 001 is not carried over.
    list.markinClick();
    EXPECT_EQ(column(cuecol::Name), (Names{"001", "001A", "002", "003"}));
    EXPECT_EQ(list.grid.CurrentRow(), 2);
    EXPECT_EQ(list.grid.Cell(cuecol::In, 2), "10:00:05:00");
    EXPECT_EQ(list.grid.Cell(cuecol::Out, 2), "00:00:00:00");
    EXPECT_EQ(list.grid.Cell(cuecol::Comment, 2), "Keyboard Mark In");
    EXPECT_EQ(list.grid.Cell(cuecol::Star, 2), "*");
    EXPECT_EQ(column(cuecol::RowNumber), (Names{"1", "2", "3", "4"}));
    EXPECT_EQ(CueCount, 4);
    // The master has moved on by three seconds; Mark Out writes to the current row, which is the
    // cue just inserted.
    LastMasterTc = "10:00:08:00";
    list.MarkOutClick();
    EXPECT_EQ(list.grid.Cell(cuecol::Out, 2), "10:00:08:00");
    EXPECT_TRUE(list.CueListModified);

    list.grid.SetRow(4, false);
    list.markinClick();
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 5), "005") << "after the last row: the row count";
}

TEST_F(CueListTest, InsertNamesAndTheFullList) {
    // A letter from A to D moves on by one, E gets a new A behind it, and a name without a letter
    // gets an A. The result keeps to the last four characters, so 012E becomes 12EA and 1234
    // becomes 234A. Spaces around the name do not count.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"012", "012A"},  {"012A", "012B"}, {"012D", "012E"}, {"012E", "12EA"},
        {"1234", "234A"}, {"", "A"},        {" 7 ", "7A"}};
    for (const auto& [from, to] : names)
        EXPECT_EQ(InsertName(from), to) << from;

    fillNumbered(kMaxCues);
    list.grid.SetRow(3, false);
    list.InsertKClick();
    // The heading makes up the extra row: kMaxCues + 1 is the row count from before the Insert.
    EXPECT_EQ(list.grid.RowCount(), kMaxCues + 1) << "a full list takes no more";
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].text.contains("2048"));
}

TEST_F(CueListTest, TypedInAndOutThroughTheKeypad) {
    fill({{"001", "10:00:00:00", ""}});
    list.CueListModified = false;
    // One answer for each of the three calls, in order; the empty one is a Cancel, after which the
    // first In must still be there.
    keypad.answers = {std::nullopt, "10:00:01:00", "10:00:09:00"};
    list.markinRightClick();
    EXPECT_EQ(list.grid.Cell(cuecol::In, 1), "10:00:00:00");
    EXPECT_FALSE(list.CueListModified) << "Cancel changes nothing";
    list.markinRightClick();
    list.MarkOutRightClick();
    EXPECT_EQ(list.grid.Cell(cuecol::In, 1), "10:00:01:00");
    EXPECT_EQ(list.grid.Cell(cuecol::Out, 1), "10:00:09:00");
    EXPECT_EQ(keypad.captions, (Names{"Set In Point", "Set In Point", "Set Out Point"}));
    EXPECT_TRUE(list.CueListModified);
}

TEST_F(CueListTest, LoopUpdateShowsTheRowAsTheGridHoldsIt) {
    fill({{"001", "10:00:00:00", ""}, {"002", "10:00:10:00", ""}});
    // The records now hold the old name 002, and the grid is changed afterwards. The panel must
    // show NEW, so its values have to come from the cells and not from records that are out of
    // date.
    list.grid2cuelist();
    list.grid.SetCell(cuecol::Name, 2, "NEW");
    list.grid.SetCell(cuecol::Comment, 2, " one -//-  -//- two ");
    list.grid.SetRow(2, false);
    list.adrupdateClick();
    EXPECT_EQ(list.loop.loopnum, "NEW");
    EXPECT_EQ(list.loop.loopin, "10:00:10:00");
    // The comment is split at each "-//-", the spaces around the parts go, and the blank middle
    // part gives no line.
    EXPECT_EQ(list.loop.Loopcomment, (Names{"one", "two"}));
    // This is the grid row, while loopnum above is the cue's name; the two differ as soon as a cue
    // is named freely.
    EXPECT_EQ(list.loop.loopnumber, "2");
    EXPECT_EQ(list.Status[1], "10:00:10:00");
}

TEST_F(CueListTest, GridMouseAndKeys) {
    fill({{"001", "10:00:00:00", "*"}, {"002", "10:00:10:00", ""}});
    devices.sent.clear();
    EXPECT_EQ(list.gridMouseDown(1, cuecol::Star, TCueButton::Right), TCueMenu::None);
    // A right click on the star goes from "*" to "-" and then to empty. The devices get a delete
    // for row 1 at the first step and the star at the second.
    EXPECT_EQ(list.grid.Cell(cuecol::Star, 1), "-");
    list.gridMouseDown(1, cuecol::Star, TCueButton::Right);
    EXPECT_EQ(list.grid.Cell(cuecol::Star, 1), "");
    EXPECT_EQ(devices.sent, (Names{"del 1", "str 1"}));
    // The menu depends on the place: the heading row gives the sort menu, a right click on a name
    // gives the cue menu and also selects that row, and a click in the star column gives none.
    EXPECT_EQ(list.gridMouseDown(0, cuecol::In, TCueButton::Left), TCueMenu::Sort);
    EXPECT_EQ(list.gridMouseDown(2, cuecol::Name, TCueButton::Right), TCueMenu::Cue);
    EXPECT_EQ(list.grid.CurrentRow(), 2);
    list.gridMouseDown(2, 8, TCueButton::Left);
    EXPECT_EQ(list.grid.Cell(8, 2), "*");
    // Row and column -1 stand for a click outside the cells. It must not touch the grid, but
    // LastMouseRow does take the -1, so code that reads it has to expect that.
    EXPECT_EQ(list.gridMouseDown(-1, -1, TCueButton::Left), TCueMenu::None);
    EXPECT_EQ(list.LastMouseRow, -1);

    // Master and selected machine are given different numbers, so that "play 3" can only have come
    // from the master.
    MasterMcn = 3;
    SelectedMcn = 1;
    list.gridKeyDown(114);
    EXPECT_EQ(commands.sent, (Names{"play 3"})) << "F3 plays the master";
}

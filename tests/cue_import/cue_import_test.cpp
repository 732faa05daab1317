// Cue list imports on fixture files: the edit decision list with its headings, transitions,
// keys and drop-frame times in any line ending; both text layouts; the XML pairing of keys and
// values with entities; the 2048-cue limit; refusals that leave the operator's list as it was;
// and the cueimport tool.
#include "display/cues/code_page.h"
#include "display/cues/cue_import.h"
#include "display/cues/cue_list_file.h"
#include "tests/cues/cue_fakes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// QY_CUE_FIXTURES comes from the build as the folder of the fixture files and must not end in a
// slash: the slash is added here, and the command tests compare the folder settings with the bare
// macro.
std::string fixture(const std::string& name) {
    return std::string(QY_CUE_FIXTURES) + "/" + name;
}

// EXPECT_TRUE lets the caller go on after a failed import, so the error is printed but the
// returned result may hold no cues. Each caller therefore asserts the number of records before it
// indexes them.
TCueImportResult importFixture(TCueImportKind kind, const std::string& name) {
    TCueImportResult r = ImportCueFile(kind, fixture(name));
    EXPECT_TRUE(r) << r.error;
    return r;
}

// The fields of a record that a test compares, in one line.
struct Row {
    // The defaulted comparison covers all ten texts, so one stray field fails a test. Row{} has
    // every text empty and stands for a blank record. The order of the members is the order in
    // which the tables below and row() fill them.
    std::string name, reel, track, transition, duration, sourceIn, sourceOut, in, out, comment;
    bool operator==(const Row&) const = default;
};
// The values go in by position, so a field added to Row has to be added here at the same place.
// Character, actor and star are not copied; tests that care about them read the record itself.
Row row(const CueRecord& c) {
    return {c.name.get(),     c.reel.get(),     c.track.get(),     c.transition.get(),
            c.duration.get(), c.sourceIn.get(), c.sourceOut.get(), c.in.get(),
            c.out.get(),      c.comment.get()};
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << r.name << "|" << r.reel << "|" << r.track << "|" << r.transition << "|"
        << r.duration << "|" << r.sourceIn << "|" << r.sourceOut << "|" << r.in << "|" << r.out
        << "|" << r.comment << "}";
}

// Builds a list with one heading line and, for each event, an event line followed by a comment
// line, all ended by a lone CR. The comment carries the event's number, which lets a test tell
// whose comment a cue received.
std::string edlEvents(int count) {
    std::string text = "TITLE: BIG\r";
    for (int i = 1; i <= count; ++i) {
        char line[128];
        // The remainder keeps minutes and seconds below 60 for any count. Event 2050 gives 2050 /
        // 60 = 34 and 2050 % 60 = 10, so its source In is 00:34:10:00.
        const int s = i % 3600;
        // One buffer takes both lines of an event. With a four-digit number they come to fewer
        // than 80 characters, so 128 leaves room and nothing is cut.
        std::snprintf(line, sizeof line,
                      "%04d  AX V C 00:%02d:%02d:00 00:%02d:%02d:10 01:%02d:%02d:00 "
                      "01:%02d:%02d:10\r* CLIP %d\r",
                      i, s / 60, s % 60, s / 60, s % 60, s / 60, s % 60, s / 60, s % 60, i);
        text += line;
    }
    return text;
}

} // namespace

TEST(CueImport, TheEdlExampleGivesItsHeadingRowAndOneEventInEveryLineEnding) {
    const Row heading{"", "", "", "", "", "", "", "", "", "TITLE: TEST  -//-  FCM: NON-DROP FRAME"};
    const Row event{
        "001",         "AX",          "V",           "C",           "",
        "00:00:00:00", "00:00:05:00", "01:00:00:00", "01:00:05:00", "* FROM CLIP NAME: A1"};
    // The three files must give identical records, so a line end that leaked into a text, or a
    // CRLF counted as two lines, would show up as a difference here.
    for (const char* name : {"example_cr.edl", "example_lf.edl", "example_crlf.edl"}) {
        SCOPED_TRACE(name);
        const TCueImportResult r = importFixture(TCueImportKind::Edl, name);
        // An EDL import puts the lines before the first event into a record of their own, so one
        // event makes two records and event n sits at index n.
        ASSERT_EQ(r.cues.size(), 2u);
        EXPECT_EQ(row(r.cues[0]), heading);
        EXPECT_EQ(row(r.cues[1]), event);
        EXPECT_EQ(r.cues[0].star, 0) << "imported records are zero beyond their texts";
        // The heading record is not counted as a cue. The three comment lines are the title, the
        // FCM line and the clip name, so a line is counted as a comment whether it lands in the
        // heading or in an event.
        EXPECT_EQ(r.summary.cues, 1);
        EXPECT_EQ(r.summary.comments, 3);
    }
}

TEST(CueImport, EdlTimesFollowTheTransitionAndAreStoredAsWritten) {
    const TCueImportResult r = importFixture(TCueImportKind::Edl, "transitions.edl");
    ASSERT_EQ(r.cues.size(), 7u);
    // The record is the index into the imported cues. Index 0 is the heading, which is checked on
    // its own after the loop, so the table starts at 1.
    struct Case {
        std::size_t record;
        Row expected;
    };
    // The duration column is filled only when the transition carries one: D, K B and the wipe do,
    // C and K O do not. The space inside "K B" belongs to the transition and must not split it
    // into two fields.
    const Case cases[] = {
        // Tabs between fields; drop-frame ";" kept.
        {1,
         {"001", "AX", "V", "C", "", "00:00:00;00", "00:00:05;00", "01:00:00;00", "01:00:05;00",
          ""}},
        {2,
         {"002", "AX", "V", "D", "025", "00:00:05:00", "00:00:10:00", "01:00:05:00", "01:00:10:00",
          ""}},
        {3,
         {"003", "BL", "V", "K B", "030", "00:00:10:00", "00:00:12:00", "01:00:10:00",
          "01:00:12:00", ""}},
        {4,
         {"004", "BL", "V", "K O", "", "00:00:12.00", "00:00:14.00", "01:00:12.00", "01:00:14.00",
          ""}},
        // Times written all in ".", a wipe with its code and duration. A motion line is a
        // comment of the event before.
        {5,
         {"005", "AX", "AA", "W001", "015", "00.00.14.00", "00.00.16.00", "01.00.14.00",
          "01.00.16.00", "M2   AX       050.0             00:00:14:00"}},
        {6,
         {"006", "AX", "V", "C", "", "00:00:16:00", "00:00:18:00", "", "",
          "* AN EVENT LINE WITH ONLY ITS SOURCE TIMES"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(row(r.cues[c.record]), c.expected);
    }
    // Heading lines are joined with two spaces on either side of the separator. The XML import
    // uses the same separator without spaces, so the two cannot share one expected text.
    EXPECT_EQ(r.cues[0].comment.get(), "TITLE: TRANSITIONS  -//-  FCM: DROP FRAME");
    EXPECT_EQ(r.summary.cues, 6);
    // Four comments: the two heading lines, the motion line kept with event 005 and the note kept
    // with event 006.
    EXPECT_EQ(r.summary.comments, 4);
}

// Every line that starts with a digit and holds a timecode is an event, whatever its times hold
// and however many it has; each time is kept as the list wrote it.
TEST(CueImport, EveryEdlEventLineIsACueWithItsTimesAsWritten) {
    struct Case {
        const char* line;
        // An empty name in this row marks the line as no event, and the loop takes its expected
        // counts from that. Each row for an event therefore needs its number in the name.
        Row expected; // the event's row; a line that is no event is the heading row's comment
    };
    // Fields are told apart by their place before the first time, and times by their order: source
    // In, source Out, record In, record Out. Three times thus leave only the record Out empty, as
    // in the line for event 004, and text after the fourth time becomes the comment.
    const Case cases[] = {
        // A number and the four times: no reel, track or transition.
        {"1 00:00:00:00 00:00:00:00 00:00:00:00 00:00:00:00",
         {"1", "", "", "", "", "00:00:00:00", "00:00:00:00", "00:00:00:00", "00:00:00:00", ""}},
        // A reel and no track or transition field.
        {"001 AX 01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00",
         {"001", "AX", "", "", "", "01:00:00:00", "01:00:01:00", "01:00:00:00", "01:00:01:00", ""}},
        {"002 AX V 01:00:01:00 01:00:02:00 01:00:01:00 01:00:02:00 rest",
         {"002", "AX", "V", "", "", "01:00:01:00", "01:00:02:00", "01:00:01:00", "01:00:02:00",
          "rest"}},
        // No record Out: the record In and an empty Out.
        {"004  AX  V  C  00:00:05:00 00:00:10:00 01:00:07:00",
         {"004", "AX", "V", "C", "", "00:00:05:00", "00:00:10:00", "01:00:07:00", "", ""}},
        {"1 00:00:00:00 00:00:01:00 00:00:02:00",
         {"1", "", "", "", "", "00:00:00:00", "00:00:01:00", "00:00:02:00", "", ""}},
        // A malformed time is kept in its place as written.
        {"002  AX V C 01:00:00:00 01:00:05:00 -1:00:00:00 01:00:05:00",
         {"002", "AX", "V", "C", "", "01:00:00:00", "01:00:05:00", "-1:00:00:00", "01:00:05:00",
          ""}},
        {"003  AX V C -1:00:00:00 01:00:05:00 01:00:00:00 01:00:05:00",
         {"003", "AX", "V", "C", "", "-1:00:00:00", "01:00:05:00", "01:00:00:00", "01:00:05:00",
          ""}},
        // A short time is not completed, its fields do not move.
        {"005  AX V C 00:00:05:00 00:00:10:00 01:00:05;0 01:00:10:00",
         {"005", "AX", "V", "C", "", "00:00:05:00", "00:00:10:00", "01:00:05;0", "01:00:10:00",
          ""}},
        // No timecode, or not starting with a digit: a comment.
        {"007 AX V C", {"", "", "", "", "", "", "", "", "", "007 AX V C"}},
        {"M2   AX       050.0    00:00:14:00",
         {"", "", "", "", "", "", "", "", "", "M2   AX       050.0    00:00:14:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each line is imported as a whole list of its own, so nothing carries over from one case
        // to the next.
        const TCueImportResult r =
            ImportCues(TCueImportKind::Edl, std::string(c.line) + "\r", "events.edl");
        ASSERT_TRUE(r) << r.error;
        const bool event = !c.expected.name.empty();
        // The heading record exists even when the list has no heading lines, hence two records for
        // a single event. A line that is no event goes into that heading record, which is then the
        // only one, so back() is the right record in both cases.
        ASSERT_EQ(r.cues.size(), event ? 2u : 1u);
        EXPECT_EQ(row(r.cues.back()), c.expected);
        EXPECT_EQ(r.summary.cues, event ? 1 : 0);
        EXPECT_EQ(r.summary.comments, event ? 0 : 1);
    }
}

TEST(CueImport, TextOneTakesOneCuePerLineAndKeepsTheRestAsComment) {
    const TCueImportResult r = importFixture(TCueImportKind::Text1, "text1.txt");
    // Like the EDL import, this layout starts with a heading record: three cues make four records.
    ASSERT_EQ(r.cues.size(), 4u);
    // A cue without an Out gets 00:00:00:00 in this layout, where an EDL event leaves the missing
    // time empty. The blanks in the comments are exact, because cutting out a token leaves the
    // spaces on both sides of it in place.
    const Row expected[] = {
        // "-----" is skipped; four dashes and a line without a token are comments.
        {"", "", "", "", "", "", "", "", "", "Session list  -//-  ----"},
        // Each TAB is two spaces; the tokens are cut out without closing the gap.
        {"1", "", "", "", "", "", "", "10:00:01:00", "10:00:03:12",
         "1      Hello  -//-  x 5:06:07:08"},
        // A short token stands for the trailing fields of the previous one.
        {"2", "", "", "", "", "", "", "10:00:01:00", "10:10:00:05", "2   second"},
        {"3", "", "", "", "", "", "", "10:00:07:15", "00:00:00:00", "3  Drop frame, no out"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(r.cues[i]), expected[i]);
    }
    EXPECT_EQ(r.summary.cues, 3);
    // Two of the three comment lines are in the heading record and the third is joined to the
    // comment of cue 1.
    EXPECT_EQ(r.summary.comments, 3);
}

TEST(CueImport, TextTwoPairsInAndOutAcrossLinesAndEndsWithAnEmptyRow) {
    const TCueImportResult r = importFixture(TCueImportKind::Text2, "text2.txt");
    // This layout has no heading record, so the first cue is at index 0. The third record is the
    // blank row that closes the list, and it is not counted as a cue.
    ASSERT_EQ(r.cues.size(), 3u);
    // The text left on the line of the Out is joined to the comment too. Its own leading space
    // follows the two spaces of the separator, which makes three before "end".
    EXPECT_EQ(row(r.cues[0]), (Row{"1", "", "", "", "", "", "", "10:00:01:00", "10:00:03:00",
                                   "first line  -//-   end"}));
    // Tabs stay tabs here, while the Text-1 import turns each into two spaces.
    EXPECT_EQ(row(r.cues[1]),
              (Row{"2", "", "", "", "", "", "", "10:00:04:00", "10:00:06:00", "\tsecond\t"}));
    EXPECT_EQ(row(r.cues[2]), Row{});
    EXPECT_EQ(r.summary.cues, 2);
    EXPECT_EQ(r.summary.comments, 1);
}

TEST(CueImport, AShortFirstTokenIsCompletedFromZeroNotFromTheImportBefore) {
    // This import only leaves a full time behind. If the parser kept its last time between calls,
    // the short token below would become 23:59:12:34 instead of 00:00:12:34.
    ASSERT_TRUE(ImportCues(TCueImportKind::Text1, "23:59:59:00 end\r", "a.txt"));
    const TCueImportResult r = ImportCues(TCueImportKind::Text1, "12:34 start\r", "b.txt");
    ASSERT_EQ(r.cues.size(), 2u);
    // Index 0 is the heading record, empty here, so the cue is at index 1.
    EXPECT_EQ(r.cues[1].in.get(), "00:00:12:34");
}

TEST(CueImport, XmlPairsEachKeyWithTheValueRightAfterItAndDecodesEntities) {
    const TCueImportResult r = importFixture(TCueImportKind::Xml, "cues.xml");
    // Three cues and the blank closing row. There is no heading record, so cue n is at index n -
    // 1.
    ASSERT_EQ(r.cues.size(), 4u);
    const CueRecord& first = r.cues[0];
    EXPECT_EQ(first.name.get(), "0012") << "REEL_0012 gives its last four characters";
    EXPECT_EQ(first.in.get(), "01:00:00:00");
    EXPECT_EQ(first.out.get(), "01:00:04:00");
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, the final "e" would be read as part of the escape.
    EXPECT_EQ(first.character.get(), "Ren\xE9"
                                     "e")
        << "a character reference in the code page";
    EXPECT_EQ(first.actor.get(), "Zo\xEB Smith") << "UTF-8 text in the code page";
    EXPECT_EQ(first.comment.get(), "<off> \"Where?\" & why-//-loud");

    const CueRecord& second = r.cues[1];
    // Notes are added behind the separator even when there is no dialog before them, so the
    // comment starts with the separator.
    EXPECT_EQ(second.comment.get(), "-//-only notes") << "an integer value takes no string";
    EXPECT_EQ(second.in.get(), "01:00:10;00") << "keys are trimmed and lower-cased";
    EXPECT_EQ(second.out.get(), "") << "an empty string is empty";
    EXPECT_EQ(second.name.get(), "AB");

    const CueRecord& third = r.cues[2];
    // The order of the keys matters: notes add to the comment, a dialog overwrites all of it,
    // earlier notes included.
    EXPECT_EQ(third.comment.get(), "Replaced <by> dialog") << "dialog after notes replaces";
    EXPECT_EQ(third.name.get(), "AKE1");
    EXPECT_EQ(row(r.cues[3]), Row{});
    EXPECT_EQ(r.summary.cues, 3);
}

// A value is its text up to its closing tag, "<" included; a time is kept as written, a short
// one not completed from the time before it.
TEST(CueImport, XmlValuesAreTheirTextUpToTheClosingTagAsWritten) {
    // The Out Time is two fields only. The Text-1 import would fill it up from the In before it;
    // the XML import has to leave it at "02:03".
    const TCueImportResult r =
        ImportCues(TCueImportKind::Xml,
                   "<plist><array><dict>"
                   "<key>In Time</key><string>01:00:00:00</string>"
                   "<key>Out Time</key><string>02:03</string>"
                   "<key>Dialog</key><string>x <b> y</string>"
                   "<key>Notes</key><string>a </b> <i/> <![CDATA[<c>]]> & z</string>"
                   "<key>Actor</key><string>1 < 2</string>"
                   "</dict></array></plist>",
                   "values.xml");
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.cues.size(), 2u);
    EXPECT_EQ(r.cues[0].in.get(), "01:00:00:00");
    EXPECT_EQ(r.cues[0].out.get(), "02:03");
    // The CDATA wrapper is removed and its content kept, so "<c>" remains. Other markup inside a
    // value is plain text, and a closing tag of another name, such as "</b>", does not end the
    // value.
    EXPECT_EQ(r.cues[0].comment.get(), "x <b> y-//-a </b> <i/> <c> & z");
    EXPECT_EQ(r.cues[0].actor.get(), "1 < 2");
    EXPECT_EQ(r.summary.cues, 1);
}

TEST(CueImport, AmpersandsWithoutAnEndDecodeAsThemselvesUpToTheLargestFile) {
    const std::string head = "<plist><array><dict><key>Dialog</key><string>";
    const std::string tail = "</string></dict></array></plist>";
    // The filler is sized so that head, ampersands and tail add up to exactly 16 MiB. A decoder
    // that searched the rest of the value for a ";" at each ampersand would need on the order of
    // 10^14 steps here, so the search for an end has to be bounded.
    const std::string xml = head + std::string((16u << 20) - head.size() - tail.size(), '&') + tail;
    const TCueImportResult r = ImportCues(TCueImportKind::Xml, xml, "amp.xml");
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.cues.size(), 2u);
    EXPECT_EQ(r.cues[0].comment.get(), std::string(255, '&'));
    // Read from the left: the first "&" has no end before the next one and stays, "&amp;" gives
    // "&", "&#233;" gives byte 0xE9, "&lt" lacks its ";" and stays, "&;" has no name and stays,
    // and "&#x41;" gives "A".
    const TCueImportResult named =
        ImportCues(TCueImportKind::Xml, head + "&&amp;&#233;&lt&;&#x41;" + tail, "amp.xml");
    EXPECT_EQ(named.cues[0].comment.get(), "&&\xE9&lt&;A");
}

TEST(CueImport, CommentsCutAt255CharactersAreCounted) {
    const TCueImportResult r = importFixture(TCueImportKind::Edl, "long_comment.edl");
    ASSERT_EQ(r.cues.size(), 3u);
    // The limit counts the whole text, marker included: "* " and 253 characters make 255.
    EXPECT_EQ(r.cues[1].comment.get(), "* " + std::string(253, 'x'));
    EXPECT_EQ(r.cues[2].comment.get().size(), 255u);
    EXPECT_EQ(r.summary.commentsCut, 2);
    EXPECT_NE(ImportSummary(r.summary).find("2 comments were cut at 255 characters"),
              std::string::npos);

    // XML: a long dialog, long notes, and a long dialog replaced by a short one.
    const auto dict = [](const std::string& pairs) { return "<dict>" + pairs + "</dict>"; };
    // Makes a key with its value directly behind it, which is the pairing the XML import looks
    // for.
    const auto pair = [](const char* key, const std::string& value) {
        return "<key>" + std::string(key) + "</key><string>" + value + "</string>";
    };
    const std::string longText(300, 'y');
    // Each of the three dicts is a cue, so the third one shows what happens to the count when a
    // cut text does not survive.
    const TCueImportResult xml = ImportCues(
        TCueImportKind::Xml,
        "<plist><array>" + dict(pair("Dialog", longText)) + dict(pair("Notes", longText)) +
            dict(pair("Dialog", longText) + pair("Dialog", "short")) + "</array></plist>",
        "long.xml");
    ASSERT_TRUE(xml) << xml.error;
    EXPECT_EQ(xml.cues[0].comment.get(), std::string(255, 'y'));
    EXPECT_EQ(xml.cues[2].comment.get(), "short");
    // Only the first two cues count. The long dialog of the third was replaced, so nothing of its
    // final comment is missing, and counting at the moment of the cut would give 3.
    EXPECT_EQ(xml.summary.commentsCut, 2);
}

TEST(CueImport, AtMost2048RecordsAreFilledAndTheRestAreCountedAsLeftOut) {
    struct Case {
        TCueImportKind kind;
        std::string text;
        // Left-out events are counted, not dropped silently: in each row cues plus leftOut is
        // 2050.
        int cues, leftOut;
    };
    // Both texts get 2050 cues, two above the limit, so that a record too many or a wrong count
    // would show.
    std::string text2, xml = "<plist><array>";
    for (int i = 0; i < 2050; ++i) {
        text2 += "10:00:00:00 10:00:01:00\n";
        xml += "<dict><key>In Time</key><string>10:00:00:00</string></dict>";
    }
    xml += "</array></plist>";
    // The heading record uses up one of the 2048 places in an EDL, which leaves 2047 for events
    // and 2050 - 2047 = 3 left out. The other two kinds fill all 2048 with cues, and at the limit
    // they have no blank closing row.
    const Case cases[] = {
        {TCueImportKind::Edl, edlEvents(2050), 2047, 3}, // record 1 holds the headings
        {TCueImportKind::Text2, text2, 2048, 2},
        {TCueImportKind::Xml, xml, 2048, 2},
    };
    for (const Case& c : cases) {
        const TCueImportResult r = ImportCues(c.kind, c.text, "big");
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.cues.size(), kMaxCues);
        EXPECT_EQ(r.summary.cues, c.cues);
        EXPECT_EQ(r.summary.leftOut, c.leftOut);
        EXPECT_NE(
            ImportSummary(r.summary).find(std::to_string(c.leftOut) + " events were left out"),
            std::string::npos);
    }
    const TCueImportResult edl = ImportCues(TCueImportKind::Edl, edlEvents(2050), "big.edl");
    // With the heading at index 0, the last index, 2047, holds event 2047.
    EXPECT_EQ(edl.cues.back().name.get(), "2047");
    EXPECT_EQ(edl.cues.back().comment.get(), "* CLIP 2047")
        << "the comments of events left out do not reach the last cue";
    // These are the comment lines of events 2048 to 2050. Once an event is left out, its comments
    // have to go with it, or they would be added to event 2047.
    EXPECT_EQ(edl.summary.linesLeftOut, 3);
}

TEST(CueImport, FilesThatAreNoCueListAreRefusedWithTheirName) {
    struct Case {
        TCueImportKind kind;
        std::string file;
        std::string says;
    };
    // Each text starts with the bare file name and is looked up as a part of the message, so the
    // wording after it is free to change.
    const Case cases[] = {
        {TCueImportKind::Xml, fixture("no_array.xml"), "no_array.xml holds no list of cues"},
        {TCueImportKind::Xml, fixture("cut_short.xml"), "cut_short.xml is not a complete"},
        {TCueImportKind::Edl, fixture("missing.edl"), "missing.edl cannot be read"},
    };
    for (const Case& c : cases) {
        const TCueImportResult r = ImportCueFile(c.kind, c.file);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
}

TEST(CueImport, AFileWithAControlByteIsRefusedWholeNamingTheFirstOne) {
    std::string random(4096, ' ');
    // A fixed seed gives the same bytes in each run, which is what allows a case to name an exact
    // offset. The unsigned 32-bit product wraps around by definition, so it does not depend on the
    // compiler.
    std::uint32_t seed = 12345;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(1 + (seed >> 16) % 255); // no NUL
    }
    struct Case {
        std::string text;
        std::string says; // empty: imported
    };
    // Offsets count bytes from 0: "TITLE: T" is eight bytes, so the byte after it is at 8. The
    // second text needs its length of 13, since it would otherwise end at the NUL it is meant to
    // contain.
    const Case cases[] = {
        {random, "0x0B (Ctrl-K) at offset 7"},
        {std::string("001 AX V C\0\x01\x02", 13), "0x00 (NUL) at offset 10"},
        {"TITLE: T\x1B[0m\r", "0x1B (Esc) at offset 8"},
        {"TITLE: T\x7F\r", "0x7F (Del) at offset 8"},
        // A control byte before the Ctrl-Z that ends the file still refuses it.
        {"TITLE: T\x02\r\n\x1A\x1A\x03", "0x02 (Ctrl-B) at offset 8"},
        // Tab, form feed, line ends and one Ctrl-Z at the very end, or before a last line end,
        // are text.
        {"TITLE:\tT\f\r\n* caf\xC3\xA9\n\x1A", ""},
        {"TITLE: T\r\n\x1A\r\n", ""},
    };
    // Each refusal names the kind of list that was read.
    const std::pair<TCueImportKind, std::string> kinds[] = {
        {TCueImportKind::Edl, "an EDL"},
        {TCueImportKind::Text1, "a Text-1 list"},
        {TCueImportKind::Text2, "a Text-2 list"},
        {TCueImportKind::Xml, "an XML list"}};
    for (const auto& [kind, kindName] : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.says);
            // An accepted text has to be valid for its parser, so for XML the part before the
            // Ctrl-Z is swapped for an empty plist and the ending under test is kept. Each
            // accepted case must contain a Ctrl-Z, or substr would throw. Refused texts go in as
            // they are: the control byte has to be reported before any complaint that the text is
            // no XML.
            const std::string text =
                kind == TCueImportKind::Xml && c.says.empty()
                    ? "<plist><array></array></plist>" + c.text.substr(c.text.find('\x1A'))
                    : c.text;
            const TCueImportResult r = ImportCues(kind, text, "x.lst");
            if (c.says.empty()) {
                EXPECT_TRUE(r) << r.error;
                continue;
            }
            EXPECT_FALSE(r);
            EXPECT_TRUE(r.cues.empty());
            // The whole message is compared, so it also proves that only the first control byte is
            // named, as in the text that holds 0x00, 0x01 and 0x02.
            EXPECT_EQ(r.error, "x.lst cannot be imported as " + kindName +
                                   ": it holds the control byte " + c.says + ".");
        }
    }
}

TEST(CueImport, TheFirstCtrlZEndsTheFileWhateverPadsItOut) {
    std::string garbage(300, ' ');
    std::uint32_t seed = 777;
    for (char& c : garbage) {
        seed = seed * 1103515245u + 12345u;
        // Unlike the generator in the test above, this one yields all byte values, NUL included,
        // because nothing after the Ctrl-Z may be looked at.
        c = static_cast<char>((seed >> 16) % 256);
    }
    // The further text holds lines that each of the four parsers would otherwise accept, so
    // reading past the Ctrl-Z would add cues or comments. In the last padding "* tail" comes
    // before the Ctrl-Z and still belongs to the list, while "more" does not.
    const std::pair<const char*, std::string> paddings[] = {
        {"Ctrl-Z Ctrl-Z Ctrl-Z NUL NUL", std::string("\x1A\x1A\x1A\0\0", 5)},
        {"91 Ctrl-Z", std::string(91, '\x1A')},
        {"NUL sector padding", "\x1A" + std::string(511, '\0')},
        {"garbage", "\x1A" + garbage},
        {"further text", "\x1A\r\n002 AX V C 00:00:05:00 00:00:10:00 01:00:05:00 01:00:10:00\r\n"
                         "2\t10:00:05:00\t10:00:06:00\r\n10:00:07:00 10:00:08:00\r\n"
                         "<dict><key>Dialog</key><string>late</string></dict></array></plist>\r\n"},
        {"Ctrl-Z inside the last line", "* tail\x1Amore\r\n"},
    };
    const std::pair<TCueImportKind, std::string> lists[] = {
        {TCueImportKind::Edl, "001 AX V C 00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00\r\n"},
        {TCueImportKind::Text1, "1\t10:00:01:00\t10:00:03:12\tHello\r\n"},
        {TCueImportKind::Text2, "10:00:01:00\r\nfirst line\r\n10:00:03:00 end\r\n"},
        {TCueImportKind::Xml, "<plist><array><dict><key>In Time</key><string>01:00:00:00</string>"
                              "</dict></array></plist>\r\n"},
    };
    for (const auto& [kind, list] : lists) {
        for (const auto& [padding, bytes] : paddings) {
            SCOPED_TRACE(list + " + " + padding);
            const std::string padded = list + bytes;
            // The expected result comes from the same import run on the bytes before the first
            // Ctrl-Z. Cutting the padded text, rather than using the list alone, keeps the "*
            // tail" case right.
            const TCueImportResult cut =
                ImportCues(kind, padded.substr(0, padded.find('\x1A')), "x.lst");
            const TCueImportResult r = ImportCues(kind, padded, "x.lst");
            ASSERT_TRUE(r) << r.error;
            ASSERT_TRUE(cut) << cut.error;
            // Without this, two empty imports would compare equal and the test would pass for
            // nothing.
            EXPECT_GE(r.summary.cues, 1);
            // The encoded form compares the records in full, including the fields that Row leaves
            // out.
            EXPECT_EQ(EncodeCueList(r.cues), EncodeCueList(cut.cues));
            EXPECT_EQ(ImportSummary(r.summary), ImportSummary(cut.summary));
        }
    }
}

TEST(CueImport, XmlReferencesToControlCharactersRefuseTheFileOrBecomeSpaces) {
    struct Case {
        std::string value;   // of a "Dialog" on the file's third line
        std::string comment; // imported: the comment; refused: empty
        std::string says;    // refused: the control character named
    };
    // Tab, line feed, form feed, carriage return and 0x85 each become one space, so "&#13;&#10;"
    // gives two; spaces at either end of the value are then trimmed. The other control characters
    // refuse the file, including 0x9B, which lies above the ASCII range.
    const Case cases[] = {
        {"a&#7;bel", "", "0x07 (Ctrl-G)"},
        {"a&#x1b;[31m", "", "0x1B (Esc)"},
        {"x&#0;y", "", "0x00 (NUL)"},
        {"x&#x7f;y", "", "0x7F (Del)"},
        {"x&#155;y", "", "0x9B (control)"},
        {"one&#13;&#10;two&#9;three&#x0C;four&#x85;five", "one  two three four five", ""},
        {"raw\r\n\tline", "raw   line", ""},
        {"&#13;&#10;edges&#10;", "edges", ""},
    };
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value + " lineEnd " + std::to_string(std::string(lineEnd).size()));
            const std::string xml = std::string("<plist>") + lineEnd + "<array><dict>" + lineEnd +
                                    "<key>Dialog</key><string>" + c.value +
                                    "</string></dict></array></plist>";
            const TCueImportResult r = ImportCues(TCueImportKind::Xml, xml, "x.xml");
            if (c.says.empty()) {
                ASSERT_TRUE(r) << r.error;
                EXPECT_EQ(r.cues[0].comment.get(), c.comment);
                continue;
            }
            EXPECT_FALSE(r);
            EXPECT_TRUE(r.cues.empty());
            EXPECT_EQ(r.error, "x.xml cannot be imported as an XML list: line 3 holds a "
                               "character reference to the control character " +
                                   c.says + ".");
        }
    }
}

TEST(CueCodePage, UtfEightComesInAsOneByteACharacterAndGoesBack) {
    // The byte order mark is dropped, the euro sign becomes byte 0x80, and the snowman, which the
    // code page lacks, becomes "?". The literal is split before "caf" because "c" and "a" would
    // extend the hex escape. A "?" cannot be turned back, so the way back below is tested without
    // it.
    EXPECT_EQ(ToCodePage("\xEF\xBB\xBF"
                         "caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\x83"),
              "caf\xE9 \x80 ?");
    EXPECT_EQ(ToCodePage("caf\xE9"), "caf\xE9") << "text that is not UTF-8 is code page already";
    EXPECT_EQ(CodePageToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
}

// ---- the list's import commands

namespace {

// Answers the file dialog from the list a test puts into answers, and keeps the filter of each
// call so that a test can see which kind of file was asked for.
struct ImportFiles : FakeFiles {
    std::vector<std::string> filters;
    std::optional<std::string> OpenImportFile(const std::string&,
                                              const std::string& filter) override {
        filters.push_back(filter);
        return next();
    }
};

class CueListImport : public ::testing::Test {
protected:
    qy::TQYFakeDialogs dialogs;
    // The list holds pointers to files and settings, so both are declared before it: members are
    // built in this order and destroyed in reverse, which lets the list go first.
    ImportFiles files;
    FakeSettings settings;
    TCueList list{{nullptr, nullptr, nullptr, &files, &settings}};
};

} // namespace

TEST_F(CueListImport, AnImportReplacesTheListNamesTheSaveAndSaysWhatItMade) {
    list.grid.SetRowCount(2);
    list.grid.SetCell(cuecol::Name, 1, "keep");
    list.CueListModified = true;
    // Cancel here declines the save only. The import still goes ahead and replaces the modified
    // list, as the checks below show.
    dialogs.Answer(qy::mrCancel); // "Current file modified, save?"
    files.answers.push_back(fixture("example_crlf.edl"));
    list.Import1Click();
    ASSERT_EQ(dialogs.Requests().size(), 2u);
    EXPECT_EQ(dialogs.Requests()[0].text, "Current file modified, save?");
    EXPECT_EQ(dialogs.Requests()[1].text,
              "example_crlf.edl: 1 event became a cue, 3 lines were kept as comments, 0 "
              "comments were cut at 255 characters, 0 events were left out.");
    EXPECT_EQ(files.filters, std::vector<std::string>{"EDL Files (*.edl *.EDL)"});
    EXPECT_EQ(CueCount, 2);
    // Grid row n shows record n counted from 1, so row 1 holds the heading record and the event is
    // in row 2.
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 2), "001");
    // The save name gets the list's own extension, so a later save cannot overwrite the EDL. The
    // caption and the last file keep the name of the file that was read.
    EXPECT_EQ(list.SaveName, fixture("example_crlf.qyl"));
    EXPECT_EQ(list.Caption, fixture("example_crlf.edl"));
    EXPECT_EQ(settings.values["lastfile"], fixture("example_crlf.edl"));
    EXPECT_EQ(settings.values["edldir"], QY_CUE_FIXTURES);
    EXPECT_FALSE(list.CueListModified);

    // Text-2 and XML keep their own folders.
    files.answers.push_back(fixture("text2.txt"));
    // The argument picks the layout, 1 for Text-1 and 2 for Text-2. No answer for a save question
    // is queued, because the import before left the list unmodified.
    list.Text11Click(2);
    EXPECT_EQ(settings.values["txtdir"], QY_CUE_FIXTURES);
    EXPECT_EQ(CueCount, 3);
    files.answers.push_back(fixture("cues.xml"));
    list.GalleryXML1Click();
    EXPECT_EQ(settings.values["xmldir"], QY_CUE_FIXTURES);
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 1), "0012");
}

TEST_F(CueListImport, ARefusedImportLeavesTheListItsNameAndItsFileAsTheyWere) {
    list.grid.SetRowCount(2);
    list.grid.SetCell(cuecol::Name, 1, "keep");
    // Copies the grid into Cues, so that the test can check both places after the refusal.
    list.grid2cuelist();
    list.SaveName = "/shows/reel1.qyl";
    settings.values["lastfile"] = "/shows/reel1.qyl";
    files.answers.push_back(fixture("no_array.xml"));
    list.GalleryXML1Click();
    // One message and no summary: the refusal is the only thing reported, and the list was not
    // marked as modified, so no save question comes first.
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].text.contains("The cue list is unchanged."));
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 1), "keep");
    EXPECT_EQ(Cues[1].name.get(), "keep");
    EXPECT_EQ(list.SaveName, "/shows/reel1.qyl");
    EXPECT_EQ(settings.values["lastfile"], "/shows/reel1.qyl");
}

TEST_F(CueListImport, TheLastFileReopensAnEdlOnlyWhenTheSettingChanged) {
    settings.values["lastfile"] = fixture("example_cr.edl");
    list.reopenlastfile();
    EXPECT_EQ(CueCount, 2);
    EXPECT_TRUE(dialogs.Requests().empty()) << "a quiet reopen when nothing was lost";
    // An edit that importing the file again would wipe out. Its survival shows that the second
    // call did not read the file.
    list.grid.SetCell(cuecol::Comment, 2, "my note");
    list.CueListModified = true;
    list.reopenlastfile();
    EXPECT_EQ(list.grid.Cell(cuecol::Comment, 2), "my note") << "the same last file: kept";
    EXPECT_TRUE(dialogs.Requests().empty());
}

TEST_F(CueListImport, TheFirstSaveOntoAnExistingFileNamedByAnImportAsks) {
    // The process id keeps the folder apart from that of another test process running at the same
    // time.
    const fs::path dir = fs::temp_directory_path() / ("cueimport-save-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(fixture("text1.txt"), dir / "reel.txt");
    const fs::path existing = dir / "reel.qyl";
    // The unnamed stream is closed at the end of the statement, so the 15 bytes are on disk before
    // the list looks at the file.
    std::ofstream(existing) << "an earlier list";
    files.answers.push_back((dir / "reel.txt").string());
    list.Text11Click(1);
    // The import alone chose this name; the user never confirmed it. That is why the first save
    // has to ask although a save name is already set.
    ASSERT_EQ(list.SaveName, existing.string());

    dialogs.Answer(qy::mrCancel);
    EXPECT_FALSE(list.Save1Click());
    ASSERT_EQ(dialogs.Requests().size(), 2u); // the summary, then the question
    EXPECT_EQ(dialogs.Requests()[1].text, "reel.qyl Exists Replace ?");
    EXPECT_EQ(dialogs.Requests()[1].caption, "Replace");
    EXPECT_EQ(fs::file_size(existing), 15u) << "Cancel keeps the file";

    dialogs.Answer(qy::mrOk);
    EXPECT_TRUE(list.Save1Click());
    EXPECT_EQ(dialogs.Requests().size(), 3u);
    // The file is nothing but records of equal size, and text1.txt gives four: its heading and
    // three cues.
    EXPECT_EQ(fs::file_size(existing), 4 * kCueRecordSize);
    // Modified again, so that the next call has something to save and its silence is about the
    // name.
    list.CueListModified = true;
    EXPECT_TRUE(list.Save1Click());
    EXPECT_EQ(dialogs.Requests().size(), 3u) << "a name already saved to is not asked about";
    fs::remove_all(dir);
}

// ---- the command-line tool

namespace {

struct ToolRun {
    int status;
    std::string output;
};

// The command goes through the shell, which splits args at blanks, so the paths passed in must
// hold no spaces or shell characters. Error output is merged into the same pipe, so one string
// holds both the summary and any refusal.
ToolRun cueimport(const std::string& args) {
    const std::string command = std::string(QY_CUEIMPORT) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    // Reads to the end of the output before pclose waits, so the tool cannot block on a full pipe.
    // Lines longer than the buffer arrive in pieces and are joined again.
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    // The status is -1 when the tool could not be started or was ended by a signal, which no test
    // mistakes for an exit code of 0, 1 or 2.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

} // namespace

TEST(CueImportTool, WritesTheCueListFileAndPrintsTheSummary) {
    const fs::path out = fs::temp_directory_path() / ("cueimport-" + std::to_string(getpid()));
    fs::create_directories(out);
    struct Case {
        const char* kind;
        const char* input;
        std::size_t rows;
    };
    for (const Case& c : {Case{"edl", "transitions.edl", 7}, Case{"text1", "text1.txt", 4},
                          Case{"text2", "text2.txt", 3}, Case{"xml", "cues.xml", 4}}) {
        SCOPED_TRACE(c.kind);
        const std::string target = (out / (std::string(c.kind) + ".qyl")).string();
        const ToolRun run = cueimport(std::string(c.kind) + " " + fixture(c.input) + " " + target);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("events became cues"), std::string::npos) << run.output;
        const TCueListDecode file = ReadCueListFile(target);
        ASSERT_TRUE(file) << file.error;
        EXPECT_EQ(file.cues.size(), c.rows);
        // The same file is imported in this process and compared in encoded form, so the tool, the
        // writing and the reading back must not change any record.
        const TCueImportResult direct =
            ImportCueFile(*CueImportKindNamed(c.kind), fixture(c.input));
        EXPECT_EQ(EncodeCueList(file.cues), EncodeCueList(direct.cues)) << "the same parsers";
    }

    const std::string kept = (out / "kept.qyl").string();
    // Makes an empty file; any byte the tool wrote to it would show in its size.
    std::ofstream(kept) << "";
    const ToolRun refused = cueimport("xml " + fixture("no_array.xml") + " " + kept);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("holds no list of cues"), std::string::npos) << refused.output;
    EXPECT_EQ(fs::file_size(kept), 0u) << "a refused import writes nothing";
    // Exit code 2 means the command line itself was wrong, here an unknown kind, while 1 means the
    // import or the output was refused.
    EXPECT_EQ(cueimport("csv " + fixture("text1.txt") + " " + kept).status, 2);
    fs::remove_all(out);
}

TEST(CueImportTool, RefusesABinaryInputAndAnOutputThatIsTheInputFile) {
    const fs::path dir = fs::temp_directory_path() / ("cueimport-same-" + std::to_string(getpid()));
    fs::create_directories(dir / "sub");
    const fs::path input = dir / "a.edl";
    fs::copy_file(fixture("example_crlf.edl"), input);
    const auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // The empty braces are the end-of-stream iterator, so this reads the file to its end.
        // Binary mode keeps the CRLF line ends as they are.
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string original = bytes(input);
    fs::create_symlink(input, dir / "link.qyl");
    fs::create_hard_link(input, dir / "hard.qyl");
    // Four ways to name one file. Comparing the paths as text would catch only the first, and
    // resolving links and ".." would still miss the hard link, so the tool has to compare the
    // files themselves.
    for (const fs::path& output :
         {input, dir / "sub" / ".." / "a.edl", dir / "link.qyl", dir / "hard.qyl"}) {
        SCOPED_TRACE(output);
        const ToolRun run = cueimport("edl " + input.string() + " " + output.string());
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("is the input file"), std::string::npos) << run.output;
        EXPECT_TRUE(bytes(input) == original) << "the input is untouched";
    }
    // The link must still be a link, which it would not be if the tool had put a new file in its
    // place.
    EXPECT_TRUE(fs::is_symlink(dir / "link.qyl"));

    const fs::path binary = dir / "b.edl";
    std::ofstream(binary, std::ios::binary) << "001 AX\x07 V C";
    const ToolRun refused = cueimport("edl " + binary.string() + " " + (dir / "b.qyl").string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("control byte 0x07 (Ctrl-G) at offset 6"), std::string::npos)
        << refused.output;
    // The input is refused before the output is opened, so not even an empty file appears.
    EXPECT_FALSE(fs::exists(dir / "b.qyl"));
    fs::remove_all(dir);
}

TEST(CueImportTool, ReadsAListPaddedAfterItsCtrlZAsTheListCutThere) {
    const fs::path dir = fs::temp_directory_path() / ("cueimport-eof-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string list = "001 AX V C 00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00\r\n";
    // The length of 5 is needed because the two NULs would otherwise end the literal early.
    std::ofstream(dir / "padded.edl", std::ios::binary)
        << list << std::string("\x1A\x1A\x1A\0\0", 5);
    const ToolRun run =
        cueimport("edl " + (dir / "padded.edl").string() + " " + (dir / "out.qyl").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1 event became a cue"), std::string::npos) << run.output;
    const TCueListDecode file = ReadCueListFile((dir / "out.qyl").string());
    ASSERT_TRUE(file) << file.error;
    // The expected records come from the list without its padding, so the tool has to stop at the
    // Ctrl-Z just as the library does.
    EXPECT_EQ(EncodeCueList(file.cues),
              EncodeCueList(ImportCues(TCueImportKind::Edl, list, "cut.edl").cues));
    fs::remove_all(dir);
}

TEST(CueImportTool, WritesThroughLinksToTheirFileAndRefusesWhatIsNoRegularFile) {
    const fs::path dir = fs::temp_directory_path() / ("cueimport-out-" + std::to_string(getpid()));
    // Making a link or a FIFO fails if the name is taken, so remains of an earlier run with the
    // same process id are removed first.
    fs::remove_all(dir);
    fs::create_directories(dir / "lists");
    // A relative target counts from the folder of the link, not from the working directory. The
    // file does not exist yet, so the tool has to follow the link and create lists/new.qyl.
    fs::create_symlink("lists/new.qyl", dir / "dangling.qyl");
    std::ofstream(dir / "lists" / "old.qyl") << "old";
    fs::create_symlink(dir / "lists" / "old.qyl", dir / "first.qyl");
    // Two links in a row: chain.qyl leads to first.qyl and that one to lists/old.qyl, so following
    // a single link is not enough.
    fs::create_symlink("first.qyl", dir / "chain.qyl");
    // Opening a FIFO for writing waits until someone reads from it. The tool must look at the type
    // of the output before it opens it, or this test would hang.
    ASSERT_EQ(mkfifo((dir / "fifo.qyl").c_str(), 0600), 0);
    fs::create_symlink("fifo.qyl", dir / "to-fifo.qyl");
    const std::string input = fixture("text1.txt");
    const std::size_t rows = ImportCueFile(TCueImportKind::Text1, input).cues.size();

    struct Case {
        fs::path output;
        fs::path written; // empty: refused
        std::string says;
    };
    // The second member is where the rows must end up, which for a link is its target; an empty
    // path means exit code 1 and nothing to read back.
    const Case cases[] = {
        {dir / "dangling.qyl", dir / "lists" / "new.qyl", "rows written"},
        {dir / "chain.qyl", dir / "lists" / "old.qyl", "rows written"},
        {dir / "fifo.qyl", {}, "fifo.qyl is a FIFO, not a regular file; nothing was written"},
        {dir / "to-fifo.qyl", {}, "fifo.qyl is a FIFO, not a regular file"},
        {"/dev/null", {}, "/dev/null is a device, not a regular file"},
        {dir / "lists", {}, "lists is a folder, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const ToolRun run = cueimport("text1 " + input + " " + c.output.string());
        EXPECT_EQ(run.status, c.written.empty() ? 1 : 0) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        if (c.written.empty())
            continue;
        const TCueListDecode file = ReadCueListFile(c.written.string());
        ASSERT_TRUE(file) << file.error;
        // lists/old.qyl held three bytes of other text, so a full row count also shows that its
        // old content was replaced.
        EXPECT_EQ(file.cues.size(), rows);
    }
    // Writing to a temporary file and renaming it over the given name would turn the link into a
    // plain file, so the tool has to work on the target.
    for (const char* link : {"dangling.qyl", "first.qyl", "chain.qyl", "to-fifo.qyl"})
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link << ": the link stays";
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.qyl"));
    fs::remove_all(dir);
}

// The rules of Preferences without windows: the timecode size, the layout lists' stored values,
// the machine list lines, OK's order, and the options password's storage.
#include "display/options/options_password.h"
#include "display/options/preferences_values.h"
#include "frame/password_hash.h"

#include <gtest/gtest.h>

using namespace options;

// Text that gives no number falls back to 36, while a number that can be read is held within 12 to
// 200. Blanks around the number do not matter.
TEST(TimecodeSize, TextToBoundedSize) {
    // "-3" is a readable number and so becomes 12, and "5000" becomes 200. "99999999999" does not
    // fit a 32-bit int, so it counts as unreadable and gives 36, not the upper bound.
    const std::vector<std::pair<QString, int>> cases{
        {"abc", 36},  {"", 36},     {"8", 12},     {"12", 12}, {" 48 ", 48},
        {"118", 118}, {"200", 200}, {"5000", 200}, {"-3", 12}, {"99999999999", 36}};
    for (const auto& [text, size] : cases)
        EXPECT_EQ(FontSizeFromText(text), size) << text.toStdString();
}

// A list's index is the stored value less the list's first value, and -1 stands for no selection.
// The columns of kSKCol start at 2, so a stored 8 is index 6, while 1 and 9 lie just outside at
// either end.
TEST(LayoutLists, StoredValuesOutsideTheListSelectNothing) {
    // The extreme values matter because taking the first value away from INT32_MIN would overflow
    // a 32-bit int. A damaged setting has to end as -1 and not wrap round to a valid index.
    const std::vector<std::tuple<TLayoutList, std::int32_t, int>> cases{
        {kSKCol, 2, 0},          {kSKCol, 8, 6},         {kSKCol, 9, -1},      {kSKCol, 1, -1},
        {kMKRow, 3, 2},          {kMKCol, 4, 0},         {kMKCol, 7, -1},      {kLKRow, 0, -1},
        {kLocateLock, 0, 0},     {kLocateLock, 3, 3},    {kLocateLock, 4, -1}, {kLKCol, -65535, -1},
        {kLKCol, INT32_MIN, -1}, {kLKCol, INT32_MAX, -1}};
    for (const auto& [list, stored, index] : cases)
        EXPECT_EQ(LayoutIndex(list, stored), index) << list.Key << " " << stored;
}

// Machines -1 and 0 have fixed prefixes and stay enabled whatever their two flags say. For the
// others, a false first flag gives the "Not Available" line, and a true second flag puts "No
// Comms" in place of the name.
TEST(MachineList, LinesFollowTheMachineFacts) {
    struct Case {
        int m;
        TMachineFacts facts;
        bool shown;
        TMachineLine line;
    };
    // The letter is the character with code 64 plus the machine number: 1 gives 65, "A", and 35
    // gives 99, a small "c", as the count runs on past "Z". Machine 3 is passed as shown and still
    // comes out unticked, because a line that is not enabled never carries a tick.
    const std::vector<Case> cases{
        {-1, {false, false, "GEN"}, true, {"GeneratorGEN", true, true}},
        {0, {false, true, "LTC"}, false, {"ReaderLTC", true, false}},
        {3, {false, false, "VTR3"}, true, {"C    ( Not Available )", false, false}},
        {1, {true, true, "VTR1"}, true, {"A    No Comms", true, true}},
        {2, {true, false, "VTR2"}, false, {"B    VTR2", true, false}},
        {35, {true, false, "LAST"}, true, {"c    LAST", true, true}},
    };
    for (const Case& c : cases) {
        const TMachineLine line = MachineLine(c.m, c.facts, c.shown);
        EXPECT_EQ(line.Text, c.line.Text) << c.m;
        EXPECT_EQ(line.Enabled, c.line.Enabled) << c.m;
        EXPECT_EQ(line.Ticked, c.line.Ticked) << c.m;
    }
    // The maximum is held between -1 and 35. Even for -5 the result is -1, so the generator's line
    // stays in the list.
    for (const auto& [max, last] :
         std::vector<std::pair<int, int>>{{4, 4}, {35, 35}, {36, 35}, {127, 35}, {-5, -1}})
        EXPECT_EQ(LastListedMachine(max), last) << max;
}

namespace {

// Puts calls of every kind into one list as text, so a single comparison checks names, values and
// the order between different methods.
class RecordingSink : public TPreferencesSink {
public:
    std::vector<std::string> calls;
    void WriteBool(const char* key, bool on) override { add(key, on); }
    void WriteInteger(const char* key, std::int32_t value) override { add(key, value); }
    void SetMasterFontSize(int size) override { add("SetMasterFontSize", size); }
    // The colour is unsigned and is widened to 64 bits, so one with its top bit set is not
    // recorded as a negative number.
    void WriteColour(const char* key, std::uint32_t colour) override {
        add(key, std::int64_t(colour));
    }
    void SetShowStandardAlways(bool on) override { add("SetShowStandardAlways", on); }
    void SetShowOffset(bool on) override { add("SetShowOffset", on); }
    void SetShowRecordIn(bool on) override { add("SetShowRecordIn", on); }
    void SetShowRecordOut(bool on) override { add("SetShowRecordOut", on); }
    // The machine number becomes part of the recorded name, as in "SetShowMachine -1=1". The
    // temporary string lasts until add returns, which has copied the text by then.
    void SetShowMachine(int m, bool on) override {
        add(("SetShowMachine " + std::to_string(m)).c_str(), on);
    }
    void MasterSettingsChange() override { calls.push_back("master settings change"); }
    void DetailsSettingsChange() override { calls.push_back("details settings change"); }

private:
    void add(const char* what, std::int64_t value) {
        calls.push_back(std::string(what) + "=" + std::to_string(value));
    }
};

} // namespace

// The two change notices have to come after every stored value, so that whatever reacts to them
// finds the new settings in place. Fields not set here, such as the record in and out boxes, are
// expected as 0.
TEST(PreferencesOk, StoresAndAppliesInItsOrderAndKeepsUnchosenLists) {
    TPreferencesEntry e;
    for (const char* key : {"checkdisp", "macrolock", "gotolock", "Password", "MasterName",
                            "96Track", "FullMenu", "LinkRecord", "showhints", "MCLable"})
        e.Boxes.push_back({key, std::string(key) == "Password"});
    // List fields hold indexes, and the first value of the list is added on writing: MKCol 2 is
    // stored as 4 + 2 = 6, and LKRow 2 as 1 + 2 = 3. This is the reverse of LayoutIndex.
    e.MKCol = 2;
    e.MKRow = 0;
    e.SKCol = -1; // nothing chosen: the stored value stays
    e.LKCol = 1;
    e.LKRow = 2;
    e.LocateLock = 3;
    e.MShowFrames = true;
    e.FontSizeText = "abc";
    e.LockedColour = 0x00FF00;
    e.FShowFrames = true;
    e.ShowOffset = true;
    // The first element belongs to machine -1, so element i is written for machine i - 1.
    e.Machines = {true, false, true};
    RecordingSink sink;
    WritePreferences(e, sink);
    // There is no SKCol entry between the layout values, since its index was -1. The text "abc"
    // arrives as size 36, and the colour 0x00FF00 as 65280.
    const std::vector<std::string> expected{"checkdisp=0",
                                            "macrolock=0",
                                            "gotolock=0",
                                            "Password=1",
                                            "MasterName=0",
                                            "96Track=0",
                                            "FullMenu=0",
                                            "LinkRecord=0",
                                            "showhints=0",
                                            "MCLable=0",
                                            "MKCol=6",
                                            "MKRow=1",
                                            "LKCol=5",
                                            "LKRow=3",
                                            "locatelock=3",
                                            "MShowFrames=1",
                                            "SetMasterFontSize=36",
                                            "tccolour=65280",
                                            "FShowFrames=1",
                                            "SetShowStandardAlways=0",
                                            "SetShowOffset=1",
                                            "SetShowRecordIn=0",
                                            "SetShowRecordOut=0",
                                            "SetShowMachine -1=1",
                                            "SetShowMachine 0=0",
                                            "SetShowMachine 1=1",
                                            "master settings change",
                                            "details settings change"};
    EXPECT_EQ(sink.calls, expected);
}

namespace {

// Stands in for the settings entry and counts the writes, so a test can tell a value that was left
// alone from one written again. The password object's callbacks hold `this`, so the StoredText
// must outlive it and stay where it is.
struct StoredText {
    std::string value;
    int writes = 0;
    TOptionsPassword password() {
        return TOptionsPassword({[this] { return value; },
                                 [this](const std::string& v) {
                                     value = v;
                                     ++writes;
                                 }});
    }
};

} // namespace

// Covers the three states of the stored text: empty, a hash, and the older scrambled form. Only a
// right entry against the scrambled form may cause a write.
TEST(OptionsPassword, HashedScrambledAndUnset) {
    StoredText unset;
    EXPECT_FALSE(unset.password().IsSet());
    EXPECT_FALSE(unset.password().Check("")) << "no password set never matches an entry";

    StoredText hashed{qy::StorePassword("secret").toStdString()};
    auto p = hashed.password();
    EXPECT_TRUE(p.IsSet());
    EXPECT_FALSE(p.Check("secre"));
    EXPECT_TRUE(p.Check("secret"));
    EXPECT_EQ(hashed.writes, 0) << "a hash is kept as it is";

    // An older file's scrambled value: recognised once, then replaced by a hash.
    StoredText old{qy::ScramblePassword("secret").toStdString()};
    // The same object is used across the rewrite, so the later checks show that it still accepts
    // "secret" once the stored text has changed form. A wrong entry must leave the old value in
    // place, or the password would be lost.
    auto q = old.password();
    EXPECT_FALSE(q.Check("wrong"));
    EXPECT_EQ(old.writes, 0);
    EXPECT_TRUE(q.Check("secret"));
    EXPECT_EQ(old.writes, 1);
    EXPECT_TRUE(qy::IsPasswordHash(QString::fromStdString(old.value)));
    EXPECT_EQ(old.value.find("secret"), std::string::npos);
    EXPECT_TRUE(q.Check("secret"));
    EXPECT_FALSE(q.Check(qy::ScramblePassword("secret")))
        << "the scrambled text itself is not the password";
}

// A single character outside the code page empties the whole alias, and `refused` then lists the
// culprits. The search covers the full entry before the cut: "abcdef😀" is refused although its
// first six characters would fit.
TEST(Alias, CutToSixCharactersOfTheEightBitCodePage) {
    struct Case {
        QString entry;
        std::string alias;
        QString refused;
    };
    // Each accepted character becomes one byte, so six umlauts fill the alias with six bytes. A
    // typed "?" is valid and must not be taken for a failed conversion. The emoji is two UTF-16
    // units in a QString and has to be joined to be named as U+1F600. The expected literal is
    // split after \x89 because the letters "ab" would otherwise be read as more hex digits.
    const Case cases[] = {
        {"VTR1234", "VTR123", ""},
        {"VTR1", "VTR1", ""},
        {"", "", ""},
        {"?", "?", ""},
        {QString::fromUtf8("ÄÖÜäöüß"), "\xC4\xD6\xDC\xE4\xF6\xFC", ""},
        {QString::fromUtf8("€Œ‰ab€x"),
         "\x80\x8C\x89"
         "ab\x80",
         ""},
        // Characters the code page lacks are refused, each named once with its code point,
        // however far they stand.
        {QString::fromUtf8("Ä€日😀xyz"), "", QString::fromUtf8("日 (U+65E5), 😀 (U+1F600)")},
        {QString::fromUtf8("abcdef😀"), "", QString::fromUtf8("😀 (U+1F600)")},
        {QString::fromUtf8("日?日"), "", QString::fromUtf8("日 (U+65E5)")},
        // A mark or an invisible character, which would sit on or vanish into the text around
        // it, is named by its code point alone.
        {QString::fromUtf8("e\u0301"), "", "U+0301"},
        {QString::fromUtf8("a\u200Bb\u2003c"), "", "U+200B, U+2003"},
    };
    for (const Case& c : cases) {
        const TAliasText a = AliasText(c.entry);
        EXPECT_EQ(a.text, c.alias) << c.entry.toStdString();
        EXPECT_EQ(a.refused, c.refused) << c.entry.toStdString();
    }
}

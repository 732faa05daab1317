// System Setup's logic over a recording view: pages from the description file, paging, a choice
// written into the model and sent at once, opening that sends nothing, the close command, and
// the configuration files saved and loaded.
#include "display/setup/system_setup_pages.h"
#include "tests/setup/setup_fixture.h"

#include <gtest/gtest.h>

using namespace qy::setup;
using recording::command;
using recording::copyData;

namespace {

// What one group slot was last told. Hiding a slot clears only visible, so group and selected keep
// their old contents and mean something only while visible is true.
struct Shown {
    bool visible = false;
    TChoiceGroup group;
    int selected = -1;
};

// Plays both sides of the view. What the pages set overwrites the last value, while messages,
// confirmations and dialogs pile up in order until a test clears them. confirm, chosenFile and
// setupPath are the answers handed back, so a test sets them before the call that asks.
class RecordingView : public TSystemSetupView {
public:
    std::string title, caption;
    // -1 stands for "never reported", since real keys, ranges and positions start at 0.
    int litSection = -1, litSubKey = -1, scrollMax = -1, scrollPage = -1, scrollPos = -1;
    std::array<std::string, 4> subCaptions;
    std::array<Shown, 5> groups;
    std::vector<std::string> messages, confirmations, dialogs;
    bool confirm = true;
    // An empty chosenFile plays a cancelled dialog.
    std::string chosenFile, setupPath = "/start/";

    void SetTitle(const std::string& t) override { title = t; }
    void SetSetupCaption(const std::string& c) override { caption = c; }
    void SetSectionKeyCaptions(const std::array<std::string, 3>&) override {}
    void LightSectionKey(int s) override { litSection = s; }
    void SetSubSectionKeyCaptions(const std::array<std::string, 4>& c) override { subCaptions = c; }
    void LightSubSectionKey(int k) override { litSubKey = k; }
    void ShowGroup(int i, const TChoiceGroup& g, int selected) override {
        groups[i] = {true, g, selected};
    }
    void HideGroup(int i) override { groups[i].visible = false; }
    void SetScrollRange(int maximum, int page) override {
        scrollMax = maximum;
        scrollPage = page;
    }
    void SetScrollPosition(int p) override { scrollPos = p; }
    void Message(const std::string& t) override { messages.push_back(t); }
    bool Confirm(const std::string& t) override {
        confirmations.push_back(t);
        return confirm;
    }
    std::string OpenFileName(const TFileDialogText& t, const std::string& folder) override {
        // The filter text contains bars of its own, so an entry is compared as one whole string
        // and cannot be split back into its parts.
        dialogs.push_back(t.title + "|" + t.filter + "|" + t.defaultExtension + "|" + folder);
        return chosenFile;
    }
    std::string SaveFileName(const TFileDialogText& t, const std::string& folder) override {
        // Both kinds of dialog land in the same list; only the title tells a save from a load.
        return OpenFileName(t, folder);
    }
    std::string ReadSetupPath() override { return setupPath; }
    // Written to the same field that ReadSetupPath returns, so a folder remembered by one dialog
    // is where the next one starts.
    void WriteSetupPath(const std::string& folder) override { setupPath = folder; }

    // The byte indexes of the shown groups, -1 for a hidden one.
    std::vector<int> shownIndexes() const {
        std::vector<int> v;
        for (const Shown& s : groups)
            v.push_back(s.visible ? s.group.index : -1);
        return v;
    }
};

const char* const kDescription = "Test Unit Setup\n"
                                 "unitrecord:\n"
                                 "0;2;Off;On;Zero\n1;2;Off;On;One\n2;2;Off;On;Two\n"
                                 "3;2;Off;On;Record Mode\n4;2;Off;On;Four\n5;2;Off;On;Five\n"
                                 "6;3;a;b;c;Six\n"
                                 "end:\n"
                                 "unitchase:\n10;2;Off;On;Ten\n\n11;2;Off;On;Eleven\nend:\n"
                                 "unitcode:\n12;3;25;30;24;Gen Std\nend:\n"
                                 "ifacerecord:\n5;2;Off;On;Chase Enable\nend:\n";

class SystemSetupLogic : public SetupFixture {
protected:
    void SetUp() override {
        // The base goes first: it makes the folder that file() writes into and names machine 2,
        // which the interface caption shows.
        SetupFixture::SetUp();
        pages = std::make_unique<TSystemSetupPages>(view, file("unitconfig.qyf", kDescription));
        pages->SetupMachine = 2;
        pages->FormCreate();
        pages->FormShow();
    }
    // Declared before pages, so it is destroyed after the object that reports to it.
    RecordingView view;
    std::unique_ptr<TSystemSetupPages> pages;
};

} // namespace

// The steps build on each other: each call starts from the line and page the previous one left, so
// inserting or moving a step changes what the later ones should show.
TEST_F(SystemSetupLogic, OpensOnTheFirstPageAndPagesThroughIt) {
    EXPECT_EQ(view.title, "Test Unit Setup");
    EXPECT_EQ(view.caption, "Setup | Unit1 | Record");
    EXPECT_EQ(view.litSection, 0);
    EXPECT_EQ(view.litSubKey, 0);
    EXPECT_EQ(view.subCaptions[1], "Chase");
    // Seven settings: the scroll bar runs to 6 with a page of 5.
    EXPECT_EQ(view.shownIndexes(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The maximum is the index of the last line, 7 - 1 = 6, not the number of lines.
    EXPECT_EQ(view.scrollMax, 6);
    EXPECT_EQ(view.scrollPage, 5);
    EXPECT_EQ(view.groups[3].group.caption, "Record Mode");

    pages->pagepClick();
    EXPECT_EQ(view.shownIndexes(), (std::vector<int>{5, 6, -1, -1, -1}));
    EXPECT_EQ(view.scrollPos, 5);
    pages->pagepClick(); // past the last line: back to the first page
    EXPECT_EQ(view.shownIndexes(), (std::vector<int>{0, 1, 2, 3, 4}));
    pages->SubSectionKeyClick(0); // the lit key again pages forward
    EXPECT_EQ(view.shownIndexes(), (std::vector<int>{5, 6, -1, -1, -1}));
    pages->pagemClick();
    pages->pagemClick();
    EXPECT_EQ(pages->FirstLine, 0);
    pages->ScrollBar1Change(2);
    EXPECT_EQ(view.shownIndexes(), (std::vector<int>{2, 3, 4, 5, 6}));
    // A position past the end is held at the last line, 6.
    pages->ScrollBar1Change(99);
    EXPECT_EQ(pages->FirstLine, 6);

    // A page of three lines, the middle one empty: a hidden group between two shown ones.
    pages->SubSectionKeyClick(1);
    EXPECT_EQ(view.litSubKey, 1);
    EXPECT_EQ(view.shownIndexes(), (std::vector<int>{10, -1, 11, -1, -1}));
    EXPECT_EQ(view.scrollMax, 2);
    // The page size is the number of lines present when they are fewer than the five slots, and
    // the empty line is counted.
    EXPECT_EQ(view.scrollPage, 3);
    pages->pagepClick();
    EXPECT_EQ(pages->FirstLine, 0);
    // The "Unit2" section's empty keys do nothing.
    pages->SectionKeyClick(1);
    const auto before = view.shownIndexes();
    pages->SubSectionKeyClick(3);
    EXPECT_EQ(view.shownIndexes(), before);
    // Nothing of all this reached the server.
    EXPECT_TRUE(received.empty());
}

TEST_F(SystemSetupLogic, StoredValuesSelectWithoutSending) {
    struct Case {
        std::uint8_t stored;
        int selected;
    } cases[] = {{0, 0}, {1, 1}, {2, -1}, {5, -1}, {255, -1}};
    // Record Mode has two items, so 0 and 1 select one, and 2, 5 and 255 match none and give -1.
    // The odd byte must stay in the model as it was: showing a page may not correct it.
    for (const Case& c : cases) {
        setUnitByte(3, c.stored);
        pages->FormShow(); // a later showing reads the values again
        EXPECT_EQ(view.groups[3].selected, c.selected) << int(c.stored);
        EXPECT_EQ(unitByte(3), c.stored);
    }
    EXPECT_TRUE(received.empty());
}

// Follows a click from its slot to a byte: slot number plus first line picks the setting, the item
// number becomes the value, and the model and the server both get it.
TEST_F(SystemSetupLogic, AChoiceWritesTheModelAndSendsTheByte) {
    pages->rgClick(3, 1); // "On" of "3;2;Off;On;Record Mode"
    EXPECT_EQ(unitByte(3), 1);
    ASSERT_EQ(received.size(), 1u);
    // The message names byte 3 and carries only its new value, not the whole block.
    EXPECT_EQ(received[0], copyData(word(128, 0, 3, 0), {1}));

    // The interface page edits the setup machine's block.
    pages->SectionKeyClick(2);
    EXPECT_EQ(view.caption, "Setup | IFace (B: VTR) | Record");
    EXPECT_EQ(view.shownIndexes(), (std::vector<int>{5, -1, -1, -1, -1}));
    // Slot 0 is byte 5 here. The unit block has a byte 5 as well, which must stay 0, and the
    // message carries machine number 2.
    pages->rgClick(0, 1);
    EXPECT_EQ(ifaceByte(2, 5), 1);
    EXPECT_EQ(unitByte(5), 0);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], copyData(word(129, 2, 5, 0), {1}));

    // While the groups are filled, and for a group or item that is not there, nothing happens.
    received.clear();
    // Slot 0 is shown and item 0 exists, so Busy alone stops this click. Had it gone through, byte
    // 5 would fall from 1 to 0, which the last check of this group would catch.
    pages->Busy = true;
    pages->rgClick(0, 0);
    pages->Busy = false;
    pages->rgClick(1, 0); // a hidden group
    pages->rgClick(0, 2); // past the items
    pages->rgClick(7, 0);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(ifaceByte(2, 5), 1);

    pages->FormHide();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], command(word(143, 0, 0, 32), 0));
}

// One bad line refuses the whole page, even though the line before it is good. The file is read
// anew at the key click, which is why rewriting it on disk is enough both to break the page and to
// mend it.
TEST_F(SystemSetupLogic, ARefusedPageShowsNothingAndCanBeLoadedAgain) {
    const std::string bad = std::string(kDescription) + "unitgeneric:\n16;2;Off;On;Ok\n"
                                                        "130;2;Off;On;Past the block\nend:\n";
    file("unitconfig.qyf", bad);
    pages->SubSectionKeyClick(2);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find("unitconfig.qyf line 24: the byte index 130"),
              std::string::npos)
        << view.messages[0];
    EXPECT_EQ(view.shownIndexes(), (std::vector<int>{-1, -1, -1, -1, -1}));
    // A Busy left on after the failure would make every later click be ignored.
    EXPECT_FALSE(pages->Busy);
    pages->rgClick(0, 0);
    pages->pagepClick();
    EXPECT_TRUE(received.empty());

    // Mended, the same key loads the page.
    file("unitconfig.qyf", std::string(kDescription) + "unitgeneric:\n16;2;Off;On;Ok\nend:\n");
    pages->SubSectionKeyClick(2);
    EXPECT_EQ(view.shownIndexes(), (std::vector<int>{16, -1, -1, -1, -1}));
}

TEST_F(SystemSetupLogic, AMissingDescriptionFileIsSaid) {
    RecordingView other;
    TSystemSetupPages missing(other, (dir / "none.qyf").string());
    missing.FormCreate(); // start-up says nothing
    EXPECT_TRUE(other.messages.empty());
    missing.FormShow();
    EXPECT_EQ(other.messages, (std::vector<std::string>{"Setup File Not found"}));
    EXPECT_EQ(other.shownIndexes(), (std::vector<int>{-1, -1, -1, -1, -1}));
    EXPECT_FALSE(missing.Busy);
    missing.SubSectionKeyClick(0); // every later try says it again
    EXPECT_EQ(other.messages.size(), 2u);
}

TEST_F(SystemSetupLogic, SavesAnInterfaceConfiguration) {
    // The values 1 to 128 are all different, so a shifted or shortened block shows in the saved
    // bytes.
    std::array<std::uint8_t, 128> block{};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i + 1);
    const std::uint8_t* b = block.data();
    setQY_McnIFaceData(2, &b, 0, 0, 128);
    pages->SectionKeyClick(2);
    view.chosenFile = (dir / "vtr1.qyi").string();
    pages->SaveConfigFile();

    ASSERT_EQ(view.dialogs.size(), 1u);
    EXPECT_EQ(view.dialogs[0], "Save Machine IFace Configuration as...|IFace Config Files "
                               "(*.qyi)|*.qyi;*.QYI|qyi|/start/");
    EXPECT_EQ(view.setupPath, dir.string());
    ASSERT_EQ(view.confirmations.size(), 1u);
    // The alias offered is the file name without folder and extension, while the machine name
    // still comes from the model.
    EXPECT_EQ(view.confirmations[0],
              "Machine Interface Setup:\n\nMcn:\tVTR\nAlias:\tvtr1\nFile:\t" + view.chosenFile);
    std::ifstream in(view.chosenFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // 6 bytes of name, 128 of block and 1 of size make 135. The block therefore starts at offset 6
    // and its last byte is at 6 + 127 = 133.
    ASSERT_EQ(bytes.size(), 135u);
    // The explicit length 7 keeps the zero padding after "VTR"; without it the text would end at
    // the first zero.
    EXPECT_EQ(bytes.substr(0, 7), std::string("VTR\0\0\0\x01", 7));
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[133]), 128);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[134]), 32); // the interface block's size figure
    EXPECT_TRUE(received.empty());

    // A unit configuration; a cancelled confirmation writes nothing.
    pages->SectionKeyClick(0);
    view.chosenFile = (dir / "unit.qyu").string();
    view.confirm = false;
    pages->SaveConfigFile();
    EXPECT_EQ(view.confirmations.back(), "Unit Setup:\n\nFile:\t" + view.chosenFile);
    EXPECT_FALSE(std::filesystem::exists(view.chosenFile));

    // A file that cannot be written: said, and its folder is not where the next dialog starts.
    view.confirm = true;
    // The folder "gone" is never created, so the write fails after the user has confirmed.
    view.chosenFile = (dir / "gone" / "unit.qyu").string();
    pages->SaveConfigFile();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.setupPath, dir.string());
}

TEST_F(SystemSetupLogic, LoadsAConfigurationAndSendsTheBlock) {
    std::array<std::uint8_t, 128> block{};
    // The cast wraps at 256: byte 3 holds 9, and byte 127 holds 381 - 256 = 125.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(3 * i);
    // The name field is left blank, so the alias expected further down can only come from the file
    // name.
    std::string bytes(6, '\0');
    bytes.append(block.begin(), block.end());
    bytes.push_back(64);
    // A unit file opened on an interface page loads the unit block.
    pages->SectionKeyClick(2);
    view.chosenFile = file("unit.qyu", bytes);
    pages->LoadConfigFile();
    EXPECT_EQ(view.dialogs.back(), "Load Machine IFace Configuration|IFace Config Files "
                                   "(*.qyi)|*.qyi;*.QYI|Unit Config Files (*.qyu)|*.qyu;*.QYU|"
                                   "qyi|/start/");
    EXPECT_EQ(unitByte(3), 9);
    EXPECT_EQ(unitByte(127), static_cast<std::uint8_t>(3 * 127));
    ASSERT_EQ(received.size(), 1u);
    // One command without data stands for the whole block, in place of a message for each byte.
    EXPECT_EQ(received[0], command(word(240, 0, 0, 0), 0));

    // An interface file: the block of the setup machine, and the alias from the file's name.
    received.clear();
    // The extension in capitals must be recognised as well.
    view.chosenFile = file("SETUP.QYI", bytes);
    pages->LoadConfigFile();
    EXPECT_EQ(view.confirmations.back(),
              "Machine Interface Setup:\n\nMcn:\tVTR\nAlias:\tSETUP\nFile:\t" + view.chosenFile);
    EXPECT_EQ(ifaceByte(2, 4), 12);
    char name[16] = {};
    getQY_McnIDNamePChar(2, name);
    EXPECT_STREQ(name, "SETUP");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], command(word(241, 2, 0, 0), 0));
}

TEST_F(SystemSetupLogic, ARefusedOrCancelledLoadChangesNothing) {
    // Filled with 7 because the fixture's blocks are zero: a single byte loaded by mistake would
    // show in the checks on byte 0.
    const std::string whole(135, '\x07');
    struct Case {
        std::string name;
        std::string bytes;
        bool confirm;
        const char* message; // nothing said when empty
    } cases[] = {
        {"short.qyu", whole.substr(0, 100), true, "holds 100 bytes, not 135"},
        {"long.qyi", whole + whole, true, "holds more than 135 bytes"},
        {"list.qyl", whole, true, "is neither a unit (.qyu) nor an interface (.qyi)"},
        {"fine.qyu", whole, false, ""},
    };
    for (const Case& c : cases) {
        view.messages.clear();
        view.confirm = c.confirm;
        view.chosenFile = file(c.name, c.bytes);
        pages->LoadConfigFile();
        if (*c.message) {
            ASSERT_EQ(view.messages.size(), 1u) << c.name;
            EXPECT_NE(view.messages[0].find(c.message), std::string::npos) << view.messages[0];
        } else {
            EXPECT_TRUE(view.messages.empty());
        }
        EXPECT_EQ(unitByte(0), 0) << c.name;
        EXPECT_EQ(ifaceByte(2, 0), 0) << c.name;
    }
    EXPECT_TRUE(received.empty());
    // A cancelled dialog asks nothing further.
    view.chosenFile.clear();
    // Counted beforehand, since the confirmations of the cases above are still in the list.
    const auto asked = view.confirmations.size();
    pages->LoadConfigFile();
    EXPECT_EQ(view.confirmations.size(), asked);
}

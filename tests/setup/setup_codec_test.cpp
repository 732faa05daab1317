// The setup description lines, the menu shortcut lines and the configuration files, each as a
// plain codec; and the shipped description and shortcut files, read whole.
#include "display/setup/setup_description.h"
#include "display/setup/unit_config_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace qy::setup;
namespace fs = std::filesystem;

namespace {

// Checks the text and binary formats behind the setup windows by feeding strings, streams and
// small files to their readers. A parameter line becomes a choice group; a page is a run of such
// lines between a header and an end line, and a shortcut is one such line picked by its tag. The
// readers report trouble as text beside an empty result, so the tests look at both. The shipped
// files are then read with the same functions, and the configuration files are written to disk and
// read back.
TChoiceGroup Group(std::uint8_t index, std::vector<std::string> items, std::string caption) {
    return {index, std::move(items), std::move(caption)};
}

} // namespace

// A line reads index;count;items;caption, and the count decides where the items stop. With
// "3;2;Off;On" the second item finds no semicolon left, so it comes out empty and "On" remains as
// the caption. With "3" alone even the index finds none, which leaves index 0, a count raised to
// 1, one empty item and the caption "3".
TEST(ParameterLine, GivesItsGroup) {
    struct Case {
        const char* line;
        TChoiceGroup group;
    } cases[] = {
        {"3;2;Off;On;Record Mode", Group(3, {"Off", "On"}, "Record Mode")},
        // Without its caption field the last item is empty and the last text is the caption.
        {"3;2;Off;On", Group(3, {"Off", ""}, "On")},
        // The caption is the rest of the line, semicolons and all.
        {"12;3;25;30;24;Gen Std; (frames)", Group(12, {"25", "30", "24"}, "Gen Std; (frames)")},
        {"127;16;a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;All",
         Group(127,
               {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"},
               "All")},
        {" 0 ; 1 ;Only;Spaces around numbers", Group(0, {"Only"}, "Spaces around numbers")},
        // A field that is not a decimal number counts as 0; the count is kept within 1 to 16.
        {"x;2;Off;On;Mode", Group(0, {"Off", "On"}, "Mode")},
        {"3a;2;Off;On;Mode", Group(0, {"Off", "On"}, "Mode")},
        {"3;two;Off;On;Mode", Group(3, {"Off"}, "On;Mode")},
        {"3;0;Off;On;Mode", Group(3, {"Off"}, "On;Mode")},
        {"3;-4;Off;On;Mode", Group(3, {"Off"}, "On;Mode")},
        {"3;99999999999;a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;Mode",
         Group(3, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"},
               "q;Mode")},
        {"3", Group(0, {""}, "3")},
    };
    for (const Case& c : cases) {
        const TParsedLine parsed = ParseParameterLine(c.line);
        ASSERT_TRUE(parsed.group) << c.line << ": " << parsed.error;
        EXPECT_EQ(*parsed.group, c.group) << c.line;
    }
    // The display caption gets one space on either side, while the group itself keeps the bare
    // text.
    EXPECT_EQ(GroupCaption(*ParseParameterLine("3;2;Off;On;Record Mode").group), " Record Mode ");
}

// Text that is no number falls back to index 0, but a number outside 0 to 127 is refused. The
// eleven-digit cases do not fit a 32-bit integer and must still be reported with their own digits,
// not a wrapped or clamped value.
TEST(ParameterLine, RefusesWhatWouldBindAWrongByte) {
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"-1;2;Off;On;Mode", "byte index -1 is not one of 0 to 127"},
        {"128;2;Off;On;Mode", "byte index 128 is not one of 0 to 127"},
        {" 99999999999 ;2;Off;On;Mode", "byte index 99999999999 is not one of 0 to 127"},
        {"-99999999999;2;Off;On;Mode", "byte index -99999999999 is not one of 0 to 127"},
    };
    for (const Case& c : cases) {
        const TParsedLine parsed = ParseParameterLine(c.line);
        EXPECT_FALSE(parsed.group) << c.line;
        EXPECT_NE(parsed.error.find(c.why), std::string::npos) << c.line << ": " << parsed.error;
    }
    // An empty line is a hidden group, not a fault.
    const TParsedLine empty = ParseParameterLine("");
    // A missing group alone does not mean failure: callers have to look at the error text to tell
    // a hidden group from a refused line.
    EXPECT_FALSE(empty.group);
    EXPECT_TRUE(empty.error.empty());
}

TEST(ParameterLine, StoredValueSelectsItsItemOnly) {
    const TChoiceGroup group = Group(3, {"Off", "On"}, "Mode");
    // The stored value is a zero-based item number, so two items accept 0 and 1, and -1 stands for
    // no selection.
    EXPECT_EQ(SelectedItem(group, 0), 0);
    EXPECT_EQ(SelectedItem(group, 1), 1);
    EXPECT_EQ(SelectedItem(group, 2), -1); // the count itself names no choice
    EXPECT_EQ(SelectedItem(group, 5), -1);
    std::string line = "a;b";
    // splitstring cuts the returned field and its semicolon off its argument. Without a semicolon
    // it returns an empty string and leaves the argument alone, so the remaining text is still
    // there to serve as a caption.
    EXPECT_EQ(splitstring(line), "a");
    EXPECT_EQ(line, "b");
    EXPECT_EQ(splitstring(line), "");
    EXPECT_EQ(line, "b");
}

// Header and end line are recognised inside longer lines, as "-- unitchase: --" and "the end:
// here" show. The page before the wanted one is skipped, carriage returns do not reach the
// captions, and index 12 after the end line must not appear.
TEST(SubSection, ReadsTheLinesUpToItsEndLine) {
    std::istringstream in("Title line\r\n\r\n"
                          "other:\r\n9;2;a;b;not read\r\nend:\r\n"
                          "-- unitchase: --\r\n"
                          "10;2;Off;On;Chase\r\n"
                          "\r\n"
                          "11;3;x;y;z;Stop\r\n"
                          "the end: here\r\n"
                          "12;2;a;b;after the end\r\n");
    EXPECT_EQ(ReadSetupTitle(in), "Title line");
    // Reading the title moved the stream past its first line. The error flags are cleared before
    // seeking because a seek on a failed stream does nothing.
    in.clear();
    in.seekg(0);
    const TSubSection s = ReadSubSection(in, "unitchase:", "unitconfig.qyf");
    ASSERT_TRUE(s.error.empty()) << s.error;
    ASSERT_EQ(s.groups.size(), 3u);
    EXPECT_EQ(*s.groups[0], Group(10, {"Off", "On"}, "Chase"));
    EXPECT_FALSE(s.groups[1]); // the empty line: a hidden group
    EXPECT_EQ(*s.groups[2], Group(11, {"x", "y", "z"}, "Stop"));
}

TEST(SubSection, IsRefusedWholeWithTheLineNamed) {
    std::string twentyOne;
    for (int i = 0; i < 21; ++i)
        twentyOne += std::to_string(i) + ";2;a;b;S" + std::to_string(i) + "\n";
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {"title\nunitrecord:\n3;2;Off;On;A\n200;2;Off;On;B\nend:\n",
         "unitconfig.qyf line 4: the byte index 200 is not one of 0 to 127: \"200;2;Off;On;B\""},
        {"title\nunitrecord:\n-3;2;Off;On;A\nend:\n",
         "unitconfig.qyf line 3: the byte index -3 is not one of 0 to 127"},
        {"title\nunitrecord:\n" + twentyOne + "end:\n",
         "unitconfig.qyf line 23: the page \"unitrecord:\" holds more than 20 settings"},
        {"title\nunitchase:\n3;2;a;b;c\nend:\n", "unitconfig.qyf has no page \"unitrecord:\""},
        {"title\nunitrecord:\n3;2;a;b;c\n", "unitconfig.qyf line 2: the page \"unitrecord:\" has "
                                            "no \"end:\" line"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.file);
        const TSubSection s = ReadSubSection(in, "unitrecord:", "unitconfig.qyf");
        // One bad line empties the whole page: in the first case the valid setting "A" before
        // index 200 is dropped too.
        EXPECT_TRUE(s.groups.empty());
        // Only the beginning is compared, so a case may leave off the tail of the message, as the
        // one for index -3 does with the quoted line.
        EXPECT_EQ(s.error.substr(0, c.message.size()), c.message) << s.error;
    }
    // Twenty settings are a full page.
    std::istringstream full("unitrecord:\n" + twentyOne.substr(twentyOne.find("1;2")) + "end:\n");
    // Cutting the text at the first "1;2" drops the setting with index 0 and leaves indexes 1 to
    // 20.
    EXPECT_EQ(ReadSubSection(full, "unitrecord:", "f").groups.size(), 20u);
}

TEST(ShortcutLine, TakesTheLineOfTheTagOrTheLast) {
    const std::string file = "20;4;Off;P1;P2;P3;RK-7 Port\n12;3;25;30;24;Gen Std\n";
    struct Case {
        std::string file;
        int tag;
        std::optional<TChoiceGroup> group;
        std::string error;
    } cases[] = {
        {file, 1, Group(20, {"Off", "P1", "P2", "P3"}, "RK-7 Port"), ""},
        {file, 2, Group(12, {"25", "30", "24"}, "Gen Std"), ""},
        {file, 0, Group(12, {"25", "30", "24"}, "Gen Std"), ""}, // no tag: the last line
        {"12;3;25;30;24;Gen Std\r\n", 2, Group(12, {"25", "30", "24"}, "Gen Std"), ""},
        {"", 1, std::nullopt, "shortcuts.txt line 0: no setting: \"\""},
        {"12;3;25;30;24;Gen Std\n300;2;a;b;Bad\n", 2, std::nullopt,
         "shortcuts.txt line 2: the byte index 300 is not one of 0 to 127: \"300;2;a;b;Bad\""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.file);
        const TShortcutLine line = ReadShortcutLine(in, c.tag, "shortcuts.txt");
        // Both sides are optionals, so a refused line matches only a case that expects no group.
        EXPECT_EQ(line.group, c.group) << c.file << " tag " << c.tag;
        EXPECT_EQ(line.error, c.error);
    }
}

TEST(ShippedFiles, DescribeTheSimulatedUnitsBytes) {
    // The simulated unit keeps 64 unit setup bytes and 32 interface bytes a machine.
    const fs::path folder = QY_DATA_FILES;
    std::ifstream title(folder / "unitconfig.qyf");
    ASSERT_TRUE(title);
    EXPECT_FALSE(ReadSetupTitle(title).empty());
    struct Page {
        const char* header;
        int blockSize;
    } pages[] = {{"unitrecord:", 64},  {"unitchase:", 64},  {"unitgeneric:", 64},
                 {"unitcode:", 64},    {"unitinput:", 64},  {"unitauto:", 64},
                 {"ifacerecord:", 32}, {"ifacechase:", 32}, {"ifacegeneral:", 32},
                 {"ifacetype:", 32}};
    // Collects the indexes of the unit pages across the whole loop, both to catch duplicates and
    // for the shortcut check at the end.
    std::set<std::string> unitBytes;
    for (const Page& p : pages) {
        // Opened anew for each page so that the search for its header starts at the top, whatever
        // the order of the pages in the file.
        std::ifstream in(folder / "unitconfig.qyf");
        const TSubSection s = ReadSubSection(in, p.header, "unitconfig.qyf");
        ASSERT_TRUE(s.error.empty()) << s.error;
        EXPECT_FALSE(s.groups.empty()) << p.header;
        for (const auto& g : s.groups) {
            // An empty line would parse as a hidden group without error, so this also demands that
            // the shipped pages contain none.
            ASSERT_TRUE(g) << p.header;
            // The parser accepts indexes up to 127, but these blocks are smaller: 64 on a unit
            // page parses and still has to fail here.
            EXPECT_LT(g->index, p.blockSize) << p.header << " " << g->caption;
            if (p.blockSize == 64) {
                // insert() reports false for an index already present. Interface pages stay out of
                // the set, since the same number there means a byte in a different block.
                EXPECT_TRUE(unitBytes.insert(std::to_string(g->index)).second)
                    << "unit byte " << int(g->index) << " on two pages";
            }
        }
    }
    for (int tag : {1, 2}) {
        std::ifstream in(folder / "shortcuts.txt");
        const TShortcutLine line = ReadShortcutLine(in, tag, "shortcuts.txt");
        ASSERT_TRUE(line.group) << line.error;
        EXPECT_LT(line.group->index, 64);
        EXPECT_TRUE(unitBytes.count(std::to_string(line.group->index)))
            << "the shortcut's byte has a page of System Setup too";
    }
}

TEST(ConfigFile, KindAndAliasFromTheName) {
    EXPECT_EQ(ConfigKindOf("/a/SETUP.QYI"), TConfigKind::IFace);
    EXPECT_EQ(ConfigKindOf("vtr1.qyi"), TConfigKind::IFace);
    EXPECT_EQ(ConfigKindOf("/x.y/unit.Qyu"), TConfigKind::Unit);
    // The extension must match in full and belong to the last part of the path, so a folder named
    // "a.qyu" does not make the file "b" a unit configuration.
    for (const char* other : {"unit.qyl", "unit.xyu", "unit.qy", "unit.qyuu", "qyu", "/a.qyu/b"})
        EXPECT_FALSE(ConfigKindOf(other)) << other;
    struct Case {
        const char* path;
        const char* alias;
    } aliases[] = {{"abcdefgh.qyi", "abcdef"},
                   {"ab.qyi", "ab"},
                   {"/f.d/vtr1.qyi", "vtr1"},
                   {"abcdefg.qyi", "abcdef"},
                   {"abcdef.qyi", "abcdef"},
                   {"noext", ""},
                   {".qyi", ""}};
    // The alias is the file name before its extension, cut to six characters: "abcdefgh.qyi" gives
    // "abcdef". Dots in folder names do not count, and a name without an extension gives an empty
    // alias.
    for (const Case& c : aliases)
        EXPECT_EQ(AliasFromFileName(c.path), c.alias) << c.path;
}

class ConfigFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes running side by side apart. Tests within one
        // process share the name, so they rely on TearDown to clear the folder between them.
        dir = fs::temp_directory_path() / ("qy-config-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    fs::path dir;
};

TEST_F(ConfigFileOnDisk, SavedBytesReadBack) {
    std::array<std::uint8_t, 128> block{};
    // The values fall from 200 to 73, so they are all different and none is 0, which keeps them
    // distinct from the padding of the name.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(200 - i);
    const TConfigBytes bytes = BuildConfigFile("VTR", block, 32);
    // The layout is six name bytes padded with zeros, then the 128 block bytes at 6 to 133, then
    // the size figure at 134, which makes 135 bytes.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7)),
              (std::vector<std::uint8_t>{'V', 'T', 'R', 0, 0, 0, 200}));
    EXPECT_EQ(bytes[133], 200 - 127);
    EXPECT_EQ(bytes[134], 32);
    EXPECT_EQ(BuildConfigFile("LONGNAME", block, 0)[6], 200); // six characters at most

    const fs::path file = dir / "vtr1.qyi";
    // An empty string is the success result; anything else is the error text.
    ASSERT_EQ(WriteConfigFile(file.string(), bytes), "");
    EXPECT_EQ(fs::file_size(file), 135u);
    const TConfigRead read = ReadConfigFile(file.string());
    ASSERT_TRUE(read.file) << read.error;
    EXPECT_EQ(read.file->kind, TConfigKind::IFace);
    EXPECT_EQ(read.file->block, block);
    EXPECT_EQ(read.file->sizeFigure, 32);
    EXPECT_EQ(read.file->name[0], 'V');
}

TEST_F(ConfigFileOnDisk, AnythingButAWholeFileOfItsKindIsRefused) {
    // Right in length, so "right.txt" can be refused only for its name, and the short and long
    // files differ from it by a single byte.
    const std::string good(135, '\x01');
    write(dir / "short.qyu", good.substr(0, 134));
    write(dir / "long.qyu", good + "x");
    write(dir / "empty.qyu", "");
    write(dir / "right.txt", good);
    fs::create_directories(dir / "folder.qyu");
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {
        {"short.qyu", "holds 134 bytes, not 135"},
        {"long.qyu", "holds more than 135 bytes"},
        {"empty.qyu", "holds 0 bytes, not 135"},
        {"right.txt", "is neither a unit (.qyu) nor an interface (.qyi) configuration"},
        {"folder.qyu", "is not a file"},
        {"missing.qyu", "cannot be read: No such file or directory"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.file).string();
        const TConfigRead read = ReadConfigFile(path);
        EXPECT_FALSE(read.file) << c.file;
        EXPECT_NE(read.error.find(path), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
    }
    // A save that cannot be made leaves the old file whole and says so.
    write(dir / "kept.qyu", good);
    // The file keeps its own permissions; what is denied is creating or replacing entries in its
    // folder.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string error = WriteConfigFile((dir / "kept.qyu").string(), TConfigBytes{});
    // Restored before the checks, because TearDown could not delete the folder's contents without
    // write permission.
    fs::permissions(dir, fs::perms::owner_all);
    // Root is not held back by permission bits, so the save would go through and these checks
    // would not apply.
    if (::geteuid() != 0) {
        EXPECT_NE(error.find("could not be written"), std::string::npos) << error;
        // The old content was all ones and the refused save all zeros, so a 1 here shows that the
        // old file survived.
        EXPECT_EQ(ReadConfigFile((dir / "kept.qyu").string()).file->block[0], 1);
    }
}

/*
 * Checks the reading and writing of INI files against files in a temporary folder. The tests put
 * exact text on disk with writeFile, act through an IniFile on the same path, and compare either
 * what the object reads or the raw text from readFile. This covers the lookup rules as well as the
 * lines that a write has to leave alone. The test framework builds a new fixture object for each
 * test, so no file passes from one test to the next.
 */
#include "frame/inifile.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using qy::IniFile;
using qy::IniFileError;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Stands before file because members are initialised in the order of declaration, and file is
    // built from dir.
    TempDir dir;
    std::filesystem::path file = dir / "test.ini";
};

TEST_F(IniFileTest, ReadsNamesWithoutCaseAndTrimsValues) {
    // Key occurs twice in [current], in different case. The first one counts, so the reads below
    // give "a=b" and not "second".
    writeFile(file, "[App]\r\nExe = Vistrel \r\n  Empty=\r\nnoequals\r\n[current]\r\n"
                    "Key=a=b\r\nkey=second\r\n[CURRENT]\r\nOther=ignored\r\n");
    IniFile ini(file);
    EXPECT_EQ(ini.read("APP", "exe"), "Vistrel");
    EXPECT_EQ(ini.read("app", "EMPTY"), ""); // an empty value is a value
    EXPECT_EQ(ini.read("App", "noequals"), std::nullopt);
    EXPECT_EQ(ini.read("Current", "KEY"), "a=b");          // split at the first "="
    EXPECT_EQ(ini.read("Current", "Other"), std::nullopt); // the first section counts
    EXPECT_EQ(ini.read("Missing", "Key"), std::nullopt);
    EXPECT_EQ(ini.readString("Current", "none", "dflt"), "dflt");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"App", "current"}));
    // The repeated key gives one entry, spelled as at its first occurrence.
    EXPECT_EQ(ini.readSection("CURRENT"), (std::vector<IniFile::Entry>{{"Key", "a=b"}}));
    EXPECT_TRUE(ini.sectionExists("APP"));
}

TEST_F(IniFileTest, ReadsIntegersOrTheDefault) {
    // A $ starts a hexadecimal number: $FF is 255, and $FFFFFFFF fills all 32 bits and so reads as
    // -1. 12a is refused as a whole instead of giving 12, and 99999999999 is above the 32-bit
    // maximum of 2147483647, so both give the default 7.
    writeFile(file, "[s]\nd=-42\nh=$FF\nneg=$FFFFFFFF\ntext=12a\nbig=99999999999\nempty=\n");
    IniFile ini(file);
    EXPECT_EQ(ini.readInteger("s", "d", 7), -42);
    EXPECT_EQ(ini.readInteger("s", "h", 7), 255);
    EXPECT_EQ(ini.readInteger("s", "neg", 7), -1);
    EXPECT_EQ(ini.readInteger("s", "text", 7), 7);
    EXPECT_EQ(ini.readInteger("s", "big", 7), 7);
    EXPECT_EQ(ini.readInteger("s", "empty", 7), 7);
    EXPECT_EQ(ini.readInteger("s", "absent", 7), 7);
}

TEST_F(IniFileTest, WriteChangesOnlyItsLineAndKeepsTheRest) {
    const std::string before = "; hand-written note\r\n[A]\r\nx = 1\r\n  y=2   \r\n\r\n"
                               "[B]\r\nz=3"; // last line without a line end
    writeFile(file, before);
    IniFile ini(file);
    // The match ignores case, and the whole line is replaced: the indent, the old spelling y and
    // the trailing blanks go, while the line end stays.
    ini.writeString("a", "Y", "changed");
    EXPECT_EQ(readFile(file), "; hand-written note\r\n[A]\r\nx = 1\r\nY=changed\r\n\r\n"
                              "[B]\r\nz=3");
    ini.writeString("A", "new", "v"); // after the section's last key, before the blank line
    ini.writeString("B", "w", "4");   // the unterminated last line gets the file's line end
    ini.writeString("C", "k", "5");   // a new section at the end
    EXPECT_EQ(readFile(file), "; hand-written note\r\n[A]\r\nx = 1\r\nY=changed\r\nnew=v\r\n"
                              "\r\n[B]\r\nz=3\r\nw=4\r\n[C]\r\nk=5\r\n");
    EXPECT_EQ(ini.read("C", "K"), "5");
}

TEST_F(IniFileTest, NewFileAndBatchWrite) {
    IniFile ini(file);
    EXPECT_FALSE(ini.exists());
    // A repeats a in another case. One line results, at the place of the first entry but with the
    // spelling and value of the last. A new file gets plain \n line ends.
    const std::vector<IniFile::Entry> entries{{"a", "1"}, {"b", "2"}, {"A", "3"}};
    ini.writeStrings("S", entries);
    EXPECT_EQ(readFile(file), "[S]\nA=3\nb=2\n");
}

TEST_F(IniFileTest, ValuesThatALineCannotHoldSurviveARoundTrip) {
    IniFile ini(file);
    // Line breaks would split a line, and outer blanks would be trimmed on reading. The last two
    // values, k6 and k7, need no special form although they hold quotes or backslashes, so their
    // raw lines are looked up at the end.
    const std::vector<std::string> values{
        "line one\r\nline two", " padded ",    "\"quoted\"",
        "back\\slash\n",        "tab\there",   std::string("\x01\x7f\xff", 3),
        "plain \"inner\" text", "C:\\folder\\"};
    for (std::size_t i = 0; i < values.size(); ++i)
        ini.writeString("S", "k" + std::to_string(i), values[i]);
    ini.writeString("S", "after", "x");
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(ini.read("S", "k" + std::to_string(i)), values[i]) << i;
    EXPECT_EQ(ini.readSection("S").size(), values.size() + 1); // no line was broken up
    // Plain values are stored as they are.
    EXPECT_NE(readFile(file).find("k6=plain \"inner\" text\n"), std::string::npos);
    EXPECT_NE(readFile(file).find("k7=C:\\folder\\\n"), std::string::npos);
}

TEST_F(IniFileTest, NamesThatWouldBreakTheLayoutAreRefused) {
    IniFile ini(file);
    // A ] would end the section name early, a = would move the split between key and value, and a
    // leading [ would look like a section header.
    for (const auto& [section, key] :
         std::vector<std::pair<std::string, std::string>>{{"bad]name", "k"},
                                                          {"line\nbreak", "k"},
                                                          {"", "k"},
                                                          {"S", "a=b"},
                                                          {"S", ""},
                                                          {"S", "[k"},
                                                          {"S", "k\r"},
                                                          {" S", "k"}})
        EXPECT_THROW(ini.writeString(section, key, "v"), IniFileError) << section << "/" << key;
    // The names are refused before anything reaches the disk, so no empty file is left either.
    EXPECT_FALSE(ini.exists());
}

TEST_F(IniFileTest, FailedWriteIsReportedAndLeavesTheFileIntact) {
    const std::string before = "[S]\nk=old\n";
    writeFile(file, before);
    IniFile ini(file);
    {
        // The limit equals the old size, 10 bytes, so the longer text cannot be written out in
        // full.
        const FileSizeLimit diskFull(before.size());
        EXPECT_THROW(ini.writeString("S", "k", "a longer value than fits"), IniFileError);
    }
    EXPECT_EQ(readFile(file), before);
    // No half-written copy is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_THROW(IniFile(dir / "no-such-folder" / "x.ini").writeString("S", "k", "v"),
                 IniFileError);
}

TEST_F(IniFileTest, UnreadableFileIsNeverReplaced) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    writeFile(file, "[S]\nk=old\n");
    ::chmod(file.c_str(), 0200);
    IniFile ini(file);
    // The file can be written but not read. A write needs the old text to keep the other lines, so
    // it has to refuse rather than store a file that holds the new key alone.
    EXPECT_THROW(ini.writeString("S", "k", "new"), IniFileError);
    EXPECT_EQ(ini.read("S", "k"), std::nullopt); // and it reads as empty
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(readFile(file), "[S]\nk=old\n");
}

TEST_F(IniFileTest, WriteKeepsModeAndWritesThroughALink) {
    writeFile(file, "[S]\nk=1\n");
    ::chmod(file.c_str(), 0640);
    const auto link = dir / "link.ini";
    std::filesystem::create_symlink(file, link);
    // Replacing the file at the link's own path would turn the link into a plain file and leave
    // the target with the old text.
    IniFile(link).writeString("S", "k", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(file), "[S]\nk=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace

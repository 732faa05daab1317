#include "frame/ini_file.h"
#include "temp_dir.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using qy::IniFile;
using qy::IniFileError;
namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file = dir / "test.ini";
};

TEST_F(IniFileTest, ReadsNamesWithoutCaseAndTrimsValues) {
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
    EXPECT_EQ(ini.readSection("CURRENT"), (std::vector<IniFile::Entry>{{"Key", "a=b"}}));
    EXPECT_TRUE(ini.sectionExists("APP"));
}

TEST_F(IniFileTest, ReadsIntegersOrTheDefault) {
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
    const std::vector<IniFile::Entry> entries{{"a", "1"}, {"b", "2"}, {"A", "3"}};
    ini.writeStrings("S", entries);
    EXPECT_EQ(readFile(file), "[S]\nA=3\nb=2\n");
}

TEST_F(IniFileTest, ValuesThatALineCannotHoldSurviveARoundTrip) {
    IniFile ini(file);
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
    EXPECT_FALSE(ini.exists());
}

TEST_F(IniFileTest, FailedWriteIsReportedAndLeavesTheFileIntact) {
    const std::string before = "[S]\nk=old\n";
    writeFile(file, before);
    IniFile ini(file);
    {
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
    EXPECT_THROW(ini.writeString("S", "k", "new"), IniFileError);
    EXPECT_EQ(ini.read("S", "k"), std::nullopt); // and it reads as empty
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(readFile(file), "[S]\nk=old\n");
}

// A read-only file in a folder the user may write is not replaced by a new copy (root included:
// the owner's write bit decides there).
TEST_F(IniFileTest, AReadOnlyFileIsNeverReplaced) {
    writeFile(file, "[S]\nk=old\n");
    ::chmod(file.c_str(), 0444);
    IniFile ini(file);
    try {
        ini.writeString("S", "k", "new");
        ADD_FAILURE() << "a read-only file was written";
    } catch (const IniFileError& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + " is read-only: it was left as it is");
    }
    EXPECT_THROW(ini.eraseSection("S"), IniFileError);
    EXPECT_EQ(ini.read("S", "k"), "old");
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(readFile(file), "[S]\nk=old\n");
}

TEST_F(IniFileTest, WriteKeepsModeAndWritesThroughALink) {
    writeFile(file, "[S]\nk=1\n");
    ::chmod(file.c_str(), 0640);
    const auto link = dir / "link.ini";
    std::filesystem::create_symlink(file, link);
    IniFile(link).writeString("S", "k", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(file), "[S]\nk=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace

namespace {

// Bytes this process has read from files so far.
std::uint64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return 0;
}

// A file of about the given size: one section of numbered keys.
std::string largeFile(std::size_t size) {
    std::string text = "[App]\nExe=Vistrel\n[Big]\n";
    for (int n = 0; text.size() < size; ++n)
        text += "key" + std::to_string(n) + "=value number " + std::to_string(n) + "\n";
    return text;
}

class IniFileKeptTest : public IniFileTest {};

TEST_F(IniFileKeptTest, AnUnchangedFileIsReadOnceAndAChangedOneAgain) {
    const std::string text = largeFile(1024 * 1024);
    writeFile(file, text);
    const IniFile ini(file);
    // Once the file has stood unchanged a moment, a read takes the kept copy.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool kept = false;
    while (!kept && std::chrono::steady_clock::now() < deadline) {
        const std::uint64_t before = bytesRead();
        ASSERT_EQ(ini.read("App", "Exe"), "Vistrel");
        kept = bytesRead() - before < text.size() / 2;
        if (!kept)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(kept) << "every read reads the whole file";
    const std::uint64_t before = bytesRead();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ini.readInteger("Big", "key0", -1), -1);
    EXPECT_LT(bytesRead() - before, text.size() / 2);

    // A change made by hand is read again.
    std::string changed = text;
    changed.replace(changed.find("Exe=Vistrel"), 11, "Exe=Changed");
    writeFile(file, changed);
    EXPECT_EQ(ini.read("App", "Exe"), "Changed");
}

TEST_F(IniFileKeptTest, EveryChangeOnDiskIsSeenAtTheNextCall) {
    // Each change is made right after a read, within the file system's clock tick where it can,
    // with the size kept where it can: the next call through the same object must see it.
    const fs::path other = dir / "other.ini";
    const struct Case {
        const char* what;
        std::function<void()> change;
        std::optional<std::string> value;
    } cases[] = {
        {"same size, in place", [&] { writeFile(file, "[S]\nk=2\n"); }, "2"},
        {"longer", [&] { writeFile(file, "[S]\nk=three\n"); }, "three"},
        {"replaced by another file",
         [&] {
             writeFile(other, "[S]\nk=4\n");
             fs::rename(other, file);
         },
         "4"},
        {"removed", [&] { fs::remove(file); }, std::nullopt},
        {"made again", [&] { writeFile(file, "[S]\nk=5\n"); }, "5"},
    };
    writeFile(file, "[S]\nk=1\n");
    IniFile ini(file);
    ASSERT_EQ(ini.read("S", "k"), "1");
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(ini.read("S", "k"), c.value) << c.what;
    }
    // After the object's own write too.
    ini.writeString("S", "k", "6");
    writeFile(file, "[S]\nk=7\n");
    EXPECT_EQ(ini.read("S", "k"), "7");
    ini.writeString("S", "j", "8");
    EXPECT_EQ(readFile(file), "[S]\nk=7\nj=8\n");
}

TEST_F(IniFileKeptTest, AFileOverTheLimitIsDamagedAndNeverWritten) {
    // Over the limit: read as empty, as an unreadable file; a write is refused and changes
    // nothing.
    std::string big = "[S]\nk=1\n; " + std::string(qy::MaxIniFileSize, 'x') + "\n";
    writeFile(file, big);
    IniFile ini(file);
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.read("S", "k"), std::nullopt);
    EXPECT_TRUE(ini.sections().empty());
    EXPECT_THROW(ini.writeString("S", "k", "2"), IniFileError);
    EXPECT_THROW(ini.eraseSection("S"), IniFileError);
    EXPECT_EQ(fs::file_size(file), big.size());

    // A write that would take a file past the limit is refused and leaves it as it was.
    const std::string near = "[S]\nk=1\n; " + std::string(qy::MaxIniFileSize - 20, 'x') + "\n";
    writeFile(file, near);
    EXPECT_EQ(ini.read("S", "k"), "1");
    EXPECT_THROW(ini.writeString("S", "long", std::string(100, 'y')), IniFileError);
    EXPECT_EQ(readFile(file), near);
    EXPECT_EQ(ini.read("S", "long"), std::nullopt);
}

} // namespace

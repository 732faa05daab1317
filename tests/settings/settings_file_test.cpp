/*
 * Checks the settings store on INI files: typed reads and writes in the Current section, the fall
 * back to factory values, the seeding at first start, and what happens with foreign, oversized or
 * unwritable files. StoreFixture brings the paths, makeStore and the messages list, which the
 * tests clear before the step they look at and then compare. Texts are placed and inspected
 * through SettingsIni(), past the typed accessors, so that readers and writers are checked apart
 * as well as together. The last test holds the shipped defaults file against the list of factory
 * keys.
 */
#include "frame/factory_keys.h"
#include "frame/settings_value.h"
#include "store_fixture.h"

#include <array>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qy::settings;
using ::testing::ElementsAre;

namespace {

// For tests that begin with a store already started and seeded. Tests that must lay out files
// before the start use SettingsStoreStartTest instead.
class SettingsStoreTest : public ::testing::Test, public StoreFixture {
protected:
    // Messages from the start are dropped, so a test sees those that its own calls cause.
    void SetUp() override {
        store = makeStore();
        messages.clear();
    }
    // Puts a text under key in Current exactly as it stands.
    void stored(const std::string& key, const std::string& text) {
        // The typed writers would give the text their own form. Going through the INI file lets a
        // test store malformed numbers too.
        store->SettingsIni().writeString(CurrentSection, key, text);
    }
    // Reads without the fall back to factory values, and the marker sets a missing key apart from
    // one with an empty value.
    std::string inCurrent(const std::string& key) {
        return store->SettingsIni().readString(CurrentSection, key, "<absent>");
    }
    std::unique_ptr<TQYSettingsFile> store;
};

TEST_F(SettingsStoreTest, TypedReadsOfStoredTexts) {
    // One stored text with what each of three accessors makes of it. $FFFFFFFF fits in 32 bits, so
    // ReadInteger gives -1 while ReadInt64 gives 4294967295. $0100000000 needs 33 bits, so
    // ReadInteger falls back to 5. ReadInt64 differs in two more ways: a text that is no number
    // gives 0, and -65535 is an ordinary value to it, not the missing marker.
    struct Case {
        std::string stored;
        std::int32_t integer;
        std::int64_t int64;
        std::string text;
    };
    // Texts not read as a number, or equal to the missing marker, give the factory value 5.
    const std::vector<Case> cases{
        {"42", 42, 42, "42"},
        {"-7", -7, -7, "-7"},
        {"$1F", 31, 31, "$1F"},
        {"$FFFFFFFF", -1, 0xFFFFFFFF, "$FFFFFFFF"},
        {"$FFFFFFFFFFFFFFFF", 5, -1, "$FFFFFFFFFFFFFFFF"},
        // Leading zeros, as the 64-bit and colour writers put them, do not count against the
        // width: "$00000000FF" is 255 for every reader.
        {"$00000000FF", 255, 255, "$00000000FF"},
        {"$00FFFFFFFF", -1, 0xFFFFFFFF, "$00FFFFFFFF"},
        {"$000000000000000000FF", 255, 255, "$000000000000000000FF"},
        {"$0100000000", 5, 0x100000000, "$0100000000"},
        {"12 3", 5, 0, "12 3"},
        {"abc", 5, 0, "abc"},
        {"-65535", 5, -65535, "-65535"},
        {"", 5, 0, ""},
    };
    for (const Case& c : cases) {
        stored("num", c.stored);
        EXPECT_EQ(store->ReadInteger("num"), c.integer) << c.stored;
        EXPECT_EQ(store->ReadInt64("num"), c.int64) << c.stored;
        EXPECT_EQ(store->ReadString("num"), c.text) << c.stored;
    }
    // Falling back to a factory value that exists is silent.
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsStoreTest, BooleanReads) {
    struct Case {
        std::string stored;
        bool result;
        bool message;
    };
    // The number decides, not its spelling: $1 is 1 and counts as on, while 007 is 7 and so
    // neither on nor off.
    const std::vector<Case> cases{
        {"0", false, false},  {"1", true, false},
        {"-1", true, false},  // missing marker: the factory value (1)
        {"yes", true, false}, // no number reads as missing too
        {"2", false, true},   // another number: the message, without the factory value
        {"$1", true, false},  {"007", false, true},
    };
    for (const Case& c : cases) {
        // ElementsAre compares the whole list, so a message left from the case before would fail
        // this one.
        messages.clear();
        stored("flag", c.stored);
        EXPECT_EQ(store->ReadBool("flag"), c.result) << c.stored;
        // The message quotes the text as stored: 007 is shown as 007, not as 7.
        if (c.message)
            EXPECT_THAT(messages, ElementsAre("The value " + c.stored +
                                              " of the setting flag is neither 0 (off) nor 1 "
                                              "(on): it is taken as off."))
                << c.stored;
        else
            EXPECT_TRUE(messages.empty()) << c.stored;
    }
}

TEST_F(SettingsStoreTest, TextColourAndPathReads) {
    // INVALID is the missing marker for texts, as -65535 is for integers, so the factory text
    // comes back.
    stored("text", "INVALID");
    EXPECT_EQ(store->ReadString("text"), "factory");
    // A colour is read as a signed 32-bit number. The two leading zeros do not count, and the
    // eight F digits after them give -1.
    stored("c", "$00FFFFFFFF");
    EXPECT_EQ(store->ReadColour("c"), -1);
    stored("c", "$00000080FF");
    EXPECT_EQ(store->ReadColour("c"), 0x80FF);
    EXPECT_EQ(store->ReadInt64("big"), 16); // 64-bit read from the factory desktop
    // With nothing stored under the key, the read gives the fixture's folder with a closing slash,
    // and no message. A stored path comes back unchanged.
    EXPECT_EQ(store->ReadPath("nopath"), dir.path().string() + "/");
    stored("folder", "/data/lists/");
    EXPECT_EQ(store->ReadPath("folder"), "/data/lists/");
    EXPECT_EQ(store->ReadSectionPath("App", "PATH_Import"), dir.path().string() + "/");
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsStoreTest, ByteArrayReads) {
    struct Case {
        std::string stored;
        std::array<std::uint8_t, 2> result;
    };
    // The text is taken in groups of three characters, two hexadecimal digits and a separator. The
    // first text holds three groups for an array of two, and the third group is dropped.
    const std::vector<Case> cases{
        {"0A,FF,00,", {10, 255}},
        {"0A,F", {10, 9}},    // one group and a stray character: only the first byte
        {"AB", {9, 9}},       // fewer than 3 characters: untouched
        {"zz,7f;", {0, 127}}, // no hexadecimal pair gives 0; the third character is not looked at
        {"", {1, 2}},         // empty reads as missing: the factory bytes
    };
    for (const Case& c : cases) {
        // 9 is a value that none of the texts gives, so a byte that was not written can be told
        // from one that was.
        std::array<std::uint8_t, 2> bytes{9, 9};
        stored("bytes", c.stored);
        store->ReadBytes("bytes", bytes);
        EXPECT_EQ(bytes, c.result) << c.stored;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsStoreTest, WritersStoreTheirTextForms) {
    store->WriteInteger("i", -12);
    store->WriteBool("b", true);
    store->WriteString("s", "free text");
    store->WriteInt64("w", 255);
    // This value needs 11 hexadecimal digits, one more than the width to which smaller ones are
    // padded.
    store->WriteInt64("wide", 0x123456789AB);
    store->WriteInt64("neg", -1);
    store->WriteColour("c", -1);
    const std::array<std::uint8_t, 3> bytes{10, 255, 0};
    store->WriteBytes("a", bytes);
    store->WriteBytes("a", std::span<const std::uint8_t>{}); // no bytes: the old value stays
    store->WritePath("p", "/x/y/");
    // Goes to App and not to Current, so it is missing from the list below and is read back by
    // ReadValue.
    store->WriteValue("App", "LastUser", "Night");

    // WriteInt64 and WriteColour put a $ before at least ten hexadecimal digits: 255 becomes
    // $00000000FF. Wider values take the digits they need, 16 for a 64-bit -1, while a colour of
    // -1 has 32 bits and gives eight F digits after two zeros. Every byte is followed by a comma,
    // the last one too, because ReadBytes counts in groups of three characters.
    const std::vector<std::pair<std::string, std::string>> expected{{"i", "-12"},
                                                                    {"b", "1"},
                                                                    {"s", "free text"},
                                                                    {"w", "$00000000FF"},
                                                                    {"wide", "$123456789AB"},
                                                                    {"neg", "$FFFFFFFFFFFFFFFF"},
                                                                    {"c", "$00FFFFFFFF"},
                                                                    {"a", "0A,FF,00,"},
                                                                    {"p", "/x/y/"}};
    for (const auto& [key, text] : expected)
        EXPECT_EQ(inCurrent(key), text) << key;
    EXPECT_EQ(store->ReadValue("APP", "lastuser", "?"), "Night");
    EXPECT_EQ(store->ReadValue("APP", "nothing", "?"), "?");

    // Each write is read back at once, by any accessor.
    EXPECT_EQ(store->ReadInteger("i"), -12);
    EXPECT_TRUE(store->ReadBool("b"));
    // The sixteen F digits are read back as a signed 64-bit number, so the sign survives although
    // no minus is stored.
    EXPECT_EQ(store->ReadInt64("neg"), -1);
    EXPECT_EQ(store->ReadColour("c"), -1);
    std::array<std::uint8_t, 3> back{};
    store->ReadBytes("a", back);
    EXPECT_EQ(back, bytes);
}

TEST_F(SettingsStoreTest, KeysMissingEverywhereGiveOneMessageEach) {
    EXPECT_EQ(store->ReadInteger("nokey"), 0);
    EXPECT_FALSE(store->ReadBool("nobool"));
    EXPECT_EQ(store->ReadString("notext"), "");
    // There is no neutral value for an array: it keeps the 7s that the caller put in, while the
    // other accessors return 0, false or an empty text.
    std::array<std::uint8_t, 2> bytes{7, 7};
    store->ReadBytes("nobytes", bytes);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 2>{7, 7}));
    EXPECT_EQ(store->ReadInt64("noint64"), 0);
    // ElementsAre also fixes the order, so each message is tied to the read that caused it.
    EXPECT_THAT(messages, ElementsAre("Default user value missing for nokey",
                                      "Default user value missing for nobool",
                                      "Default user value missing for notext",
                                      "Default user value missing for nobytes",
                                      "Default user value missing for noint64"));
}

TEST_F(SettingsStoreTest, WindowKeysNeverFallBackOrComplain) {
    // Even a factory value under a window key is not used.
    writeFile(defPath, FactoryDefaults + "<FORM>Main_FLeft=10\n");
    // The caller gets the missing marker itself, so a window position that was never stored can be
    // told from a stored 0.
    EXPECT_EQ(store->ReadInteger("<FORM>Main_FLeft"), MissingInteger);
    // A bool has no room for a marker, so a missing flag is simply false.
    EXPECT_FALSE(store->ReadBool("<FORM>Main_FVisible"));
    EXPECT_EQ(store->ReadString("<FORM>Main_FontName"), "INVALID");
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsStoreTest, FirstStartSeedsTheSettingsFile) {
    // The raw text is searched, so the order and spelling of the seeded lines are checked along
    // with their values.
    const std::string ini = readFile(iniPath);
    EXPECT_NE(ini.find("[APP]\nExe=Vistrel\nLastUser=<FACTORY DEFAULT>\n"), std::string::npos);
    EXPECT_NE(ini.find("[USER\\<FACTORY DEFAULT>]\ncheckdisp=1\n"), std::string::npos);
    EXPECT_NE(ini.find("Pass=secret"), std::string::npos); // the factory desktop copies whole
    // Seeding makes no Current section, so the values read below come from the factory section.
    EXPECT_FALSE(store->SettingsIni().sectionExists("Current"));
    EXPECT_EQ(CheckFileOwner(store->SettingsIni(), "Vistrel"), 1);
    EXPECT_EQ(store->ReadInteger("num"), 5);
    EXPECT_EQ(store->ReadString("text"), "factory");
    EXPECT_TRUE(messages.empty());
    EXPECT_THAT(store->UserList(), ElementsAre("<FACTORY DEFAULT>"));
}

TEST_F(SettingsStoreTest, RefreshFactoryDefaultsKeepsOtherKeys) {
    qy::IniFile& ini = store->SettingsIni();
    // Changes one key that the defaults hold and adds one that they lack. The refresh has to put
    // num back from 99 to 5 and leave extra alone.
    ini.writeString(FactorySection, "num", "99");
    ini.writeString(FactorySection, "extra", "kept");
    store->RefreshFactoryDefaults();
    EXPECT_EQ(ini.read(FactorySection, "num"), "5");
    EXPECT_EQ(ini.read(FactorySection, "extra"), "kept");
}

TEST(SettingsFileOwner, CheckFileOwner) {
    TempDir dir;
    const auto f = dir / "f.ini";
    // The result is 0 when there is no file, 1 when Exe in App names the given program in any
    // case, and -1 when the file exists but names another program or none.
    EXPECT_EQ(CheckFileOwner(qy::IniFile(f), "Vistrel"), 0);
    for (const auto& [text, owner] :
         std::vector<std::pair<std::string, int>>{{"[App]\nExe=Vistrel\n", 1},
                                                  {"[APP]\nEXE=VISTREL\n", 1},
                                                  {"[App]\nExe=QYServer\n", -1},
                                                  {"[App]\nOther=1\n", -1},
                                                  {"", -1}}) {
        writeFile(f, text);
        EXPECT_EQ(CheckFileOwner(qy::IniFile(f), "Vistrel"), owner) << text;
    }
}

TEST(SettingsCopySection, OverwritesMatchingKeysAndKeepsTheRest) {
    TempDir dir;
    // Both objects are made before their files exist. The texts written afterwards are still seen,
    // because an IniFile looks at the disk when it is called.
    qy::IniFile src(dir / "src.ini"), dst(dir / "dst.ini");
    writeFile(src.path(), "[USER\\Day]\nNotes=day\nPass=abc\nmode=2\n");
    writeFile(dst.path(), "[User\\Night]\nmode=1\nown=kept\nPass=old\n");
    // With false as the last argument Pass is not copied and keeps its old value. mode is
    // overwritten where it stands, own is kept because the source lacks it, and Notes is new and
    // goes to the end. The section header keeps the target's spelling.
    CopySection(src, "USER\\Day", dst, "USER\\Night", false);
    EXPECT_EQ(readFile(dst.path()), "[User\\Night]\nmode=2\nown=kept\nPass=old\nNotes=day\n");
    CopySection(src, "USER\\Day", dst, "USER\\Night", true);
    EXPECT_EQ(dst.read("USER\\NIGHT", "Pass"), "abc");
    // Same file, another section.
    CopySection(dst, "USER\\Night", dst, "USER\\Copy", true);
    // Source and target are the same object here, so the writes change the very file that is being
    // copied from. Keys, values and their order must still match.
    EXPECT_EQ(dst.readSection("USER\\Copy"), dst.readSection("USER\\Night"));
}

// Has no SetUp: the start itself is under test, so each test prepares the files first and then
// calls makeStore.
class SettingsStoreStartTest : public ::testing::Test, public StoreFixture {};

TEST_F(SettingsStoreStartTest, MissingOrForeignDefaultsEndStartUpAndCreateNothing) {
    const std::string line2 = std::string("\rDownload a replacement from ") + TestWebAddress;
    struct Case {
        // nullopt stands for no defaults file at all.
        std::optional<std::string> defaults;
        std::string message;
    };
    // The last text has the factory section but names no program, and it is refused just like one
    // that names another program.
    const std::vector<Case> cases{
        {std::nullopt, "Default settings file is missing:" + line2},
        {"[APP]\nExe=QYServer\n[USER\\<FACTORY DEFAULT>]\ncheckdisp=1\n",
         "Default settings file is invalid." + line2},
        {"[USER\\<FACTORY DEFAULT>]\ncheckdisp=1\n", "Default settings file is invalid." + line2},
    };
    for (const Case& c : cases) {
        messages.clear();
        // Clears what the case before left. Removing a file that is not there is no error.
        std::filesystem::remove(defPath);
        if (c.defaults)
            writeFile(defPath, *c.defaults);
        EXPECT_THROW(makeStore(), StartupAbort);
        EXPECT_THAT(messages, ElementsAre(c.message));
        // The defaults are checked before the settings file is made, so a start that fails leaves
        // none behind.
        EXPECT_FALSE(std::filesystem::exists(iniPath));
    }
}

TEST_F(SettingsStoreStartTest, ForeignSettingsFileIsUsedAfterAWarning) {
    // A wrong program name ends the start when it is in the defaults file, but in the settings
    // file it brings just a warning. The 8 and the display flag are still taken from it.
    writeFile(iniPath, "[App]\nExe=Other\nMultiDisplay=1\n[Current]\nnum=8\n");
    auto store = makeStore();
    EXPECT_THAT(messages, ElementsAre("Settings file may be corrupted"));
    EXPECT_EQ(store->ReadInteger("num"), 8);
    EXPECT_TRUE(store->MultiDisplay());
    EXPECT_FALSE(store->SettingsIni().sectionExists(FactorySection)); // not seeded again
}

TEST_F(SettingsStoreStartTest, ASettingsFileOverTheLimitIsTreatedAsDamaged) {
    // The valid lines come first, and the comment line after them is what breaks the limit. num=8
    // is therefore there to be found, and reading 5 shows that no part of the file is used.
    const std::string big =
        "[App]\nExe=Vistrel\n[Current]\nnum=8\n; " + std::string(qy::MaxIniFileSize, 'x') + "\n";
    writeFile(iniPath, big);
    auto store = makeStore();
    EXPECT_THAT(messages, ElementsAre("Settings file may be corrupted.\r" + iniPath.string() +
                                      " is larger than 4 MiB.\rThe factory values are in use, "
                                      "and nothing will be written to it."));
    EXPECT_EQ(store->ReadInteger("num"), 5) << "the factory value";
    messages.clear();
    store->WriteInteger("num", 9);
    // The write does not throw to the caller; the failure arrives as a message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("The settings could not be saved.\r")) << messages[0];
    EXPECT_EQ(std::filesystem::file_size(iniPath), big.size()) << "nothing of it is lost";
}

// A settings file that cannot be written is kept whole, and the close says that nothing was
// saved even when a failure was already shown during the run.
TEST_F(SettingsStoreStartTest, ASettingsFileThatCannotBeWrittenIsKeptAndTheCloseSaysSo) {
    const std::string valid = "[App]\nExe=Vistrel\n[Current]\nnum=8\n";
    struct Case {
        const char* what;
        std::string content;
        unsigned mode;
        bool opening; // the start names the file
        std::string reason;
    };
    // The read-only file can still be read, so its start is silent and the trouble shows at the
    // first write. The other two cannot be taken in at all, so the start already names the reason.
    const std::vector<Case> cases{
        {"over the limit", valid + "; " + std::string(qy::MaxIniFileSize, 'x') + "\n", 0644, true,
         iniPath.string() + " is larger than 4 MiB"},
        {"read-only", valid, 0444, false, iniPath.string() + " is read-only"},
        {"unreadable", valid, 0200, true, "Cannot read " + iniPath.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mode == 0200 && ::geteuid() == 0)
            continue; // root reads every file
        std::filesystem::remove(iniPath);
        writeFile(iniPath, c.content);
        ::chmod(iniPath.c_str(), c.mode);
        messages.clear();
        auto store = makeStore();
        ASSERT_EQ(messages.size(), c.opening ? 1u : 0u);
        if (c.opening) {
            EXPECT_TRUE(messages[0].starts_with("Settings file may be corrupted.\r" + c.reason))
                << messages[0];
            EXPECT_TRUE(messages[0].ends_with(
                "\rThe factory values are in use, and nothing will be written to it."))
                << messages[0];
        }
        messages.clear();
        store->WriteInteger("num", 9);
        store->WriteInteger("other", 1); // the same run of failures: said once
        store->SaveAtClose();
        // One message is shared by the two writes, and the other comes from SaveAtClose.
        ASSERT_EQ(messages.size(), 2u);
        for (const std::string& m : messages)
            EXPECT_TRUE(m.starts_with("The settings could not be saved.\r" + c.reason)) << m;
        ::chmod(iniPath.c_str(), 0600);
        // The mode is opened up first, since the file of the last case could not be read back here
        // otherwise.
        EXPECT_EQ(readFile(iniPath), c.content) << "nothing of it is lost";
    }
}

TEST_F(SettingsStoreStartTest, MultiDisplayIsLoadedAndWrittenOnChange) {
    auto store = makeStore();
    EXPECT_FALSE(store->MultiDisplay());
    // A marker put in past the store: if setting the same state again wrote anything, the text
    // would be replaced.
    store->SettingsIni().writeString("App", "MultiDisplay", "keep");
    store->SetMultiDisplay(false); // no change: nothing written
    EXPECT_EQ(store->SettingsIni().read("App", "MultiDisplay"), "keep");
    store->SetMultiDisplay(true);
    EXPECT_EQ(store->SettingsIni().read("App", "MultiDisplay"), "1");
    // A second store on the same files finds the flag at its start, so it was saved and not just
    // held in memory.
    EXPECT_TRUE(makeStore()->MultiDisplay());
}

TEST_F(SettingsStoreStartTest, FailedWritesAreReportedOncePerRunOfFailures) {
    auto store = makeStore();
    messages.clear();
    {
        // The limit is the present size of the file, so a write that adds a key needs more room
        // than there is and fails.
        const FileSizeLimit diskFull(std::filesystem::file_size(iniPath));
        store->WriteInteger("a", 1);
        store->WriteInteger("b", 2);
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("The settings could not be saved.\r")) << messages[0];
    store->WriteInteger("c", 3);
    EXPECT_EQ(store->ReadInteger("c"), 3);
    {
        // The size is taken again because the write of c has made the file longer.
        const FileSizeLimit diskFull(std::filesystem::file_size(iniPath));
        store->WriteInteger("d", 4);
    }
    EXPECT_EQ(messages.size(), 2u); // a new failure after a good write is reported again
}

// The shipped defaults file names the program and holds a factory value for every key that a
// window reads through a falling-back accessor.
TEST(ShippedDefaults, CoverEveryFallingBackKey) {
    // The folder of the shipped file comes from the environment. Without the variable the test
    // fails instead of being skipped, so a wrong setup is noticed.
    const char* bin = std::getenv("QY_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    const qy::IniFile def(std::filesystem::path(bin) / "Vistrel.def");
    ASSERT_TRUE(def.exists());
    EXPECT_EQ(CheckFileOwner(def, "Vistrel"), 1);
    // The loop runs from the key list to the file: it finds keys that the file lacks, but not
    // entries in the file that the list lacks.
    for (std::string_view key : FactoryDefaultKeys) {
        const auto value = def.read(FactorySection, key);
        ASSERT_TRUE(value.has_value()) << key;
        // INVALID and -65535 are the missing markers, so a factory value equal to one of them
        // would count as no value.
        EXPECT_NE(*value, "INVALID") << key;
        EXPECT_NE(*value, "-65535") << key;
        // A MIDI device name, an event comment, a locate point or a varispeed user ratio is empty
        // until the operator gives one; an empty file folder is the program's folder.
        const bool mayBeEmpty = key.starts_with("midi") || key.starts_with("gpocomment_") ||
                                key.starts_with("Locate") || key.starts_with("vsuser") ||
                                key == "filepath";
        EXPECT_TRUE(mayBeEmpty || !value->empty()) << key;
    }
}

} // namespace

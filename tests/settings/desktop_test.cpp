// Saved desktops on a real settings file, with the dialogs answered by a script.
#include "frame/desktop_file.h"
#include "frame/fake_dialog_service.h"
#include "frame/password_hash.h"
#include "store_fixture.h"

#include <QStringList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qy::settings;
using ::testing::ElementsAre;

namespace {

const std::string UnlockedDefaults = "[APP]\nExe=Vistrel\nLastUser=<FACTORY DEFAULT>\n\n"
                                     "[USER\\<FACTORY DEFAULT>]\nnum=5\ntext=factory\n"
                                     "Password=\n";

class DesktopTest : public ::testing::Test, public StoreFixture {
protected:
    void SetUp() override {
        writeFile(defPath, UnlockedDefaults);
        store = makeStore();
    }
    std::string desktopKey(const std::string& name, const std::string& key) {
        return store->SettingsIni().readString(UserSection(name), key, "<absent>");
    }
    std::string currentKey(const std::string& key) {
        return store->SettingsIni().readString(CurrentSection, key, "<absent>");
    }
    // Saves the live values as a desktop through the "Save desktop settings" prompt.
    void saveAs(const std::string& name) {
        dialogs.Answer(qy::mrOk, QString::fromStdString(name));
        store->SaveNewUser(nullptr);
    }
    void lock(const std::string& name, const QString& password) {
        dialogs.Answer(qy::mrOk, password);
        ASSERT_TRUE(store->SetUserPassword(nullptr, name, "Enter password to lock"));
    }
    QStringList texts() const {
        QStringList t;
        for (const auto& r : dialogs.Requests())
            t << r.text;
        return t;
    }
    qy::TQYFakeDialogs dialogs;
    std::unique_ptr<TQYSettingsFile> store;
};

TEST_F(DesktopTest, SaveAndApplyCarryTheLiveValues) {
    store->WriteString("text", "day");
    store->WriteInteger("num", 7);
    saveAs("Day");
    EXPECT_EQ(desktopKey("Day", "text"), "day");
    EXPECT_EQ(store->LastUser(), "Day");
    EXPECT_THAT(store->GetUserList(), ElementsAre("<FACTORY DEFAULT>", "Day"));

    store->WriteString("text", "night");
    store->WriteString("onlylive", "kept");
    store->SetUserNotes("Day", "two\nlines");
    EXPECT_TRUE(store->LoadUser("DAY")); // names compare without case
    EXPECT_EQ(store->ReadString("text"), "day");
    EXPECT_EQ(store->ReadInteger("num"), 7);
    EXPECT_EQ(currentKey("onlylive"), "kept"); // a key the desktop lacks keeps its value
    EXPECT_EQ(currentKey("Notes"), "two\nlines");
    EXPECT_EQ(store->LastUser(), "DAY");
    EXPECT_FALSE(store->LoadUser("Gone"));

    // Saving over a desktop keeps its password and the keys the live values lack.
    store->SettingsIni().writeString(UserSection("Day"), "deskonly", "stays");
    lock("Day", "pw");
    dialogs.Answer(qy::mrOk, "pw");
    store->SaveUser(nullptr, "Day");
    EXPECT_EQ(desktopKey("Day", "deskonly"), "stays");
    EXPECT_TRUE(qy::IsPasswordHash(QString::fromStdString(desktopKey("Day", "Pass"))));
    EXPECT_EQ(currentKey("Pass"), "<absent>");
}

TEST_F(DesktopTest, CancelInTheNamePromptSavesNew) {
    dialogs.Answer(qy::mrCancel);
    store->SaveNewUser(nullptr);
    EXPECT_TRUE(store->UserExists("New"));
    // A second Cancel asks before overwriting "New"; declining saves nothing.
    store->WriteString("text", "changed");
    dialogs.Answer(qy::mrCancel);
    dialogs.Answer(qy::mrCancel);
    store->SaveNewUser(nullptr);
    EXPECT_TRUE(texts().contains("Do you want to overwrite the existing \"New\"?"));
    EXPECT_EQ(desktopKey("New", "text"), "<absent>");
}

TEST_F(DesktopTest, TheOptionsPasswordNeverComesFromADesktop) {
    // A desktop holding "Password" (an older file, or the factory desktop) does not change
    // whether the options are protected, whether it is loaded, imported or refreshed.
    store->WriteString("Password", "operator-hash");
    saveAs("Day");
    EXPECT_EQ(desktopKey("Day", "Password"), "<absent>");
    store->SettingsIni().writeString(UserSection("Day"), "Password", "");
    store->SettingsIni().writeString(UserSection("Day"), "Pass", "");
    ASSERT_TRUE(store->LoadUser("Day"));
    EXPECT_EQ(currentKey("Password"), "operator-hash");
    ASSERT_TRUE(store->RefreshFactoryDesktop(nullptr));
    ASSERT_TRUE(store->LoadUser("<FACTORY DEFAULT>"));
    EXPECT_EQ(currentKey("Password"), "operator-hash");
    EXPECT_EQ(store->LastUser(), "<FACTORY DEFAULT>");
}

TEST_F(DesktopTest, ALockedDesktopNeedsItsPassword) {
    saveAs("Day");
    lock("Day", "pw");
    EXPECT_TRUE(store->IsUserLocked("Day"));
    EXPECT_FALSE(store->SetUserPassword(nullptr, "Day", "again")); // already locked
    const std::string before = readFile(iniPath);

    // Wrong or cancelled password: nothing is deleted, overwritten, renamed or unlocked.
    dialogs.Answer(qy::mrOk, "wrong");
    store->DeleteUser(nullptr, "Day");
    dialogs.Answer(qy::mrCancel);
    store->SaveUser(nullptr, "Day");
    dialogs.Answer(qy::mrOk, "nope");
    EXPECT_FALSE(store->RenameUser(nullptr, "Day"));
    dialogs.Answer(qy::mrOk, "bad");
    EXPECT_FALSE(store->ClearUserPassword(nullptr, "Day"));
    EXPECT_EQ(readFile(iniPath), before);
    EXPECT_EQ(texts().count("Incorrect Password"), 4);
    EXPECT_TRUE(store->LoadUser("Day")); // loading asks nothing

    dialogs.Answer(qy::mrOk, "pw");
    EXPECT_TRUE(store->ClearUserPassword(nullptr, "Day"));
    EXPECT_FALSE(store->IsUserLocked("Day"));
    dialogs.Answer(qy::mrCancel); // an empty password locks nothing
    EXPECT_FALSE(store->SetUserPassword(nullptr, "Day", "lock"));
    store->DeleteUser(nullptr, "Day");
    EXPECT_FALSE(store->UserExists("Day"));
    EXPECT_EQ(store->LastUser(), "Day"); // deleting leaves the last user
}

TEST_F(DesktopTest, ASetPasswordThatCannotBeWrittenIsAFailure) {
    saveAs("Day");
    const auto size = std::filesystem::file_size(iniPath);
    dialogs.Answer(qy::mrOk, "pw");
    bool locked = true;
    {
        FileSizeLimit limit(size);
        locked = store->SetUserPassword(nullptr, "Day", "lock");
    }
    EXPECT_FALSE(locked);
    EXPECT_FALSE(store->IsUserLocked("Day"));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(DesktopTest, RenameKeepsThePlaceInOneReplacement) {
    saveAs("Day");
    saveAs("Night");
    store->SetUserNotes("Day", "morning");
    lock("Day", "pw");
    const std::string before = readFile(iniPath);

    // Case-only renames and Cancel change nothing, byte for byte.
    for (const QString& answer : {QString("DAY"), QString("day")}) {
        dialogs.Answer(qy::mrOk, "pw");
        dialogs.Answer(qy::mrOk, answer);
        EXPECT_FALSE(store->RenameUser(nullptr, "Day"));
    }
    dialogs.Answer(qy::mrOk, "pw");
    dialogs.Answer(qy::mrCancel, "ignored");
    EXPECT_FALSE(store->RenameUser(nullptr, "Day"));
    // Names a section cannot hold are refused.
    for (const char* bad : {"", "a]b", " lead", "trail ", "two\nlines"}) {
        dialogs.Answer(qy::mrOk, "pw");
        dialogs.Answer(qy::mrOk, bad);
        EXPECT_FALSE(store->RenameUser(nullptr, "Day")) << bad;
        EXPECT_EQ(dialogs.Requests().back().text, "Invalid name") << bad;
    }
    EXPECT_EQ(readFile(iniPath), before);

    dialogs.Answer(qy::mrOk, "pw");
    dialogs.Answer(qy::mrOk, "Dawn");
    ASSERT_TRUE(store->RenameUser(nullptr, "Day"));
    EXPECT_THAT(store->UserList(), ElementsAre("<FACTORY DEFAULT>", "Dawn", "Night"));
    EXPECT_EQ(desktopKey("Dawn", "Notes"), "morning");
    EXPECT_TRUE(store->IsUserLocked("Dawn")); // the password goes with it
    EXPECT_EQ(store->LastUser(), "Dawn");
    EXPECT_EQ(dialogs.Requests()[dialogs.Requests().size() - 1].text,
              "Enter a new name to replace \"Day\".");
}

TEST_F(DesktopTest, RenameOntoALockedDesktopAsksTwice) {
    store->WriteString("text", "day");
    saveAs("Day");
    store->WriteString("text", "night");
    saveAs("Night");
    store->SettingsIni().writeString(UserSection("Night"), "nightonly", "1");
    lock("Night", "npw");
    const std::string before = readFile(iniPath);

    dialogs.Answer(qy::mrOk, "Night");
    dialogs.Answer(qy::mrCancel); // overwrite declined
    EXPECT_FALSE(store->RenameUser(nullptr, "Day"));
    dialogs.Answer(qy::mrOk, "Night");
    dialogs.Answer(qy::mrOk);
    dialogs.Answer(qy::mrOk, "wrong");
    EXPECT_FALSE(store->RenameUser(nullptr, "Day"));
    EXPECT_EQ(readFile(iniPath), before);

    dialogs.Answer(qy::mrOk, "Night");
    dialogs.Answer(qy::mrOk);
    dialogs.Answer(qy::mrOk, "npw");
    ASSERT_TRUE(store->RenameUser(nullptr, "Day"));
    EXPECT_THAT(store->UserList(), ElementsAre("<FACTORY DEFAULT>", "Night"));
    EXPECT_EQ(desktopKey("Night", "text"), "day"); // Day's values, at Day's place
    // Keys only the replaced desktop had are kept, its password among them.
    EXPECT_EQ(desktopKey("Night", "nightonly"), "1");
    EXPECT_TRUE(store->IsUserLocked("Night"));
}

TEST_F(DesktopTest, RefreshFactoryDefaultsAsksForALockedFactoryDesktop) {
    lock("<FACTORY DEFAULT>", "fpw");
    store->SettingsIni().writeString(FactorySection, "num", "99");
    dialogs.Answer(qy::mrOk, "wrong");
    EXPECT_FALSE(store->RefreshFactoryDesktop(nullptr));
    EXPECT_EQ(desktopKey("<FACTORY DEFAULT>", "num"), "99");
    dialogs.Answer(qy::mrOk, "fpw");
    EXPECT_TRUE(store->RefreshFactoryDesktop(nullptr));
    EXPECT_EQ(desktopKey("<FACTORY DEFAULT>", "num"), "5");
}

TEST_F(DesktopTest, ExportWritesOwnerAndChosenDesktops) {
    saveAs("Day");
    saveAs("Night");
    lock("Night", "npw");
    qy::IniFile out(dir / "out.ini");
    ASSERT_TRUE(store->ExportUsers(nullptr, out, {"Night"}));
    EXPECT_EQ(out.read(AppSection, "Exe"), "VISTREL");
    EXPECT_THAT(DesktopNames(out, false), ElementsAre("Night"));
    EXPECT_TRUE(
        qy::IsPasswordHash(QString::fromStdString(*out.read(UserSection("Night"), "Pass"))));
    EXPECT_EQ(dialogs.Requests().size(), 3u); // exporting to a new file asked nothing

    // Onto a file holding them: a question per desktop, a password only for a locked copy.
    dialogs.Answer(qy::mrOk);        // overwrite Night? (Day is not in the file: not asked)
    dialogs.Answer(qy::mrOk, "npw"); // the password of the file's copy
    const std::size_t asked = dialogs.Requests().size();
    ASSERT_TRUE(store->ExportUsers(nullptr, out, {"Day", "Night"}));
    EXPECT_EQ(dialogs.Requests().size() - asked, 2u);
    EXPECT_EQ(dialogs.Requests()[asked].text, "Overwrite existing \"Night\"?");
    EXPECT_EQ(dialogs.Requests()[asked + 1].text, "Enter Password to Overwrite Night");
    EXPECT_THAT(DesktopNames(out, false), ElementsAre("Night", "Day"));

    qy::IniFile foreign(dir / "foreign.ini");
    writeFile(foreign.path(), "[App]\nExe=QYServer\n");
    EXPECT_FALSE(store->ExportUsers(nullptr, foreign, {"Day"}));
    EXPECT_EQ(readFile(foreign.path()), "[App]\nExe=QYServer\n");
    EXPECT_EQ(dialogs.Requests().back().text,
              "File contains settings for a different application.");
}

TEST_F(DesktopTest, ExportWritesOnlyWhatImportTakesAndSaysWhatItLeftOut) {
    // A damaged settings file: a key and a desktop name holding a NUL byte. A NUL in a value is
    // stored escaped, so it travels.
    using namespace std::string_literals;
    writeFile(iniPath, readFile(iniPath) + "[USER\\Day]\ntext=day\nbad\0key=1\n"s +
                           "nul=\"a\\x00b\"\n[USER\\Ni\0ght]\ntext=night\n"s);
    qy::IniFile out(dir / "out.ini");
    ASSERT_TRUE(store->ExportUsers(nullptr, out, {"Day", "Ni\0ght"s}));
    EXPECT_FALSE(CheckDesktopFile(out)) << "the program's own import takes the file";
    EXPECT_THAT(DesktopNames(out, false), ElementsAre("Day"));
    EXPECT_EQ(out.readSection(UserSection("Day")),
              (std::vector<qy::IniFile::Entry>{{"text", "day"}, {"nul", "a\0b"s}}));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    const QString said = dialogs.Requests()[0].text;
    EXPECT_TRUE(said.contains("bad\\x00key")) << said.toStdString();
    EXPECT_TRUE(said.contains("Ni\\x00ght")) << said.toStdString();
}

// Damaged key lines of a desktop: what is exported reads back as exactly the desktop's other
// keys, the file takes the program's own import, and the keys left out are named.
TEST_F(DesktopTest, AnExportFromADamagedSettingsFileReadsBackAsTheKeysChosen) {
    using namespace std::string_literals;
    struct Case {
        std::string line;  // a damaged line of [USER\Bob]
        std::string named; // the key left out as the message writes it, in quotes
    };
    const Case cases[] = {
        {"\0\x82"
         "abc=Ali"s,
         "\\x00\x82"
         "abc"},
        {"\0=Ali"s, "\\x00"},
        {"\0 abc=Ali"s, "\\x00 abc"},
        {"abc \0=Ali"s, "abc \\x00"},
        {"a\0\0b=Ali"s, "a\\x00\\x00b"},
        {"\0[abc=Ali"s, "\\x00[abc"},
        {"\0;abc=Ali"s, "\\x00;abc"},
        {"\0abc==Ali"s, "\\x00abc"},
    };
    // The damaged line between the two good keys, first, or last without a line end.
    const std::string first = "first=1", last = "last=\"x\\x00y\"";
    const auto layouts = [&](const std::string& bad) {
        return std::vector<std::string>{first + "\n" + bad + "\n" + last + "\n",
                                        bad + "\r\n" + first + "\r\n" + last + "\r\n",
                                        first + "\n" + last + "\n" + bad};
    };
    const std::vector<qy::IniFile::Entry> chosen{{"first", "1"}, {"last", "x\0y"s}};
    for (const Case& c : cases)
        for (const std::string& section : layouts(c.line)) {
            SCOPED_TRACE(qy::encodeIniValue(section));
            std::filesystem::remove(iniPath);
            store = makeStore();
            writeFile(iniPath, readFile(iniPath) + "[USER\\Bob]\n" + section);
            const std::filesystem::path outPath = dir / "bob.ini";
            std::filesystem::remove(outPath);
            qy::IniFile out(outPath);
            const std::size_t asked = dialogs.Requests().size();
            ASSERT_TRUE(store->ExportUsers(nullptr, out, {"Bob"}));
            EXPECT_FALSE(CheckDesktopFile(out)) << readFile(outPath);
            EXPECT_THAT(DesktopNames(out, false), ElementsAre("Bob"));
            EXPECT_EQ(qy::IniFile(outPath).readSection(UserSection("Bob")), chosen)
                << readFile(outPath);
            ASSERT_EQ(dialogs.Requests().size(), asked + 1);
            const QString said = dialogs.Requests().back().text;
            EXPECT_TRUE(said.contains("\"Bob\": \"" + QString::fromStdString(c.named) + "\""))
                << said.toStdString();
        }
}

// An export that cannot be written whole leaves the file as it was: no desktop of it goes in
// without the others.
TEST_F(DesktopTest, AnExportThatCannotBeWrittenWholeWritesNothing) {
    store->WriteString("text", "day");
    saveAs("Day");
    for (int i = 0; i < 200; ++i)
        store->WriteString("night" + std::to_string(i), std::string(100, 'n'));
    saveAs("Night");
    const std::filesystem::path outPath = dir / "out.ini";
    writeFile(outPath, "[App]\nExe=VISTREL\n[USER\\Old]\ntext=old\n");
    const std::string before = readFile(outPath);
    qy::IniFile out(outPath);
    bool exported = true;
    {
        FileSizeLimit limit(before.size() + 2000); // room for Day, not for Night
        exported = store->ExportUsers(nullptr, out, {"Day", "Night"});
    }
    EXPECT_FALSE(exported);
    EXPECT_EQ(readFile(outPath), before);
    EXPECT_EQ(messages.size(), 1u) << "one message says why";
}

// A desktop file may carry a value that a switch of the program cannot read: it stays out of the
// import, named, so that no later settings change meets it.
TEST_F(DesktopTest, ImportLeavesOutValuesThatSwitchesCannotRead) {
    // The windows read their switches at start-up.
    for (const char* key : {"horizontal", "showhints", "flag"}) {
        store->WriteBool(key, true);
        EXPECT_TRUE(store->ReadBool(key));
    }
    qy::IniFile in(dir / "in.ini");
    writeFile(in.path(), "[App]\nExe=VISTREL\n[USER\\Day]\nHorizontal=7\nshowhints=-1\n"
                         "flag=yes\nnum=7\n[USER\\Night]\nhorizontal=1\nflag=$2\n");
    store->ImportUsers(nullptr, in, {"Day", "Night"});
    EXPECT_EQ(desktopKey("Day", "horizontal"), "<absent>");
    EXPECT_EQ(desktopKey("Day", "showhints"), "-1") << "the missing marker reads";
    EXPECT_EQ(desktopKey("Day", "flag"), "yes") << "a text that is no number reads as missing";
    EXPECT_EQ(desktopKey("Day", "num"), "7") << "not a switch";
    EXPECT_EQ(desktopKey("Night", "horizontal"), "1");
    EXPECT_EQ(desktopKey("Night", "flag"), "<absent>");
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].text,
              "Left out of the import, as the program cannot read them:\r\"Day\": Horizontal=7"
              "\r\"Night\": flag=$2");
    ASSERT_TRUE(store->LoadUser("Day"));
    store->WriteInteger("num", 8);
    EXPECT_TRUE(store->ReadBool("horizontal")) << "the live value stays";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(DesktopTest, ImportBringsDesktopsWithTheirPasswords) {
    qy::IniFile in(dir / "in.ini");
    writeFile(in.path(), "[App]\nExe=VISTREL\n[USER\\]\nx=1\n[USER\\Day]\ntext=imported\n"
                         "Pass=" +
                             qy::StorePassword("ipw").toStdString() + "\n[Other]\ny=2\n");
    EXPECT_FALSE(CheckDesktopFile(in));
    EXPECT_THAT(DesktopNames(in, false), ElementsAre("Day"));
    EXPECT_THAT(DesktopNames(in, true), ElementsAre("USER\\", "Day"));
    store->ImportUsers(nullptr, in, {"Day"});
    EXPECT_EQ(desktopKey("Day", "text"), "imported");
    EXPECT_TRUE(store->IsUserLocked("Day"));

    // Replacing the locked desktop: the overwrite question and the password of the one held.
    writeFile(in.path(), "[App]\nExe=Vistrel\n[USER\\Day]\ntext=second\n");
    dialogs.Answer(qy::mrOk);
    dialogs.Answer(qy::mrOk, "wrong");
    store->ImportUsers(nullptr, in, {"Day"});
    EXPECT_EQ(desktopKey("Day", "text"), "imported");
    dialogs.Answer(qy::mrOk);
    dialogs.Answer(qy::mrOk, "ipw");
    store->ImportUsers(nullptr, in, {"Day"});
    EXPECT_EQ(desktopKey("Day", "text"), "second");
    EXPECT_EQ(dialogs.Requests().back().text, "Enter Password to Overwrite \"Day\".");
}

// Every desktop chosen from a file comes in with the keys of the section that listed it, or is
// named with the reason: also a name that no longer stands in the file.
TEST_F(DesktopTest, ImportTakesEachDesktopFromItsOwnSectionOrSaysWhyNot) {
    qy::IniFile in(dir / "in.ini");
    writeFile(in.path(), "[App]\nExe=VISTREL\n[USER\\Day]\ntext=day\n[Old USER\\Day]\ntext=old\n"
                         "[Lib USER\\Night]\ntext=night\n");
    EXPECT_THAT(DesktopNames(in, false), ElementsAre("Day", "Day", "Night"));
    dialogs.Answer(qy::mrOk); // overwrite the first "Day" with the second
    store->ImportUsers(nullptr, in, {"Day", "Night", "Day", "Gone"});
    EXPECT_EQ(desktopKey("Day", "text"), "old");
    EXPECT_EQ(desktopKey("Night", "text"), "night");
    EXPECT_THAT(texts(), ElementsAre("Do you want to overwrite the existing \"Day\"?",
                                     "Not imported:\r\"Gone\": it is no longer in the file"));
}

// A desktop whose name is no UTF-8 text keeps its bytes: cancelling its rename changes nothing.
TEST_F(DesktopTest, RenameCancelledKeepsANameThatIsNoUtf8Text) {
    const std::string odd = "Caf\xE9";
    store->SettingsIni().writeString(UserSection(odd), "text", "odd");
    dialogs.Answer(qy::mrCancel, "ignored");
    EXPECT_FALSE(store->RenameUser(nullptr, odd));
    EXPECT_EQ(desktopKey(odd, "text"), "odd");
    EXPECT_THAT(store->GetUserList(), ElementsAre("<FACTORY DEFAULT>", odd));
}

TEST(DesktopFileCheck, RefusesFilesThatAreNotDesktopFiles) {
    TempDir dir;
    qy::IniFile f(dir / "f.ini");
    EXPECT_FALSE(CheckDesktopFile(f)); // a file still to be written
    const std::vector<std::pair<std::string, bool>> cases{
        {"[App]\r\nExe=Vistrel\r\n; note\r\n\r\n[USER\\A]\r\nk=v\r\n", true},
        {"just some words\n", false},
        {std::string("[App]\nExe=Vistrel\0\n", 20), false},
        {"[unclosed\n", false},
        {"[App]\n" + std::string(MaxDesktopFileSize, 'x') + "=1\n", false},
    };
    for (const auto& [text, good] : cases) {
        writeFile(f.path(), text);
        const auto refused = CheckDesktopFile(f);
        EXPECT_EQ(!refused, good) << text.substr(0, 30);
        if (refused)
            EXPECT_NE(refused->find(f.path().string()), std::string::npos);
    }
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_TRUE(CheckDesktopFile(qy::IniFile(dir / "folder.ini")));
}

} // namespace

// The Desktop Setup window over a real settings file, offscreen, with the dialogs and the file
// choosers answered by the test.
#include "display/options/desktop_setup_form.h"
#include "frame/desktop_file.h"
#include "frame/dialog_service.h"
#include "frame/fake_dialog_service.h"
#include "frame/settings_store.h"
#include "tests/client/qt_app.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace qy::settings;

class DesktopSetup : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        std::ofstream(folder / "Vistrel.def")
            << "[APP]\nExe=Vistrel\n[USER\\<FACTORY DEFAULT>]\ntext=factory\n";
        SettingsFile = std::make_unique<TQYSettingsFile>(
            folder / "Vistrel", [](const std::string&) {}, "https://example.test");
    }
    void TearDown() override {
        form.reset();
        ReleaseSettingsFile();
    }
    void open() {
        form = std::make_unique<TQYSettingsForm>();
        form->ChooseImportFile = [this](const QString&) { return chosen; };
        form->ChooseExportFile = [this](const QString&) { return chosen; };
    }
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < form->UserListBox->count(); ++i)
            names << form->UserListBox->item(i)->text();
        return names;
    }

    QTemporaryDir dir;
    fs::path folder;
    QString chosen;
    qy::TQYFakeDialogs dialogs;
    std::unique_ptr<TQYSettingsForm> form;
};

TEST_F(DesktopSetup, TheInternalPageSelectsTheLastUser) {
    SettingsFile->SettingsIni().writeString(UserSection("Day"), NotesKey, "two\nlines");
    SettingsFile->SetLastUser("day");
    open();
    EXPECT_EQ(listed(), (QStringList{"<FACTORY DEFAULT>", "Day"}));
    ASSERT_EQ(form->SelectedNames(), std::vector<std::string>{"Day"});
    EXPECT_EQ(form->SelUserName->text(), "Day");
    EXPECT_EQ(form->Locked->text(), "Protect");
    EXPECT_TRUE(form->RenameKey->isEnabled());
    form->ClearSelection();
    EXPECT_FALSE(form->RenameKey->isEnabled());
    EXPECT_TRUE(form->SelUserName->text().isEmpty());
}

TEST_F(DesktopSetup, ExportNeedsADesktopBesideTheFactoryOne) {
    open();
    form->ShowExport();
    EXPECT_EQ(form->EXP_Label->text(), "There are no saved settings to export.");
    form->SelectAll();
    EXPECT_FALSE(form->ExportKey->isEnabled());

    SettingsFile->SettingsIni().writeString(UserSection("Day"), "text", "day");
    form->ShowInternal();
    form->ShowExport();
    EXPECT_EQ(form->EXP_Label->text(), "Select settings to export.");
    form->SelectAll();
    EXPECT_TRUE(form->ExportKey->isEnabled());
    chosen = QString::fromStdString((folder / "out.ini").string());
    form->ExportClick();
    const qy::IniFile out(folder / "out.ini");
    EXPECT_EQ(out.read(AppSection, "Exe"), "VISTREL");
    EXPECT_EQ(DesktopNames(out, false), (std::vector<std::string>{"<FACTORY DEFAULT>", "Day"}));
    EXPECT_EQ(SettingsFile->ReadSectionPath(AppSection, "PATH_Export"), folder.string() + "/");

    // An export that fails leaves the folder of the last good one for the next dialog.
    for (const char* refused : {"/proc/qyexport.ini", "/nonexistent-h/out.ini"}) {
        SCOPED_TRACE(refused);
        chosen = refused;
        form->ShowExport();
        form->SelectAll();
        form->ExportClick();
        EXPECT_EQ(SettingsFile->ReadSectionPath(AppSection, "PATH_Export"), folder.string() + "/");
    }
}

TEST_F(DesktopSetup, ImportRefusesFilesWholeAndListsDesktops) {
    open();
    form->ShowImport();
    struct Case {
        std::string text;
        QString message; // empty: the file is listed
    };
    const std::string good = "[App]\nExe=Vistrel\n[USER\\]\nx=1\n[USER\\Day]\ntext=in\n";
    const Case cases[] = {
        {good, ""},
        {"\x7F"
         "ELF binary\n",
         "is not a desktop settings file."},
        {"[App]\nExe=QYServer\n[USER\\Day]\nx=1\n",
         "Imported settings are for a different application"},
        {good, ""},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / "in.ini", std::ios::binary | std::ios::trunc) << c.text;
        chosen = QString::fromStdString((folder / "in.ini").string());
        const auto asked = dialogs.Requests().size();
        form->BrowseClick();
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialogs.Requests().size(), asked);
            EXPECT_EQ(listed(), QStringList{"Day"}); // a bare "USER\" section is skipped
            EXPECT_EQ(form->IMP_File->text(), chosen);
        } else {
            // A refused file is not the one the page imports from, and the one before is closed.
            ASSERT_EQ(dialogs.Requests().size(), asked + 1);
            EXPECT_TRUE(dialogs.Requests().back().text.endsWith(c.message));
            EXPECT_TRUE(listed().isEmpty());
            EXPECT_TRUE(form->IMP_File->text().isEmpty());
            EXPECT_FALSE(form->ImportKey->isEnabled());
        }
    }
    form->SelectAll();
    EXPECT_TRUE(form->ImportKey->isEnabled());
    form->ImportClick();
    EXPECT_EQ(SettingsFile->SettingsIni().read(UserSection("Day"), "text"), "in");
    EXPECT_EQ(listed(), (QStringList{"<FACTORY DEFAULT>", "Day"})); // back on the Internal page
}

// A desktop name whose bytes are no UTF-8 text (a Latin-1 letter) is imported under those bytes
// beside the others, and then applies from the Internal page; a desktop that cannot be imported
// is named. An export of names that are no saved desktops writes nothing and says so.
TEST_F(DesktopSetup, EveryChosenDesktopIsImportedOrNamedAndAnEmptyExportWritesNothing) {
    const std::string odd = "Odd\xE9 name; =x";
    std::ofstream(folder / "in.ini", std::ios::binary)
        << "[App]\nExe=Vistrel\n[USER\\" << odd << "]\ntext=odd\n[USER\\Dup]\ntext=dup\n"
        << "[USER\\ Blank]\ntext=blank\n[USER\\Long]\ntext=" << std::string(300, 'l') << "\n";
    open();
    form->ShowImport();
    chosen = QString::fromStdString((folder / "in.ini").string());
    form->BrowseClick();
    ASSERT_EQ(form->UserListBox->count(), 4);
    form->SelectAll();
    const auto asked = dialogs.Requests().size();
    form->ImportClick();
    const qy::IniFile& ini = SettingsFile->SettingsIni();
    EXPECT_EQ(ini.read(UserSection(odd), "text"), "odd");
    EXPECT_EQ(ini.read(UserSection("Dup"), "text"), "dup");
    EXPECT_EQ(ini.read(UserSection("Long"), "text"), std::string(300, 'l'));
    ASSERT_EQ(dialogs.Requests().size(), asked + 1);
    EXPECT_EQ(dialogs.Requests().back().text,
              "Not imported:\r\" Blank\": a desktop cannot have this name");

    // The Internal page lists it and applies it by its own bytes.
    const auto names = SettingsFile->GetUserList();
    ASSERT_NE(std::ranges::find(names, odd), names.end());
    form->ShowInternal();
    for (int i = 0; i < form->UserListBox->count(); ++i)
        form->UserListBox->item(i)->setSelected(
            form->UserListBox->item(i)->text().startsWith("Odd"));
    ASSERT_EQ(form->SelectedNames(), std::vector<std::string>{odd});
    form->ApplyClick();
    EXPECT_EQ(SettingsFile->LastUser(), odd);
    EXPECT_EQ(ini.read(CurrentSection, "text"), "odd");

    // Export from a list that shows a desktop file's names, none of them saved.
    std::ofstream(folder / "other.ini", std::ios::binary)
        << "[App]\nExe=Vistrel\n[USER\\Elsewhere]\ntext=e\n";
    open();
    form->ShowImport();
    chosen = QString::fromStdString((folder / "other.ini").string());
    form->BrowseClick();
    form->ShowExport();
    form->SelectAll();
    chosen = QString::fromStdString((folder / "out.ini").string());
    form->ExportClick();
    EXPECT_FALSE(fs::exists(folder / "out.ini"));
    EXPECT_EQ(dialogs.Requests().back().text, "No desktop was exported, so " + chosen +
                                                  " was not written.\r\rNot exported:\r"
                                                  "\"Elsewhere\": it is not a saved desktop");
    EXPECT_EQ(form->Controls->currentWidget(), form->Export);
}

// Save New asks for the name over the active form, the open Desktop Setup window, not over the
// main window at the other end of the screen.
TEST_F(DesktopSetup, SaveNewAsksOverTheActiveForm) {
    QWidget main;
    main.show();
    qy::SetApplicationMainForm(&main);
    open();
    form->setWindowModality(Qt::ApplicationModal); // as it is shown
    form->show();
    form->activateWindow();
    dialogs.Answer(qy::mrOk, "Night");
    form->SaveNewClick();
    qy::SetApplicationMainForm(nullptr);
    ASSERT_FALSE(dialogs.Requests().empty());
    EXPECT_EQ(dialogs.Requests()[0].caption, "Save desktop settings");
    EXPECT_EQ(dialogs.Requests()[0].form, form.get());
    EXPECT_TRUE(SettingsFile->UserExists("Night"));
}

} // namespace

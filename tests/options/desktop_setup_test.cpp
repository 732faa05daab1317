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

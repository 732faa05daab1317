// The master display's layout, menus and screen capture on the real window (offscreen), with
// the server stood in for by a recording window and the dialogs answered by a script.
#include "display/functions/sel_function_form.h"
#include "display/machines/full_display.h"
#include "display/master/master_display.h"
#include "display/master/screen_image.h"
#include "display/quick_popup_host.h"
#include "display/setup/track_map.h"
#include "display/vistrel_forms.h"
#include "frame/desktop_file.h"
#include "frame/fake_dialog_service.h"
#include "frame/popup_form.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"
#include "server/unit_command.h"
#include "tests/client/qt_app.h"
#include "tests/qynserver/recording_server.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;

// Replaces the System Details window with one flag and two counters. A test sets visible to
// pretend a key has shown or hidden the window, then reads setups and raises to see which requests
// the display passed on.
class FakeDetails : public TDetailsSeam {
public:
    bool Visible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    void Toggle() override { visible = !visible; }
    void Raise() override { ++raises; }
    void SetupClick() override { ++setups; }
    bool visible = false;
    int setups = 0;
    int raises = 0;
};

// Holds a temporary program folder, a settings file in it and a recording server, but no window
// until make() runs. A test can therefore write settings first and see how the window starts up
// with them.
class MasterMenus : public recording::RecordingServer {
protected:
    // Order matters here: Qt needs its application object before a widget is built, and the
    // settings file can open only after the folder exists and holds Vistrel.def. A failed ASSERT
    // in here makes gtest skip the test body, but TearDown still runs.
    void SetUp() override {
        testApp();
        RecordingServer::SetUp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        // QY_BIN_DIR has to be set and name the folder that holds Vistrel.def; copy_file throws if
        // the source is missing.
        fs::copy_file(fs::path(std::getenv("QY_BIN_DIR")) / "Vistrel.def", folder / "Vistrel.def");
        // The message callback captures this fixture, so TearDown releases the settings file while
        // the fixture is still alive.
        SettingsFile = std::make_unique<TQYSettingsFile>(
            folder / "Vistrel", [this](const std::string& m) { messages.push_back(m); },
            "https://example.test");
        // The machine count and the error are set through free functions, outside the fixture.
        // Setting both here stops one test's values from reaching the next.
        setQY_MaxMachine(4);
        setQY_Error(0);
    }
    // Call this after the settings a test needs have been written. It makes the window the main
    // form, swaps in the fake details and then applies the settings.
    void make() {
        display = std::make_unique<TMasterDisplay>();
        TQYForm::SetMainForm(display.get());
        // The current seams are read first and one pointer is replaced, so the window's other
        // connections stay as it made them.
        TRefreshSeams seams = display->Refresh().CurrentSeams();
        seams.details = &details;
        display->Refresh().SetSeams(seams);
        ApplyFormSettings(*display);
    }
    // The window goes first, while the settings file and the server it works with still exist. The
    // main form pointer is cleared next, because it would otherwise point at the destroyed window.
    void TearDown() override {
        display.reset();
        TQYForm::SetMainForm(nullptr);
        ReleaseSettingsFile();
        RecordingServer::TearDown();
    }
    // Finds a menu entry by its exact caption, among the direct entries of the menu and not those
    // of its submenus.
    QAction* item(QMenu* menu, const QString& caption) {
        for (QAction* a : menu->actions())
            if (a->text() == caption)
                return a;
        // ADD_FAILURE is used because gtest's ASSERT macros work only in functions that return
        // void.
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }
    // Gives the titles in menu bar order. QAction::isVisible is the action's own setting, so this
    // works on a window that has not been shown.
    std::vector<QString> visibleMenus() const {
        std::vector<QString> titles;
        for (QAction* a : display->MainMenu->actions())
            if (a->isVisible())
                titles.push_back(a->text());
        return titles;
    }

    QTemporaryDir dir;
    fs::path folder;
    std::vector<std::string> messages;
    FakeDetails details;
    // Declared after details, whose address it receives in make(), so that it would also be
    // destroyed first.
    std::unique_ptr<TMasterDisplay> display;
};

TEST_F(MasterMenus, TheErrorLineClickClearsTheErrorOnTheUnit) {
    make();
    display->show();
    // Drops whatever building and showing the window sent, so that the count of one below belongs
    // to the click.
    received.clear();
    display->ErrorDisplay1Click();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(received[0].msg, qy::SVM_COMMAND);
    std::uint8_t cmd, machine, param, fmt;
    // The four command bytes travel packed in wParam. They are unpacked here and run through the
    // server's own frame builder, so the test checks the bytes for the unit and not just the
    // window message.
    SplitCardinal(received[0].wParam, &cmd, &machine, &param, &fmt);
    const qy::server::CommandArgs args{received[0].lParam, {}};
    auto frame = qy::server::BuildUnitFrame(args, cmd, machine, param, fmt, 0);
    ASSERT_TRUE(frame);
    frame->seal();
    const auto wire = frame->wire();
    // The last byte is the low byte of the sum of the four before it: 0x02 + 0xA0 + 0x90 + 0x00 =
    // 0x132, which leaves 0x32.
    EXPECT_EQ(std::vector<std::uint8_t>(wire.begin(), wire.end()),
              (std::vector<std::uint8_t>{0x02, 0xA0, 0x90, 0x00, 0x32}));
}

// SetUp left the count at 4, so the 5 can come only from the menu entry.
TEST_F(MasterMenus, SetPx4MakesFiveMachines) {
    make();
    item(display->View1, "Set PX4")->trigger();
    EXPECT_EQ(getQY_MaxMachine(), 5);
}

TEST_F(MasterMenus, AModelWithoutMachinesGetsFour) {
    // Overrides the 4 from SetUp before the window exists; otherwise the check would pass on the
    // old value.
    setQY_MaxMachine(0);
    make();
    EXPECT_EQ(getQY_MaxMachine(), 4);
}

// The stored 8 is below the minimum, so it is raised to 12 and written back. One step up gives 13;
// the first step down returns to 12 and the second changes nothing.
TEST_F(MasterMenus, TheFontSizeLaysTheWindowOut) {
    SettingsFile->WriteInteger("Master_Size", 8);
    make();
    EXPECT_EQ(display->MasterFontSize(), 12);
    EXPECT_EQ(SettingsFile->ReadInteger("Master_Size"), 12);
    EXPECT_EQ(display->tcpanel->height(), 13);
    const int narrow = display->ColumnWidth;
    // findChild without a name returns the first submenu found under View, so the font entries
    // must be in that one.
    item(display->View1->findChild<QMenu*>(), "Bigger Font")->trigger();
    EXPECT_EQ(SettingsFile->ReadInteger("Master_Size"), 13);
    EXPECT_GT(display->ColumnWidth, narrow);
    item(display->View1->findChild<QMenu*>(), "Smaller Font")->trigger();
    item(display->View1->findChild<QMenu*>(), "Smaller Font")->trigger();
    EXPECT_EQ(SettingsFile->ReadInteger("Master_Size"), 12);
    EXPECT_EQ(display->ColumnWidth, narrow);
    EXPECT_EQ(display->width(), narrow + 4); // the client and a border of 2
}

TEST_F(MasterMenus, TheErrorLineAddsItsHeight) {
    make();
    display->show();
    // Measured after show() and before the error, so the difference is the error line alone.
    const int before = display->height();
    setQY_Error(8);
    display->Refresh().frameedge(0, BuildCardinal(8, 0x40, 0, 0));
    // isVisibleTo asks whether the line would show along with its window, not whether it is on
    // screen at this moment.
    EXPECT_TRUE(display->ErrorDisplay->isVisibleTo(display.get()));
    EXPECT_EQ(display->height(), before + display->ErrorDisplay->height());
    setQY_Error(0);
}

TEST_F(MasterMenus, HorizontalAndTheMenusFollowTheSettings) {
    // All three differ from what a later step sets or expects, so the checks after make() prove
    // the values were read at start-up.
    SettingsFile->WriteBool("horizontal", true);
    SettingsFile->WriteBool("FullMenu", false);
    SettingsFile->WriteBool("showhints", true);
    make();
    EXPECT_TRUE(display->Horizontal1->isChecked());
    EXPECT_EQ(visibleMenus(), (std::vector<QString>{"Opt", "Help"}));
    EXPECT_FALSE(display->StatusBarx->isHidden());
    // Triggering the checked entry unchecks it, and the new state must reach the settings file.
    display->Horizontal1->trigger();
    EXPECT_FALSE(SettingsFile->ReadBool("horizontal"));
    SettingsFile->WriteBool("FullMenu", true);
    // Applying the settings again to the open window must bring back View and Track Map without
    // building a new one.
    ApplyFormSettings(*display);
    EXPECT_EQ(visibleMenus(), (std::vector<QString>{"Opt", "View", "Track Map", "Help"}));
}

// The functions of the visible keys of a key frame.
std::vector<int> visibleFunctions(const TMacroKeyF& frame) {
    // Key numbers start at 1. A number without a key, a hidden key and a key with function 0 are
    // left out. QWidget::isVisible is false until the window is shown, so call display->show()
    // first.
    std::vector<int> functions;
    for (int n = 1; n <= TMacroKeyF::kMaxKeys; ++n)
        if (const qy::TQynButton* key = frame.Key(n); key && key->isVisible() && key->Tag() != 0)
            functions.push_back(key->Tag());
    return functions;
}

TEST_F(MasterMenus, TheShortcutTableIsReadAgainAtEverySettingsChange) {
    constexpr std::uint8_t kF6 = 117;
    TSelFunctionF functions;
    VistrelForms().SelFunctionF = &functions;
    // functions is a local, but the window lives until TearDown. This guard clears the global
    // pointer on every way out, including an early return from a failed ASSERT.
    const struct Restore {
        ~Restore() { VistrelForms().SelFunctionF = nullptr; }
    } restore;
    std::array<std::uint8_t, 100> table{};
    // The index is the function and the value is the key that runs it: entry 40 holding 117 means
    // that key runs function 40.
    table[40] = kF6;
    SettingsFile->WriteBytes("shortcuts", table);
    make();
    display->show();
    EXPECT_EQ(functions.ShortcutTable.FunctionsFor(kF6), std::vector<int>{40});

    // A desktop without shortcuts: F6 runs nothing any more.
    table.fill(0);
    table[41] = kF6 + 1;
    std::string bytes;
    // The settings text is comma-separated hex: 0x76 is 118, which is kF6 + 1, so entry 41 becomes
    // "76," and the other 99 become "00,".
    for (std::uint8_t b : table)
        bytes += b == 0 ? "00," : "76,";
    // Written straight to the section of another user, so the running window learns of it only
    // through LoadUser.
    SettingsFile->SettingsIni().writeString(qy::settings::UserSection("Plain"), "shortcuts", bytes);
    ASSERT_TRUE(SettingsFile->LoadUser("Plain"));
    // An empty answer for the old key shows that the table is replaced and not merged with the
    // previous one.
    EXPECT_TRUE(functions.ShortcutTable.FunctionsFor(kF6).empty());
    EXPECT_EQ(functions.ShortcutTable.FunctionsFor(kF6 + 1), std::vector<int>{41});
}

TEST_F(MasterMenus, CompactModeHidesSystemDetailsAndBringsItBack) {
    make();
    display->show();
    // The factory system keys: Details, CueList, Locate, Mark and Popup.
    const std::vector<int> systemKeys{39, 69, 7, 15, 45};
    EXPECT_EQ(visibleFunctions(*display->Syskey), systemKeys);
    // Both starting states are tried, because leaving compact mode must restore what was there
    // before and not simply show System Details.
    for (bool shown : {true, false}) {
        details.visible = shown;
        display->dominmax();
        EXPECT_FALSE(display->FullMode());
        EXPECT_FALSE(details.visible);
        EXPECT_TRUE(display->StatusBarx->isHidden());
        // The timecode and the system keys stay, and the window holds them.
        EXPECT_EQ(visibleFunctions(*display->Syskey), systemKeys);
        // The cast gives both entries of the braced list the same type, which the loop needs to
        // deduce it.
        for (QWidget* part : {display->tcpanel, static_cast<QWidget*>(display->Syskey)})
            EXPECT_LE(part->geometry().bottom(), display->height());
        display->dominmax();
        EXPECT_TRUE(display->FullMode());
        EXPECT_EQ(details.visible, shown);
    }
    // The last round of the loop left System Details hidden, so one trigger shows it.
    item(display->View1, "Details")->trigger();
    EXPECT_TRUE(details.visible);
    EXPECT_TRUE(item(display->View1, "Details")->isChecked());
    item(display->Opt1, "System Setup")->trigger();
    EXPECT_EQ(details.setups, 1);
}

TEST_F(MasterMenus, DetailsFollowsKeysAndComesForwardAtAClickOnTheTimecode) {
    make();
    display->show();
    // Shown or hidden by a key, not the menu: the menu's mark says so when it opens.
    for (bool shown : {true, false}) {
        details.visible = shown;
        // The signal is sent by hand, which runs the handler that updates the mark without opening
        // a menu.
        emit display->View1->aboutToShow();
        EXPECT_EQ(item(display->View1, "Details")->isChecked(), shown);
    }
    // A click on the timecode raises a shown System Details and leaves a hidden one hidden.
    for (bool shown : {false, true}) {
        details.visible = shown;
        QTest::mouseClick(display->Hrs, Qt::LeftButton);
        EXPECT_EQ(details.visible, shown);
        EXPECT_EQ(details.raises, shown ? 1 : 0);
    }
}

TEST_F(MasterMenus, TheQuickPanelOpensWhatItsResultNames) {
    make();
    // Page 0 is a valid answer, so the start value -1 stands for "never called".
    int preferences = -1;
    display->ShowPreferences = [&](int page) { preferences = page; };
    for (int result : {0, 2, 4, 6}) {
        // The popup is replaced by a function that returns at once, so popup() acts on the given
        // result without waiting for a user.
        display->ShowQuickPopup = [result] { return result; };
        display->popup();
    }
    EXPECT_EQ(preferences, 0);
    EXPECT_EQ(details.setups, 1);
}

// The quick popup on the running window: its size keys step the timecode one size up or down,
// and its Manuals key opens the manual chooser before it closes.
TEST_F(MasterMenus, TheQuickPopupStepsTheSizeAndOpensTheManuals) {
    // Far from both limits of 12 and 200, so no step is clamped: 40 goes up to 41, then down
    // through 40 to 39.
    SettingsFile->WriteInteger("Master_Size", 40);
    make();
    TQYFullDisplay fullDisplay;
    TTrackMapEditor trackMap(*display->MachineControl().TrkPanel, [] { return 0u; });
    TMasterPopUpHost host(*display, fullDisplay, trackMap);
    TPopUpF popup;
    popup.SetHost(&host);
    emit popup.QynButton5->OnClick(popup.QynButton5); // PgUp
    EXPECT_EQ(display->MasterFontSize(), 41);
    popup.Smaller();
    popup.Smaller();
    EXPECT_EQ(display->MasterFontSize(), 39);
    EXPECT_EQ(SettingsFile->ReadInteger("Master_Size"), 39);

    int chooserShown = 0;
    // The empty name stands for a chooser closed without a choice; the popup must still end with
    // mrOk.
    display->ChooseManual = [&](const QString&) {
        ++chooserShown;
        return QString();
    };
    popup.show();
    emit popup.BitBtn1->OnClick(popup.BitBtn1);
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(popup.result(), qy::mrOk);
}

// Width and height of a JPEG file as libjpeg decodes its header.
std::pair<int, int> jpegSize(const fs::path& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    // An unreadable file gives 0 by 0, which no shown window matches, so the caller's comparison
    // fails.
    if (!f)
        return {0, 0};
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // output_width, output_height and output_components are valid only after this call.
    jpeg_start_decompress(&cinfo);
    // Room for one line: 200 pixels of 3 components need 600 bytes.
    std::vector<unsigned char> row(cinfo.output_width * cinfo.output_components);
    // Reading all lines proves that the whole picture decodes, and jpeg_finish_decompress reports
    // an error if lines are left unread.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
    }
    const std::pair<int, int> size{static_cast<int>(cinfo.output_width),
                                   static_cast<int>(cinfo.output_height)};
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return size;
}

TEST_F(MasterMenus, TheScreenImageIsAJpegOfThePicture) {
    make();
    display->show();
    // Takes the picture from the widget itself, so its size can be compared with the window's
    // below.
    display->GrabScreen = [this] { return display->grab().toImage(); };
    qy::TQYFakeDialogs dialogs;
    const fs::path images = folder / "images";
    fs::create_directory(images);
    struct Case {
        std::string setting;
        fs::path file;
    };
    // With and without the separator the track map dialogs leave; empty: the program folder.
    for (const Case& c : {Case{images.string() + "/", images / "screenimage.jpeg"},
                          Case{images.string(), images / "screenimage.jpeg"},
                          Case{"", folder / "screenimage.jpeg"}}) {
        SettingsFile->WritePath("filepath", c.setting);
        // The first two cases write to the same path. Without this the wait below would be
        // satisfied by the earlier picture.
        fs::remove(c.file);
        item(display->Opt1, "Save Screen Image")->trigger();
        ASSERT_TRUE(runUntil([&] { return fs::exists(c.file); })) << c.setting;
        std::ifstream in(c.file, std::ios::binary);
        unsigned char head[3] = {};
        in.read(reinterpret_cast<char*>(head), 3);
        // A JPEG file starts with the marker FF D8, and the next marker again begins with FF.
        EXPECT_EQ(std::vector<unsigned char>(head, head + 3),
                  (std::vector<unsigned char>{0xFF, 0xD8, 0xFF}))
            << c.setting;
        EXPECT_EQ(jpegSize(c.file), std::make_pair(display->width(), display->height()));
    }
    EXPECT_TRUE(dialogs.Requests().empty());

    // A folder that does not exist: the file system's reason, and no file.
    SettingsFile->WritePath("filepath", (folder / "missing").string());
    item(display->Opt1, "Save Screen Image")->trigger();
    ASSERT_TRUE(runUntil([&] { return !dialogs.Requests().empty(); }));
    // Checked with ASSERT because the next line reads the first request.
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].text.contains("missing/screenimage.jpeg"));
    // The missing folder must not be created as a side effect of saving.
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

// The picture is taken once the menu that asked for it is closed.
TEST_F(MasterMenus, TheScreenImageIsTakenWithTheMenusClosed) {
    make();
    display->show();
    int grabs = 0;
    // Starts as true so that the final check fails unless a grab has really seen the menus closed.
    bool menuOpen = true;
    display->GrabScreen = [&] {
        ++grabs;
        menuOpen = QApplication::activePopupWidget() != nullptr || display->Opt1->isVisible();
        return display->grab().toImage();
    };
    // popup() returns at once, unlike exec(), so the test goes on with the menu open.
    display->Opt1->popup(display->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(runUntil([&] { return display->Opt1->isVisible(); }));
    item(display->Opt1, "Save Screen Image")->trigger();
    ASSERT_TRUE(runUntil([&] { return grabs == 1; }));
    EXPECT_FALSE(menuOpen);
    EXPECT_TRUE(fs::exists(folder / "screenimage.jpeg"));
}

TEST_F(MasterMenus, ManualsAndSupportOpenOnlyFromTheProgramFolder) {
    make();
    qy::TQYFakeDialogs dialogs;
    std::vector<std::string> opened, started;
    // Both openers just note the path and report success, so no viewer or program starts.
    display->OpenDocument = [&](const std::string& p) {
        opened.push_back(p);
        return true;
    };
    display->StartProgram = [&](const std::string& p) {
        started.push_back(p);
        return true;
    };
    // Only the English manual exists, so the French entry must end in a message and leave opened
    // at one path.
    std::ofstream(folder / "qyserver.pdf") << "%PDF";
    QMenu* manual = display->Help1->findChild<QMenu*>();
    item(manual, "English")->trigger();
    item(manual, "French")->trigger();
    EXPECT_EQ(opened, std::vector<std::string>{(folder / "qyserver.pdf").string()});
    EXPECT_EQ(dialogs.Requests().back().text, "qyserver_fr.pdf  Not Found");

    // Only the name of a chosen manual counts: one elsewhere opens from the program folder.
    display->ChooseManual = [](const QString&) { return QString("/elsewhere/qyserver.pdf"); };
    item(display->Help1, "All Manuals")->trigger();
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), (folder / "qyserver.pdf").string());

    // The answer is given before the trigger because the dialog is asked during it. Cancel must
    // stop before the program is looked for.
    dialogs.Answer(qy::mrCancel);
    item(display->Help1, "Online Support")->trigger();
    EXPECT_EQ(dialogs.Requests().back().caption, "OnLine Support");
    EXPECT_TRUE(dialogs.Requests().back().text.startsWith(
        "Online Support is only available by prior agreement\nTelephone "));
    dialogs.Answer(qy::mrOk);
    item(display->Help1, "Online Support")->trigger();
    EXPECT_EQ(dialogs.Requests().back().text,
              QString::fromStdString(SettingsFile->ProgramFolder() + "qyhelp.exe  Not Found"));
    // An empty file is enough, since StartProgram is replaced. started holds one path after three
    // attempts, so the cancelled and the failed one started nothing.
    std::ofstream(folder / "qyhelp.exe") << "";
    dialogs.Answer(qy::mrOk);
    item(display->Help1, "Online Support")->trigger();
    EXPECT_EQ(started, std::vector<std::string>{(folder / "qyhelp.exe").string()});
}

} // namespace

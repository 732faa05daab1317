// The cue list window in the running display's place: the master display's refresh and
// broadcasts reach it (show and hide, follow, mark In and Out, locate, the shutdown's recovery
// copy), and closing the program offers a modified list for saving.
#include "display/cues/cue_list_window.h"
#include "display/master/master_display.h"
#include "display/master/master_display_values.h"
#include "frame/fake_dialog_service.h"
#include "frame/keypad_form.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"
#include "tests/frame/qt_app.h"
#include "tests/qynserver/recording_server.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace recording;

namespace {

constexpr std::uint32_t kFollowKey = 0xF4 << 24 | 14 << 16;
constexpr std::uint32_t kShowKey = 0xF4 << 24 | 1 << 16;
constexpr std::uint32_t kMarkOutKey = 0xF4 << 24 | 16 << 16;
constexpr std::uint32_t kMark = 0xF6u << 24;
constexpr std::uint32_t kServerClosing = 0xFAu << 24;

std::uint32_t position(std::uint32_t frames) {
    return frames & 0xFFFFFF;
}

class CueListWindow : public RecordingServer {
protected:
    void SetUp() override {
        qytest::App(); // lives until the process ends, as the input devices it makes do
        RecordingServer::SetUp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        fs::copy_file(fs::path(std::getenv("QY_BIN_DIR")) / "Vistrel.def", folder / "Vistrel.def");
        SettingsFile = std::make_unique<TQYSettingsFile>(
            folder / "Vistrel", [](const std::string&) {}, "https://example.test");
        display = std::make_unique<TMasterDisplay>();
        TQYForm::SetMainForm(display.get());
        cues = std::make_unique<Tcuelistf>();
        cues->WatchMainForm(display.get());
        TRefreshSeams seams = display->Refresh().CurrentSeams();
        seams.cueList = cues.get();
        display->Refresh().SetSeams(seams);
    }
    void TearDown() override {
        cues.reset();
        display.reset();
        TQYForm::SetMainForm(nullptr);
        ReleaseSettingsFile();
        RecordingServer::TearDown();
    }
    void update(std::uint32_t frames) { display->Refresh().frameedge(position(frames), 0); }
    void broadcast(std::uint32_t word) { display->Refresh().QYClientBroadcastMsg(word, 0); }
    TCueGrid& grid() { return cues->List().grid; }
    // n cues named 001.. in the shown window, In one second apart from 01:00:01:00.
    void showNumbered(int n) {
        grid().SetRowCount(n + 1);
        for (int r = 1; r <= n; ++r) {
            grid().SetCell(cuecol::Name, r, cuenumstr(r));
            grid().SetCell(cuecol::In, r,
                           "01:00:" + std::string(r < 10 ? "0" : "") + std::to_string(r) + ":00");
        }
        cues->List().countrows();
        cues->resize(700, 600);
        cues->show();
        QCoreApplication::processEvents(); // the grid's deferred refresh and the layout
    }
    // The mouse on the grid's cell of a cue row.
    void mouse(QEvent::Type type, int row, int col = cuecol::Name,
               Qt::MouseButtons held = Qt::NoButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* viewport = cues->grid->viewport();
        const QPoint at = cues->grid->visualRect(cues->grid->model()->index(row - 1, col)).center();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : held | button,
                          modifiers);
        QCoreApplication::sendEvent(viewport, &event);
    }
    // Delete with confirmation (the number pad's point), cancelled: the question.
    std::string deleteQuestion() {
        dialogs.Answer(qy::mrCancel);
        QTest::keyClick(cues->grid, Qt::Key_Period, Qt::KeypadModifier);
        return dialogs.Requests().empty() ? std::string()
                                          : dialogs.Requests().back().text.toStdString();
    }

    QTemporaryDir dir;
    fs::path folder;
    qy::TQYFakeDialogs dialogs;
    std::unique_ptr<TMasterDisplay> display;
    std::unique_ptr<Tcuelistf> cues;
};

} // namespace

TEST_F(CueListWindow, TheRefreshAndBroadcastsReachTheList) {
    EXPECT_FALSE(cues->isVisible());
    broadcast(kShowKey);
    EXPECT_TRUE(cues->isVisible());

    // Mark In twice and Out once on the running master.
    update(250000);
    broadcast(kMark);
    update(250100);
    broadcast(kMarkOutKey);
    update(250200);
    broadcast(kMark);
    ASSERT_EQ(grid().RowCount(), 4); // the empty first row and two marks
    EXPECT_EQ(grid().Cell(cuecol::Name, 2), "002");
    EXPECT_EQ(grid().Cell(cuecol::In, 2), "02:46:40:00");
    EXPECT_EQ(grid().Cell(cuecol::Out, 2), "02:46:44:00");
    EXPECT_EQ(grid().Cell(cuecol::In, 3), "02:46:48:00");
    EXPECT_EQ(grid().Cell(cuecol::Comment, 3), "Keyboard Mark In");
    EXPECT_TRUE(cues->List().CueListModified);

    // Follow from the unit's key: the selection follows the position of the status updates.
    grid().SetCell(cuecol::In, 1, "00:00:00:00");
    broadcast(kFollowKey);
    EXPECT_TRUE(cues->FollowLit());
    update(250150);
    update(250151);
    EXPECT_EQ(grid().CurrentRow(), 3);
    update(100);
    update(101);
    EXPECT_EQ(grid().CurrentRow(), 2);
    cues->hide();
    update(1);
    EXPECT_EQ(grid().CurrentRow(), 2) << "a hidden list does not follow";
    // Only the marked cues went to the server: each as a streamer cue, its In and its Out.
    ASSERT_EQ(received.size(), 6u);
    for (const Received& r : received) {
        EXPECT_EQ(r.dwData, 0xFE000000u) << "raw frames only";
        ASSERT_GE(r.bytes.size(), 3u);
        EXPECT_EQ(r.bytes[1], 0xA3);
    }
    EXPECT_EQ(received[0].bytes, (std::vector<std::uint8_t>{0x0D, 0xA3, 0xE0, '0', '0', '2', ' ',
                                                            0x02, 0x46, 0x40, 0x00, 0, 0, 0, 0}));
}

TEST_F(CueListWindow, TheUnitsDownloadKeyRunsOnTheStatusUpdatesWhileTheListIsShown) {
    broadcast(kShowKey);
    for (const auto& in : {"01:00:00:00", "01:00:01:00", "01:00:02:00"}) {
        cues->addin->setText(in);
        cues->kadd2listClick();
    }
    ASSERT_EQ(CueCount, 3);
    grid().SetRow(1, false);
    received.clear();
    broadcast(0xF4u << 24 | 20u << 16);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes, (std::vector<std::uint8_t>{0x01, 0xA3, 0xC2}));
    EXPECT_TRUE(cues->Download2kbd->Lit());
    for (int tick = 0; tick < 40; ++tick)
        update(100 + tick);
    ASSERT_EQ(received.size(), 1u + 3u + 1u);
    EXPECT_EQ(received[1].bytes[2], 0xE3);
    EXPECT_EQ(std::string(received[3].bytes.begin() + 9, received[3].bytes.begin() + 13), "003 ");
    EXPECT_EQ(received[4].bytes, (std::vector<std::uint8_t>{0x01, 0xA0, 0xE1}));
    EXPECT_FALSE(cues->Download2kbd->Lit());
    EXPECT_EQ(cues->List().Status[3], "Download complete: 3 cues");
}

TEST_F(CueListWindow, TheServersShutdownKeepsAModifiedListAsARecoveryCopy) {
    SettingsFile->WriteValue(qy::settings::CurrentSection, "lastfile",
                             (folder / "show.qyl").string());
    update(250000);
    broadcast(kMark);
    broadcast(kServerClosing);
    EXPECT_TRUE(fs::exists(folder / "show recovered.qyl"));
    EXPECT_EQ(SettingsFile->ReadValue(qy::settings::CurrentSection, "cuerecovery", ""),
              (folder / "show recovered.qyl").string());
    EXPECT_TRUE(dialogs.Requests().empty()) << "nobody is asked while the server closes";
}

TEST_F(CueListWindow, ClosingTheProgramOffersAModifiedListForSaving) {
    update(250000);
    broadcast(kMark);
    dialogs.Answer(qy::mrCancel);
    display->close();
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].text, "Current file modified, save?");
}

TEST_F(CueListWindow, ClosingTheProgramWhenTheSaveFailsOffersToStayOpen) {
    SettingsFile->WriteValue(qy::settings::CurrentSection, "edldir", folder.string());
    cues->List().SaveName = (folder / "gone" / "show.qyl").string(); // no such folder
    update(250000);
    broadcast(kMark);
    display->show();
    for (int a : {qy::mrOk, qy::mrOk, qy::mrOk}) // save, the failure, stay open
        dialogs.Answer(a);
    EXPECT_FALSE(display->close());
    ASSERT_EQ(dialogs.Requests().size(), 3u);
    EXPECT_EQ(dialogs.Requests()[2].caption, "Not Saved");
    EXPECT_TRUE(display->isVisible());
    EXPECT_TRUE(cues->List().CueListModified);

    for (int a : {qy::mrOk, qy::mrOk, qy::mrCancel}) // this time: end with a recovery copy
        dialogs.Answer(a);
    EXPECT_TRUE(display->close());
    EXPECT_EQ(dialogs.Requests().size(), 6u);
    EXPECT_TRUE(fs::exists(folder / "show recovered.qyl"));
    cues.reset();
    EXPECT_EQ(dialogs.Requests().size(), 6u) << "taking the windows apart asks no more";
}

TEST_F(CueListWindow, InAndOutCaptureShowsTheInAndOutKeys) {
    cues->show();
    cues->resize(300, 400);
    cues->InOut1->trigger(); // off
    EXPECT_FALSE(cues->in->isVisible());
    EXPECT_FALSE(cues->out->isVisible());
    cues->InOut1->trigger(); // on
    EXPECT_TRUE(cues->in->isVisible());
    EXPECT_TRUE(cues->out->isVisible());
    EXPECT_GE(cues->width(), 350);
}

TEST_F(CueListWindow, TheLocateKeyGoesToTheServer) {
    cues->show();
    grid().SetCell(cuecol::In, 1, "01:00:10:00");
    MasterMcn = -1;
    broadcast(0xF4 << 24 | 13 << 16); // display function 13: Locate
    EXPECT_EQ(received, (std::vector<Received>{command(0x8BFF3000, 90250)}));
    if (const char* shots = std::getenv("QY_SHOTS"))
        cues->grab().save(QString(shots) + "/cuelist_offscreen.png");
}

TEST_F(CueListWindow, TypedInAndOutGoThroughTheKeypad) {
    TKeypadF keypad;
    cues->SetKeypad(&keypad);
    grid().SetCell(cuecol::In, 1, "10:00:00:00");
    std::string caption;
    int entryPos = -1;
    QTimer::singleShot(0, &keypad, [&] {
        caption = keypad.windowTitle().toStdString();
        entryPos = keypad.EntryPos();
        keypad.k[2]->click(); // tens of minutes: 10:20:00:00
        keypad.kokClick();
    });
    cues->List().markinRightClick();
    EXPECT_EQ(caption, "Set In Point");
    EXPECT_EQ(entryPos, 3);
    EXPECT_EQ(grid().Cell(cuecol::In, 1), "10:20:00:00");
    EXPECT_TRUE(cues->List().CueListModified);

    QTimer::singleShot(0, &keypad, [&] { keypad.BitBtn1->click(); });
    cues->List().MarkOutRightClick();
    EXPECT_EQ(grid().Cell(cuecol::Out, 1), "") << "Abort changes nothing";
}

// Typed text enters the records in the code page and every name shown comes back out of it.
TEST_F(CueListWindow, TypedTextGoesInThroughTheCodePageAndNamesShowWhole) {
    cues->show();
    cues->autonumber->click(); // off: the name is typed
    cues->addnumber->setText("Zoë1");
    cues->addcomment->setText("Zoë café");
    cues->addin->setText("01:00:00:00");
    cues->kadd2listClick();
    EXPECT_EQ(grid().Cell(cuecol::Name, 1), "Zo\xEB"
                                            "1");
    EXPECT_EQ(grid().Cell(cuecol::Comment, 1), "Zo\xEB caf\xE9");
    EXPECT_EQ(cues->addnumber->text(), "Zoë1") << "the field keeps the typed name";
    cues->List().grid2cuelist();
    EXPECT_EQ(Cues[1].comment.get(), "Zo\xEB caf\xE9");

    // The loop update sends the cue: the streamer and keyboard status panels and the
    // current-loop panel show its name.
    cues->List().options.SelectWithLoopUpdate = true;
    cues->List().grid.SetRow(1);
    cues->GotoinClick(); // any operation shows the list's state
    QStringList panels;
    for (const QLabel* label : cues->StatusBar1->findChildren<QLabel*>())
        panels << label->text();
    const QString shown = panels.join('|');
    EXPECT_TRUE(shown.contains("0da3 E0 Zoë1 ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("0da0 E2 Zoë1 ")) << shown.toStdString();
    EXPECT_EQ(cues->loopnum->text(), "Zoë1");

    // The "Cue" column fits a six-character name, digits or wide letters, in the grid's font at
    // every size.
    const int margin = cues->grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    for (int size : {8, 10, 14, 24}) {
        cues->Views().SetFont(size);
        cues->ApplyView();
        for (const char* name : {"00012A", "ABCDEF", "WWWWWW", "MMMMMM"}) {
            SCOPED_TRACE(std::to_string(size) + " " + name);
            const int text = QFontMetrics(cues->grid->font()).horizontalAdvance(name);
            EXPECT_GE(cues->grid->columnWidth(cuecol::Name) - 1 - 2 * margin, text);
        }
    }
}

TEST_F(CueListWindow, ADoubleClickOnACueLocatesTheMasterToIt) {
    showNumbered(3);
    MasterMcn = -1;
    mouse(QEvent::MouseButtonPress, 2);
    mouse(QEvent::MouseButtonRelease, 2);
    EXPECT_TRUE(received.empty()) << "a single click only selects";
    mouse(QEvent::MouseButtonDblClick, 2);
    mouse(QEvent::MouseButtonRelease, 2);
    EXPECT_EQ(grid().CurrentRow(), 2);
    EXPECT_EQ(received, (std::vector<Received>{command(0x8BFF3000, 90050)})); // 01:00:02:00
}

TEST_F(CueListWindow, DeleteAsksForAndDeletesTheHighlightedRows) {
    showNumbered(20);
    mouse(QEvent::MouseButtonPress, 3);
    mouse(QEvent::MouseButtonRelease, 3);
    QTest::keyClick(cues->grid, Qt::Key_A, Qt::ControlModifier);
    std::string all = "Confirm deletion of the following cues:\r";
    for (int r = 1; r <= 20; ++r)
        all += cuenumstr(r) + (r == 20 ? "." : r % 6 == 0 ? ", \r" : ", ");
    EXPECT_EQ(deleteQuestion(), all) << "Ctrl+A highlights every row";

    // A shift press highlights from the current row to the pressed one, which stays current;
    // another moves the far end of the range.
    for (auto [row, names] :
         {std::pair{6, "003, 004, 005, 006."}, std::pair{1, "001, 002, 003."}}) {
        mouse(QEvent::MouseButtonPress, row, cuecol::Comment, Qt::NoButton, Qt::ShiftModifier);
        mouse(QEvent::MouseButtonRelease, row, cuecol::Comment, Qt::NoButton, Qt::ShiftModifier);
        EXPECT_EQ(deleteQuestion(),
                  std::string("Confirm deletion of the following cues:\r") + names);
        EXPECT_EQ(grid().CurrentRow(), 3);
    }

    // A drag from row 5 to row 14 highlights them; Delete takes those ten.
    mouse(QEvent::MouseButtonPress, 5);
    for (int r = 6; r <= 14; ++r)
        mouse(QEvent::MouseMove, r, cuecol::Name, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 14);
    EXPECT_EQ(deleteQuestion(), "Confirm deletion of the following cues:\r005, 006, \r007, 008, "
                                "009, 010, 011, 012, \r013, 014.");
    dialogs.Answer(qy::mrOk);
    QTest::keyClick(cues->grid, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(CueCount, 10);
    EXPECT_EQ(grid().Cell(cuecol::Name, 5), "015");
}

// Every message and question of the list opens over the list's window, wherever the main window
// is: a file that is not a cue list, an import's summary, a refused or a full add, the question
// about a modified list.
TEST_F(CueListWindow, TheListsMessagesOpenOverItsWindow) {
    cues->show();
    const fs::path notAList = folder / "short.qyl";
    std::ofstream(notAList) << "not a list";
    const fs::path edl = folder / "show.edl";
    std::ofstream(edl) << "TITLE: show\n";
    struct Case {
        const char* what;
        std::function<void(TCueList&)> ask;
    };
    const std::vector<Case> cases = {
        {"not a cue list", [&](TCueList& l) { l.opencuelist(notAList.string()); }},
        {"import", [&](TCueList& l) { l.ImportCueList(TCueImportKind::Edl, edl.string()); }},
        {"refused add",
         [](TCueList& l) {
             l.add.addin = "99:99:99:99";
             l.kadd2listClick();
         }},
        {"full list",
         [](TCueList& l) {
             l.grid.SetRowCount(kMaxCues + 1);
             l.grid.SetCell(cuecol::Name, kMaxCues, cuenumstr(kMaxCues));
             l.add.addin = "01:00:00:00";
             l.kadd2listClick();
         }},
        {"modified list",
         [](TCueList& l) {
             l.CueListModified = true;
             l.New1Click();
         }},
    };
    for (const Case& c : cases) {
        const std::size_t asked = dialogs.Requests().size();
        c.ask(cues->List());
        ASSERT_EQ(dialogs.Requests().size(), asked + 1) << c.what;
        EXPECT_EQ(dialogs.Requests().back().form, cues.get()) << c.what;
    }
}

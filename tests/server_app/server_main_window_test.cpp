/*
 * Runs the server's main window against a link, a hub and a message sink that live in memory, with
 * real settings and model files in a folder made new for each test. FormCreate reads the files and
 * starts the flagged clients, and ShutDownServer writes the files back; a second window on the
 * same program path plays the next start. Frames built by the hub or queued by the window land in
 * one list, from which the link also takes its progress counts. The model values behind the getQY_
 * and setQY_ calls belong to the process, not to a window, so tests set or clear them before they
 * rely on them.
 */
#include "server/main_window.h"
#include "server/serial_link_window.h"
#include "server/server_link_wiring.h"
#include "server/unit_command.h"

#include "frame/splash_form.h"
#include "frame/tally_key.h"
#include "model/QYNModelU.h"
#include "platform/fake_serial_port.h"
#include "qt_app.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;
using namespace qy::server;

namespace {

struct FakeLink : LinkControl {
    int port = 3;
    int state = 1;
    int closes = 0;
    std::vector<DisplayLineState> applied;
    int portNumber() const override { return port; }
    void closePort() override { ++closes; }
    void applyDisplayLines(const DisplayLineState& s) override { applied.push_back(s); }
    int linkState() const override { return state; }
    QString linkStateText() const override { return state == 3 ? "Good Comms" : "No Comms"; }
    // Port 7 is what the operator "chooses"; it has to turn up in the settings after
    // ChangeComClick.
    int changePort() override { return 7; }
    int selectPort() override { return 0; }
    // Every frame the hub built is written at once; fresh counts the unit's frames since the
    // last drain.
    const std::vector<std::vector<std::uint8_t>>* frames = nullptr;
    // Tests raise it by hand to play the unit's answers. The drain sets it back to 0, so that only
    // frames after the drain count as confirmation.
    std::uint32_t fresh = 0;
    LinkProgress progress() const override {
        const auto count = static_cast<std::uint32_t>(frames ? frames->size() : 0);
        return {1, count, count, fresh, true};
    }
    bool drainOutput() override {
        fresh = 0;
        return true;
    }
};

// A port whose number 0 asks the operator, as the real port does while opening.
struct PromptingPort : qy::platform::FakeSerialPort {
    // Called only while the port number is 0. The answer is set before the base class opens, so
    // the open already uses the chosen number.
    std::function<int()> prompt;
    bool open() override {
        if (portNumber() == 0 && prompt)
            setPortNumber(prompt());
        return FakeSerialPort::open();
    }
};

// Plays the hub and its slot table in one object: clientSlots hands out the object itself.
struct FakeHub : HubControl, ClientSlotsView {
    int clears = 0;
    int shutdowns = 0;
    std::optional<ClientSlotInfo> clients[8];
    // Points to the fixture's list and is not owned. It has to be set before a command is built,
    // since BuildUnitCommand does not check it.
    std::vector<std::vector<std::uint8_t>>* frames = nullptr;
    // The real builder, so the chunks are checked as the unit receives them.
    void BuildUnitCommand(const CommandArgs& args, std::uint8_t cmd, std::uint8_t machine,
                          std::uint8_t param, std::uint8_t fmt) override {
        // A command for which no frame is built adds nothing. Otherwise only the used part of the
        // record is kept: two leading bytes and the data, so 10 data bytes give a frame of 12.
        if (const auto frame = BuildUnitFrame(args, cmd, machine, param, fmt, 0))
            frames->emplace_back(frame->record().begin(),
                                 frame->record().begin() + frame->dataCount() + 2);
    }
    const ClientSlotsView& clientSlots() const override { return *this; }
    void clearSlots() override { ++clears; }
    void broadcastShutdown() override { ++shutdowns; }
    std::optional<ClientSlotInfo> clientSlot(std::size_t slot) const override {
        return clients[slot];
    }
};

struct FakeMessages : ServerMessages {
    std::vector<QString> shown;    // messages that wait for their OK
    std::vector<QString> reported; // reports that do not wait
    // Runs while a message is up (as a signal or the session's end can).
    std::function<void()> whileShown;
    void information(const QString& text, const QString&) override {
        // The text is stored before the callback runs, so a callback that ends the server finds
        // its own message already counted.
        shown.push_back(text);
        if (whileShown)
            whileShown();
    }
    void report(const QString& text, const QString&) override { reported.push_back(text); }
    bool confirm(const QString&, const QString&) override { return true; }
};

// Gives each test a window with link and hub attached but FormCreate not yet called, so a test can
// first put files in place. The window is the last member and so goes first, while the objects it
// points to still exist.
class MainWindow : public QtApp {
protected:
    void SetUp() override {
        const char* runtime = std::getenv("QY_RUNTIME_DIR");
        // The dot in the folder name shows that only the program's file name is cut, not its whole
        // path.
        dir = (runtime ? fs::path(runtime) : fs::temp_directory_path()) / "a.b";
        // The path is the same for every test, so files left by an earlier one would be read as
        // stored settings. Test processes that run at the same time need a different
        // QY_RUNTIME_DIR each.
        fs::remove_all(dir);
        fs::create_directories(dir);
        program = dir / "srv.x.bin";
        window = std::make_unique<TQYServerF>(program, messages);
        window->AttachLink(&link);
        hub.frames = &frames;
        link.frames = &frames;
        window->AttachHub(&hub);
        window->SetEnqueueFrame([this](std::span<const std::uint8_t> record) {
            // The low four bits of the first byte count the data bytes, and two leading bytes come
            // on top: 0x0A gives 12, and 0x20 gives just 2.
            const std::size_t length = (record[0] & 0x0F) + 2;
            frames.emplace_back(record.begin(), record.begin() + length);
        });
        window->SetPostTransferDone([this](std::uint32_t w) { posted.push_back(w); });
    }
    fs::path dir, program;
    FakeLink link;
    FakeHub hub;
    FakeMessages messages;
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::uint32_t> posted;
    std::unique_ptr<TQYServerF> window;

    // The model file's name as the model library takes it: a length byte and the characters.
    std::vector<std::uint8_t> modelName() const {
        const std::string text = window->ModelFileName().string();
        // One byte holds a length up to 255, so the path of the test folder has to stay within
        // that.
        std::vector<std::uint8_t> name{static_cast<std::uint8_t>(text.size())};
        name.insert(name.end(), text.begin(), text.end());
        return name;
    }
};

} // namespace

TEST_F(MainWindow, FilesAreNamedAfterTheProgramCutAtItsFirstDot) {
    // "srv.x.bin" becomes "srv", not "srv.x".
    EXPECT_EQ(window->SettingsFileName(), dir / "srv.ini");
    EXPECT_EQ(window->ModelFileName(), dir / "srv.mdl");
}

TEST_F(MainWindow, StartWithoutFilesTakesDefaultsAndShutdownWritesBoth) {
    window->FormCreate();
    EXPECT_EQ(hub.clears, 1);
    // With no settings file the client folders start out as the program's own folder, closing
    // slash included.
    EXPECT_EQ(window->Settings().folder(0), dir.string() + "/");
    EXPECT_EQ(window->pos(), QPoint(10, 10));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(fs::exists(window->SettingsFileName())) << "start-up saves nothing";

    // One value of each kind: the sync point is set by the operator, the system type is reported
    // by the unit.
    setQY_McnSyncPoint(1, 9000);
    setQY_SystemType(0x5A);
    window->move(40, 50);
    window->ShutDownServer();
    window->ShutDownServer(); // a second request (signal after close) does nothing more
    EXPECT_EQ(link.closes, 1);
    EXPECT_EQ(hub.shutdowns, 1);
    // Both files have a fixed size, whatever they hold. Start-up refuses a file of another size,
    // so a change in either layout makes older files unreadable.
    EXPECT_EQ(fs::file_size(window->SettingsFileName()), 2916u);
    EXPECT_EQ(fs::file_size(window->ModelFileName()), 16316u);
    const auto saved = LoadSettings(window->SettingsFileName());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->left, 40);
    EXPECT_EQ(saved->top, 50);

    // The next start reads the model file back into the block this process created: what the
    // operator set comes back, what the unit reported is for the unit to report again.
    setQY_McnSyncPoint(1, 0);
    setQY_SystemType(0);
    // This window has neither link nor hub attached; FormCreate has to manage without them.
    TQYServerF next(program, messages);
    next.FormCreate();
    EXPECT_EQ(getQY_McnSyncPoint(1), 9000u);
    EXPECT_EQ(getQY_SystemType(), 0);
    EXPECT_EQ(next.pos(), QPoint(40, 50));
}

TEST_F(MainWindow, StoredOptionsAreShownAndNothingIsSaved) {
    SettingsRecord record = DefaultSettings("/");
    record.track80 = 1;
    record.activeLow = 1;
    // Too far right for the screen. Only left is out of range, yet both coordinates are replaced:
    // the window goes to 100, 100.
    record.left = 5000;
    SaveSettings(window->SettingsFileName(), record);
    window->FormCreate();
    EXPECT_TRUE(window->EightyTrack());
    EXPECT_TRUE(window->activelow->Lit());
    EXPECT_EQ(window->activelow->Caption(), "Active Low");
    EXPECT_EQ(window->pos(), QPoint(100, 100));
    EXPECT_FALSE(fs::exists(window->ModelFileName())) << "nothing saved before the model loads";
}

TEST_F(MainWindow, ShowingTheWindowSetsMaxMachineFive) {
    // Fixes the answer, so that the result does not depend on the desktop the tests run on.
    window->TrayAvailable = [] { return true; };
    window->FormCreate();
    // Set after FormCreate, so the 5 found below can only come from showing the window.
    setQY_MaxMachine(12);
    window->Show1Click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Show1->text(), "Hide");
    EXPECT_EQ(getQY_MaxMachine(), 5);
    window->FirstFrameReceived();
    EXPECT_FALSE(window->isVisible()) << "the first frame hides the window";
    window->Show1Click();
    // Shown again by hand, the window has to stay up although another frame comes in.
    window->FirstFrameReceived();
    EXPECT_TRUE(window->isVisible()) << "only the first frame hides it";
}

// Without a notification area there is no icon to bring a hidden window back: where the window
// would hide, it is minimised and stays on the desktop. A tray that goes away later brings a
// hidden window back the same way.
TEST_F(MainWindow, WithoutATrayTheWindowIsMinimisedInsteadOfHidden) {
    // The window asks through a reference to this variable, so the test can let the tray appear
    // and vanish while the window lives.
    bool tray = false;
    window->TrayAvailable = [&] { return tray; };
    window->FormCreate();
    window->Show1Click();
    window->FirstFrameReceived();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized()) << "the first frame minimises the window";
    EXPECT_EQ(window->Show1->text(), "Show");

    window->Show1Click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->Show1->text(), "Hide");
    window->Show1Click(); // the "Hide" key
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());

    tray = true;
    // The window is minimised here: the first click brings it back, and the second hides it, now
    // that there is a tray.
    window->Show1Click();
    window->Show1Click();
    ASSERT_FALSE(window->isVisible()) << "with a tray icon the window hides";
    window->CheckTray();
    EXPECT_FALSE(window->isVisible()) << "hidden while the tray is there";
    tray = false;
    window->CheckTray();
    EXPECT_TRUE(window->isVisible()) << "the tray went away: the window comes back minimised";
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(MainWindow, StatusAndClientsPagesShowTheLinkAndTheSlots) {
    window->FormCreate();
    window->show();
    window->UpdateLinkStatus();
    EXPECT_EQ(window->StatusLabel->text(), "No Comms");
    EXPECT_EQ(window->ComStatus->text(), "3");
    // The icon moves as long as the link is not good and stops at state 3.
    EXPECT_TRUE(window->TrayIcon1->Animate());
    link.state = 3;
    window->UpdateLinkStatus();
    EXPECT_FALSE(window->TrayIcon1->Animate());
    EXPECT_EQ(window->StatusLabel->text(), "Good Comms");

    // The slot's name, its handle and its four option bytes.
    hub.clients[1] = ClientSlotInfo{"Vistrel", 0x12AB01, {0, 0, 4, 0}};
    window->TabClientsShow();
    // Row 0 holds the headings, so slot n stands in row n + 1: slot 1 is read from row 2, and the
    // empty slot 0 leaves row 1 blank.
    auto cell = [&](int r, int c) { return window->ClientInfo->item(r, c)->text(); };
    EXPECT_EQ(cell(0, 0), "Name");
    EXPECT_EQ(cell(0, 5), "4");
    EXPECT_EQ(cell(1, 0), "");
    EXPECT_EQ(cell(2, 0), "Vistrel");
    // The handle is padded to eight lower-case hex digits and each option byte to two. The third
    // option byte, 4, stands in column 4 as "04".
    EXPECT_EQ(cell(2, 1), "0012ab01");
    EXPECT_EQ(cell(2, 4), "04");

    const int debug = window->Tabs->indexOf(window->TabDebug);
    // Shift with the right button hides the Debug tab and gives the name column the full width of
    // the grid, which pushes the handle and the options out of view. With Ctrl added, the tab
    // returns and the name column shrinks to 150.
    window->TabsMouseDown(Qt::RightButton, Qt::ShiftModifier);
    EXPECT_FALSE(window->Tabs->isTabVisible(debug));
    EXPECT_EQ(window->ClientInfo->columnWidth(0), window->ClientInfo->width());
    window->TabsMouseDown(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(window->Tabs->isTabVisible(debug));
    EXPECT_EQ(window->ClientInfo->columnWidth(0), 150);
}

// With the Debug tab shown the grid shows every column; the handle and the options are never
// cut, and nothing of the disabled grid lies out of sight.
TEST_F(MainWindow, TheClientsGridShowsEveryColumnWhole) {
    window->FormCreate();
    window->show();
    // The page has to be the current one, or the grid has no real layout to measure.
    window->Tabs->setCurrentWidget(window->TabClients);
    window->TabsMouseDown(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    hub.clients[0] = ClientSlotInfo{"QY Vistrel New", 0x39d0e01, {0, 0, 4, 0}};
    window->TabClientsShow();
    QTableWidget& grid = *window->ClientInfo;
    // The grid shortens a text with "..." where it does not fit between the cell's margins.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const char* texts[] = {"039d0e01", "00", "00", "04", "00"};
    // Starts at column 1 because the name may be shortened. elidedText returns the text unchanged
    // if it fits, so any "..." makes the comparison fail.
    for (int c = 1; c < grid.columnCount(); ++c) {
        const QRect cell = grid.visualRect(grid.model()->index(1, c));
        EXPECT_EQ(
            QFontMetrics(grid.font())
                .elidedText(grid.item(1, c)->text(), Qt::ElideRight, cell.width() - 2 * margin)
                .toStdString(),
            texts[c - 1]);
    }
    // The cells could each be wide enough and still run past the edge, so the widths and the
    // heights are added up and held against the visible area.
    int total = 0;
    for (int c = 0; c < grid.columnCount(); ++c)
        total += grid.columnWidth(c);
    EXPECT_LE(total, grid.viewport()->width());
    int rows = 0;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows += grid.rowHeight(r);
    EXPECT_LE(rows, grid.viewport()->height());
}

TEST_F(MainWindow, PolarityAndEightyTrackAreSavedAtOnce) {
    window->FormCreate();
    window->activelowClick();
    ASSERT_FALSE(link.applied.empty());
    EXPECT_TRUE(link.applied.back().activeLow);
    // Read from the disk and not from the window, to show that the click itself wrote the file.
    auto saved = LoadSettings(window->SettingsFileName());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->activeLow, 1);

    // setChecked does not send the clicked signal, so the handler is called by hand after it.
    window->f96track->setChecked(true);
    window->f96trackClick();
    saved = LoadSettings(window->SettingsFileName());
    EXPECT_EQ(saved->track80, 1);

    window->ChangeComClick();
    EXPECT_EQ(window->Settings().portNumber, 7);
}

TEST_F(MainWindow, TransfersAndSonyCommandsReachTheLink) {
    window->FormCreate();
    // 13 bytes go out as 8 and 5. Each frame spends two data bytes on the address, hence the
    // counts 0x0A (2 + 8) and 0x07 (2 + 5), and the second chunk starts at offset 0x08.
    setQY_UnitDataSize(13);
    window->StartBlockTransfer(0xF0000000u, 0x4242);
    // Two chunks, the drain, and the unit's frames that follow.
    for (std::uint32_t i = 0; i < 3 + BlockTransfer::ConfirmFrames; ++i) {
        // One unit frame comes in before each step. The drain throws away those counted so far, so
        // the transfer needs ConfirmFrames further steps before it is done.
        ++link.fresh;
        window->SendNextBlockChunk();
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].size(), 12u);
    EXPECT_EQ(frames[0][0], 0x0A);
    EXPECT_EQ(frames[0][2], 0x80);
    EXPECT_EQ(frames[0][3], 0x00);
    EXPECT_EQ(frames[1][0], 0x07);
    EXPECT_EQ(frames[1][3], 0x08);
    // The number given at the start comes back once, as the sign that this transfer is complete.
    EXPECT_EQ(posted, std::vector<std::uint32_t>{0x4242});
    EXPECT_FALSE(window->ProgressDialog().isVisible());

    // All 8 bytes fit into one chunk. This address takes three data bytes, the machine 5 among
    // them, so the count is 3 + 8 = 0x0B.
    setQY_IFaceDataSize(8);
    window->StartBlockTransfer(0xF1050000u, 0x4343);
    window->SendNextBlockChunk();
    EXPECT_EQ(frames.back()[0], 0x0B);
    EXPECT_EQ(frames.back()[2], 0x81);
    EXPECT_EQ(frames.back()[3], 0x05) << "the machine before the offset";

    window->StartBlockTransfer(0xF2000000u, 0x4444);
    EXPECT_TRUE(window->ProgressDialog().isVisible());
    // Cancelling in the dialog has to stop the transfer itself, not just close the dialog.
    window->ProgressDialog().B_CancelClick();
    EXPECT_FALSE(window->Transfer().active());

    // This also takes the link's counts back to 0, which does no harm as the transfer has ended.
    // The two calls differ only in their last argument, and just one of them yields a frame.
    frames.clear();
    window->SendSonyCommand(0, {}, 0x8B, 29, 2);
    window->SendSonyCommand(0, {}, 0x8B, 29, 3);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (std::vector<std::uint8_t>{0x20, 0x01}));
}

TEST_F(MainWindow, StartUpPromptsForThePortBeforeTheWindowIsShown) {
    window->FormCreate(); // no settings file: port 0
    ASSERT_EQ(window->Settings().portNumber, 0);
    PromptingPort port;
    bool shownAtPrompt = true;
    port.prompt = [&] {
        shownAtPrompt = window->isVisible();
        return 5;
    };
    // Any value but 5 serves here: it shows that this way of showing the window sets the limit
    // too.
    setQY_MaxMachine(12);
    Ts9f s9f(port, {});
    StartLinkThenShow(*window, s9f);
    EXPECT_FALSE(shownAtPrompt) << "the prompt comes first";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(getQY_MaxMachine(), 5);
    EXPECT_EQ(window->Settings().portNumber, 5) << "the port chosen at the prompt is kept";
    EXPECT_FALSE(link.applied.empty()) << "the display lines follow the open";

    // Ended while the prompt is open: nothing is shown and the saved record stays as saved.
    TQYServerF second(program, messages);
    second.FormCreate();
    // Set by hand, so that the prompt comes whatever settings the second window has loaded.
    second.Settings().portNumber = 0;
    PromptingPort secondPort;
    secondPort.prompt = [&] {
        // The shutdown runs inside the open call. The prompt still returns 6, but that number must
        // not reach the record, which has been saved by then.
        second.ShutDownServer();
        return 6;
    };
    Ts9f secondLink(secondPort, {});
    StartLinkThenShow(second, secondLink);
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(second.Settings().portNumber, 0);
}

TEST_F(MainWindow, AConfiguredPortThatDoesNotOpenKeepsItsNumber) {
    SettingsRecord record = DefaultSettings("/");
    // A number other than 0 asks nothing, so no prompt is given to the port below.
    record.portNumber = 3;
    SaveSettings(window->SettingsFileName(), record);
    window->FormCreate();
    PromptingPort port;
    port.failOpen = true;
    Ts9f s9f(port, {});
    StartLinkThenShow(*window, s9f);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Settings().portNumber, 3) << "the next start tries it again";
}

TEST_F(MainWindow, EndedBeforeTheModelFileIsReadLeavesItAlone) {
    // The first run exists only to leave a model file that holds 9000.
    setQY_McnSyncPoint(1, 9000);
    window->FormCreate();
    window->ShutDownServer();
    const auto modelFile = window->ModelFileName();
    ASSERT_EQ(fs::file_size(modelFile), 16316u);

    // The next start meets a missing client program at automatic start, and is ended while that
    // message is up: the model file keeps what it holds.
    SettingsRecord record = DefaultSettings(dir.string() + "/");
    record.setFileName(0, "gone");
    record.setAutoStartFlag(0, true);
    SaveSettings(window->SettingsFileName(), record);
    // Cleared so that each later check can tell whether the file was read: 0 means not yet, 9000
    // means it was.
    setQY_McnSyncPoint(1, 0);
    FakeMessages ending;
    TQYServerF next(program, ending);
    // Set only now because it needs the window, while the window needs the message sink first.
    ending.whileShown = [&] { next.ShutDownServer(); };
    next.FormCreate();
    ASSERT_EQ(ending.shown.size(), 1u);
    EXPECT_TRUE(next.ShutDown());
    // Automatic start comes before the model is read. A shutdown at that point must not write the
    // model, or the empty values in memory would replace the stored ones.
    EXPECT_EQ(getQY_McnSyncPoint(1), 0u) << "the start-up ended before the model file was read";
    EXPECT_TRUE(LoadSettings(window->SettingsFileName())) << "the settings are saved";
    // Reads the file directly, without a window. The name lives until the call returns.
    ASSERT_TRUE(loadmodel(modelName().data()));
    EXPECT_EQ(getQY_McnSyncPoint(1), 9000u) << "the model file was not overwritten";
}

TEST_F(MainWindow, OneEndRequestEndsAStartUpWithSeveralMessages) {
    SettingsRecord record = DefaultSettings(dir.string() + "/");
    // Three missing programs would give three messages; the first one ends the server, so the
    // other two must not come up.
    for (std::size_t slot : {0u, 1u, 2u}) {
        record.setFileName(slot, "gone" + std::to_string(slot));
        record.setAutoStartFlag(slot, true);
    }
    SaveSettings(window->SettingsFileName(), record);
    messages.whileShown = [&] { window->ShutDownServer(); };
    window->FormCreate();
    EXPECT_EQ(messages.shown.size(), 1u) << "no message waits after the end request";
    EXPECT_TRUE(window->ShutDown());
}

TEST_F(MainWindow, AFailedSaveAtShutdownIsReportedWithoutWaiting) {
    window->FormCreate();
    // A folder under the file's name makes the write fail even for a user whom file permissions do
    // not stop. It is made after FormCreate, so start-up does not meet it.
    fs::create_directory(window->ModelFileName()); // the model file cannot be written
    window->ShutDownServer();
    EXPECT_TRUE(messages.shown.empty()) << "a shutdown waits for nobody";
    ASSERT_EQ(messages.reported.size(), 1u);
    EXPECT_TRUE(messages.reported[0].contains("srv.mdl")) << messages.reported[0].toStdString();
    EXPECT_EQ(hub.shutdowns, 1) << "the clients still hear the end";
    EXPECT_TRUE(window->ShutdownFailed());

    // A save that fails while the server runs is a message as before.
    TQYServerF next(program, messages);
    next.FormCreate();
    next.f96trackClick();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(next.ShutdownFailed());
}

// A file that cannot be read is kept beside it under ".bad" before the exit replaces it, and
// start-up says so once.
TEST_F(MainWindow, UnreadableFilesAreKeptBesideThemBeforeTheyAreReplaced) {
    struct Case {
        const char* name;
        bool settings;
        std::string bytes;
    };
    // The size is right and only the first byte is wrong, so this case gets past the size check
    // and is refused for its marker.
    std::string badMarker(2916, '\0');
    badMarker[0] = 2;
    // The first case is a single byte short. The bytes differ from case to case, so the kept copy
    // can be told from a newly written file.
    for (const Case& c : {Case{"short settings", true, std::string(2915, 'x')},
                          Case{"settings not marked valid", true, badMarker},
                          Case{"model of another size", false, std::string(100, 'm')}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder. A file that is absent gives no message, so the
        // one message counted below belongs to the damaged file.
        fs::remove_all(dir);
        fs::create_directories(dir);
        FakeMessages told;
        TQYServerF server(program, told);
        const fs::path file = c.settings ? server.SettingsFileName() : server.ModelFileName();
        const fs::path kept = file.string() + ".bad";
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // the disk before FormCreate reads them.
        std::ofstream(file, std::ios::binary) << c.bytes;
        server.FormCreate();
        ASSERT_EQ(told.shown.size(), 1u);
        EXPECT_TRUE(told.shown[0].contains(QString::fromStdString(kept.string())))
            << told.shown[0].toStdString();
        // Checked before the shutdown: the copy is made at start-up, while the old content is
        // still there.
        ASSERT_TRUE(fs::exists(kept));
        server.ShutDownServer();
        std::ifstream in(kept, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes);
        EXPECT_EQ(fs::file_size(file), c.settings ? 2916u : 16316u) << "replaced at exit";
        EXPECT_EQ(told.shown.size(), 1u) << "said once";
    }
}

TEST_F(MainWindow, StatusTabShowsThePortAndLinkFromTheFirstShow) {
    window->FormCreate();
    window->show();
    // UpdateLinkStatus is not called here; showing the window has to fill both labels itself.
    EXPECT_EQ(window->ComStatus->text(), "3");
    EXPECT_EQ(window->StatusLabel->text(), "No Comms");
}

TEST_F(MainWindow, AboutShowsTheServersOwnName) {
    window->FormCreate();
    window->show();
    QString shownName;
    // AboutClick returns only after its dialog closes, so the timer is set first and fires inside
    // the dialog's own event loop. It reads the name and closes the dialog; if another window were
    // active, the name would stay empty and the check would fail.
    QTimer::singleShot(0, [&] {
        if (auto* about = qobject_cast<qy::TQYApp*>(QApplication::activeModalWidget())) {
            shownName = about->AppName->text();
            about->close();
        }
    });
    window->AboutClick();
    EXPECT_EQ(shownName, "QYServer");
    // The dialog has to show the server's name in place of the product name from the build
    // information.
    EXPECT_NE(shownName, qy::BuildVersionSource().productName);
}

// Whoever shows, hides, minimises or restores the window (the window manager included), the tray
// menu's first item offers what a click would do.
TEST_F(MainWindow, TheTrayItemFollowsTheWindowWhoeverChangesIt) {
    window->TrayAvailable = [] { return false; };
    window->FormCreate();
    // The steps act on the window directly and not through Show1Click, as a window manager would.
    // They run in order, each one starting from the state the last one left.
    const struct {
        const char* change;
        std::function<void()> apply;
        const char* item;
    } steps[] = {
        {"shown", [&] { window->show(); }, "Hide"},
        {"minimised", [&] { window->setWindowState(Qt::WindowMinimized); }, "Show"},
        {"restored", [&] { window->setWindowState(Qt::WindowNoState); }, "Hide"},
        {"hidden", [&] { window->hide(); }, "Show"},
        {"shown again", [&] { window->show(); }, "Hide"},
    };
    for (const auto& step : steps) {
        step.apply();
        EXPECT_EQ(window->Show1->text().toStdString(), step.item) << step.change;
    }
}

// Browse lists the folders and the files that can be run, whatever their names; other files
// stay out of the list.
TEST_F(MainWindow, BrowseListsTheProgramsOfTheSlotsFolder) {
    const fs::path folder = dir / "programs";
    fs::create_directories(folder / "tools");
    // All three files hold the same script, and new files are not executable, so the permissions
    // given below are the only difference: notes.txt stays without them.
    for (const char* name : {"start-unit", "notes.txt", "run.sh"})
        std::ofstream(folder / name) << "#!/bin/sh\n";
    fs::permissions(folder / "start-unit", fs::perms::owner_all);
    fs::permissions(folder / "run.sh", fs::perms::owner_all | fs::perms::group_exec);
    window->Settings().setFolder(2, folder.string() + "/");

    std::set<std::string> listed;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // What the dialog's folder view shows (its list or its details view).
        const auto names = [&] {
            std::set<std::string> seen;
            for (const char* name : {"listView", "treeView"}) {
                const auto* view = dialog->findChild<QAbstractItemView*>(name);
                // Only one of the two views is on screen at a time; the hidden one is passed over.
                if (!view || !view->isVisible() || !view->model())
                    continue;
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row)
                    seen.insert(view->model()->index(row, 0, root).data().toString().toStdString());
            }
            return seen;
        };
        // The dialog fills its list in the background, so events are processed until the folder
        // "tools" appears, for 10 seconds at most. If time runs out, the incomplete list fails the
        // comparison at the end.
        QDeadlineTimer deadline(10000);
        while (!names().contains("tools") && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        listed = names();
        // Ends the dialog without a choice, so that Browse0Click can return.
        dialog->reject();
    });
    window->Browse0Click(2);
    EXPECT_EQ(listed, (std::set<std::string>{"run.sh", "start-unit", "tools"}));
}

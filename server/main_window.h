// The server's main window "QY Server": the Status, Clients, (hidden) Debug and Run Clients
// pages, the tray icon and its menu, the settings record and the model file, and the
// shutdown sequence. Its logic lives in the plain classes it holds; the serial link and the
// client hub are attached once they exist.
#pragma once

#include "server/block_transfer.h"
#include "server/client_launcher.h"
#include "server/display_lines.h"
#include "server/model_transfer_blocks.h"
#include "server/progress_dialog.h"
#include "server/server_parts.h"
#include "server/settings_record.h"
#include "server/tray_icon.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

class QCheckBox;
class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;

namespace qy {
class TQynButton;
}

namespace qy::server {

inline constexpr const char* kServerCaption = "QY Server";

class TQYServerF : public QWidget {
    Q_OBJECT
public:
    // Puts a frame record on the link's send queue.
    using EnqueueFrame = std::function<void(std::span<const std::uint8_t> record)>;
    // Posts SVM_TRANSFERDONE to a window.
    using PostTransferDone = std::function<void(std::uint32_t window)>;

    TQYServerF(std::filesystem::path programFile, ServerMessages& messages,
               QWidget* parent = nullptr);
    ~TQYServerF() override;

    void AttachLink(LinkControl* link) { link_ = link; }
    void AttachHub(HubControl* hub) { hub_ = hub; }
    void SetEnqueueFrame(EnqueueFrame enqueue) { enqueue_ = std::move(enqueue); }
    void SetPostTransferDone(PostTransferDone post) { postDone_ = std::move(post); }

    // Start-up: slots, settings, placement, keys, automatic start, model file.
    void FormCreate();

    const std::filesystem::path& SettingsFileName() const { return settingsFile_; }
    const std::filesystem::path& ModelFileName() const { return modelFile_; }
    SettingsRecord& Settings() { return settings_; }
    bool EightyTrack() const;

    bool LoadSettings();
    void DefaultSettings();
    // The record, then the model file. Failures are reported to the operator; false after one.
    bool SaveSettings();
    void PlaceMainWindow();
    void StoreWindowPosition();
    void RefreshRunButtons();
    void RunClientProgram(std::size_t slot);
    void ApplyDisplayLines();
    void UpdateLinkStatus();
    // Closes the port, saves the settings and the model file and broadcasts 0xFA; runs once.
    // It waits for nobody: a failure is reported without waiting for an answer.
    void ShutDownServer();
    bool ShutDown() const { return shutDown_; }
    // The shutdown could not save everything: the program ends with a failure status.
    bool ShutdownFailed() const { return shutdownFailed_; }
    // A chosen port that does not open (empty: it has opened since).
    void PortOpenFailed(const QString& reason);

    // The frame pipeline: the first valid frame hides the window (minimises it where no tray
    // icon can bring it back).
    void FirstFrameReceived();
    // Whether the desktop has a notification area for the tray icon.
    std::function<bool()> TrayAvailable;
    // A hidden window whose tray icon can no longer be shown comes back minimised.
    void CheckTray();
    // Transfers and Sony direct commands, called by the client command processing and the
    // frame pipeline.
    void StartBlockTransfer(std::uint32_t word, std::uint32_t requester);
    void ShowRequestProgress();
    void SendNextBlockChunk();
    void SendSonyCommand(std::uint32_t value, std::span<const std::uint8_t> data, std::uint8_t cmd,
                         std::uint8_t machine, std::uint8_t subCommand);
    ModelTransferBlocks& TransferBlocks() { return blocks_; }
    BlockTransfer& Transfer() { return *transfer_; }
    TProgressDlg7& ProgressDialog() { return progress_; }

    // Handlers.
    void Show1Click();
    void Terminate1Click();
    void TabClientsShow();
    // The hub's slots changed: the Clients page shows them again when it is the page in view.
    void ClientsChanged();
    void TabStatusShow();
    void AboutClick();
    void TabsMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void ChangeComClick();
    void SelComClick();
    void activelowClick();
    void f96trackClick();
    void Browse0Click(std::size_t slot);

    // Controls.
    QTabWidget* Tabs;
    QWidget* TabStatus;
    QWidget* TabClients;
    QWidget* TabDebug;
    QWidget* TabRunClients;
    QLabel* StatusLabel;
    QLabel* ComStatus;
    QLabel* PortError; // why the chosen port does not open
    QCheckBox* f96track;
    TQynButton* Bright; // captioned "Dim"
    TQynButton* Dim;    // captioned "Bright"
    TQynButton* onoff;
    TQynButton* activelow;
    QTableWidget* ClientInfo;
    QPlainTextEdit* DebugData;
    std::array<TQynButton*, 8> RunClient{};
    std::array<QCheckBox*, 8> LoadClient{};
    std::array<TQynButton*, 8> Browse{};
    QMenu* ServerMenu;
    QAction* Show1 = nullptr;
    QAction* Terminate1;
    TTrayIcon* TrayIcon1;
    TImageList* ImageList1;

    // The Terminate key and menu: end the application after the shutdown.
    std::function<void()> OnTerminate;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStatusPage();
    void buildClientsPage();
    void buildDebugPage();
    void buildRunClientsPage();
    void buildTray();
    void fitClientColumns();
    // A message for the operator: waits for its OK, except once the server is ending.
    void tell(const QString& text);
    // Files found unreadable at start-up are kept beside them; one message says so.
    void keepUnreadableFiles(bool settingsUnreadable);
    // Shown: visible and not minimised.
    bool WindowShown() const;
    void ConcealWindow();
    // The tray menu's first item offers what a click would do: "Hide" while the window is
    // shown, "Show" while it is hidden or minimised, whoever changed it.
    void UpdateShowItem();

    std::filesystem::path programFile_;
    std::filesystem::path settingsFile_;
    std::filesystem::path modelFile_;
    ServerMessages& messages_;
    SettingsRecord settings_;
    LinkControl* link_ = nullptr;
    HubControl* hub_ = nullptr;
    EnqueueFrame enqueue_;
    PostTransferDone postDone_;
    std::unique_ptr<ClientLauncher> launcher_;
    std::unique_ptr<DisplayLines> lines_;
    ModelTransferBlocks blocks_;
    TProgressDlg7 progress_;
    std::unique_ptr<BlockTransfer> transfer_;
    QTimer transferTimer_;
    bool firstFrame_ = true;
    // While the window is hidden: whether a tray icon can still bring it back.
    QTimer trayWatch_;
    // FormCreate has come to reading the model file; until then no save writes it.
    bool modelFileRead_ = false;
    bool shutDown_ = false;
    bool shutdownFailed_ = false;
};

} // namespace qy::server

// The server's main window: building its pages and tray icon, loading and saving the settings
// record and the model file, the Status and Clients pages' keys, and the shutdown sequence.
#include "server/main_window.h"

#include "frame/file_dialog.h"
#include "frame/splash_form.h"
#include "frame/tally_key.h"
#include "model/QYNModelU.h"
#include "model/model_layout.h"
#include "platform/program_files.h"
#include "platform/qt/program_launcher.h"
#include "server/program_files_filter.h"
#include "server/server_version.h"
#include "server/sony_direct.h"
#include "server/unreadable_file.h"
#include "server/window_placement.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace qy::server {

namespace {

// Builds the server's window and ties the settings, launcher, display lines, block transfer, hub
// and serial link together. The constructor makes the widgets and helpers, whose callbacks reach
// back into the window; FormCreate then loads the settings, launches the flagged clients and
// starts the model. The hub and the link are attached from outside, so each use tests the pointer
// first. Operator changes go into settings_, which SaveSettings writes along with the model file.
// The flag shutDown_ is shared by start-up, messages, launcher and shutdown, and lets the shutdown
// steps run once.
const QString kCaption = QString::fromLatin1(kServerCaption);
// The designed widths of the Clients grid: name, handle and the four connect options.
constexpr int kClientColumnWidths[] = {296, 60, 20, 20, 20, 20};
// How often a running setup-block transfer looks at the time and the port.
constexpr int kTransferTickMs = 100;

// A path as the model library takes file names: a length byte and the characters. Nothing for
// a path longer than the length byte can say.
std::optional<std::vector<std::uint8_t>> lengthPrefixed(const std::filesystem::path& path) {
    const std::string text = path.string();
    // The length has to fit in one byte: 255 characters give a vector of 256 bytes, while 256
    // characters are refused, since a cut path would name another file.
    if (text.size() > 255)
        return std::nullopt;
    std::vector<std::uint8_t> name(text.size() + 1);
    name[0] = static_cast<std::uint8_t>(text.size());
    std::memcpy(name.data() + 1, text.data(), text.size());
    return name;
}

QString modelFileError() {
    char text[256] = {};
    getQY_ModelFileError(text, sizeof text);
    return QString::fromLocal8Bit(text);
}

void colourKey(TQynButton* key, TColor fillLit, TColor textLit = clBlack) {
    key->Colors()->SetColor(TQYColors::Fill_Lit, fillLit);
    key->Colors()->SetColor(TQYColors::Text_Lit, textLit);
}

TQynButton* makeKey(QWidget* parent, const QString& caption, QRect geometry) {
    auto* key = new TQynButton(parent);
    key->SetCaption(caption);
    key->setGeometry(geometry);
    return key;
}

QIcon trayFrame(QColor colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::black);
    // Drawn one pixel in from the edges of the 16-pixel square, so that the outline is not
    // clipped.
    painter.drawEllipse(1, 1, 14, 14);
    return QIcon(pixmap);
}

} // namespace

// The settings and model file names are derived from the member programFile_, because the
// parameter has been moved from by then; programFile_ must therefore stay declared before the
// other two. The helpers made further down get callbacks that capture this, and these can run
// while no hub or link is attached yet.
TQYServerF::TQYServerF(std::filesystem::path programFile, ServerMessages& messages, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      programFile_(std::move(programFile)),
      settingsFile_(platform::besideProgramCutAtFirstDot(programFile_, "ini")),
      modelFile_(platform::besideProgramCutAtFirstDot(programFile_, "mdl")), messages_(messages) {
    setObjectName("QYServerF");
    setWindowTitle(kCaption);
    setFixedSize(316, 203);

    Tabs = new QTabWidget(this);
    Tabs->setGeometry(0, 0, 316, 203);
    Tabs->setDocumentMode(true);
    // Presses on the tab bar go to the bar and not to this window, so they are watched through
    // eventFilter, which passes them to TabsMouseDown.
    Tabs->tabBar()->installEventFilter(this);
    buildStatusPage();
    buildClientsPage();
    buildDebugPage();
    buildRunClientsPage();
    buildTray();
    TrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    trayWatch_.setInterval(2000);
    connect(&trayWatch_, &QTimer::timeout, this, [this] { CheckTray(); });

    // The Status page's keys already refer to lines_, but they use it only when pressed, so it can
    // be made after the pages.
    lines_ = std::make_unique<DisplayLines>(
        [this](const DisplayLineState& state) {
            // This key shows the polarity by its light and not whether it is held down.
            activelow->SetLit(state.activeLow);
            activelow->SetCaption(state.activeLow ? "Active Low" : "Active High");
            // The member Bright carries the caption "Dim" and so shows dimLit; Dim is crossed over
            // in the same way.
            Bright->SetLit(state.dimLit);
            Dim->SetLit(state.brightLit);
            if (link_)
                link_->applyDisplayLines(state);
        },
        [this](bool activeLow) {
            // SaveSettings writes the whole record and, once the model file has been read, the
            // model too, so a polarity click saves both.
            settings_.activeLow = activeLow ? 1 : 0;
            SaveSettings();
        });

    launcher_ = std::make_unique<ClientLauncher>(
        settings_,
        ClientLauncherHooks{
            [](const std::string& path) {
                // With an error_code a path that cannot be examined counts as no file, instead of
                // throwing through the launcher.
                std::error_code ec;
                return std::filesystem::is_regular_file(path, ec);
            },
            [](const std::string& path, std::string& error) {
                QString reason;
                const bool started =
                    platform::startProgram(QString::fromStdString(path), {}, &reason);
                error = reason.toStdString();
                return started;
            },
            [this](const std::string& text) { tell(QString::fromStdString(text)); },
            [this] { return messages_.confirm("Remove Client Program from List", kCaption); },
            [this] { RefreshRunButtons(); },
            [this](std::size_t slot) { RunClient[slot]->SetLit(true); },
            [this] { return shutDown_; }});

    progress_.setParent(nullptr);
    transfer_ = std::make_unique<BlockTransfer>(
        blocks_, progress_,
        BlockTransferHooks{
            [this](std::uint8_t cmd, std::uint8_t machine, std::uint8_t param, std::uint8_t fmt,
                   std::uint32_t value, std::span<const std::uint8_t> bytes) {
                // Built like the client command: a chunk (cmd, machine, offset, the bytes) with
                // format 0, or the starting command again.
                if (hub_)
                    hub_->BuildUnitCommand(CommandArgs{value, bytes}, cmd, machine, param, fmt);
            },
            [this](std::uint32_t window) {
                if (postDone_)
                    postDone_(window);
            },
            [this] { return link_ ? link_->progress() : LinkProgress{}; },
            [this] { return link_ && link_->drainOutput(); },
            {}});
    progress_.OnCancel = [this] { transfer_->Cancel(); };
    // The transfer's pauses, the unit's silence and the port's loss are followed in time.
    transferTimer_.setInterval(kTransferTickMs);
    // Ticks let the transfer act on elapsed time even when no frame arrives. The timer stops
    // itself once the transfer is no longer active, and StartBlockTransfer starts it again for the
    // next one.
    connect(&transferTimer_, &QTimer::timeout, this, [this] {
        transfer_->Tick();
        if (!transfer_->active())
            transferTimer_.stop();
    });
}

TQYServerF::~TQYServerF() = default;

void TQYServerF::buildStatusPage() {
    TabStatus = new QWidget;
    auto* statusCaption = new QLabel("Status:", TabStatus);
    statusCaption->setGeometry(8, 8, 60, 16);
    StatusLabel = new QLabel("Port Closed", TabStatus);
    StatusLabel->setObjectName("StatusLabel");
    StatusLabel->setGeometry(70, 8, 150, 16);
    auto* comCaption = new QLabel("Com Port:", TabStatus);
    comCaption->setGeometry(8, 28, 60, 16);
    ComStatus = new QLabel("0", TabStatus);
    ComStatus->setObjectName("ComStatus");
    ComStatus->setGeometry(70, 28, 40, 16);
    auto* sel = makeKey(TabStatus, "Sel", {120, 26, 44, 20});
    connect(sel, &TQynButton::OnClick, this, [this] { SelComClick(); });
    auto* change = makeKey(TabStatus, "Change", {170, 26, 60, 20});
    connect(change, &TQynButton::OnClick, this, [this] { ChangeComClick(); });
    PortError = new QLabel(TabStatus);
    PortError->setObjectName("PortError");
    PortError->setGeometry(8, 106, 300, 40);
    PortError->setWordWrap(true);
    PortError->setStyleSheet("color: red");
    f96track = new QCheckBox("80 track", TabStatus);
    f96track->setObjectName("f96track");
    f96track->setGeometry(236, 28, 76, 16);
    // The clicked signal comes from the operator and not from setChecked, so PlaceMainWindow can
    // set the box at start-up without causing a save.
    connect(f96track, &QCheckBox::clicked, this, [this] { f96trackClick(); });

    auto* group = new QGroupBox("Display Lines", TabStatus);
    group->setGeometry(8, 52, 300, 50);
    Bright = makeKey(group, "Dim", {8, 20, 64, 22});
    Dim = makeKey(group, "Bright", {78, 20, 64, 22});
    onoff = makeKey(group, "On/Off", {148, 20, 64, 22});
    activelow = makeKey(group, "Active Low", {218, 20, 74, 22});
    colourKey(activelow, RGBColour(128, 128, 0));
    connect(Bright, &TQynButton::OnMouseDown, this, [this] { lines_->DimKeyDown(); });
    connect(Dim, &TQynButton::OnMouseDown, this, [this] { lines_->BrightKeyDown(); });
    // The polarity key has three connections: pressing it lights both lines, letting go clears
    // them, and its click flips the polarity through activelowClick.
    for (TQynButton* key : {onoff, activelow})
        connect(key, &TQynButton::OnMouseDown, this, [this] { lines_->BothKeyDown(); });
    for (TQynButton* key : {Bright, Dim, onoff, activelow})
        connect(key, &TQynButton::OnMouseUp, this, [this] { lines_->KeyUp(); });
    connect(activelow, &TQynButton::OnClick, this, [this] { activelowClick(); });

    auto* about = makeKey(TabStatus, "About", {8, 150, 64, 22});
    connect(about, &TQynButton::OnClick, this, [this] { AboutClick(); });
    auto* terminate = makeKey(TabStatus, "Terminate", {120, 150, 80, 22});
    colourKey(terminate, RGBColour(255, 0, 0), clWhite);
    terminate->Colors()->SetColor(TQYColors::Fill_Off, RGBColour(255, 0, 0));
    terminate->Colors()->SetColor(TQYColors::Text_Off, clWhite);
    connect(terminate, &TQynButton::OnClick, this, [this] { Terminate1Click(); });
    auto* hide = makeKey(TabStatus, "Hide", {240, 150, 64, 22});
    connect(hide, &TQynButton::OnClick, this, [this] { Show1Click(); });
    Tabs->addTab(TabStatus, "Status");
}

void TQYServerF::buildClientsPage() {
    TabClients = new QWidget;
    // Nine rows hold the header and the eight slots from ClientInfoRows. At 17 pixels each they
    // take 153 of the grid's 170 pixels, so the rows fit without scrolling.
    ClientInfo = new QTableWidget(9, 6, TabClients);
    ClientInfo->setObjectName("ClientInfo");
    ClientInfo->setGeometry(4, 4, 306, 170);
    ClientInfo->setEnabled(false);
    ClientInfo->horizontalHeader()->hide();
    ClientInfo->verticalHeader()->hide();
    ClientInfo->verticalHeader()->setDefaultSectionSize(17);
    // The designed font size, for which the designed column widths are made.
    QFont small = ClientInfo->font();
    small.setPointSize(8);
    ClientInfo->setFont(small);
    // Otherwise the style's own minimum section size could widen the 20-pixel option columns.
    ClientInfo->horizontalHeader()->setMinimumSectionSize(1);
    // The grid is disabled, so it could not be scrolled: what it shows is what fits.
    ClientInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ClientInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int column = 0; column < 6; ++column)
        ClientInfo->setColumnWidth(column, kClientColumnWidths[column]);
    Tabs->addTab(TabClients, "Clients");
    // Connected after the Status page was added, so the change of page that the first tab causes
    // does not call these handlers during construction.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (Tabs->widget(index) == TabClients)
            TabClientsShow();
        else if (Tabs->widget(index) == TabStatus)
            TabStatusShow();
    });
}

void TQYServerF::buildDebugPage() {
    TabDebug = new QWidget;
    DebugData = new QPlainTextEdit(TabDebug);
    DebugData->setGeometry(4, 4, 306, 140);
    auto* clear = makeKey(TabDebug, "Clear", {4, 150, 64, 22});
    connect(clear, &TQynButton::OnClick, DebugData, &QPlainTextEdit::clear);
    Tabs->addTab(TabDebug, "Debug");
    // Hidden until TabsMouseDown switches it on. Whether it is shown also decides the width of the
    // name column in fitClientColumns.
    Tabs->setTabVisible(Tabs->indexOf(TabDebug), false);
}

void TQYServerF::buildRunClientsPage() {
    TabRunClients = new QWidget;
    for (std::size_t slot = 0; slot < RunClient.size(); ++slot) {
        // Rows are 21 pixels apart and keys 19 high: slot 0 covers 4 to 23 and slot 1 starts at
        // 25, which leaves a gap of 2.
        const int y = 4 + int(slot) * 21;
        auto* key = makeKey(TabRunClients, {}, {4, y, 200, 19});
        // The tag carries the slot number to the shared handlers below, which are given only the
        // key that was used.
        key->SetTag(int(slot));
        key->setObjectName(QString("RunClient%1").arg(slot));
        colourKey(key, slot == 4 ? RGBColour(128, 0, 128) : RGBColour(0, 128, 128), clWhite);
        connect(key, &TQynButton::OnClick, this,
                [this](TQynButton* sender) { RunClientProgram(std::size_t(sender->Tag())); });
        // RefreshRunButtons copies the slot's file name into the caption, so an empty caption
        // means an empty slot with nothing to remove.
        connect(key, &TQynButton::OnMouseDown, this, [this](TQynButton* sender, QMouseEvent* e) {
            if (e->button() == Qt::RightButton && !sender->Caption().isEmpty())
                launcher_->RemoveClient(std::size_t(sender->Tag()));
        });
        RunClient[slot] = key;
        auto* box = new QCheckBox(TabRunClients);
        box->setObjectName(QString("LoadClient%1").arg(slot));
        box->setGeometry(210, y + 2, 16, 16);
        // As clicked is not sent by setChecked, RefreshRunButtons can set the boxes from the
        // record without writing back into it.
        connect(box, &QCheckBox::clicked, this,
                [this, slot](bool on) { launcher_->SetAutoStart(slot, on); });
        LoadClient[slot] = box;
        auto* browse = makeKey(TabRunClients, "Browse", {232, y, 74, 19});
        browse->SetTag(int(slot));
        browse->setObjectName(QString("Browse%1").arg(slot));
        connect(browse, &TQynButton::OnClick, this,
                [this](TQynButton* sender) { Browse0Click(std::size_t(sender->Tag())); });
        Browse[slot] = browse;
    }
    Tabs->addTab(TabRunClients, "Run Clients");
}

void TQYServerF::buildTray() {
    ServerMenu = new QMenu(this);
    Show1 = ServerMenu->addAction("Show");
    ServerMenu->addSeparator();
    ServerMenu->addAction("Vistrel");
    ServerMenu->addSeparator();
    Terminate1 = ServerMenu->addAction("Terminate Server");
    connect(Show1, &QAction::triggered, this, [this] { Show1Click(); });
    connect(Terminate1, &QAction::triggered, this, [this] { Terminate1Click(); });

    ImageList1 = new TImageList(this);
    // The order counts: the first image is index 0, which is set as the icon below, and all three
    // serve as the frames of the animation.
    for (QColor colour : {QColor(0, 160, 0), QColor(230, 200, 0), QColor(200, 0, 0)})
        ImageList1->Add(trayFrame(colour));
    TrayIcon1 = new TTrayIcon(this);
    TrayIcon1->SetIcon(ImageList1->GetIcon(0));
    TrayIcon1->SetToolTip(kCaption);
    TrayIcon1->SetImages(ImageList1);
    TrayIcon1->SetAnimateInterval(250);
    TrayIcon1->SetPopupMenu(ServerMenu);
    connect(TrayIcon1, &TTrayIcon::OnClick, this, [this] { Show1Click(); });
    TrayIcon1->SetActive(true);
}

// The steps depend on each other. The settings come first, since the window's place, the key
// captions and the automatic starts are read from them, and a model file of the wrong size is
// dealt with before startmodel is given its name. The server can be ended while a message is up,
// so shutDown_ is tested before each later stage.
void TQYServerF::FormCreate() {
    if (hub_)
        hub_->clearSlots();
    firstFrame_ = true;
    // A termination request while a start-up message is up ends the start-up: no step after
    // it runs.
    bool settingsUnreadable = false;
    try {
        const auto contents = ReadSettingsFile(settingsFile_);
        // Every state but Valid leads to the defaults, but only Unreadable is passed on to
        // keepUnreadableFiles.
        settingsUnreadable = contents.state == SettingsFileState::Unreadable;
        if (contents.state == SettingsFileState::Valid)
            settings_ = contents.record;
        else
            DefaultSettings();
    } catch (const std::system_error& e) {
        // The defaults are filled in before the message, so a shutdown while it is up saves a
        // complete record.
        DefaultSettings();
        tell(QString::fromLocal8Bit(e.what()));
    }
    if (shutDown_)
        return;
    PlaceMainWindow();
    RefreshRunButtons();
    keepUnreadableFiles(settingsUnreadable);
    if (shutDown_)
        return;
    launcher_->AutoStart();
    if (shutDown_)
        return;
    // From here on SaveSettings writes the model file as well, so this must not be set before the
    // start-up has reached the model.
    modelFileRead_ = true;
    // The model file starts a block this server created with the operator's values; a block
    // that a running client already holds is live and is kept as it is.
    if (const auto name = lengthPrefixed(modelFile_)) {
        // A false result alone is not reported; there must be an error code too, which the call
        // without a buffer asks for.
        if (!startmodel(name->data()) && getQY_ModelFileError(nullptr, 0) != 0)
            tell(modelFileError());
    } else {
        tell("The model file's path is too long: " + QString::fromStdString(modelFile_.string()));
    }
}

void TQYServerF::keepUnreadableFiles(bool settingsUnreadable) {
    QStringList notes;
    if (settingsUnreadable)
        notes << QString::fromStdString(
            KeepUnreadableFile("settings file", settingsFile_, kNoSettingsRecord));
    std::error_code ec;
    // A failed file_size returns the largest value, which also differs from ModelBlockSize.
    // Testing ec after it, in this order, keeps a failed query from passing for a wrong size.
    if (std::filesystem::is_regular_file(modelFile_, ec) &&
        std::filesystem::file_size(modelFile_, ec) != std::uintmax_t(model::ModelBlockSize) && !ec)
        notes << QString::fromStdString(KeepUnreadableFile(
            "model file", modelFile_,
            "it is not " + std::to_string(model::ModelBlockSize) + " bytes long"));
    // Both findings go into one message, so the operator has a single one to answer.
    if (!notes.isEmpty())
        tell(notes.join("\n"));
}

void TQYServerF::tell(const QString& text) {
    // ShutDownServer sets shutDown_ before it saves, so failures of that last save already take
    // the report path.
    if (shutDown_)
        messages_.report(text, kCaption);
    else
        messages_.information(text, kCaption);
}

// Leaves settings_ as it was when no record comes back or the read throws; only the throw is
// reported. The inner call is qualified because this method hides the namespace's function of the
// same name.
bool TQYServerF::LoadSettings() {
    try {
        if (auto record = qy::server::LoadSettings(settingsFile_)) {
            settings_ = *record;
            return true;
        }
    } catch (const std::system_error& e) {
        tell(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void TQYServerF::DefaultSettings() {
    std::string folder = programFile_.parent_path().string();
    // The defaults are built on a folder with a closing '/': the program /opt/qy/QYServer gives
    // /opt/qy/, and a program in the root gives / with nothing added.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    settings_ = qy::server::DefaultSettings(folder);
}

bool TQYServerF::SaveSettings() {
    bool saved = true;
    try {
        qy::server::SaveSettings(settingsFile_, settings_);
    } catch (const std::system_error& e) {
        // A failed settings file does not end the save: the model file is still tried, and the
        // result is false when either of them failed.
        saved = false;
        tell(QString::fromLocal8Bit(e.what()));
    }
    // Ended during start-up before the model file was read (a signal while a start-up message
    // is up): the file still holds the model, which the block in memory never saw.
    if (!modelFileRead_)
        return saved;
    if (const auto name = lengthPrefixed(modelFile_)) {
        savemodel(name->data());
        // The outcome of savemodel is taken from the error code, and the text is fetched only when
        // that is not 0.
        if (getQY_ModelFileError(nullptr, 0) != 0) {
            saved = false;
            tell(modelFileError());
        }
    }
    return saved;
}

void TQYServerF::PlaceMainWindow() {
    // The size assumed when there is no primary screen to ask.
    QSize desktop(1024, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        desktop = screen->geometry().size();
    move(qy::server::PlaceMainWindow({settings_.left, settings_.top}, desktop));
    // SetPolarity does not call the apply hook, so the key's light and caption are set here by
    // hand and the lines are not driven. Any stored value other than 0 counts as active low.
    lines_->SetPolarity(settings_.activeLow != 0);
    activelow->SetLit(settings_.activeLow != 0);
    activelow->SetCaption(settings_.activeLow != 0 ? "Active Low" : "Active High");
    f96track->setChecked(settings_.track80 != 0);
}

void TQYServerF::StoreWindowPosition() {
    // Both pos and move count the window frame, so a stored position can be handed back at the
    // next start without shifting the window.
    settings_.left = pos().x();
    settings_.top = pos().y();
}

bool TQYServerF::EightyTrack() const {
    return f96track->isChecked();
}

void TQYServerF::RefreshRunButtons() {
    for (std::size_t slot = 0; slot < RunClient.size(); ++slot) {
        RunClient[slot]->SetCaption(QString::fromStdString(settings_.fileName(slot)));
        LoadClient[slot]->setChecked(settings_.autoStartFlag(slot));
    }
}

void TQYServerF::RunClientProgram(std::size_t slot) {
    launcher_->RunClientProgram(slot);
}

void TQYServerF::Browse0Click(std::size_t slot) {
    // Tested here as well as in the launcher, because the slot's folder is read for the dialog
    // before BrowseChosen sees the number.
    if (slot >= RunClient.size())
        return;
    qy::TQYFileDialog dialog(this, "Select Client Programe",
                             QString::fromStdString(settings_.folder(slot)));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt uses a proxy model only in its own dialog, so the native one is switched off. The dialog
    // does not take ownership of the filter set below; being its child, the filter is deleted with
    // it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    dialog.setNameFilter("Program File (*)");
    dialog.setProxyModel(new TProgramFilesFilter(&dialog));
    std::string chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().front().toStdString();
    // A cancelled dialog passes an empty path, which changes no slot but still refreshes the keys.
    launcher_->BrowseChosen(slot, chosen);
}

void TQYServerF::ApplyDisplayLines() {
    lines_->ApplyDisplayLines();
}

void TQYServerF::activelowClick() {
    lines_->PolarityClick();
}

void TQYServerF::f96trackClick() {
    // EightyTrack reads the check box itself; the record carries the choice over to the next
    // start.
    settings_.track80 = f96track->isChecked() ? 1 : 0;
    SaveSettings();
}

void TQYServerF::ChangeComClick() {
    // The new number stays in memory until the next SaveSettings, at the latest the one in
    // ShutDownServer.
    if (link_)
        settings_.portNumber = static_cast<std::uint8_t>(link_->changePort());
}

void TQYServerF::SelComClick() {
    if (link_)
        settings_.portNumber = static_cast<std::uint8_t>(link_->selectPort());
}

void TQYServerF::UpdateLinkStatus() {
    const int state = link_ ? link_->linkState() : 0;
    // Every link state but 3 animates the icon; a missing link counts as 0 and animates it too.
    TrayIcon1->SetAnimate(state != 3);
    // A hidden window can be skipped, since showEvent fills the Status page again.
    if (isVisible()) {
        TabStatusShow();
    }
}

void TQYServerF::PortOpenFailed(const QString& reason) {
    // An empty reason writes nothing to the error output and only clears the label.
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "QYServer: %s\n", reason.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    PortError->setText(reason);
}

void TQYServerF::AboutClick() {
    ShowAbout(this, ServerVersionSource());
}

void TQYServerF::TabStatusShow() {
    ComStatus->setText(QString::number(link_ ? link_->portNumber() : settings_.portNumber));
    StatusLabel->setText(link_ ? link_->linkStateText() : QStringLiteral("Port Closed"));
}

void TQYServerF::TabClientsShow() {
    if (!hub_)
        return;
    const auto rows = ClientInfoRows(hub_->clientSlots());
    // The grid takes ownership of each new item and deletes the one it replaces. The columns are
    // fitted afterwards, because their widths depend on the texts just set.
    for (int r = 0; r < int(rows.size()) && r < ClientInfo->rowCount(); ++r)
        for (int c = 0; c < 6; ++c)
            ClientInfo->setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows[r][c])));
    fitClientColumns();
}

void TQYServerF::ClientsChanged() {
    // While another page is in front nothing is filled in; selecting the Clients page does that
    // through currentChanged.
    if (Tabs->currentWidget() == TabClients)
        TabClientsShow();
}

void TQYServerF::TabsMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    // Both comparisons are exact: a second mouse button or a further modifier held down at the
    // same time leaves the tab as it is.
    if (buttons == Qt::RightButton && modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) {
        const int index = Tabs->indexOf(TabDebug);
        Tabs->setTabVisible(index, !Tabs->isTabVisible(index));
    }
    // Done on every press, since showing or hiding the Debug tab changes the room given to the
    // names.
    fitClientColumns();
}

// The handle and the options take at least their designed widths and as much as their texts
// need; while the Debug tab is shown the names give way should the others need more room, so
// that every column stays in sight.
void TQYServerF::fitClientColumns() {
    // Measured as the cells draw their texts: this grid has no headings drawn bold.
    const QFontMetrics metrics(ClientInfo->font());
    // A cell's text keeps a margin on either side, and the grid line takes a pixel.
    const int margin =
        ClientInfo->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ClientInfo) + 1;
    int others = 0;
    for (int column = 1; column < 6; ++column) {
        // The measure starts from the digits ClientInfoRows writes, eight for a handle and two for
        // an option, so columns of free slots get the same room.
        int text = metrics.horizontalAdvance(QString(column == 1 ? 8 : 2, QLatin1Char('0')));
        for (int row = 0; row < ClientInfo->rowCount(); ++row)
            if (const QTableWidgetItem* item = ClientInfo->item(row, column))
                text = std::max(text, metrics.horizontalAdvance(item->text()));
        // For example, a text of 14 pixels with a margin of 4 needs 14 + 8 + 1 = 23, which wins
        // over the designed 20.
        const int width = std::max(kClientColumnWidths[column], text + 2 * margin + 1);
        ClientInfo->setColumnWidth(column, width);
        others += width;
    }
    const bool debug = Tabs->isTabVisible(Tabs->indexOf(TabDebug));
    const int room = ClientInfo->width() - 2 * ClientInfo->frameWidth();
    // With the Debug tab hidden the names take the full width of the grid and push the other
    // columns out of sight. With it shown, designed widths add up to 60 + 4 * 20 = 140; a frame of
    // 1 pixel leaves 304 - 140 = 164, so the names get 150. Wider columns bring that below 150.
    ClientInfo->setColumnWidth(0, debug ? std::min(150, room - others) : ClientInfo->width());
}

bool TQYServerF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Tabs->tabBar() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // At a press, buttons already includes the button that went down. The event still goes on
        // to the base class, so the tab bar handles it as usual.
        TabsMouseDown(mouse->buttons(), mouse->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

bool TQYServerF::WindowShown() const {
    return isVisible() && !isMinimized();
}

// Hidden only where the tray icon can bring the window back; elsewhere it stays on the desktop,
// minimised.
void TQYServerF::ConcealWindow() {
    if (TrayAvailable && TrayAvailable()) {
        hide();
        // From now on CheckTray looks every two seconds whether the icon can still bring the
        // window back.
        trayWatch_.start();
    } else {
        showMinimized();
    }
    UpdateShowItem();
}

void TQYServerF::UpdateShowItem() {
    if (Show1) // made with the tray, after the window itself
        Show1->setText(WindowShown() ? "Hide" : "Show");
}

void TQYServerF::CheckTray() {
    if (!trayWatch_.isActive())
        return; // not hidden in the tray
    if (isVisible()) {
        trayWatch_.stop();
    } else if (!(TrayAvailable && TrayAvailable())) {
        // The tray has gone while the window was hidden, so it is put on the desktop minimised,
        // where the operator can reach it. The watch ends, as there is nothing hidden left to
        // follow.
        trayWatch_.stop();
        showMinimized();
    }
}

void TQYServerF::Show1Click() {
    if (WindowShown()) {
        ConcealWindow();
    } else {
        Tabs->setCurrentWidget(TabStatus);
        // Clears a minimised state first, since show alone would leave the window minimised.
        setWindowState(Qt::WindowNoState);
        show();
        raise();
        activateWindow();
        UpdateShowItem();
    }
}

void TQYServerF::showEvent(QShowEvent* event) {
    setQY_MaxMachine(5);
    // The Status page shows the port and the link from the first show, not only after a tab
    // change.
    TabStatusShow();
    QWidget::showEvent(event);
    UpdateShowItem();
}

// The window manager minimises, restores and hides the window too.
void TQYServerF::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    UpdateShowItem();
}

void TQYServerF::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        UpdateShowItem();
}

void TQYServerF::FirstFrameReceived() {
    if (!firstFrame_)
        return;
    // Cleared for good after the first frame, so a window the operator shows again is not
    // concealed by the frames that follow.
    firstFrame_ = false;
    ConcealWindow();
}

void TQYServerF::StartBlockTransfer(std::uint32_t word, std::uint32_t requester) {
    // Ticks are needed only for a transfer that really started; a refused one leaves the timer as
    // it is.
    if (transfer_->StartBlockTransfer(word, requester))
        transferTimer_.start();
}

void TQYServerF::ShowRequestProgress() {
    transfer_->ShowRequestProgress();
}

void TQYServerF::SendNextBlockChunk() {
    transfer_->SendNextBlockChunk();
}

void TQYServerF::SendSonyCommand(std::uint32_t value, std::span<const std::uint8_t> data,
                                 std::uint8_t /*cmd*/, std::uint8_t /*machine*/,
                                 std::uint8_t subCommand) {
    // Without a record from BuildSonyCommand, or before SetEnqueueFrame has been called, nothing
    // is queued.
    if (const auto record = BuildSonyCommand(subCommand, value, data); record && enqueue_)
        enqueue_(*record);
}

void TQYServerF::ShutDownServer() {
    if (shutDown_)
        return;
    // Set before any other step, so a second request during the shutdown returns at once, the
    // launcher starts nothing more and tell changes over to report.
    shutDown_ = true;
    if (link_)
        link_->closePort();
    // The position must be in settings_ before SaveSettings writes the record.
    StoreWindowPosition();
    shutdownFailed_ = !SaveSettings();
    // Clients are told last, when the port is closed and the save has been tried, whether or not
    // it succeeded.
    if (hub_)
        hub_->broadcastShutdown();
}

void TQYServerF::Terminate1Click() {
    // A repeated request skips the shutdown steps, but OnTerminate is still called, so the program
    // can end after an earlier shutdown.
    ShutDownServer();
    if (OnTerminate)
        OnTerminate();
}

void TQYServerF::closeEvent(QCloseEvent* event) {
    // Closing the window ends the server in the same way as Terminate; the Hide key goes through
    // ConcealWindow and does not come here.
    ShutDownServer();
    QWidget::closeEvent(event);
    if (OnTerminate)
        OnTerminate();
}

} // namespace qy::server

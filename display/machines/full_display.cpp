// The System Details window: header, menus and machine rows, their refresh, the view options, the
// setup sequence before System Setup, the row popup and the offset field edits.
#include "display/machines/full_display.h"

#include "display/cues/code_page.h"
#include "display/functions/function_dispatcher.h"
#include "display/machines/row_tables.h"
#include "display/machines/tally_pictures.h"
#include "display/master/master_display.h"
#include "display/options/options_password.h"
#include "display/vistrel_forms.h"
#include "frame/dialog_service.h"
#include "frame/key_preview.h"
#include "frame/settings_file.h"
#include "frame/settings_store.h"
#include "frame/splash_form.h"
#include "frame/timecode_entry.h"
#include "frame/window_drag.h"
#include "model/QYNModelU.h"
#include "platform/trace.h"
#include "platform/winmsg/qt/qt_event_pump.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"
#include "tcode/qyntcode.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

using machines::TQYMcnBasicDisplayPanel;

namespace {

// Shows a row for each machine number the unit reports and the settings allow, and turns clicks,
// menu choices and typed timecodes into server commands. All rows are built once; ArrangePanels
// later decides which are visible and where. A settings change rereads the options, then arranges,
// refreshes and marks the rows. Offset edits pass through eventFilter into press, move, release
// and finish handlers that share editField_, editMachine_, editValue_ and the drag flags. System
// Setup opens only after two data transfers, whose completion messages drive SetupStep.
constexpr std::uint8_t kSelect = 0, kMakeMaster = 15, kChase = 27, kRecordEnable = 28;
constexpr std::uint8_t kRecordIn = 34, kRecordOut = 35;
constexpr std::uint8_t kClearOffsetsMacro = 175, kClearOffsetsArg = 5;
constexpr std::uint8_t kUnitBlock = 0, kInterfaceBlock = 1;
constexpr int kHeaderHeight = 20;
constexpr int kFirstRowTop = 23;
// The values are also positions in McnSetEnable: BuildMenus passes the index of each entry to
// PopupCommand, and eventFilter picks actions by these names. The order here and in the item texts
// must stay the same.
enum PopupItem { popmachine, popmaster, popchase, poprecenb, SetAlias1, ResetAlias1 };

// A width of 0 keeps the label's natural size and left alignment; a positive one centres the text
// over a column of that width.
QLabel* headerLabel(QWidget* parent, const QString& text, int x, int width = 0) {
    auto* l = new QLabel(text, parent);
    l->move(x, 2);
    if (width > 0) {
        l->setFixedWidth(width);
        l->setAlignment(Qt::AlignCenter);
    }
    return l;
}

void trace(const std::string& text) {
    qy::platform::trace("details: " + text);
}

} // namespace

TQYFullDisplay::TQYFullDisplay(QWidget* parent) : TQYForm("QYFullDisplay", parent) {
    setWindowTitle("System Details");
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 0, 255));
    setPalette(p);
    Options.TCSizeFont = QFont("Arial");
    Options.TCSizeFont.setPixelSize(19);
    Options.TallyPictures = machines::MakeTallyPictures();
    BuildHeader();
    BuildMenus();
    // The rows are handed Options when they are made, so its font and tally pictures are filled in
    // above.
    CreateMachinePanels();
    SetAutoHideTitleBar(true);

    offsets_.RefreshGeneratorColumn = [this] { Row(-1).RefreshOffsetColumn(true, offsetMode_); };
    // inAutosave_ is true only during the save made by HandlePanelEvent. A failure there is put
    // off and shown once; a failure of a load, save or edit the operator asked for shows its box
    // at once.
    offsets_.ShowMessage = [this](const std::string& text) {
        if (inAutosave_)
            ReportAutosaveFailure(text);
        else
            qy::ShowMessageDlgEx(this, qy::dtNoEntry, QString::fromStdString(text),
                                 "System Details");
    };
    offsets_.ShowNotice = [this](const std::string& text) {
        qy::ShowMessageDlgEx(this, qy::dtDefault, QString::fromStdString(text), "System Details");
    };
    qy::winmsg::attachToQtEventLoop();
    // This window exists for its handle, which SetupStep gives to the server with each upload. The
    // completion message comes back here and moves the setup sequence on; other messages are
    // answered with 0.
    handle_ = qy::winmsg::createWindow([this](const qy::winmsg::Message& m) -> std::int32_t {
        if (m.msg == qy::SVM_TRANSFERDONE)
            return WMTransferDone(m.lParam);
        return 0;
    });
    // When the program comes back to the front, the focus returns to the sink unless a field is
    // being typed into.
    connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive && isVisible())
            FocusToSink();
    });
    OnSettingsChange = [this](TQYForm&) { QYFormSettingsChange(); };
    // Every key released in the window goes to the main window's key handling.
    new TKeyPreview(*this, [this](QKeyEvent* key) { QYFormKeyUp(key); });
    // The header drags the window as its title bar would.
    headerDrag_ = new TWindowDrag(*this);
    Loaded();
}

TQYFullDisplay::~TQYFullDisplay() {
    // The window's handler captures this object, so it is removed before the members go.
    qy::winmsg::destroyWindow(handle_);
}

void TQYFullDisplay::BuildHeader() {
    HeaderPanel = new QWidget(this);
    HeaderPanel->setGeometry(0, 0, 600, kHeaderHeight);
    HeaderPanel->setAutoFillBackground(true);
    HeaderPanel->setPalette(QApplication::palette());
    headerLabel(HeaderPanel, "Lock", 3);
    headerLabel(HeaderPanel, "Port", 35);
    headerLabel(HeaderPanel, "Name", 67);
    headerLabel(HeaderPanel, "Tally", 167);
    headerLabel(HeaderPanel, "Position", 203, 105);
    OffDataLabel = headerLabel(HeaderPanel, "Offset", 322, 105);
    RecInLabel = headerLabel(HeaderPanel, "Record In", 447, 105);
    RecOutLabel = headerLabel(HeaderPanel, "Record Out", 572, 105);
    TrackArmLabel = headerLabel(HeaderPanel, "Track Arming", 697, 86);
    RecLedLabel = headerLabel(HeaderPanel, "Rec", 817);
    // This loop reaches only the labels made so far. FocusSink and TCSize are created below it and
    // so stay outside the event filter.
    for (QObject* child : HeaderPanel->children())
        child->installEventFilter(this);
    HeaderPanel->installEventFilter(this);
    // Below the header's visible pixels: it holds the focus while no field is typed into.
    FocusSink = new QPushButton("Focus", HeaderPanel);
    FocusSink->setGeometry(0, kHeaderHeight + 10, 40, 20);
    TCSize = new QLabel("00:00:00:00", HeaderPanel);
    TCSize->setFont(Options.TCSizeFont);
    TCSize->move(100, kHeaderHeight + 10);
}

void TQYFullDisplay::BuildMenus() {
    MainMenu1 = new QMenuBar(this);
    QAction* refresh = MainMenu1->addAction("Refresh", this, [this] { RefreshFullDisplay(); });
    refresh->setVisible(false);
    QMenu* options = MainMenu1->addMenu("Options");
    options->addAction("Preferences", this, [this] {
        // A missing dialog function makes the entry do nothing, and only a result of 1 refreshes
        // the rows.
        if (Seams.ShowPreferences && Seams.ShowPreferences(1) == 1)
            RefreshFullDisplay();
    });
    options->addAction("Desktop settings", this, [this] {
        if (Seams.ShowDesktopSetup)
            Seams.ShowDesktopSetup();
    });
    options->addAction("System Setup", this, [this] { SetupClick(); });
    options->addAction("hide track Arm", this, [this] { hidetrackArm1Click(); });
    QMenu* offsets = MainMenu1->addMenu("Offsets");
    offsets->addAction("&Refresh", this, [this] { Refresh1Click(); });
    offsets->addAction("&Save", this, [this] { SaveClick(); });
    offsets->addAction("&Load from", this, [this] { Load1Click(); });
    offsets->addAction("Save &As", this, [this] { Save1Click(); });
    offsets->addAction("&Clear All", this, [this] { ResetAll1Click(); });
    QMenu* help = MainMenu1->addMenu("Help");
    help->addAction("About", this, [this] { qy::ShowAbout(this); });
    QMenu* manual = help->addMenu("Manual");
    // The main window opens manuals from the program's folder, or says they are not there.
    const auto openManual = [](const char* file) {
        if (TMasterDisplay* master = VistrelForms().MasterDisplay)
            master->openfile(file);
    };
    manual->addAction("English", this, [openManual] { openManual("qyserver.pdf"); });
    manual->addAction("French", this, [openManual] { openManual("qyserver_fr.pdf"); });
    SetMainMenu(MainMenu1);

    McnSetEnable = new QMenu(this);
    const std::array<const char*, 6> items = {"Select Machine", "Set as master", "Chase Enable",
                                              "Record Enable",  "Set Alias",     "Reset Alias"};
    for (int i = 0; i < int(items.size()); ++i) {
        QAction* a = McnSetEnable->addAction(items[static_cast<std::size_t>(i)], this, [this, i] {
            // -1 is a real machine number, so a separate flag tells whether the popup has been
            // opened on a row yet.
            if (popupHasMachine_)
                PopupCommand(popupMachine_, i);
        });
        a->setCheckable(i == popchase || i == poprecenb);
    }
}

void TQYFullDisplay::CreateMachinePanels() {
    const std::int8_t maxMachine = machines::RowMaxMachine();
    // Rows are made for the whole range -1 to 35, whatever the unit reports now, so a later rise
    // in the machine count only has to show them. Rows[0] is machine -1 and Rows[m + 1] is machine
    // m; HandlePanelEvent depends on this order.
    for (int m = -1; m <= 35; ++m) {
        auto* row = new TQYMcnBasicDisplayPanel(this, Options, static_cast<std::int8_t>(m));
        Rows.push_back(row);
        row->OffData->installEventFilter(this);
        for (QLineEdit* field : {row->RecIn, row->RecOut})
            field->installEventFilter(this);
        // eventFilter finds the row through the parent of the watched widget, so each widget given
        // the filter here has to be a direct child of its row.
        for (QWidget* w : std::initializer_list<QWidget*>{row->McnName, row->PortID, row->Data})
            w->installEventFilter(this);
        // Range alone decides here; ArrangePanels sets Shown again and also takes the operator's
        // choice for the machine into account.
        row->Shown = m <= maxMachine;
        const std::string visibleKey =
            "<FORM>" + qy::TQYTrackArmForm::FormName(std::int8_t(m)).toStdString() + "_FVisible";
        if (SettingsFile && SettingsFile->ReadInteger(visibleKey) == 1)
            row->ToggleTrackArmWindow(false);
    }
}

// The file name is joined on without a separator, so the folder has to end in one. The fallback to
// the program's own directory adds it for that reason.
std::string TQYFullDisplay::CurrentOffsetsPath() const {
    const std::string folder = SettingsFile
                                   ? SettingsFile->ProgramFolder()
                                   : QCoreApplication::applicationDirPath().toStdString() + "/";
    return folder + machines::kCurrentOffsetsFile;
}

void TQYFullDisplay::FocusToSink() {
    // A field being typed into keeps the focus: a refresh never ends an edit.
    if (editField_ && !editField_->isReadOnly())
        return;
    // editField_ follows only the offset fields. For the record points, a field that is not
    // read-only is the sign of an edit in progress.
    for (TQYMcnBasicDisplayPanel* row : Rows)
        for (QLineEdit* f : {row->RecIn, row->RecOut})
            if (!f->isReadOnly())
                return;
    FocusSink->setFocus();
}

// Visits the whole range, so the old master loses its mark in the same pass. Nothing is done while
// the window is hidden, as showEvent runs the settings change, which marks the rows again.
void TQYFullDisplay::MarkMaster(std::int8_t master) {
    if (!isVisible())
        return;
    for (std::int8_t m = -1; m <= machines::RowMaxMachine(); ++m)
        Row(m).SetMasterFlag(m == master, m);
}

void TQYFullDisplay::MarkSelected(std::int8_t selected) {
    if (!isVisible())
        return;
    for (std::int8_t m = -1; m <= machines::RowMaxMachine(); ++m)
        Row(m).SetSelectedFlag(m == selected);
    RefreshFullDisplay();
}

// Goes over the rows by their Shown flag, so after a change to which machines are shown
// ArrangePanels has to run first.
void TQYFullDisplay::RefreshFullDisplay() {
    for (std::int8_t m = -1; m <= machines::RowMaxMachine(); ++m)
        if (Row(m).Shown)
            Row(m).Refresh(offsetMode_, 0);
    if (isVisible())
        FocusToSink();
}

void TQYFullDisplay::HandlePanelEvent(std::uint8_t event) {
    if (event == 0)
        return;
    // The upper five bits are the place in Rows and the lower three go to the row's Refresh. Event
    // 26 gives index 3, which is machine 2, and the value 2.
    const std::size_t index = event >> 3;
    if (index < Rows.size())
        Rows[index]->Refresh(offsetMode_, event & 7);
    // A changed offset is written to the current offsets file straight away. The flag around the
    // save routes its error text to ReportAutosaveFailure, and a success lets the next failure be
    // reported again.
    if (getQY_OffsetChange()) {
        inAutosave_ = true;
        if (offsets_.SaveOffsets(CurrentOffsetsPath()))
            autosaveFailed_ = false;
        inAutosave_ = false;
    }
}

// Reported after the status update has been answered (a box inside it would keep the server
// waiting), and once until a save succeeds again.
void TQYFullDisplay::ReportAutosaveFailure(const std::string& text) {
    if (autosaveFailed_)
        return;
    autosaveFailed_ = true;
    trace("autosave failed: " + text);
    // The text is captured by copy, because the caller's string may be gone by the time the event
    // loop runs this.
    QTimer::singleShot(0, this, [this, text] {
        qy::ShowMessageDlgEx(this, qy::dtNoEntry, QString::fromStdString(text), "System Details");
    });
}

void TQYFullDisplay::RefreshPlayingRows() {
    if (!isVisible())
        return;
    // The unit reported another number of machines: their rows join or leave the window.
    if (machines::RowMaxMachine() != arrangedMax_) {
        ArrangePanels();
        RefreshFullDisplay();
    }
    for (std::int8_t m = -1; m <= machines::RowMaxMachine(); ++m)
        if (Row(m).isVisibleTo(this) && getQY_McnInPlay(m))
            Row(m).RefreshPosition(true);
}

void TQYFullDisplay::ArrangePanels() {
    // Columns that are on close up from 322 in steps of 125. With Offset off and both record
    // columns on, Record In moves to 322, Record Out to 447, Track Arming to 572 and Rec to 692.
    // With all three on, the positions are those of BuildHeader.
    int x = 322;
    for (auto [label, on] :
         {std::pair{OffDataLabel, Options.ShowOffset}, std::pair{RecInLabel, Options.ShowRecordIn},
          std::pair{RecOutLabel, Options.ShowRecordOut}}) {
        label->setVisible(on);
        if (on) {
            label->move(x, 2);
            x += 125;
        }
    }
    TrackArmLabel->move(x, 2);
    RecLedLabel->move(x + 120, 2);
    // A hidden menu bar takes no height, so the header and the rows move up to the top edge.
    const int menuHeight = MainMenu1->isVisible() ? MainMenu1->sizeHint().height() : 0;
    HeaderPanel->move(0, menuHeight);
    arrangedMax_ = machines::RowMaxMachine();
    int n = 0;
    int width = HeaderPanel->width();
    bool first = true;
    for (std::int8_t m = -1; m <= machines::RowMaxMachine(); ++m) {
        TQYMcnBasicDisplayPanel& row = Row(m);
        row.Shown = GetShowMachine(m);
        row.setVisible(row.Shown);
        if (!row.Shown)
            continue;
        row.LayoutRow();
        // The place comes from n, the rows shown so far, and not from the machine number, so
        // hidden machines leave no gaps.
        row.move(0, menuHeight + kFirstRowTop + n * row.height());
        ++n;
        if (first) {
            // The first visible row, already laid out for the chosen columns, sets the width of
            // header and window. With no row visible the header keeps its width.
            width = row.width();
            HeaderPanel->setFixedWidth(width);
            first = false;
        }
    }
    // Each shown row counts 30 pixels: three rows with the menu hidden give a height of 23 + 90 =
    // 113.
    setFixedSize(width, menuHeight + kFirstRowTop + n * 30);
}

void TQYFullDisplay::QYFormSettingsChange() {
    std::int32_t storedMode = 0;
    if (SettingsFile) {
        Options.ShowFramesInPlay = SettingsFile->ReadBool("FULL_ShowFramesInPlay");
        Options.ShowOffset = SettingsFile->ReadBool("FULL_ShowOffset");
        Options.ShowRecordIn = SettingsFile->ReadBool("FULL_ShowRecordIn");
        Options.ShowRecordOut = SettingsFile->ReadBool("FULL_ShowRecordOut");
        Options.ShowStandardAlways = SettingsFile->ReadBool("FULL_ShowStandardAlways");
        storedMode = SettingsFile->ReadInteger("Full_Offset");
        offsetMode_ = machines::OffsetModeFrom(storedMode);
    }
    // Arranging comes first because it sets the Shown flags the refresh goes by. The marks follow
    // and take effect only while the window is visible.
    ArrangePanels();
    RefreshFullDisplay();
    MarkMaster(getQY_Master());
    MarkSelected(getQY_SelectedMcn());
    // A mode outside 0..2 is stored back as the offset; one in range stays as it is.
    if (SettingsFile && storedMode != offsetMode_)
        SettingsFile->WriteInteger("Full_Offset", offsetMode_);
    OffDataLabel->setText(machines::kOffsetModeTitles[offsetMode_]);
}

void TQYFullDisplay::showEvent(QShowEvent* event) {
    TQYForm::showEvent(event);
    // Run at each showing, since marks and playing positions are not kept up while the window is
    // hidden.
    if (OnSettingsChange)
        OnSettingsChange(*this);
}

void TQYFullDisplay::QYFormKeyUp(QKeyEvent* event) {
    if (Seams.HandleKeyUp)
        Seams.HandleKeyUp(event->key(), event->modifiers());
}

// The view options are written here and read back at the next settings change.
void TQYFullDisplay::WriteOption(const char* key, bool on) {
    if (SettingsFile)
        SettingsFile->WriteBool(key, on);
}
void TQYFullDisplay::SetShowOffset(bool on) {
    WriteOption("FULL_ShowOffset", on);
}
void TQYFullDisplay::SetShowRecordIn(bool on) {
    WriteOption("FULL_ShowRecordIn", on);
}
void TQYFullDisplay::SetShowRecordOut(bool on) {
    WriteOption("FULL_ShowRecordOut", on);
}
void TQYFullDisplay::SetShowStandardAlways(bool on) {
    WriteOption("FULL_ShowStandardAlways", on);
}
void TQYFullDisplay::SetShowFramesInPlay(bool on) {
    WriteOption("FULL_ShowFramesInPlay", on);
}

// Only stores the choice; the row appears or goes when ArrangePanels next runs and asks
// GetShowMachine.
void TQYFullDisplay::SetShowMachine(std::int8_t machine, bool on) {
    if (SettingsFile && machine >= -1 && machine <= 35)
        SettingsFile->WriteBool(TFunctionDispatcher::ShowMachineKey(machine), on);
}

bool TQYFullDisplay::GetShowMachine(std::int8_t machine) {
    if (machine < -1 || machine > 35)
        return false;
    // Without a settings file each machine in range is shown.
    return !SettingsFile || SettingsFile->ReadBool(TFunctionDispatcher::ShowMachineKey(machine));
}

void TQYFullDisplay::SetupClick() {
    if (SettingsFile && SettingsFile->ReadBool("Password")) {
        // With the password switched on, a missing password dialog refuses just as a wrong answer
        // does.
        if (!Seams.AskOptionsPassword || !Seams.AskOptionsPassword())
            return;
    }
    // Starting again from 0 lets a sequence that stopped at a failed transfer be run anew.
    setupStage_ = 0;
    SetupStep();
}

// Each call does one stage and returns; the next call comes from WMTransferDone. Stage 1 asks for
// the unit block, stage 2 for the interface block of the selected machine, and stage 3 opens the
// dialog, by which time both transfers have reported success.
void TQYFullDisplay::SetupStep() {
    // The count stops at 255 rather than wrapping round to 0, so later completion messages end in
    // the default case and cannot start the sequence again.
    if (setupStage_ < 255)
        ++setupStage_;
    trace("setup step " + std::to_string(setupStage_));
    switch (setupStage_) {
    case 1:
        QYServer_UploadData(kUnitBlock, 0, handle_);
        break;
    case 2: {
        // Read once, so that the dialog and the uploaded block are for the same machine even if
        // the selection changes meanwhile.
        const std::int8_t machine = getQY_SelectedMcn();
        if (Seams.SetSystemSetupMachine)
            Seams.SetSystemSetupMachine(machine);
        QYServer_UploadData(kInterfaceBlock, machine, handle_);
        break;
    }
    case 3:
        // A System Setup window that is already open is left as it is, and no second one is
        // started.
        if (Seams.ShowSystemSetupModal && !(Seams.SystemSetupVisible && Seams.SystemSetupVisible()))
            Seams.ShowSystemSetupModal();
        break;
    default:
        break;
    }
}

std::int32_t TQYFullDisplay::WMTransferDone(std::uint32_t lParam) {
    trace("transfer done " + std::to_string(lParam));
    // Only 0 moves the sequence on. With another value it stays at its stage until SetupClick
    // starts it again.
    if (lParam == 0)
        SetupStep();
    return 0;
}

void TQYFullDisplay::OffDataLabelMouseDown(Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        if (Seams.ShowQuickPopupPanel)
            Seams.ShowQuickPopupPanel();
        return;
    }
    // Steps through the three modes, 0 to 1 to 2 and back to 0. The mode is stored at once, so the
    // next settings change reads back the same one.
    offsetMode_ = static_cast<std::uint8_t>((offsetMode_ + 1) % 3);
    if (SettingsFile)
        SettingsFile->WriteInteger("Full_Offset", offsetMode_);
    OffDataLabel->setText(machines::kOffsetModeTitles[offsetMode_]);
    for (std::int8_t m = -1; m <= machines::RowMaxMachine(); ++m)
        Row(m).RefreshOffsetColumn(true, offsetMode_);
}

void TQYFullDisplay::hidetrackArm1Click() {
    // Starts at 1, so machines -1 and 0 are not touched.
    for (std::int8_t m = 1; m <= machines::RowMaxMachine(); ++m)
        Row(m).ToggleTrackArmWindow(true);
}

void TQYFullDisplay::ResetAll1Click() {
    QYServer_MacroCommand(kClearOffsetsMacro, kClearOffsetsArg);
}

void TQYFullDisplay::Refresh1Click() {
    offsets_.LoadOffsets(CurrentOffsetsPath());
}

void TQYFullDisplay::SaveClick() {
    offsets_.SaveOffsets(CurrentOffsetsPath());
}

// Asks for an offset file, starting at the last one; empty when the operator cancels.
std::string TQYFullDisplay::ChooseOffsetFile(bool forSaving) {
    const QString start =
        SettingsFile ? QString::fromStdString(SettingsFile->ReadPath("Offsetpath")) : QString();
    const auto& ask = forSaving ? Seams.SaveFile : Seams.OpenFile;
    // Without a dialog function the answer is an empty path, which the callers treat as a cancel.
    return (ask ? ask(start, machines::kOffsetFilter) : QString()).toStdString();
}

// A chosen file is remembered for the next dialog once it has been read whole or written.
void TQYFullDisplay::RememberOffsetFile(const std::string& chosen) {
    if (SettingsFile)
        SettingsFile->WritePath("Offsetpath", chosen);
}

void TQYFullDisplay::Load1Click() {
    if (const std::string chosen = ChooseOffsetFile(false);
        !chosen.empty() && offsets_.LoadOffsets(chosen))
        RememberOffsetFile(chosen);
}

void TQYFullDisplay::Save1Click() {
    if (const std::string chosen = ChooseOffsetFile(true);
        !chosen.empty() && offsets_.SaveOffsets(chosen))
        RememberOffsetFile(chosen);
}

void TQYFullDisplay::PopupCommand(std::int8_t m, int item) {
    switch (item) {
    case popmachine:
        QYServer_McnCommand(m, kSelect);
        break;
    case popmaster:
        QYServer_McnCommand(m, kMakeMaster);
        break;
    case popchase:
        // The new state is the opposite of what the model reports now. The entry's check mark is
        // not used, since Qt flips it by itself when the entry is clicked.
        QYServer_McnCommandWithByteData(m, kChase, getQY_McnIsChasing(m) ? 0 : 1);
        break;
    case poprecenb:
        QYServer_McnCommandWithByteData(m, kRecordEnable, getQY_McnIsRecordEnabled(m) ? 0 : 1);
        break;
    case SetAlias1: {
        char name[16] = {};
        getQY_McnIDNamePChar(m, name);
        // The present name is offered as the starting text, converted from the code page and cut
        // to its first six characters.
        const QString current = QString::fromStdString(CodePageToUtf8(name)).left(6);
        if (Seams.EnterAlias) {
            const std::optional<std::string> entered = Seams.EnterAlias(current);
            // Here a missing value is the cancel, so an entered text is sent even if it equals the
            // present name. The box below gives back plain text, and there an unchanged name sends
            // nothing.
            if (!entered)
                break;
            setQY_McnAlias(m, entered->c_str());
            RefreshFullDisplay();
            break;
        }
        const QString entered =
            qy::ShowStringDlg(this, qy::dtDefault, "Alias", "Set Alias", current);
        if (entered == current)
            break;
        const options::TAliasText alias = options::AliasText(entered);
        // One refused character is enough to leave the alias as it was; the message names what was
        // refused.
        if (!alias.refused.isEmpty()) {
            qy::ShowMessageDlgEx(this, qy::dtNoEntry, options::AliasRefusal(alias.refused),
                                 "Set Alias");
            break;
        }
        setQY_McnAlias(m, alias.text.c_str());
        RefreshFullDisplay();
        break;
    }
    case ResetAlias1:
        setQY_McnAlias(m, "");
        RefreshFullDisplay();
        break;
    default:
        break;
    }
}

// Compares the direct parent only and gives null for a widget that belongs to no row, which
// callers have to check.
TQYMcnBasicDisplayPanel* TQYFullDisplay::RowOfField(QObject* field) {
    for (TQYMcnBasicDisplayPanel* row : Rows)
        if (row == field->parent())
            return row;
    return nullptr;
}

void TQYFullDisplay::OffDataMouseDown(QLineEdit* field, Qt::MouseButton button, QPoint at) {
    if (offsetMode_ == machines::ModeSyncError)
        return;
    TQYMcnBasicDisplayPanel* row = RowOfField(field);
    if (!row)
        return;
    editMachine_ = row->Tag();
    editStandard_ = getQY_McnStandard(editMachine_);
    editField_ = field;
    // The digit pair under the pointer is noted even while typing. Group n starts at character 3 *
    // n, so in "00:00:00:00" group 2 selects characters 6 and 7.
    drag_.DigitGroup = machines::TOffsetDrag::DigitGroupAt(at.x(), field->width());
    if (!field->isReadOnly())
        return; // typing in progress
    // The edit starts from the model's value, not from the text in the field. Mode sync error has
    // returned above, so the other case is the sync point.
    editValue_ = offsetMode_ == machines::ModeOffset
                     ? getQY_McnOffset(editMachine_)
                     : static_cast<std::int32_t>(getQY_McnSyncPoint(editMachine_));
    // The first byte is the length and the characters follow, so the text is taken from text + 1.
    // Twelve bytes hold the length and the eleven characters of a timecode.
    std::uint8_t text[12] = {};
    frms2str(static_cast<std::uint32_t>(editValue_), editStandard_, text);
    field->setText(QString::fromLatin1(reinterpret_cast<const char*>(text + 1), text[0]));
    drag_.DragChanged = false;
    drag_.DragAccumulator = 0;
    if (button == Qt::LeftButton) {
        dragging_ = true;
        drag_.PressY = at.y();
        // The hidden pointer is put back to this point after each change of value, so a long drag
        // never runs into the edge of the screen.
        pressScreenPoint_ = QCursor::pos();
        QApplication::setOverrideCursor(Qt::BlankCursor);
    }
    field->setSelection(3 * drag_.DigitGroup, 2);
}

void TQYFullDisplay::OffDataMouseMove(QLineEdit* field, QPoint at) {
    // Moves count only in the field where the press was made, and not once a double click has
    // turned the edit over to the keyboard.
    if (keyboardEdit_ || !dragging_ || field != editField_)
        return;
    field->setSelection(3 * drag_.DigitGroup, 2);
    const std::optional<std::int32_t> value = drag_.Move(at.y(), editValue_, editStandard_);
    // No value means the move has not changed anything yet, so text and pointer stay.
    if (!value)
        return;
    editValue_ = *value;
    std::uint8_t text[12] = {};
    frms2str(static_cast<std::uint32_t>(editValue_), editStandard_, text);
    field->setText(QString::fromLatin1(reinterpret_cast<const char*>(text + 1), text[0]));
    field->setSelection(3 * drag_.DigitGroup, 2);
    QCursor::setPos(pressScreenPoint_);
}

void TQYFullDisplay::OffDataMouseUp(QLineEdit* field) {
    if (!dragging_)
        return;
    dragging_ = false;
    QApplication::restoreOverrideCursor();
    offsets_.SendOffsetEdit(offsetMode_, editMachine_, editValue_);
    // A press and release without a change is taken as a plain click and opens the field for
    // typing. After a real drag the edit is over and the focus goes back to the sink.
    if (drag_.DragChanged) {
        FocusSink->setFocus();
    } else {
        field->setReadOnly(false);
        field->setFocus();
    }
}

void TQYFullDisplay::OffDataDblClick(QLineEdit* field) {
    TQYMcnBasicDisplayPanel* row = RowOfField(field);
    if (!row)
        return;
    editMachine_ = row->Tag();
    editStandard_ = getQY_McnStandard(editMachine_);
    // Qt keeps override cursors on a stack, so a drag cut short here has to restore its own, or
    // the pointer would stay blank. With dragging_ cleared, the release that follows the double
    // click does nothing.
    if (dragging_) {
        dragging_ = false;
        QApplication::restoreOverrideCursor();
    }
    editField_ = field;
    field->setReadOnly(false);
    field->selectAll();
    keyboardEdit_ = true;
}

// Reached by Enter and by loss of focus. The field is made read-only before the focus moves to the
// sink, because that move sends a FocusOut that calls this method again, and the first test then
// ends the second call.
void TQYFullDisplay::FinishOffsetEdit(QLineEdit* field) {
    if (field->isReadOnly())
        return;
    field->setReadOnly(true);
    field->deselect();
    keyboardEdit_ = false;
    dragging_ = false;
    TQYMcnBasicDisplayPanel* row = RowOfField(field);
    // The text is taken before the focus moves and before a redraw of the column can replace it.
    const std::string typed = field->displayText().toStdString();
    FocusSink->setFocus();
    // Sync errors are only shown, so text typed in this mode is dropped and the column drawn
    // again.
    if (offsetMode_ == machines::ModeSyncError) {
        if (row)
            row->RefreshOffsetColumn(true, offsetMode_);
        return;
    }
    const std::optional<std::uint32_t> frames = qy::ParseTimecodeEntry(typed, editStandard_);
    // The old value is put back before the box opens, so the refused text does not stay in the row
    // behind it.
    if (!frames) {
        if (row)
            row->RefreshOffsetColumn(true, offsetMode_);
        qy::ShowMessageDlgEx(this, qy::dtNoEntry,
                             QString::fromStdString("\"" + typed + "\" is not a valid timecode."),
                             "System Details");
        return;
    }
    editValue_ = static_cast<std::int32_t>(*frames);
    offsets_.SendOffsetEdit(offsetMode_, editMachine_, editValue_);
}

// Making the field read-only first means the FocusOut caused by the last line finds no edit to
// finish, so nothing is sent. The redraw puts the model's value back over the typed text.
void TQYFullDisplay::CancelFieldEdit(QLineEdit* field) {
    field->setReadOnly(true);
    field->deselect();
    keyboardEdit_ = false;
    dragging_ = false;
    if (TQYMcnBasicDisplayPanel* row = RowOfField(field)) {
        if (field == row->OffData)
            row->RefreshOffsetColumn(true, offsetMode_);
        else
            row->RefreshRecordPoints(true);
    }
    FocusSink->setFocus();
}

void TQYFullDisplay::FinishRecordPointEdit(QLineEdit* field, std::uint8_t command) {
    if (field->isReadOnly())
        return;
    field->setReadOnly(true);
    TQYMcnBasicDisplayPanel* row = RowOfField(field);
    if (!row)
        return;
    const std::string typed = field->displayText().toStdString();
    // Parsing serves only as a check against the machine's standard; the server is sent the text
    // as typed, not the frame count.
    if (!qy::ParseTimecodeEntry(typed, getQY_McnStandard(row->Tag()))) {
        row->RefreshRecordPoints(true);
        qy::ShowMessageDlgEx(this, qy::dtNoEntry,
                             QString::fromStdString("\"" + typed + "\" is not a valid timecode."),
                             "System Details");
        return;
    }
    QYServer_McnCommandWithTC(row->Tag(), command, typed.c_str());
}

bool TQYFullDisplay::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Presses on the header and its labels end here. The offset title handles both buttons itself;
    // elsewhere the right button opens the main window's popup and the left one starts dragging
    // the window.
    if (watched->parent() == HeaderPanel || watched == HeaderPanel) {
        if (type == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (watched == OffDataLabel) {
                OffDataLabelMouseDown(me->button());
            } else if (me->button() == Qt::RightButton) {
                if (Seams.MasterPopup)
                    Seams.MasterPopup();
            } else if (me->button() == Qt::LeftButton) {
                headerDrag_->Start(me->globalPosition().toPoint());
            }
            return true;
        }
        return false;
    }
    TQYMcnBasicDisplayPanel* row = RowOfField(watched);
    if (!row)
        return false;
    if (watched == row->OffData) {
        auto* field = row->OffData;
        switch (type) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            OffDataMouseDown(field, me->button(), me->position().toPoint());
            // Asked after the handler has run: a read-only field keeps the press from the line
            // edit, which would drop the digit selection just made. During typing the press goes
            // through, so the cursor can be placed.
            return field->isReadOnly();
        }
        case QEvent::MouseMove:
            OffDataMouseMove(field, static_cast<QMouseEvent*>(event)->position().toPoint());
            // During a drag the line edit must not see the moves, or it would stretch its own
            // selection over the digits.
            return dragging_;
        case QEvent::MouseButtonRelease:
            OffDataMouseUp(field);
            return false;
        case QEvent::MouseButtonDblClick:
            OffDataDblClick(field);
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FinishOffsetEdit(field);
                return true;
            }
            if (key == Qt::Key_Escape) {
                CancelFieldEdit(field);
                return true;
            }
            return false;
        }
        case QEvent::FocusOut:
            // Leaving the field sends the typed offset just as Enter does; only Escape drops it.
            FinishOffsetEdit(field);
            return false;
        default:
            return false;
        }
    }
    if (watched == row->RecIn || watched == row->RecOut) {
        auto* field = static_cast<QLineEdit*>(watched);
        const std::uint8_t command = watched == row->RecIn ? kRecordIn : kRecordOut;
        switch (type) {
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonPress:
            // One press is enough to open a record point for typing. The event goes on to the line
            // edit, which places the cursor.
            field->setReadOnly(false);
            return false;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter only moves the focus; the FocusOut this causes does the checking and
                // sending, so the command goes out once.
                FocusSink->setFocus();
                return true;
            }
            if (key == Qt::Key_Escape) {
                CancelFieldEdit(field);
                return true;
            }
            return false;
        }
        case QEvent::FocusOut:
            FinishRecordPointEdit(field, command);
            return false;
        default:
            return false;
        }
    }
    // The port letter, name and position: a left press selects the machine, the popup acts on it.
    if (type == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton)
            QYServer_McnCommand(row->Tag(), kSelect);
        return false;
    }
    if (type == QEvent::ContextMenu) {
        // The menu entries know only their own index, so the machine is noted here for them before
        // the menu opens.
        popupMachine_ = row->Tag();
        popupHasMachine_ = true;
        const QList<QAction*> actions = McnSetEnable->actions();
        // The check marks are set from the model at each opening, because one menu serves all rows
        // and would otherwise show the state left by the last one.
        actions[popchase]->setChecked(getQY_McnIsChasing(popupMachine_));
        actions[poprecenb]->setChecked(getQY_McnIsRecordEnabled(popupMachine_));
        McnSetEnable->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return false;
}

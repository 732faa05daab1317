/*
 * Builds the main window, connects it to the server link and keeps it in step with the settings.
 * The constructor makes the widgets first, then the MIDI outputs and the refresh that use them,
 * and last the client's callbacks; the link is switched on only at the first show. From then on
 * server messages go to the refresh, which calls back into the setters here to draw. Menu toggles
 * and settings changes take another path: they set each part's visibility, set up the key frames,
 * and then fit the window to what is left showing.
 */
#include "display/master/masterdisplay.h"

#include "display/functions/function_keys.h"
#include "display/functions/selfunction_form.h"
#include "display/vistrel_forms.h"
#include <QKeyEvent>

#include "display/master/MasterDisplayValues.h"
#include "display/master/operator_error.h"
#include "display/ninepin/nine_pin_window.h"
#include "frame/QYDialog.h"
#include "frame/settingsstore.h"
#include "model/QYNModelU.h"
#include "platform/midi/midi_device.h"
#include "platform/trace.h"
#include "qynserver/QYNServer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kTimecodeFontSize = 48;
// 48 / 4 = 12, the unit handed to the machine-control line for its layout.
constexpr int kKeyUnit = kTimecodeFontSize / 4;

// The label belongs to its parent. Auto fill is needed because a plain label does not paint its
// background colour.
QLabel* panelLabel(QWidget* parent, const QString& text, const QColor& background,
                   const QColor& foreground) {
    auto* label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, foreground);
    label->setPalette(p);
    return label;
}

// An empty label of one solid colour, 24 wide and 48 high. It starts hidden, and lighting it means
// showing it.
QLabel* lamp(QWidget* parent, const QColor& colour) {
    QLabel* l = panelLabel(parent, {}, colour, colour);
    l->setFixedSize(kTimecodeFontSize / 2, kTimecodeFontSize);
    l->setVisible(false);
    return l;
}

// What the refresh put on the window, as a trace line (for watching a running display); the
// line is put together only while tracing is on.
template <typename... Parts> void traceShown(const Parts&... parts) {
    // The fold starts from a std::string so that each part, literal or string, is appended in
    // order: "caption " and "A" give "display: caption A".
    if (qy::platform::tracing())
        qy::platform::trace((std::string("display: ") + ... + parts));
}

} // namespace

// The order matters: BuildWindow makes line_, which the seams need, and the refresh must exist
// before the client callbacks that use it.
TMasterDisplay::TMasterDisplay(QWidget* parent)
    : TQYForm("MasterDisplay", parent), qyClient_(new TQYClient(this)) {
    setWindowTitle("Master Display");
    SetFormBorderStyle(BorderStyle::None);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    setAutoFillBackground(true);
    BuildWindow();

    ResetMasterDisplayValues();
    // A MIDI device that fails is reported after the step that found it, so a status update
    // never waits for the operator.
    midi_ = std::make_unique<TMidiOutputs>(
        [] { return qy::platform::midi::OpenMachineMidiSystem("Vistrel"); },
        [this](const std::string& text) {
            // A zero timer runs the message from the event loop. The text is copied into it
            // because the reference is gone by then, and with this window as context the message
            // is dropped if the window no longer exists.
            QTimer::singleShot(0, this,
                               [text] { qy::ShowMessageDlg(QString::fromStdString(text)); });
        });
    // The seams borrow their pointers. midi_ is declared before refresh_ in the class, so it is
    // destroyed after it and stays valid for the refresh's whole life. The same line_ serves as
    // both track strip and machine control.
    TRefreshSeams seams;
    seams.midiOut = midi_.get();
    seams.trackStrip = line_;
    seams.machineControl = line_;
    refresh_ = std::make_unique<TFrameEdgeRefresh>(*this, model_, seams);
    // The window sees every key released in it before its controls do.
    qApp->installEventFilter(this);

    // Mode 0 (a status update after every status frame), format A, four macro keys.
    qyClient_->ClientName = "QY Vistrel New";
    qyClient_->SetServerMsgFreq(TQYServerMsgType::smOnChange);
    qyClient_->SetServerMsgFormat(TQYServerMsgFormat::smFormatA);
    qyClient_->SetMacroKeys(4);
    // The callbacks are set while the link is still off, so the first message already finds its
    // handler.
    qyClient_->OnServerMsg = [this](std::uint32_t w, std::uint32_t l) {
        refresh_->frameedge(w, l);
    };
    qyClient_->OnBroadcastMsg = [this](std::uint32_t w, std::uint32_t l) {
        refresh_->QYClientBroadcastMsg(w, l);
    };
    qyClient_->OnConnect = [this](QObject*) { refresh_->QYClientConnect(); };
    OnSettingsChange = [this](TQYForm&) { QYFormSettingsChange(); };
    // Called last, when everything a settings change touches is in place.
    Loaded();
}

TMasterDisplay::~TMasterDisplay() {
    // Taken off before the members are destroyed, so key events no longer reach a window that is
    // being torn down.
    qApp->removeEventFilter(this);
}

// Creates every widget and stacks them in one column. It runs before refresh_ exists, so nothing
// called from here may use the refresh.
void TMasterDisplay::BuildWindow() {
    const QColor navy(0, 0, 128);
    mastername = panelLabel(this, "Master Name", navy, Qt::white);
    QFont nameFont("Tahoma");
    nameFont.setBold(true);
    mastername->setFont(nameFont);
    mastername->setAlignment(Qt::AlignCenter);

    tcpanel = new QWidget(this);
    SysLockLed = lamp(tcpanel, QColor(0, 255, 0));
    SysRecLed = lamp(tcpanel, QColor(255, 0, 0));
    QFont tcFont("Arial", kTimecodeFontSize);
    auto* row = new QHBoxLayout(tcpanel);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    row->addWidget(SysLockLed);
    row->addStretch();
    // Each pair holds the address of a label member and its first text, so the loop can fill the
    // members. The stretches on both sides keep the four labels centred between the lamps.
    for (auto [label, text] : {std::pair{&Hrs, "00:"}, std::pair{&Mins, "00:"},
                               std::pair{&Secs, "00."}, std::pair{&Frms, "00"}}) {
        *label = new QLabel(text, tcpanel);
        (*label)->setFont(tcFont);
        row->addWidget(*label);
    }
    row->addStretch();
    row->addWidget(SysRecLed);

    // The key frames and the machine-control group with its track-arm strip.
    Syskey = new TMacroKeyF("Syskey", this);
    MacroKey = new TMacroKeyF("MacroKey", this);
    LocateKey = new TMacroKeyF("LocateKey", this);
    LocateKey->setToolTip("Right Click to Capture Timecode");
    for (TMacroKeyF* frame : {Syskey, MacroKey, LocateKey}) {
        qy::TQYColors& c = *frame->MKey->Colors();
        c.SetColor(qy::TQYColors::Fill_Off, qy::clNavy);
        // Counts on the four ring colours, and likewise the four text colours, having consecutive
        // numbers from their Off value.
        for (int level = 0; level < 4; ++level) {
            c.SetColor(qy::TQYColors::Ring_Off + level, qy::clGray);
            c.SetColor(qy::TQYColors::Text_Off + level, qy::clWhite);
        }
        frame->MKey->SetCornerRadius(3);
    }
    // The line relights the system and macro frames with its tallies; the locate frame is not
    // added for that, though all three send it their timer signal.
    line_ = new TMachineControlLine(this);
    line_->AddTallyFrame(Syskey);
    line_->AddTallyFrame(MacroKey);
    for (TMacroKeyF* frame : {Syskey, MacroKey, LocateKey})
        connect(frame, &TMacroKeyF::KeyUpdTimer, line_, &TMachineControlLine::ArmFLablekeyUpdTimer);
    // The line reports a change of its own size here, and the window then shrinks or grows to fit.
    line_->Resized = [this] { adjustSize(); };
    line_->SettingsChanged = [this] { QYFormSettingsChange(); };
    // A second pointer to the line's label; the line creates it.
    TCPos = line_->TCPos;

    ErrorDisplay = panelLabel(this, {}, QColor(255, 0, 0), Qt::white);
    ErrorDisplay->setFont(QFont("Arial", kTimecodeFontSize / 2));
    ErrorDisplay->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ErrorDisplay->setVisible(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    // Ties the window to the layout's size hint. Hidden widgets take no room in a layout, so
    // hiding a part makes the window shorter.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(mastername);
    column->addWidget(tcpanel);
    // The order in this list is the order on screen from top to bottom.
    for (QWidget* part :
         {static_cast<QWidget*>(Syskey), static_cast<QWidget*>(MacroKey),
          static_cast<QWidget*>(line_->Mlable), static_cast<QWidget*>(line_->MSelect),
          line_->mpanel, static_cast<QWidget*>(LocateKey), line_->BasePanel})
        column->addWidget(part);
    column->addWidget(ErrorDisplay);
    SetTimecodeColour(qy::clGray);
    // Measured only now, since the width comes from the finished timecode row.
    const int w = ColumnWidth();
    for (QWidget* part : {static_cast<QWidget*>(mastername), tcpanel,
                          static_cast<QWidget*>(ErrorDisplay), static_cast<QWidget*>(Syskey),
                          static_cast<QWidget*>(MacroKey), static_cast<QWidget*>(LocateKey)})
        part->setFixedWidth(w);
    line_->Layout(w, kKeyUnit);
}

// The width of the timecode with its lamps: the column every part shares.
int TMasterDisplay::ColumnWidth() const {
    // A hint of 250 gives 297, a hint of 320 gives 320.
    return std::max(tcpanel->sizeHint().width(), 297);
}

// Loads the three frames with their keys in the stored columns and rows; the system frame has one
// row. It also decides about the group's title from the parts' present visibility, so callers must
// set that visibility first.
void TMasterDisplay::SetupKeyFrames() {
    if (!SettingsFile)
        return;
    MacroKey->SetupKeys(SettingsFile->ReadInteger("MKCol"), SettingsFile->ReadInteger("MKRow"),
                        TMacroKeyF::kMacro);
    Syskey->SetupKeys(SettingsFile->ReadInteger("SKCol"), 1, TMacroKeyF::kShortcut);
    LocateKey->SetupKeys(SettingsFile->ReadInteger("LKCol"), SettingsFile->ReadInteger("LKRow"),
                         TMacroKeyF::kLocate);
    // One visible part of these four is enough for the title, provided the setting allows it. The
    // system keys and the track-arm strip do not count.
    const bool machineControl = !LocateKey->isHidden() || !MacroKey->isHidden() ||
                                !line_->MSelect->isHidden() || !line_->mpanel->isHidden();
    line_->Mlable->setVisible(machineControl && SettingsFile->ReadBool("MCLable"));
}

void TMasterDisplay::TogglePart(QWidget* part, const char* key) {
    // isHidden is the part's own flag, so passing it to setVisible flips the part even when the
    // window is not on screen.
    part->setVisible(part->isHidden());
    if (SettingsFile) {
        SettingsFile->WriteBool(key, !part->isHidden());
        // Run again because the toggle may have shown the first, or hidden the last, part that
        // calls for the title.
        SetupKeyFrames();
    }
    ResizeMasterDisplay();
}

void TMasterDisplay::MachineControl1Click() {
    QWidget* panel = line_->mpanel;
    panel->setVisible(panel->isHidden());
    if (SettingsFile)
        SettingsFile->WriteBool("MControl", !panel->isHidden());
    // A panel that has just appeared is brought up to date from the model before the window is
    // resized.
    if (!panel->isHidden()) {
        tallyupdate();
        line_->UpdateMachineControl();
    }
    SetupKeyFrames();
    ResizeMasterDisplay();
}

void TMasterDisplay::TrackArmNew1Click() {
    TogglePart(line_->BasePanel, "NewTrackArm");
}

void TMasterDisplay::Macros1Click() {
    TogglePart(MacroKey, "MKShow");
}

void TMasterDisplay::Locate1Click() {
    TogglePart(LocateKey, "LKShow");
}

void TMasterDisplay::MachineSelect1Click() {
    TogglePart(line_->MSelect, "MSelShow");
}

bool TMasterDisplay::TrackArmShown() const {
    return !line_->BasePanel->isHidden();
}
bool TMasterDisplay::MachineControlShown() const {
    return !line_->mpanel->isHidden();
}
bool TMasterDisplay::MacrosShown() const {
    return !MacroKey->isHidden();
}
bool TMasterDisplay::LocateShown() const {
    return !LocateKey->isHidden();
}
bool TMasterDisplay::MachineSelectShown() const {
    return !line_->MSelect->isHidden();
}

void TMasterDisplay::SetGpoCountdown(std::int32_t ticks) {
    refresh_->GpoCountdown = ticks;
}

void TMasterDisplay::System1Click() {
    TogglePart(Syskey, "SKShow");
}

// Sees the events of the whole application, so it picks out first-hand key releases inside this
// window. Returning true consumes the release and the focused control never gets it; repeats and
// other windows' keys go on as usual.
bool TMasterDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        // Qt passes a key through its native window object before the widget. That object is no
        // QWidget, so the cast gives null and the release is handled once, at the widget.
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == this && !key->isAutoRepeat()) {
            HandleKeyUp(key->key(), key->modifiers());
            return true;
        }
    }
    return TQYForm::eventFilter(watched, event);
}

// Startup work that waits for the window to appear. shown_ makes it run once, not again when the
// window is hidden and shown later.
void TMasterDisplay::showEvent(QShowEvent* event) {
    TQYForm::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // The shortcuts are loaded before QYFormSettingsChange sets up the system frame, whose keys
    // are of the shortcut kind.
    if (TSelFunctionF* functions = VistrelForms().SelFunctionF) {
        functions->LoadShortcuts();
        functions->FillFunctionList();
    }
    SetCaption("");
    refresh_->SetSlewingDisplay();
    // Everything the callbacks use has been built by now, so messages may start to arrive.
    qyClient_->SetActive(true);
    QYFormSettingsChange();
    line_->SetRecordBank(getQY_RecordBank());
    refresh_->UpdateGpiOutputs();
    if (SettingsFile)
        midi_->RestoreMidiDevices(ReadMidiDeviceChoice(*SettingsFile));
}

void TMasterDisplay::closeEvent(QCloseEvent* event) {
    // The link is switched off before the base class deals with the close.
    qyClient_->SetActive(false);
    TQYForm::closeEvent(event);
}

// The keys of this window that the settings change reads here.
void TMasterDisplay::QYFormSettingsChange() {
    if (!SettingsFile)
        return;
    lockedColour_ = static_cast<qy::TColor>(SettingsFile->ReadColour("tccolour"));
    // These must precede SetupKeyFrames, which reads the parts' visibility to decide about the
    // title.
    line_->BasePanel->setVisible(SettingsFile->ReadBool("NewTrackArm"));
    line_->mpanel->setVisible(SettingsFile->ReadBool("MControl"));
    MacroKey->setVisible(SettingsFile->ReadBool("MKShow"));
    LocateKey->setVisible(SettingsFile->ReadBool("LKShow"));
    line_->MSelect->setVisible(SettingsFile->ReadBool("MSelShow"));
    Syskey->setVisible(SettingsFile->ReadBool("SKShow"));
    for (qy::TQynButton* key : {line_->K_RWD, line_->K_RPlay, line_->K_Stop, line_->K_Play,
                                line_->K_FWD, line_->K_RecOff, line_->K_RecOn})
        FunctionKeys().ShowFunction(key);
    // Setting the frames up loads their keys.
    SetupKeyFrames();
    // Follows the loading of the keys, so the lights go on the functions the keys now have.
    tallyupdate();
    line_->UpdateMachineControl();
    masterShowFrames_ = SettingsFile->ReadBool("MShowFrames");
    line_->SetShowFrames(masterShowFrames_);
    // The 9-pin window may not have been made, in which case its keys and port are left out.
    if (Ts9inf* s9inf = VistrelForms().s9inf) {
        s9inf->MacroKeyF1->LoadKeys();
        s9inf->OpenPortFromSettings();
    }
    ResizeMasterDisplay();
}

void TMasterDisplay::ShowTimecode(const std::string& hrs, const std::string& mins,
                                  const std::string& secs, const std::string& frms) {
    Hrs->setText(QString::fromStdString(hrs));
    Mins->setText(QString::fromStdString(mins));
    Secs->setText(QString::fromStdString(secs));
    Frms->setText(QString::fromStdString(frms));
    traceShown("timecode ", hrs, mins, secs, frms);
}

// Changes only the text colour in each label's own palette. The four labels must exist, which is
// why BuildWindow calls it after making them.
void TMasterDisplay::SetTimecodeColour(qy::TColor colour) {
    for (QLabel* label : {Hrs, Mins, Secs, Frms}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, qy::QYColour(colour));
        label->setPalette(p);
    }
}

void TMasterDisplay::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
    traceShown("caption ", caption);
}

std::string TMasterDisplay::TCPosCaption() const {
    return TCPos->text().toStdString();
}

void TMasterDisplay::SetTCPosCaption(const std::string& caption) {
    TCPos->setText(QString::fromStdString(caption));
}

// Sets the text alone; the line appears or goes at the next ResizeMasterDisplay.
void TMasterDisplay::SetErrorCaption(const std::string& caption) {
    ErrorDisplay->setText(QString::fromStdString(caption));
}

// The error line shows while the refresh holds a nonzero error number. Visibility is set before
// the size is adjusted, so the window makes room for it. It needs refresh_ and so cannot run
// during BuildWindow.
void TMasterDisplay::ResizeMasterDisplay() {
    ErrorDisplay->setVisible(refresh_->LastError != 0);
    adjustSize();
}

void TMasterDisplay::SetSysLockLed(bool visible) {
    SysLockLed->setVisible(visible);
    traceShown(visible ? "lock lamp on" : "lock lamp off");
}

void TMasterDisplay::SetSysRecLed(bool visible) {
    SysRecLed->setVisible(visible);
}

void TMasterDisplay::SetMasterName(const std::string& caption) {
    mastername->setText(QString::fromStdString(caption));
}

// Without a settings store a key reads as false, and in ReadInteger below as 0.
bool TMasterDisplay::ReadBool(const std::string& key) const {
    return SettingsFile && SettingsFile->ReadBool(key);
}

int TMasterDisplay::ReadInteger(const std::string& key) const {
    return SettingsFile ? SettingsFile->ReadInteger(key) : 0;
}

void TMasterDisplay::Beep() {
    QApplication::beep();
}

void TMasterDisplay::SendTrackMapToUnit() {
    constexpr std::uint8_t kTrackMapToUnit = 242;
    QYServer_DownloadData(kTrackMapToUnit, 0, qyClient_->Control().Handle());
}

void TMasterDisplay::Errormess(std::uint8_t n) {
    ReportOperatorError(n);
}

void TMasterDisplay::SendMidiToOutputs(const std::uint8_t* data, std::size_t length) {
    midi_->SendMidiToOutputs(data, length);
}

// Compact mode belongs to the window's full layout, which is built with its menus.
void TMasterDisplay::dominmax() {}

// Settings and geometry are saved while the windows are still open. close() then leads to
// closeEvent, which stops the link.
void TMasterDisplay::SaveAllFormsAndClose() {
    if (SettingsFile)
        SettingsFile->SaveAllForms();
    close();
}

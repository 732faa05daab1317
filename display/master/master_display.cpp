// The master display window: building its timecode panel, lamps and key frames, applying its
// settings, and the face the frame-edge refresh draws on.
#include "display/master/master_display.h"

#include "display/functions/function_keys.h"
#include "display/functions/sel_function_form.h"
#include "display/vistrel_forms.h"
#include <QKeyEvent>

#include "display/machines/full_display.h"
#include "display/master/master_display_values.h"
#include "display/master/operator_error.h"
#include "display/ninepin/nine_pin_window.h"
#include "frame/dialog_service.h"
#include "frame/hint.h"
#include "frame/key_preview.h"
#include "frame/settings_store.h"
#include "frame/window_drag.h"
#include "model/QYNModelU.h"
#include "platform/midi/midi_device.h"
#include "platform/trace.h"
#include "qynserver/QYNServer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QStatusBar>
#include <QTimer>

namespace {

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

QLabel* lamp(QWidget* parent, const QColor& colour) {
    QLabel* l = panelLabel(parent, {}, colour, colour);
    l->setVisible(false);
    return l;
}

// What the refresh put on the window, as a trace line (for watching a running display); the
// line is put together only while tracing is on.
template <typename... Parts> void traceShown(const Parts&... parts) {
    if (qy::platform::tracing())
        qy::platform::trace((std::string("display: ") + ... + parts));
}

} // namespace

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
            QTimer::singleShot(0, this,
                               [text] { qy::ShowMessageDlg(QString::fromStdString(text)); });
        });
    TRefreshSeams seams;
    seams.midiOut = midi_.get();
    seams.trackStrip = line_;
    seams.machineControl = line_;
    refresh_ = std::make_unique<TFrameEdgeRefresh>(*this, model_, seams);
    // Mouse presses on the timecode and the titles, wherever they land in the window.
    qApp->installEventFilter(this);
    // The window sees every key released in it before its controls do.
    new TKeyPreview(*this, [this](QKeyEvent* key) { HandleKeyUp(key->key(), key->modifiers()); });
    drag_ = new TWindowDrag(*this);

    // Mode 0 (a status update after every status frame), format A, four macro keys.
    qyClient_->ClientName = "QY Vistrel New";
    qyClient_->SetServerMsgFreq(TQYServerMsgType::smOnChange);
    qyClient_->SetServerMsgFormat(TQYServerMsgFormat::smFormatA);
    qyClient_->SetMacroKeys(4);
    qyClient_->OnServerMsg = [this](std::uint32_t w, std::uint32_t l) {
        refresh_->frameedge(w, l);
    };
    qyClient_->OnBroadcastMsg = [this](std::uint32_t w, std::uint32_t l) {
        refresh_->QYClientBroadcastMsg(w, l);
    };
    qyClient_->OnConnect = [this](QObject*) { refresh_->QYClientConnect(); };
    qyClient_->OnServerSilent = [this](TQYLinkSilence silence) { refresh_->LinkSilent(silence); };
    OnSettingsChange = [this](TQYForm&) { QYFormSettingsChange(); };
    // The key rows always have keys: a model without machines gets four.
    if (getQY_MaxMachine() == 0)
        setQY_MaxMachine(4);
    SetMasterFontSize(SettingsFile ? SettingsFile->ReadInteger("Master_Size") : fontSize_);
    Loaded();
}

TMasterDisplay::~TMasterDisplay() {
    qApp->removeEventFilter(this);
}

void TMasterDisplay::BuildWindow() {
    using namespace master_layout;
    const QColor navy(0, 0, 128);
    mastername = panelLabel(this, "Master Name", navy, Qt::white);
    mastername->setAlignment(Qt::AlignCenter);

    // The timecode panel's labels and lamps are placed by SetMasterFontSize.
    tcpanel = new QWidget(this);
    SysLockLed = lamp(tcpanel, QColor(0, 255, 0));
    SysRecLed = lamp(tcpanel, QColor(255, 0, 0));
    for (auto [label, text] : {std::pair{&Hrs, "00:"}, std::pair{&Mins, "00:"},
                               std::pair{&Secs, "00."}, std::pair{&Frms, "00"}})
        *label = new QLabel(text, tcpanel);

    // The key frames and the machine-control group with its track-arm strip.
    Syskey = new TMacroKeyF("Syskey", this);
    MacroKey = new TMacroKeyF("MacroKey", this);
    LocateKey = new TMacroKeyF("LocateKey", this);
    qy::SetHint(*LocateKey, "Right Click to Capture Timecode");
    for (TMacroKeyF* frame : {Syskey, MacroKey, LocateKey}) {
        qy::TQYColors& c = *frame->MKey->Colors();
        c.SetColor(qy::TQYColors::Fill_Off, qy::clNavy);
        for (int level = 0; level < 4; ++level) {
            c.SetColor(qy::TQYColors::Ring_Off + level, qy::clGray);
            c.SetColor(qy::TQYColors::Text_Off + level, qy::clWhite);
        }
        frame->MKey->SetCornerRadius(3);
    }
    line_ = new TMachineControlLine(this);
    line_->AddTallyFrame(Syskey);
    line_->AddTallyFrame(MacroKey);
    for (TMacroKeyF* frame : {Syskey, MacroKey, LocateKey})
        connect(frame, &TMacroKeyF::KeyUpdTimer, line_, &TMachineControlLine::ArmFLablekeyUpdTimer);
    line_->Resized = [this] { ResizeMasterDisplay(); };
    line_->SettingsChanged = [this] { QYFormSettingsChange(); };
    TCPos = line_->TCPos;

    ErrorDisplay = panelLabel(this, {}, QColor(255, 0, 0), Qt::white);
    ErrorDisplay->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ErrorDisplay->setVisible(false);
    ErrorDisplay->setCursor(Qt::PointingHandCursor);

    StatusBarx = new QStatusBar(this);
    StatusBarx->setSizeGripEnabled(false);
    QPalette bar = StatusBarx->palette();
    bar.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    bar.setColor(QPalette::WindowText, Qt::black);
    StatusBarx->setPalette(bar);
    StatusBarx->setAutoFillBackground(true);

    Parts = {mastername,     tcpanel,       Syskey,    MacroKey,         line_->Mlable,
             line_->MSelect, line_->mpanel, LocateKey, line_->BasePanel, ErrorDisplay};
    BuildMenus();
    SetTimecodeColour(qy::clGray);
}

void TMasterDisplay::SetupKeyFrames() {
    if (!SettingsFile)
        return;
    // The frames bound the settings' rows and columns themselves (MacroKeyShape).
    TQYSettingsFile& settings = *SettingsFile;
    MacroKey->SetupKeys(settings.ReadInteger("MKCol"), settings.ReadInteger("MKRow"),
                        TMacroKeyF::kMacro);
    Syskey->SetupKeys(settings.ReadInteger("SKCol"), 1, TMacroKeyF::kShortcut);
    LocateKey->SetupKeys(settings.ReadInteger("LKCol"), settings.ReadInteger("LKRow"),
                         TMacroKeyF::kLocate);
    const bool machineControl = !LocateKey->isHidden() || !MacroKey->isHidden() ||
                                !line_->MSelect->isHidden() || !line_->mpanel->isHidden();
    line_->Mlable->setVisible(machineControl && settings.ReadBool("MCLable"));
}

void TMasterDisplay::showEvent(QShowEvent* event) {
    TQYForm::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (TSelFunctionF* functions = VistrelForms().SelFunctionF) {
        functions->LoadShortcuts();
        functions->FillFunctionList();
    }
    SetCaption("");
    refresh_->SetSlewingDisplay();
    qyClient_->SetActive(true);
    QYFormSettingsChange();
    line_->SetRecordBank(getQY_RecordBank());
    refresh_->UpdateGpiOutputs();
    if (SettingsFile)
        midi_->RestoreMidiDevices(ReadMidiDeviceChoice(*SettingsFile));
}

void TMasterDisplay::closeEvent(QCloseEvent* event) {
    qyClient_->SetActive(false);
    TQYForm::closeEvent(event);
}

// Every part of the window restored from the settings, then laid out again.
void TMasterDisplay::QYFormSettingsChange() {
    if (!SettingsFile)
        return;
    using namespace master_layout;
    TQYSettingsFile& settings = *SettingsFile;
    // A loaded desktop brings its own keyboard shortcuts.
    if (TSelFunctionF* functions = VistrelForms().SelFunctionF)
        functions->LoadShortcuts();
    updatefont();
    Details1->setChecked(Details().Visible());
    lockedColour_ = static_cast<qy::TColor>(settings.ReadColour("tccolour"));
    Horizontal1->setChecked(settings.ReadBool("horizontal"));
    const struct {
        Part part;
        QAction* item;
        const char* key;
    } toggles[] = {
        {pBasePanel, TrackArm1, "NewTrackArm"},    {pMpanel, MachineControlItem, "MControl"},
        {pMacroKey, MacrosItem, "MKShow"},         {pLocateKey, LocateItem, "LKShow"},
        {pMSelect, MachineSelectItem, "MSelShow"}, {pSyskey, SystemItem, "SKShow"}};
    for (const auto& t : toggles) {
        const bool shown = settings.ReadBool(t.key);
        SetShown(t.part, shown);
        t.item->setChecked(shown);
    }
    mastername->setVisible(settings.ReadBool("MasterName"));
    StatusBarx->setVisible(settings.ReadBool("showhints"));
    for (qy::TQynButton* key : {line_->K_RWD, line_->K_RPlay, line_->K_Stop, line_->K_Play,
                                line_->K_FWD, line_->K_RecOff, line_->K_RecOn})
        FunctionKeys().ShowFunction(key);
    tallyupdate();
    line_->UpdateMachineControl();
    const bool fullMenu = settings.ReadBool("FullMenu");
    View1->menuAction()->setVisible(fullMenu);
    TrackMap1->menuAction()->setVisible(fullMenu);
    // Laying the window out sets the key frames up, which loads their keys.
    SetMasterFontSize(settings.ReadInteger("Master_Size"));
    // System Details shows frames in play as this window's preference says.
    const bool framesInPlay = settings.ReadBool("FShowFrames");
    if (TQYFullDisplay* details = VistrelForms().QYFullDisplay;
        details && settings.ReadBool("FULL_ShowFramesInPlay") != framesInPlay)
        details->SetShowFramesInPlay(framesInPlay);
    masterShowFrames_ = settings.ReadBool("MShowFrames");
    line_->SetShowFrames(masterShowFrames_);
    // The 9-pin port opens when its settings say so (closed again, silently, when it fails).
    if (Ts9inf* s9inf = VistrelForms().s9inf) {
        s9inf->MacroKeyF1->LoadKeys();
        s9inf->OpenPortFromSettings();
    }
}

void TMasterDisplay::ShowTimecode(const std::string& hrs, const std::string& mins,
                                  const std::string& secs, const std::string& frms) {
    Hrs->setText(QString::fromStdString(hrs));
    Mins->setText(QString::fromStdString(mins));
    Secs->setText(QString::fromStdString(secs));
    Frms->setText(QString::fromStdString(frms));
    traceShown("timecode ", hrs, mins, secs, frms);
}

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

void TMasterDisplay::SetErrorCaption(const std::string& caption) {
    ErrorDisplay->setText(QString::fromStdString(caption));
    traceShown("error line ", caption);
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

void TMasterDisplay::SaveAllFormsAndClose() {
    if (SettingsFile)
        SettingsFile->SaveAllForms();
    close();
}

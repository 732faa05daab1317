// The master display's machine-control group and track-arm strip: building them, laying them out,
// and their keys' clicks, relighting and bank markers.
#include "display/master/machine_control_line.h"

#include "display/cues/code_page.h"
#include "display/functions/function_keys.h"
#include "display/functions/function_table.h"
#include "display/functions/macro_key_frame.h"
#include "display/master/machine_control_layout.h"
#include "display/master/master_display_values.h"
#include "frame/hint.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"

#include <QFont>
#include <QPalette>
#include <algorithm>

using qy::RGBColour;
using qy::TQYColors;
using qy::TQynButton;

namespace {

constexpr qy::TColor kPaleRed = RGBColour(255, 160, 160);
constexpr qy::TColor kLightGrey = RGBColour(211, 211, 211);
constexpr int kBankMarkerLeft = 2;

constexpr std::uint8_t kPause = 1, kPlay = 2;
constexpr std::uint8_t kBankMacro = 65;
constexpr std::uint8_t kRecordMachineRequest = 141, kRecordMachineFormat = 64;
constexpr int kArmTypeMacro = 3;

void fill(QWidget* w, const QColor& background, const QColor& text = Qt::black) {
    // A child widget paints its palette's Window colour only with this switched on.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

QLabel* title(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    fill(l, QColor(0, 0, 128), Qt::white);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLabel* lcdLabel(QWidget* parent, const QString& text, const QColor& colour = Qt::black) {
    auto* l = new QLabel(text, parent);
    QFont f("Arial");
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

} // namespace

// Builds both key rows, the LCD line, the transport keys and the strip before the first Layout,
// since Layout sets sizes on all of them and would otherwise use widgets not yet made.
TMachineControlLine::TMachineControlLine(QWidget* owner) : QObject(owner) {
    Mlable = title(owner, "Machine Control");
    MSelect = new TOffsetF(owner);
    MSelect->Lablekey->SetCaption("Gen");
    MSelect->Lablekey->SetRingWidth(0);
    MSelect->Lablekey->Colors()->SetColor(TQYColors::Fill_Dim1, qy::clTeal);
    MSelect->Lablekey->Colors()->SetColor(TQYColors::Fill_Dim2, qy::clTeal);
    MSelect->Lablekey->Colors()->SetColor(TQYColors::Fill_Lit, qy::clLime);
    // Tag 0 marks the generator key among the machine keys; MSelectLablekeyClick turns it into 255
    // when clicked.
    MSelect->Lablekey->SetTag(0);
    qy::SetHint(*MSelect->Lablekey, "Generator Select");
    MSelect->KeyHint = [](int m) { return QString("Mcn %1 Select").arg(QChar(64 + m)); };
    connect(MSelect, &TOffsetF::KeyClick, this, &TMachineControlLine::MSelectLablekeyClick);
    connect(MSelect, &TOffsetF::KeyRightClick, this, &TMachineControlLine::ArmFLablekeyRightClick);
    connect(MSelect, &TOffsetF::KeyUpdTimer, this, &TMachineControlLine::ArmFLablekeyUpdTimer);

    BuildLcd(owner);
    BuildKeys();
    BuildStrip(owner);

    // The rows always have keys: the model's count is 4 at the least.
    if (getQY_MaxMachine() == 0)
        setQY_MaxMachine(4);
    MSelect->CreateMachineKeys();
    ArmF->CreateMachineKeys();

    Timer1.setSingleShot(true);
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &TMachineControlLine::Timer1Timer);
    // A first layout at the key design's own width of 297, where the key positions come out
    // unscaled. The values are kept, so FollowMachineCount has a layout to repeat even before the
    // owner gives one.
    Layout(297, 12, 24);
}

TMachineControlLine::~TMachineControlLine() = default;

void TMachineControlLine::BuildLcd(QWidget* owner) {
    mpanel = new QWidget(owner);
    fill(mpanel, Qt::black);
    LCDPanel = new QWidget(mpanel);
    fill(LCDPanel, QColor(128, 255, 0));
    D_Indicator = lcdLabel(LCDPanel, "");
    D_Port = lcdLabel(LCDPanel, "");
    D_McnName = lcdLabel(LCDPanel, "");
    D_McnStd = lcdLabel(LCDPanel, "", QColor(128, 128, 128));
    TCPos = lcdLabel(LCDPanel, "00:00:00:00");
    D_Chase = lcdLabel(LCDPanel, "");
    D_Chase->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Kpanel = new QWidget(mpanel);
    fill(Kpanel, Qt::black);
}

// The tag is the function number, from which the hint is taken. The slots receive the key itself,
// so one set of them serves all ten transport keys.
TQynButton* TMachineControlLine::TransportKey(const char* caption, int tag, qy::TColor litFill) {
    auto* key = new TQynButton(Kpanel);
    key->SetCaption(caption);
    key->SetTag(tag);
    // The hint of its function: the upper keys keep it with their design faces, the lower keys
    // take it again with their faces at every settings change.
    qy::SetHint(*key, QString::fromLatin1(FunctionDescription(tag)));
    key->SetCornerRadius(4);
    TQYColors& c = *key->Colors();
    for (int level = 0; level < 4; ++level) {
        // The four levels of a colour need consecutive indices, since the level, 0 to 3, is added
        // to the Off index.
        c.SetColor(TQYColors::Ring_Off + level, qy::clGray);
        c.SetColor(TQYColors::Text_Off + level, level == 0 ? qy::clNavy : qy::clWhite);
    }
    c.SetColor(TQYColors::Fill_Lit, litFill);
    connect(key, &TQynButton::OnClick, this, &TMachineControlLine::K_RWDClick);
    connect(key, &TQynButton::OnRightClick, this, &TMachineControlLine::K_RWDRightClick);
    connect(key, &TQynButton::OnUpdTimer, this, &TMachineControlLine::ArmFLablekeyUpdTimer);
    return key;
}

void TMachineControlLine::BuildKeys() {
    K_RWD = TransportKey("<<", 6, qy::clBlue);
    // Changes one more level than TransportKey does: the << and >> keys show aqua at Dim2 and blue
    // at Lit.
    K_RWD->Colors()->SetColor(TQYColors::Fill_Dim2, qy::clAqua);
    K_RPlay = TransportKey("<", 4, qy::clBlue);
    K_Stop = TransportKey("[][]", 2, qy::clBlue);
    K_Play = TransportKey(">", 3, qy::clBlue);
    K_FWD = TransportKey(">>", 5, qy::clBlue);
    K_FWD->Colors()->SetColor(TQYColors::Fill_Dim2, qy::clAqua);
    K_RecOff = TransportKey("Off", 21, qy::clBlue);
    K_RecOn = TransportKey("On", 20, qy::clBlue);
    k_master = TransportKey("Master", 58, qy::clBlue);
    K_Chase = TransportKey("Chase", 56, qy::clBlue);
    k_recenable = TransportKey("Enable", 57, qy::clRed);
}

void TMachineControlLine::BuildStrip(QWidget* owner) {
    BasePanel = new QWidget(owner);
    fill(BasePanel, QColor(192, 192, 192));
    TrackArmLable = title(BasePanel, "Record Track Arming");
    ArmF = new TOffsetF(BasePanel);
    TQynButton* arm = ArmF->Lablekey;
    arm->SetCaption("Arm");
    arm->SetTag(0);
    TQYColors& c = *arm->Colors();
    c.SetColor(TQYColors::Fill_Off, kLightGrey);
    c.SetColor(TQYColors::Fill_Dim1, kPaleRed);
    c.SetColor(TQYColors::Fill_Dim2, kPaleRed);
    c.SetColor(TQYColors::Fill_Lit, qy::clRed);
    // White on the red levels; the light grey off level keeps the key's black ring and text,
    // against which white would not show.
    for (int level = 1; level < 4; ++level) {
        c.SetColor(TQYColors::Ring_Off + level, qy::clWhite);
        c.SetColor(TQYColors::Text_Off + level, qy::clWhite);
    }
    // TFrameEdgeRefresh starts with LastInRecord false and sends level 3 or 2 only when recording
    // starts or ends, so the label has to begin at the resting level 2.
    arm->SetLitState(2);
    qy::SetHint(*arm, "System Track Arming, Right Click for System Record");
    ArmF->KeyHint = [](int m) {
        return QString("Mcn %1 Track Arming, Right Click for Record Tracks").arg(QChar(64 + m));
    };
    connect(ArmF, &TOffsetF::KeyClick, this, &TMachineControlLine::ArmFLablekeyClick);
    connect(ArmF, &TOffsetF::KeyRightClick, this, &TMachineControlLine::ArmFLablekeyRightClick);
    connect(ArmF, &TOffsetF::KeyUpdTimer, this, &TMachineControlLine::ArmFLablekeyUpdTimer);

    TrkPanel = new TQYTrackPanel(BasePanel);
    TrkPanel->SetLabelType(TQYTrkLabelType::tltMap);
    TrkPanel->SetMcnRef(2);
    TrkPanel->SetMaxRows(12);
    // A style sheet paints a plain widget's background only when it names one.
    for (QWidget** marker : {&Bank1, &Bank2}) {
        *marker = new QWidget(BasePanel);
        (*marker)->setStyleSheet(
            "background: black; border-left: 1px solid grey; border-right: 1px solid grey;");
    }
}

// Serves the tally pass, where the order is of no matter. Layout pairs keys with rectangles
// through a list of its own, in another order.
std::vector<TQynButton*> TMachineControlLine::TransportKeys() const {
    return {K_RWD,    K_RPlay, K_Stop,  K_Play,      K_FWD,
            K_RecOff, K_RecOn, K_Chase, k_recenable, k_master};
}

void TMachineControlLine::AddTallyFrame(TMacroKeyF* frame) {
    // Held as a QPointer: the line does not own the frame, and the entry turns null when the frame
    // is destroyed.
    tallyFrames_.emplace_back(frame);
}

// Places the LCD line and transport keys first, then the key rows, then the strip. The arguments
// are stored so that FollowMachineCount can repeat the layout. FitStrip comes last because it
// reads the arm row's height and the track panel's size, which the steps before it set.
void TMachineControlLine::Layout(int width, int k, int titleHeight) {
    layoutWidth_ = width;
    layoutUnit_ = k;
    titleHeight_ = titleHeight;
    const int w = width;
    // The LCD line and the transport keys.
    const TMachineControlGeometry g = MachineControlGeometry(w);
    LCDPanel->setGeometry(0, 0, w, g.LcdHeight);
    QFont lcdFont("Arial");
    lcdFont.setBold(true);
    // At width 297 the size is 297 * 12 / 265 = 13, giving 13 * 4 / 3 = 17 pixels. The minimum of
    // 1 is for tiny widths, as Qt refuses a pixel size of 0.
    lcdFont.setPixelSize(std::max(g.LcdFontSize * 4 / 3, 1));
    QLabel* labels[] = {D_Indicator, D_Port, D_McnName, D_McnStd, TCPos, D_Chase};
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        labels[i]->setFont(lcdFont);
        const int next = i + 1 < std::size(labels) ? g.LcdLefts[i + 1] : w;
        labels[i]->setGeometry(g.LcdLefts[i], 0, std::max(next - g.LcdLefts[i], 1), g.LcdHeight);
    }
    // Replaces the rectangle from the loop: the text is right-aligned, so 3 pixels are kept free
    // at the edge.
    D_Chase->setGeometry(g.LcdLefts[5], 0, w - g.LcdLefts[5] - 3, g.LcdHeight);
    Kpanel->setGeometry(0, g.LcdHeight, w, g.KpanelHeight);
    QFont keyFont("Arial");
    keyFont.setPixelSize(std::max(g.KeyFontSize * 4 / 3, 1));
    // The order has to match TMachineControlGeometry::Keys, with k_master eighth; a swapped pair
    // would trade places on the panel.
    const TQynButton* order[] = {K_RWD,    K_RPlay, K_Stop,   K_Play,  K_FWD,
                                 K_RecOff, K_RecOn, k_master, K_Chase, k_recenable};
    for (std::size_t i = 0; i < std::size(order); ++i) {
        auto* key = const_cast<TQynButton*>(order[i]);
        key->setFont(keyFont);
        const TKeyRect& r = g.Keys[i];
        key->setGeometry(r.Left, r.Top, r.Width, r.Height);
    }
    mpanel->setFixedSize(w, g.LcdHeight + g.KpanelHeight);
    Mlable->setFixedWidth(w);

    // The key rows and the strip.
    const TStripGeometry s = StripGeometry(k, w, kBankMarkerLeft);
    TrackArmLable->setGeometry(0, 0, w, titleHeight);
    Mlable->setFixedHeight(titleHeight);
    for (TOffsetF* row : {ArmF, MSelect}) {
        QFont f = row->Lablekey->font();
        f.setPointSize(std::max(k, 1));
        row->Lablekey->setFont(f);
        row->Lablekey->resize(row->Lablekey->width(), s.RowKeyHeight);
        row->setFixedWidth(w);
        row->ArrangeKeys(s.RowMargin);
        row->setFixedHeight(row->height() + s.RowMargin);
    }
    ArmF->move(0, titleHeight);
    TrkPanel->SetShowText(s.ShowLedText);
    if (s.ShowLedText) {
        TrkPanel->SetFontsize(k);
        TrkPanel->SetFontname(TrackArmLable->font().family());
    }
    // StripGeometry gives at least 2 for the spacing and 1 for the sizes, so these casts do not
    // meet a negative number.
    TrkPanel->SetLedSpacing(static_cast<std::uint16_t>(s.LedSpacing));
    TrkPanel->SetLedWidth(static_cast<std::uint16_t>(s.LedWidth));
    TrkPanel->SetLedHeight(static_cast<std::uint16_t>(s.LedHeight));
    BasePanel->setFixedWidth(w);
    FitStrip();
}

// Centres the track panel below the arm row and fills the space on both sides with the bank
// markers. With width 297, a panel 240 wide and spacing 3, the panel starts at 28, the markers are
// 28 - 2 - 3 = 23 wide and the right one starts at 297 - 23 - 2 = 272.
void TMachineControlLine::FitStrip() {
    const int w = BasePanel->width();
    const int panelTop = ArmF->y() + ArmF->height() + 5;
    const int panelLeft = TrkPanel->width() == 0 ? 20 : (w - TrkPanel->width()) / 2;
    TrkPanel->move(panelLeft, panelTop);
    const int markerWidth = std::max(panelLeft - kBankMarkerLeft - TrkPanel->LedSpacing(), 0);
    Bank1->setGeometry(kBankMarkerLeft, panelTop, markerWidth, Bank1->height());
    Bank2->setGeometry(w - markerWidth - kBankMarkerLeft, panelTop, markerWidth, Bank2->height());
    BasePanel->setFixedHeight(panelTop + TrkPanel->height() + 5);
    // Comes last, because it places the markers from the panel's top and keeps the x and width set
    // here.
    drawbanks();
}

std::string TMachineControlLine::getmcnpozstr(std::int8_t m) const {
    return MachinePositionText(m, showFrames_);
}

// ComputeMachineControl works out the texts and key levels for the two machine numbers and the
// row's key count; the rest copies them into the widgets.
void TMachineControlLine::UpdateMachineControl() {
    SelectedMcn = getQY_SelectedMcn();
    MasterMcn = getQY_Master();
    const TMachineControlView v =
        ComputeMachineControl(SelectedMcn, MasterMcn, MSelect->KeyCount());
    D_Chase->setText(QString::fromStdString(v.Chase));
    D_Port->setText(QString::fromStdString(v.Port));
    D_McnName->setText(QString::fromStdString(v.McnName));
    D_McnStd->setText(QString::fromStdString(v.McnStd));
    D_Indicator->setText(QString::fromStdString(v.Indicator));
    for (std::size_t i = 0; i < v.Keys.size(); ++i) {
        // The view counts from 0 and the keys from 1; a view entry without a key is passed over.
        if (TQynButton* key = MSelect->Key(int(i) + 1)) {
            key->SetLitState(v.Keys[i].Level);
            key->SetRingWidth(v.Keys[i].RingWidth);
        }
    }
}

// Refreshes the one letter without recomputing the line. Locked play is tested before locating, so
// both together show "L".
void TMachineControlLine::UpdateMachineIndicator() {
    D_Indicator->setText(getQY_McnInLockedPlay(SelectedMcn) ? "L"
                         : getQY_McnIsLocating(SelectedMcn) ? "G"
                                                            : "");
}

void TMachineControlLine::FollowMachineCount() {
    // Clamped to what a row can hold; a larger model count would otherwise never equal the key
    // count and would force a new layout on every tally update. A count of 0 leaves the rows
    // alone.
    const int wanted = std::clamp<int>(getQY_MaxMachine(), 0, TOffsetF::kMaxKeys);
    if (wanted == 0 || (wanted == MSelect->KeyCount() && wanted == ArmF->KeyCount()))
        return;
    Layout(layoutWidth_, layoutUnit_, titleHeight_);
    UpdateArmCaption();
    if (Resized)
        Resized();
}

void TMachineControlLine::tallyupdate() {
    FollowMachineCount();
    // A frame destroyed since AddTallyFrame has become null and is skipped, as is one that is not
    // visible.
    for (const QPointer<TMacroKeyF>& frame : tallyFrames_)
        if (frame && frame->isVisible())
            frame->UpdTallies();
    // isHidden() tells of the panel's own hiding. Unlike isVisible() it stays false while just a
    // parent is hidden, so the keys still get their tallies then.
    if (!mpanel->isHidden())
        for (TQynButton* key : TransportKeys())
            FunctionKeys().qykeytally(key);
}

// Apply sorts the bank byte into no change, a new machine or another change. A new machine sets up
// the panel and caption again; another change just moves the markers.
void TMachineControlLine::SetRecordBank(std::uint8_t bank) {
    const TRecordBank::Change change = bank_.Apply(bank);
    if (change == TRecordBank::Change::None)
        return;
    if (change == TRecordBank::Change::Machine) {
        if (bank_.Logical()) {
            TrkPanel->SetPanelType(TQYTrkPanelType::tptLogical);
        } else {
            TrkPanel->SetPanelType(TQYTrkPanelType::tptPhysical);
            TrkPanel->SetMcnRef(static_cast<std::int8_t>(bank_.BankMachine));
        }
        // The refresh may give the panel another size, so the strip is fitted after it.
        TrkPanel->RefreshTracks();
        FitStrip();
        UpdateArmCaption();
    }
    drawbanks();
}

void TMachineControlLine::drawbanks() {
    const int rows = RowsPerBank(getQY_RdyKeyLength());
    const int h = TrkPanel->LedHeight(), sp = TrkPanel->LedSpacing();
    // Two rows of height 27 with spacing 3 make 27 + 30 * 1 = 57, as the last row has no spacing
    // after it.
    const int height = h + (h + sp) * (rows - 1);
    const int row =
        BankMarkerRow(bank_.ShownRecordBank, rows, ShowsLogicalTracks(), TrkPanel->SpecialRow());
    const int top = TrkPanel->y() + row * (h + sp);
    for (QWidget* marker : {Bank1, Bank2})
        marker->setGeometry(marker->x(), top, marker->width(), height);
}

void TMachineControlLine::UpdateArmCaption() {
    const bool logical = ShowsLogicalTracks();
    // The machine the panel shows: the bank's machine once a bank byte named one, the
    // panel's own machine before that.
    const std::int8_t machine = TrkPanel->McnRef();
    std::array<char, 32> name{};
    if (!logical)
        getQY_McnIDNamePChar(machine, name.data());
    // Ends the text even if the name fills all 32 bytes.
    name.back() = '\0';
    TrackArmLable->setText(QString::fromStdString(
        ArmCaption(logical, static_cast<std::uint8_t>(machine), CodePageToUtf8(name.data()))));
    // A ring of 2 marks what the strip shows: the Arm label key for logical tracks, otherwise the
    // key of the machine. The loop below clears the machine keys first, so at most one key stays
    // marked.
    ArmF->Lablekey->SetRingWidth(logical ? 2 : 0);
    for (int m = 1; m <= TOffsetF::kMaxKeys; ++m)
        if (TQynButton* key = ArmF->Key(m))
            key->SetRingWidth(0);
    if (!logical && machine <= getQY_MaxMachine())
        if (TQynButton* key = ArmF->Key(machine))
            key->SetRingWidth(2);
    if (!BasePanel->isHidden() && Resized)
        Resized();
}

// Guards the Key(m) calls below: machine keys run from 1 to the key count, so 0 and negative
// numbers have none.
bool TMachineControlLine::HasArmKey(std::int8_t m) const {
    return m >= 1 && m <= ArmF->KeyCount();
}

std::uint8_t TMachineControlLine::ArmKeyLevel(std::int8_t m) const {
    return HasArmKey(m) ? ArmF->Key(m)->LitState() : 0;
}

void TMachineControlLine::SetArmKeyLevel(std::int8_t m, std::uint8_t level) {
    if (HasArmKey(m))
        ArmF->Key(m)->SetLitState(level);
}

void TMachineControlLine::SetArmLabelLevel(std::uint8_t level) {
    ArmF->Lablekey->SetLitState(level);
}

bool TMachineControlLine::ShowsLogicalTracks() const {
    return TrkPanel->PanelType() == TQYTrkPanelType::tptLogical;
}

void TMachineControlLine::SetLogicalTracks() {
    TrkPanel->SetPanelType(TQYTrkPanelType::tptLogical);
}

void TMachineControlLine::RefreshTracks() {
    TrkPanel->RefreshTracks();
    FitStrip();
    if (!BasePanel->isHidden() && Resized)
        Resized();
}

void TMachineControlLine::RefreshTally() {
    TrkPanel->RefreshTally();
}

void TMachineControlLine::K_RWDClick(TQynButton* key) {
    FunctionKeys().qykeyclick(key);
}

void TMachineControlLine::K_RWDRightClick(TQynButton* key) {
    FunctionKeys().AssignFunction(key);
}

void TMachineControlLine::MSelectLablekeyClick(TQynButton* key) {
    // The Gen key carries 0 until its first click; SelectMcn receives 255 for it and the tag's low
    // byte for the others.
    if (key->Tag() == 0)
        key->SetTag(255);
    FunctionKeys().SelectMcn(static_cast<std::uint8_t>(key->Tag() & 0xFF));
}

// A click on the key of the bank's machine sends macro 65. Another key requests its machine as the
// record machine, provided "Armtype" is 3 and RecordMachineParam has a value for it; failing that,
// the click just moves the focus.
void TMachineControlLine::ArmFLablekeyClick(TQynButton* key) {
    const int k = key->Tag();
    if (k == bank_.BankMachine) {
        QYServer_MacroCommand(kBankMacro, 0);
    } else if (SettingsFile && SettingsFile->ReadInteger("Armtype") == kArmTypeMacro) {
        if (const auto p = RecordMachineParam(k, SettingsFile->ReadBool("96Track"))) {
            // Stored without waiting for an answer, so a second click on the same key already
            // takes the macro branch above.
            bank_.BankMachine = static_cast<std::uint8_t>(k);
            QYServer_Generic(kRecordMachineRequest, 0, *p, kRecordMachineFormat, nullptr, 0);
            SettingsFile->WriteInteger("recmcn", k);
        }
    }
    key->setFocus();
}

// Serves the select row as well as the arm row. Both callbacks are optional, and SettingsChanged
// runs after ShowRecordTracks has returned.
void TMachineControlLine::ArmFLablekeyRightClick(TQynButton* key) {
    if (ShowRecordTracks)
        ShowRecordTracks(key->Tag());
    if (SettingsChanged)
        SettingsChanged();
}

void TMachineControlLine::ArmFLablekeyUpdTimer(TQynButton* key, bool depressed) {
    // One timer serves all the keys, so a new press takes over from an earlier one. A release
    // before 500 ms stops it, and the key is not marked as timed out.
    LongPressKey = key;
    if (depressed)
        Timer1.start();
    else
        Timer1.stop();
}

void TMachineControlLine::Timer1Timer() {
    Timer1.stop();
    // The key may have gone with its frame or row since it was pressed.
    if (LongPressKey)
        LongPressKey->SetTimedout(true);
}

void TMachineControlLine::HandleKeyUp(int key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Space) {
        constexpr std::uint8_t kPlayTally = 3;
        // Space pauses the selected machine when the tally is 3 and plays it otherwise; the return
        // keeps Space from the shortcuts.
        QYServer_McnCommand(SelectedMcn, FunctionKeys().GetTally() == kPlayTally ? kPause : kPlay);
        return;
    }
    FunctionKeys().DoShortcut(key, shift);
}

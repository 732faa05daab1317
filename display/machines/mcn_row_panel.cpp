// One machine row of System Details: its widgets and layout, and the refresh of each piece (status,
// position, offset column, identity, record points, arming) only where the model changed it.
#include "display/machines/mcn_row_panel.h"

#include "display/cues/code_page.h"
#include "display/machines/row_tables.h"
#include "frame/byte_bits.h"
#include "frame/settings_file.h"
#include "frame/settings_store.h"
#include "frame/window_toggle.h"
#include "model/QYNModelU.h"
#include "platform/trace.h"
#include "qynserver/QYNServer.h"
#include "tcode/qyntcode.h"

#include <QMouseEvent>
#include <cstdlib>

namespace machines {

using qy::RGBColour;
using qy::TColor;
using qy::TQYColors;
using qy::TQynButton;

namespace {

// Getters of the model are read at each refresh and compared with caches in the row, so a widget's
// text or light is normally set only on a difference or when the caller forces it. Status goes
// first in a full refresh because it finds out whether the machine is connected; while
// Disconnected is set, the offset, identity and record point refreshes return at once. Presses on
// the record and lock LEDs leave the caches alone: they send a command, and the LEDs follow when a
// later refresh reads the changed model. The track arm window is filled from the same caches and
// kept in step while it is visible.
constexpr TColor kSelectedColour = RGBColour(0, 255, 255);
constexpr TColor kChaseOffsetColour = RGBColour(255, 125, 125);
constexpr TColor kGreyText = RGBColour(128, 128, 128);
constexpr std::uint8_t kChase = 27, kRecordEnable = 28;
constexpr int kFieldWidth = 105, kFieldHeight = 20;
// The widest ring a key draws; the master's lock LED wears it.
constexpr std::uint16_t kMasterRing = 3;

// A machine's name from the model (code-page bytes) as the window shows it.
QString shownName(const std::string& name) {
    // The bytes go through CodePageToUtf8 first because QString::fromStdString expects UTF-8;
    // characters outside ASCII would come out wrong without it.
    return QString::fromStdString(CodePageToUtf8(name));
}

// The ring keeps one colour whether lit or not, and the unlit fill is the button face, so an unlit
// LED blends into an unselected row. SetSelectedFlag later changes the unlit fill to match the
// selection.
TQynButton* led(QWidget* parent, TColor ring, TColor fillLit) {
    auto* k = new TQynButton(parent);
    k->resize(12, 26);
    k->SetTabStop(false);
    // Without focus on click, pressing the LED does not pull the keyboard focus out of a field
    // being typed into.
    k->setFocusPolicy(Qt::NoFocus);
    TQYColors& c = *k->Colors();
    c.SetColor(TQYColors::Ring_Off, ring);
    c.SetColor(TQYColors::Ring_Lit, ring);
    c.SetColor(TQYColors::Fill_Off, qy::clBtnFace);
    c.SetColor(TQYColors::Fill_Lit, fillLit);
    return k;
}

// Builds a field that starts read-only. The refresh code takes read-only to mean "not being
// edited", so whoever opens the field for typing must clear that flag and set it again afterwards,
// or the model's values stop appearing in it.
QLineEdit* timecodeField(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setFont(QFont("Arial", 14));
    e->setFrame(false);
    // The character after the semicolon is the blank, so empty positions show as 0 and a cleared
    // field reads 00:00:00:00. Because 0 is the blank, text() leaves zeros out; displayText() has
    // the full timecode.
    e->setInputMask("00:00:00:00;0");
    e->setMaxLength(11);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->resize(80, 26);
    return e;
}

// What a row shows, as a trace line (for watching a running display); built only while tracing.
void traceRow(std::int8_t m, const char* what, const QString& text) {
    // The environment is read once, on the first call, and the answer is kept for the life of the
    // process. A QY_TRACE that is unset or empty means no tracing.
    static const bool tracing = [] {
        const char* v = std::getenv("QY_TRACE");
        return v && *v;
    }();
    if (tracing)
        qy::platform::trace("details: row " + std::to_string(m) + " " + what + " " +
                            text.toStdString());
}

QLabel* text(QWidget* parent, Qt::Alignment align) {
    auto* l = new QLabel(parent);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

} // namespace

// Creates the widgets once with provisional sizes; LayoutRow gives them their places in the row
// and decides which columns show. The options are shared with the owner of the row, so the tally
// pictures and column switches are looked up there at each use.
TQYMcnBasicDisplayPanel::TQYMcnBasicDisplayPanel(QWidget* owner, const TRowOptions& options,
                                                 std::int8_t machine)
    : QFrame(owner), options_(options), tag_(machine) {
    setAutoFillBackground(true);
    resize(600, 31);
    setFont(QFont("Arial", 14));
    setFieldColour(this, qy::clBtnFace);

    RecLed = led(this, RGBColour(128, 0, 0), RGBColour(255, 0, 0));
    LockLed = led(this, RGBColour(0, 128, 0), RGBColour(0, 255, 0));
    LockLed->Colors()->SetColor(TQYColors::Text_Off, RGBColour(0, 128, 0));
    LockLed->Colors()->SetColor(TQYColors::Text_Lit, RGBColour(0, 128, 0));
    PortID = text(this, Qt::AlignHCenter);
    PortID->resize(26, 26);
    McnName = text(this, Qt::AlignLeft);
    McnName->setGeometry(0, 2, kFieldWidth, kFieldHeight);
    Data = text(this, Qt::AlignLeft);
    Data->setFont(QFont("Arial", 14));
    Data->setGeometry(0, 2, 80, 25);
    OffData = timecodeField(this);
    RecIn = timecodeField(this);
    RecOut = timecodeField(this);
    TrackPanel = new qy::TQYSysTrackPanel(this);
    TrackPanel->SetRingColor(RGBColour(128, 128, 128));
    TrackPanel->SetShowText(false);
    TrackPanel->SetSendableBytes(qy::TQYTrackArmForm::kSentBytes);
    TallyImage = new QLabel(this);
    TallyImage->resize(20, 20);
    StdLed = new TQynButton(this);
    StdLed->resize(26, 26);
    StdLed->SetRingWidth(0);
    StdLed->SetTabStop(false);
    StdLed->setFocusPolicy(Qt::NoFocus);
    // Both fills are the same and the ring has no width, so this key looks like a plain letter on
    // the row's background rather than a lamp.
    StdLed->Colors()->SetColor(TQYColors::Fill_Off, qy::clBtnFace);
    StdLed->Colors()->SetColor(TQYColors::Fill_Lit, qy::clBtnFace);
    StdLed->Colors()->SetColor(TQYColors::Text_Off, kGreyText);
    StdLed->Colors()->SetColor(TQYColors::Text_Lit, qy::clBlack);
    StdLed->SetCaption("X");

    PortID->setText(QString::fromStdString(PortLetter(machine)));
    connect(RecLed, &TQynButton::OnMouseDown, this, [this] { ToggleRecEnable(); });
    connect(LockLed, &TQynButton::OnMouseDown, this, [this] { ToggleChase(); });
    connect(TrackPanel, &qy::TQYSysTrackPanel::PanelMouseDown, this,
            [this] { TrackPanelMouseDown(); });
    // A press on one of the small track LEDs does the same as a press on the panel around them: it
    // toggles the arm window and does not arm that track.
    TrackPanel->SetOnLedMouseDown([this](TQynButton&, QMouseEvent*) { TrackPanelMouseDown(); });
    // The row starts hidden, and RefreshStatus skips its tally, tape and position part until the
    // row is made visible.
    setVisible(false);
}

TQYMcnBasicDisplayPanel::~TQYMcnBasicDisplayPanel() = default;

TColor TQYMcnBasicDisplayPanel::rowColour() const {
    return IsSelected ? kSelectedColour : qy::clBtnFace;
}

// frms2str writes a length byte followed by the characters, with no reliance on a terminating
// zero. For 01:00:00:00 text[0] is 11 and the characters fill text[1] to text[11], which is
// exactly the 12 bytes of the buffer. The frame count is converted in this machine's own standard.
std::string TQYMcnBasicDisplayPanel::timecode(std::uint32_t frames) const {
    std::uint8_t text[12] = {};
    frms2str(frames, getQY_McnStandard(tag_), text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// A field the operator is typing into keeps its text; the refresh after the edit shows the model.
void TQYMcnBasicDisplayPanel::setFieldText(QLineEdit* field, const QString& text) {
    if (!field->isReadOnly())
        return;
    // displayText() is compared rather than text(), because text() drops the mask's blanks. For
    // 01:00:00:00 text() would lack the zeros, never match, and the field would be set again on
    // every call.
    if (field->displayText() != text)
        field->setText(text);
}

// Sets both Window and Base because labels and frames paint their background with the first and
// line edits with the second.
void TQYMcnBasicDisplayPanel::setFieldColour(QWidget* field, TColor colour) {
    QPalette p = field->palette();
    p.setColor(QPalette::Window, qy::QYColour(colour));
    p.setColor(QPalette::Base, qy::QYColour(colour));
    field->setPalette(p);
}

void TQYMcnBasicDisplayPanel::setFontColour(QWidget* w, TColor colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, qy::QYColour(colour));
    p.setColor(QPalette::Text, qy::QYColour(colour));
    w->setPalette(p);
}

// Kind 0 forces every piece; kinds 1 to 4 refresh one piece and only its changes; other kinds do
// nothing. The mode picks what the offset column shows and matters only for kinds 0 and 2. Status
// must stay first in kind 0, since it sets or clears Disconnected, which the three calls after it
// test.
void TQYMcnBasicDisplayPanel::Refresh(std::uint8_t mode, std::uint8_t kind) {
    switch (kind) {
    case 0:
        RefreshStatus(true, true);
        RefreshOffsetAndArming(true, mode);
        RefreshIdentity(true);
        RefreshRecordPoints(true);
        break;
    case 1:
        RefreshStatus(false, true);
        break;
    case 2:
        RefreshOffsetAndArming(false, mode);
        break;
    case 3:
        RefreshIdentity(false);
        break;
    case 4:
        RefreshRecordPoints(false);
        break;
    default:
        break;
    }
}

// With withTape false the tape status is not read and the position is refreshed directly.
// ShowConnected calls it that way from inside the tape branch, which keeps the two from calling
// each other again.
void TQYMcnBasicDisplayPanel::RefreshStatus(bool force, bool withTape) {
    const std::int8_t m = tag_;
    const bool inRecord = getQY_McnInRecord(m);
    if (force || inRecord != InRecordCache) {
        InRecordCache = inRecord;
        RecLed->SetLit(InRecordCache);
        RecEnabledCache = getQY_McnIsRecordEnabled(m);
        RecLed->SetClear(!RecEnabledCache);
    }
    const bool recEnabled = getQY_McnIsRecordEnabled(m);
    if (force || recEnabled != RecEnabledCache) {
        RecEnabledCache = recEnabled;
        RecLed->SetClear(!RecEnabledCache);
    }
    // The master counts as chasing here, so its lock LED is not cleared and a nonzero offset is
    // tinted for it too.
    const bool c = getQY_McnIsChasing(m) || m == getQY_Master();
    if (force || c != ChaseOrMasterCache) {
        ChaseOrMasterCache = c;
        LockLed->SetClear(!c && !IsMaster);
        // The tint needs both a nonzero offset and chase: an offset of 100 on a machine that is
        // not chasing keeps the row colour. OffsetCache holds the value of the last column
        // refresh, which is why RefreshOffsetColumn keeps it current in every mode.
        setFieldColour(OffData, OffsetCache != 0 && c ? kChaseOffsetColour : rowColour());
    }
    if (TrackForm && TrackForm->isVisible()) {
        TrackForm->SetRecEnable(RecEnabledCache);
        TrackForm->SetRecording(InRecordCache);
    }
    // Asks whether the row itself is hidden within its parent, not whether the window is on
    // screen. Values below this point keep their old caches while the row is hidden, so the first
    // refresh after it shows still sees the differences. The arm window is updated above, before
    // this return.
    if (!isVisibleTo(parentWidget()))
        return;
    const bool locked = getQY_McnInLockedPlay(m);
    if (force || locked != LockedPlayCache) {
        LockedPlayCache = locked;
        LockLed->SetLit(LockedPlayCache);
        LockLed->SetClear(!ChaseOrMasterCache && !IsMaster);
    }
    const std::uint8_t tally = getQY_McnTally(m);
    if (force || tally != TallyCache || firstStatus_) {
        TallyCache = tally;
        TallyImage->setPixmap(options_.TallyPictures[TallyImageFor(tally)]);
        traceRow(tag_, "tally", QString::number(tally));
    }
    firstStatus_ = false;
    if (withTape) {
        const std::uint8_t status = getQY_McnTapeStatus(m);
        if (force || status != TapeStatusCache) {
            // Taken before the cache is overwritten, since the way back to a connected row depends
            // on the previous status. Going from one disconnected status to the other passes
            // through ShowConnected and then ShowDisconnected, which puts up the new name text.
            const bool wasDisconnected =
                TapeStatusCache == kNoInterface || TapeStatusCache == kNoComms;
            TapeStatusCache = status;
            if (wasDisconnected && Disconnected)
                ShowConnected();
            if (status >= 1 && status <= 5) {
                Data->setText(QString::fromStdString(TapeStatusText(status)));
                traceRow(tag_, "data", Data->text());
            } else if (status == kNoInterface || status == kNoComms)
                ShowDisconnected(status == kNoInterface);
        }
        // Status 0 is the one for which Data shows the position. Statuses 1 to 5 put a text in the
        // same label, and a position refresh would overwrite it.
        if (TapeStatusCache == 0)
            RefreshPosition(force);
    } else {
        RefreshPosition(force);
    }
    // The sync error can change along with the status, so the column that shows it is refreshed
    // here as well and does not wait for a refresh of kind 2.
    if (ColumnMode == 2)
        RefreshOffsetColumn(false, 2);
}

// An unchanged position returns before anything is formatted. A change of ShowFramesInPlay on a
// standing machine therefore shows only after a forced refresh.
void TQYMcnBasicDisplayPanel::RefreshPosition(bool force) {
    const std::uint32_t position = getQY_McnPosition(tag_);
    if (!force && position == PositionCache)
        return;
    PositionCache = position;
    char buffer[16] = {};
    frms2PChar(position, getQY_McnStandard(tag_),
               (getQY_McnIsSlow(tag_) || options_.ShowFramesInPlay) ? 1 : 0, buffer);
    const QString text = QString::fromLatin1(buffer);
    if (Data->text() != text) {
        Data->setText(text);
        traceRow(tag_, "data", text);
    }
}

void TQYMcnBasicDisplayPanel::RefreshOffsetAndArming(bool force, std::uint8_t mode) {
    if (Disconnected)
        return;
    RefreshOffsetColumn(force, mode);
    // The low four bits of the track configuration give the number of arming bytes to fetch; with
    // 0 nothing is fetched and the cached bytes are shown again. In a full refresh this is still
    // the earlier configuration, as RefreshIdentity runs later and reads the arming bytes itself.
    const int n = RecordTracksCache & 15;
    if (n > 0) {
        std::uint8_t* dst = Arming.data();
        getQY_McnTrackArmingP(tag_, &dst, 0, 0, static_cast<std::uint8_t>(n));
    }
    TrackPanel->SetArming(Arming);
    if (TrackForm && TrackForm->isVisible()) {
        TrackForm->SetArming(Arming);
        TrackForm->SetRecEnable(RecEnabledCache);
    }
}

// Mode 0 shows the offset, 1 the sync point and anything else the sync error text. A new mode does
// not by itself rewrite the field, so a caller that switches modes must pass force to be sure of
// the new content.
void TQYMcnBasicDisplayPanel::RefreshOffsetColumn(bool force, std::uint8_t mode) {
    if (Disconnected)
        return;
    const std::int8_t m = tag_;
    if (mode != ColumnMode) {
        ColumnMode = mode;
        // The error text does not fit the timecode mask, so mode 2 removes it and the other modes
        // put it back. A field being edited keeps its mask, as changing it would disturb what the
        // operator is typing.
        if (OffData->isReadOnly())
            OffData->setInputMask(mode == 2 ? QString() : QString("00:00:00:00;0"));
    }
    const std::int32_t offset = getQY_McnOffset(m);
    const bool changed = offset != OffsetCache;
    if (changed)
        OffsetCache = offset;
    switch (ColumnMode) {
    case 0:
        if (force || changed)
            setFieldText(OffData,
                         QString::fromStdString(timecode(static_cast<std::uint32_t>(OffsetCache))));
        break;
    case 1: {
        const std::uint32_t sp = getQY_McnSyncPoint(m);
        if (force || sp != SyncPointCache) {
            SyncPointCache = sp;
            // A sync point of 0 is cached but not written, so the field keeps the text it had.
            if (sp != 0)
                setFieldText(OffData, QString::fromStdString(timecode(sp)));
        }
        break;
    }
    default: {
        const auto error = static_cast<std::int8_t>(getQY_McnSyncError(m));
        if (force || error != SyncErrorCache) {
            SyncErrorCache = error;
            setFieldText(OffData, QString::fromStdString(
                                      SyncErrorText(error, IsMaster, getQY_McnIsChasing(m))));
        }
        break;
    }
    }
}

void TQYMcnBasicDisplayPanel::RefreshIdentity(bool force) {
    if (Disconnected)
        return;
    const std::int8_t m = tag_;
    char buffer[16] = {};
    getQY_McnIDNamePChar(m, buffer);
    const std::string name(buffer);
    if (McnName->palette().color(QPalette::Window) != qy::QYColour(rowColour()) ||
        name != NameText) {
        NameText = name;
        McnName->setText(shownName(name));
        traceRow(tag_, "name", McnName->text());
        if (TrackForm && TrackForm->isVisible())
            TrackForm->setWindowTitle(qy::TQYTrackArmForm::Caption(m, shownName(name)));
    }
    const std::uint8_t standard = getQY_McnStandard(m);
    if (force || standard != StandardCache) {
        StandardCache = standard;
        // The letter appears when this machine's standard differs from that of machine -1, the
        // first row, or when the option asks for it regardless. When the standard has no letter,
        // the caption stays as it was.
        if (options_.ShowStandardAlways || getQY_McnStandard(-1) != StandardCache) {
            if (const char* letter = StandardLetter(standard))
                StdLed->SetCaption(letter);
            StdLed->setVisible(true);
        } else {
            StdLed->setVisible(false);
        }
    }
    const std::uint8_t tracks = getQY_McnRecordTracks(m);
    if (force || tracks != RecordTracksCache) {
        RecordTracksCache = tracks;
        TrackPanel->SetTrackConfig(tracks);
        if (TrackForm && TrackForm->isVisible())
            TrackForm->SetTrackConfig(tracks);
    }
    bool armingChanged = false;
    for (std::uint8_t i = 0; i <= 6; ++i) {
        const std::uint8_t b = getQY_McnTrackArming(m, i);
        if (b != Arming[i]) {
            Arming[i] = b;
            armingChanged = true;
        }
    }
    if (force || armingChanged) {
        TrackPanel->SetArming(Arming);
        if (TrackForm && TrackForm->isVisible())
            TrackForm->SetArming(Arming);
    }
}

// A record out point of 0 means none is set: the field is cleared, shows the mask's zeros and
// turns grey. The record in point has no such case, and 0 is written as a timecode.
void TQYMcnBasicDisplayPanel::RefreshRecordPoints(bool force) {
    if (Disconnected)
        return;
    const std::uint32_t in = getQY_McnRecInPoint(tag_);
    if (force || in != RecInCache) {
        RecInCache = in;
        setFieldText(RecIn, QString::fromStdString(timecode(in)));
    }
    const std::uint32_t out = getQY_McnRecOutPoint(tag_);
    if (force || out != RecOutCache) {
        RecOutCache = out;
        if (out != 0) {
            setFieldText(RecOut, QString::fromStdString(timecode(out)));
            setFontColour(RecOut, qy::clBlack);
        } else {
            if (RecOut->isReadOnly())
                RecOut->clear();
            setFontColour(RecOut, kGreyText);
        }
    }
}

// Hides all but the name and port letter, which turn grey. NameText is left alone, so
// ShowConnected can put the real name back. Only a change seen by the tape part of RefreshStatus
// leads out of this state.
void TQYMcnBasicDisplayPanel::ShowDisconnected(bool noUnit) {
    Disconnected = true;
    for (QWidget* w : std::initializer_list<QWidget*>{RecLed, LockLed, StdLed, Data, OffData,
                                                      TallyImage, RecIn, RecOut, TrackPanel})
        w->setVisible(false);
    setFontColour(McnName, kGreyText);
    setFontColour(PortID, kGreyText);
    McnName->setText(noUnit ? kNoInterfaceName : kNoCommsName);
}

void TQYMcnBasicDisplayPanel::ShowConnected() {
    // Must be cleared before the refreshes below, which would otherwise return without doing
    // anything. StdLed is missing from the list because RefreshIdentity decides whether it shows.
    Disconnected = false;
    for (QWidget* w :
         std::initializer_list<QWidget*>{RecLed, LockLed, Data, TallyImage, TrackPanel})
        w->setVisible(true);
    OffData->setVisible(options_.ShowOffset);
    RecIn->setVisible(options_.ShowRecordIn);
    RecOut->setVisible(options_.ShowRecordOut);
    McnName->setText(shownName(NameText));
    setFontColour(McnName, qy::clBlack);
    setFontColour(PortID, qy::clBlack);
    RefreshStatus(true, false);
    RefreshOffsetAndArming(true, ColumnMode);
    RefreshIdentity(true);
}

void TQYMcnBasicDisplayPanel::SetMasterFlag(bool isMaster, std::int8_t machine) {
    if (isMaster == IsMaster)
        return;
    IsMaster = isMaster;
    if (isMaster) {
        LockLed->SetRingWidth(kMasterRing);
        LockLed->SetClear(false);
    } else {
        // While the machine was master the cache was true whether it chased or not, so chase is
        // read afresh before the LED is set from it.
        ChaseOrMasterCache = getQY_McnIsChasing(machine);
        LockLed->SetRingWidth(1);
        LockLed->SetClear(!ChaseOrMasterCache);
        LockLed->SetLit(LockedPlayCache);
    }
    // Forced because the sync error text depends on IsMaster, and the error value itself may not
    // have changed.
    RefreshOffsetColumn(true, ColumnMode);
}

// Only the unlit fills of the record and lock LEDs take the row colour; their lit red and green
// stay, so their state can be read on a selected row too.
void TQYMcnBasicDisplayPanel::SetSelectedFlag(bool isSelected) {
    if (isSelected == IsSelected)
        return;
    IsSelected = isSelected;
    const TColor colour = rowColour();
    setFieldColour(this, colour);
    StdLed->Colors()->SetColor(TQYColors::Fill_Off, colour);
    StdLed->Colors()->SetColor(TQYColors::Fill_Lit, colour);
    LockLed->Colors()->SetColor(TQYColors::Fill_Off, colour);
    RecLed->Colors()->SetColor(TQYColors::Fill_Off, colour);
    for (QWidget* w : std::initializer_list<QWidget*>{OffData, RecIn, RecOut, TrackPanel})
        setFieldColour(w, colour);
}

// Places the widgets from left to right and must run again when a column option changes. Each
// column shown takes 105 + 20 = 125 pixels from x = 322: with offset and record in on, the track
// panel starts at 572; with all three at 697; with none at 322.
void TQYMcnBasicDisplayPanel::LayoutRow() {
    QFont f = options_.TCSizeFont;
    f.setPixelSize(19);
    setFont(f);
    setFixedHeight(30);
    LockLed->setGeometry(2, 2, 20, 26);
    PortID->move(30, 2);
    McnName->setAutoFillBackground(true);
    setFieldColour(McnName, rowColour());
    McnName->setGeometry(60, 2, 80, kFieldHeight);
    StdLed->setGeometry(140, 2, 20, 25);
    TallyImage->setGeometry(165, 7, 20, 20);
    Data->setGeometry(204, 2, kFieldWidth, kFieldHeight);
    if (!Disconnected)
        Data->setVisible(true);
    int x = 322;
    const std::array<std::pair<QLineEdit*, bool>, 3> columns = {
        std::pair{OffData, options_.ShowOffset}, std::pair{RecIn, options_.ShowRecordIn},
        std::pair{RecOut, options_.ShowRecordOut}};
    for (auto [field, on] : columns) {
        if (on) {
            field->setGeometry(x, 2, kFieldWidth, kFieldHeight);
            setFieldColour(field, rowColour());
            // A disconnected row hides the field but still advances x, so its track panel and
            // record LED keep the same places as in connected rows with equal settings.
            field->setVisible(!Disconnected);
            x += field->width() + 20;
        } else {
            field->setVisible(false);
        }
    }
    TrackPanel->SetMaxRows(3);
    TrackPanel->SetLedWidth(11);
    TrackPanel->SetLedHeight(7);
    TrackPanel->move(x, 3);
    TrackPanel->setVisible(!Disconnected);
    x += TrackPanel->width() + 20;
    RecLed->setGeometry(x, 2, 20, 26);
    // The row's width follows from the columns and the track panel's width, so the panel must be
    // sized before this point.
    setFixedWidth(x + RecLed->width() + 4);
}

// Machines below 1 have no arm window. The window is made on first use and kept afterwards, hidden
// rather than deleted.
void TQYMcnBasicDisplayPanel::ToggleTrackArmWindow(bool hide) {
    if (tag_ < 1)
        return;
    bool isNew = false;
    if (!TrackForm) {
        TrackForm = new qy::TQYTrackArmForm(tag_, this);
        isNew = true;
    }
    // The rule of every window toggle: a minimised window is not in front of the operator, and
    // a press brings it back.
    if (hide || (qy::InFront(*TrackForm) && !isNew)) {
        TrackForm->hide();
        return;
    }
    // The refreshes pass changes on only while the window is visible, so one that was hidden is
    // filled from the caches before it comes to the front.
    TrackForm->SetTrackConfig(RecordTracksCache);
    TrackForm->SetArming(Arming);
    TrackForm->SetRecEnable(RecEnabledCache);
    TrackForm->SetRecording(InRecordCache);
    TrackForm->SetTag(tag_);
    TrackForm->setWindowTitle(qy::TQYTrackArmForm::Caption(tag_, shownName(NameText)));
    if (!isNew) {
        qy::BringToFront(*TrackForm);
        return;
    }
    // A new window comes up as its settings keep it, minimised too.
    if (SettingsFile)
        SettingsFile->RestoreForm(*TrackForm);
    TrackForm->show();
}

// Sends the opposite of the state last shown and leaves the cache untouched, so the LED changes
// only once the model reports the new state.
void TQYMcnBasicDisplayPanel::ToggleRecEnable() {
    QYServer_McnCommandWithByteData(tag_, kRecordEnable, RecEnabledCache ? 0 : 1);
}

void TQYMcnBasicDisplayPanel::ToggleChase() {
    // The cache is also true for the master, so a press on the master's lock LED sends 0.
    QYServer_McnCommandWithByteData(tag_, kChase, ChaseOrMasterCache ? 0 : 1);
}

void TQYMcnBasicDisplayPanel::TrackPanelMouseDown() {
    ToggleTrackArmWindow(false);
}

} // namespace machines

// The record track-arming strip widget: making, placing, labelling and lighting its LEDs, and a
// click or a drag across them passed to TQYTrackPanelState.
#include "frame/track_panel.h"

#include "frame/hint.h"

#include <QApplication>
#include <QMouseEvent>

using qy::TQYColors;
using qy::TQynButton;

TQYTrackPanel::TQYTrackPanel(QWidget* parent) : QWidget(parent) {
    RefreshTracks();
}

void TQYTrackPanel::SetPanelType(TQYTrkPanelType type) {
    // Each setter names the refresh its value needs. RefreshTracks reads the layout again and
    // rebuilds everything, BuildLeds changes the number of LEDs, RefreshLabels redoes the faces,
    // and LayoutLeds only fonts and places.
    Change(state_.PanelType, type, &TQYTrackPanel::RefreshTracks);
}

void TQYTrackPanel::SetLabelType(TQYTrkLabelType type) {
    Change(state_.LabelType, type, &TQYTrackPanel::RefreshLabels);
}

void TQYTrackPanel::SetMcnRef(std::int8_t machine) {
    Change(state_.McnRef, machine, &TQYTrackPanel::RefreshTracks);
}

void TQYTrackPanel::SetLedWidth(std::uint16_t width) {
    Change(ledWidth_, width, &TQYTrackPanel::LayoutLeds);
}

void TQYTrackPanel::SetLedHeight(std::uint16_t height) {
    Change(ledHeight_, height, &TQYTrackPanel::LayoutLeds);
}

void TQYTrackPanel::SetLedSpacing(std::uint16_t spacing) {
    Change(ledSpacing_, spacing, &TQYTrackPanel::LayoutLeds);
}

void TQYTrackPanel::SetShowText(bool show) {
    Change(state_.ShowText, show, &TQYTrackPanel::RefreshLabels);
}

void TQYTrackPanel::SetMaxRows(std::uint16_t rows) {
    Change(state_.MaxRows, rows, &TQYTrackPanel::BuildLeds);
}

void TQYTrackPanel::SetFontsize(int size) {
    Change(fontSize_, size, &TQYTrackPanel::LayoutLeds);
}

void TQYTrackPanel::SetFontname(const QString& name) {
    Change(fontName_, name, &TQYTrackPanel::LayoutLeds);
}

TQynButton* TQYTrackPanel::Led(int i) const {
    // Gives null both for an index out of range and for an LED that is not made at present.
    return i >= 0 && i < TQYTrackPanelState::kMaxLeds ? leds_[std::size_t(i)] : nullptr;
}

void TQYTrackPanel::RefreshTracks() {
    // The layout is read before BuildLeds asks for the LED count, and the tally comes last because
    // lighting goes by the tags that BuildLeds sets.
    state_.ReadLayout();
    BuildLeds();
    RefreshTally();
}

void TQYTrackPanel::BuildLeds() {
    const int count = state_.LedCount();
    // LEDs in use fill the slots from 0 without a gap and the rest are null. The loops that place,
    // label and light stop at the first null and rely on this.
    for (int i = 0; i < count; ++i)
        CreateLed(i);
    for (int i = count; i < TQYTrackPanelState::kMaxLeds; ++i)
        FreeLed(i);
    LayoutLeds();
}

void TQYTrackPanel::CreateLed(int i) {
    // A reference to the slot, so a new LED is stored at once; an existing one is kept and only
    // set up again.
    TQynButton*& led = leds_[std::size_t(i)];
    if (!led) {
        led = new TQynButton(this);
        led->SetTabStop(false);
        // The panel sees the mouse events of its LEDs first, which lets one drag run across
        // several of them.
        led->installEventFilter(this);
    }
    led->resize(ledWidth_, ledHeight_);
    TQYColors& c = *led->Colors();
    c.SetColor(TQYColors::Fill_Lit, qy::clRed);
    c.SetColor(TQYColors::Fill_Dim1, qy::clMaroon);
    c.SetColor(TQYColors::Fill_Off, qy::clSilver);
    c.SetColor(TQYColors::Ring_Off, qy::clGray);
    c.SetColor(TQYColors::Ring_Lit, qy::clGray);
    c.SetColor(TQYColors::Text_Off, qy::clBlack);
    c.SetColor(TQYColors::Text_Dim1, qy::clSilver);
    c.SetColor(TQYColors::Text_Lit, qy::clSilver);
    ApplyFont(*led);
    RefreshLabel(i);
}

void TQYTrackPanel::ApplyFont(TQynButton& led) const {
    QFont f = led.font();
    // A size of 0 or an empty name leaves that part of the LED's font as it is.
    if (fontSize_ > 0)
        f.setPointSize(fontSize_);
    if (!fontName_.isEmpty())
        f.setFamily(fontName_);
    led.setFont(f);
}

void TQYTrackPanel::FreeLed(int i) {
    TQynButton*& led = leds_[std::size_t(i)];
    delete led;
    // The slot must become null, since a null marks the end of the LEDs in use.
    led = nullptr;
}

void TQYTrackPanel::LayoutLeds() {
    int right = 0, bottom = 0;
    for (int i = 0; i < TQYTrackPanelState::kMaxLeds && leds_[std::size_t(i)]; ++i) {
        TQynButton* led = leds_[std::size_t(i)];
        ApplyFont(*led);
        // Eight LEDs make a row. With LEDs of 15 by 10 and a spacing of 2, LED 10 is column 2 of
        // row 1, at left 34 and top 12.
        const int left = (ledWidth_ + ledSpacing_) * (i % 8);
        const int top = (ledHeight_ + ledSpacing_) * (i / 8);
        led->setGeometry(left, top, ledWidth_, ledHeight_);
        right = std::max(right, left + ledWidth_);
        bottom = std::max(bottom, top + ledHeight_);
    }
    // The panel encloses its LEDs.
    setFixedSize(right, bottom);
}

void TQYTrackPanel::RefreshLabels() {
    for (int i = 0; i < TQYTrackPanelState::kMaxLeds && leds_[std::size_t(i)]; ++i)
        RefreshLabel(i);
}

void TQYTrackPanel::RefreshLabel(int i) {
    TQynButton* led = leds_[std::size_t(i)];
    if (!led)
        return;
    const TQYTrackLed face = state_.Label(i);
    led->SetTag(face.Tag);
    led->SetCaption(QString::fromStdString(face.Caption));
    // A hidden LED keeps its place, and LayoutLeds still counts it in the panel's size.
    led->setVisible(face.Visible);
    qy::SetHint(*led, state_.PanelType == TQYTrkPanelType::tptPhysical
                          ? "Click or Drag to Arm Tracks"
                          : "Click or Drag to Arm Tracks, Right Click to Map");
}

void TQYTrackPanel::RefreshTally() {
    // The LEDs are lit again only when ReadTally returns true.
    if (state_.ReadTally())
        LightAll();
}

void TQYTrackPanel::LightAll() {
    // Tags count from 1 and levels from 0, so the LED with tag 1 shows Level(0).
    for (int i = 0; i < TQYTrackPanelState::kMaxLeds && leds_[std::size_t(i)]; ++i)
        leds_[std::size_t(i)]->SetLitState(state_.Level(leds_[std::size_t(i)]->Tag() - 1));
}

void TQYTrackPanel::Light(const std::vector<int>& leds) {
    for (int i : leds)
        if (TQynButton* led = Led(i))
            led->SetLitState(state_.Level(led->Tag() - 1));
}

int TQYTrackPanel::LedIndex(const QObject* led) const {
    for (int i = 0; i < TQYTrackPanelState::kMaxLeds; ++i)
        if (leds_[std::size_t(i)] == led)
            return i;
    return -1;
}

bool TQYTrackPanel::eventFilter(QObject* watched, QEvent* event) {
    const int i = LedIndex(watched);
    // Events of watched objects that are not LEDs take the normal path.
    if (i < 0)
        return QWidget::eventFilter(watched, event);
    // Read as a mouse event only once its type says it is one.
    auto mouse = [event] { return static_cast<const QMouseEvent*>(event); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A right press is only reported: it starts no drag and returns before the cursor changes.
        if (mouse()->button() == Qt::RightButton) {
            emit OnRightClick(leds_[std::size_t(i)]);
            return true;
        }
        Light(state_.Press(i));
        // Override cursors form a stack, so cursorSet_ allows one push per drag, matched by the
        // one restore on release.
        if (!cursorSet_)
            QApplication::setOverrideCursor(Qt::SizeHorCursor);
        cursorSet_ = true;
        // Returning true stops the event here, so the LED neither shows itself held nor sends its
        // own click.
        return true;
    case QEvent::MouseMove:
        if (mouse()->buttons() & Qt::LeftButton) {
            const int pitch = ledWidth_ + ledSpacing_;
            const int x = static_cast<int>(mouse()->position().x());
            // The pressed LED holds the mouse, so x counts from its left edge and col is the
            // number of columns away from it. At a pitch of 17, x = 40 gives 2; x = -5 gives -1,
            // as the division alone would round to 0. A pitch of 0 is kept out of the division.
            const int col = pitch > 0 ? (x < 0 ? x / pitch - 1 : x / pitch) : 0;
            Light(state_.Move(col));
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (cursorSet_)
            QApplication::restoreOverrideCursor();
        cursorSet_ = false;
        // Press and Move light only the LEDs they return; a true result from Release lights all of
        // them again.
        if (state_.Release())
            LightAll();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

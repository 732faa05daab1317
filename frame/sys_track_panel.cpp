// The machine track panel of the track-arming window: its 104 LEDs placed in rows and lit from the
// arming bytes.
#include "frame/sys_track_panel.h"

#include "frame/byte_bits.h"

#include <QMouseEvent>
#include <algorithm>

namespace qy {

namespace {

// Captions by LED index for the special row. In that row LEDs 6 and 7 stay hidden, so their
// entries are set but not seen.
constexpr std::array<const char*, 8> kSpecialTrackNames = {"A1", "A2",  "TC", "A4",
                                                           "V",  "Asm", "",   "Cr"};
constexpr TColor kRed = RGBColour(255, 0, 0);

} // namespace

// Creates all the LEDs once, hidden and owned by the panel. Later changes only show, tag, colour
// and move them, so the pointers in leds_ hold for the panel's life.
TQYSysTrackPanel::TQYSysTrackPanel(QWidget* owner) : QFrame(owner) {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSize(22);
    setFont(f);
    ResizePanel();
    const TColor fill = QYColourValue(palette().color(QPalette::Button));
    for (int i = 0; i < kLeds; ++i) {
        auto* led = new TQynButton(this);
        led->SetTag(i);
        led->SetCornerStyle(TQynCornerStyle::qycSquare);
        led->SetTabStop(false);
        led->setFocusPolicy(Qt::NoFocus);
        TQYColors& c = *led->Colors();
        c.SetColor(TQYColors::Ring_Off, ringColour_);
        c.SetColor(TQYColors::Ring_Lit, ringColour_);
        c.SetColor(TQYColors::Fill_Off, fill);
        c.SetColor(TQYColors::Fill_Lit, kRed);
        c.SetColor(TQYColors::Text_Off, clBlack);
        c.SetColor(TQYColors::Text_Lit, clSilver);
        led->setVisible(false);
        // The handler is looked up at each press, so it may be set or replaced after construction.
        // Presses on a disabled LED are not passed on.
        connect(led, &TQynButton::OnMouseDown, this, [this](TQynButton* sender, QMouseEvent* e) {
            if (ledHandler_ && sender->isEnabled())
                ledHandler_(*sender, e);
        });
        leds_[static_cast<std::size_t>(i)] = led;
    }
    PlaceAllLeds();
}

// Lays out the rows from one byte: the low four bits are the bank count, bits 4 to 6 the arm type,
// and bit 7 is not used. With enough rows allowed, 0x05 gives the special row and four track rows,
// while 0x25 (type 2) gives the four track rows alone. Both show tracks 1 to 32 with tags 8 to 39.
void TQYSysTrackPanel::SetTrackConfig(std::uint8_t config) {
    if (config == trackConfig_)
        return;
    trackConfig_ = config;
    banks_ = config & 0x0F;
    armType_ = (config & 0x70) >> 4;
    rowsInUse_ = 0;
    for (TQynButton* led : leds_)
        led->setVisible(false);
    if (banks_ == 0)
        return;
    // Type 2 leaves the special row out, except with a single bank, where there are no track rows
    // and it is all there is to show.
    specialRow_ = armType_ != 2 || banks_ == 1;
    if (specialRow_) {
        for (int i : {0, 1, 2, 5})
            leds_[static_cast<std::size_t>(i)]->setVisible(true);
        if (armType_ < 2) {
            leds_[3]->setVisible(true);
            leds_[4]->setVisible(true);
        }
        rowsInUse_ = 1;
        for (int i = 0; i < 8; ++i) {
            TQynButton& led = *leds_[static_cast<std::size_t>(i)];
            if (showText_)
                led.SetCaption(kSpecialTrackNames[static_cast<std::size_t>(i)]);
            led.SetTag(i);
        }
    }
    if (rowsInUse_ != maxRows_ && banks_ > 1) {
        // Starts at 1 because the first bank stands for the special row, even when that row is
        // left out. Each further bank adds a row of eight tracks.
        for (int k = 1; k < banks_; ++k) {
            for (int j = 0; j < 8; ++j) {
                const int index = rowsInUse_ * 8 + j;
                TQynButton& led = *leds_[static_cast<std::size_t>(index)];
                led.setVisible(true);
                if (showText_)
                    led.SetCaption(QString::number((k - 1) * 8 + j + 1));
                // The tag is the bit number in the arming bytes, where byte 0 belongs to the
                // special row. Without that row the first track LED has index 0 but still needs
                // bit 8.
                led.SetTag(specialRow_ ? index : index + 8);
            }
            ++rowsInUse_;
            // Thirteen rows of eight use up all 104 LEDs; another row would index past the array.
            if (rowsInUse_ >= 13 || rowsInUse_ == maxRows_)
                break;
        }
    }
    // These come last because placing needs the new row count and special row, and lighting and
    // enabling need the new tags.
    PlaceAllLeds();
    ShowTally();
    UpdateEnabled();
}

void TQYSysTrackPanel::SetArming(const Arming& arming) {
    if (arming == arming_)
        return;
    arming_ = arming;
    ShowTally();
}

void TQYSysTrackPanel::SetMaxRows(int rows) {
    // The upper limit is the 104 LEDs divided by eight to a row.
    if (rows < 1 || rows > 13)
        return;
    maxRows_ = rows;
    ResizePanel();
    ShowTally();
}

void TQYSysTrackPanel::SetLedWidth(int width) {
    if (width <= 0)
        return;
    ledWidth_ = width;
    PlaceAllLeds();
}

void TQYSysTrackPanel::SetLedHeight(int height) {
    if (height <= 0)
        return;
    ledHeight_ = height;
    PlaceAllLeds();
}

void TQYSysTrackPanel::SetSpacing(int spacing) {
    spacing_ = spacing;
    PlaceAllLeds();
}

void TQYSysTrackPanel::SetQuadGap(int gap) {
    quadGap_ = gap;
    PlaceAllLeds();
}

void TQYSysTrackPanel::SetFirstRowGap(int gap) {
    firstRowGap_ = gap;
    PlaceAllLeds();
}

void TQYSysTrackPanel::SetRingColor(TColor colour) {
    ringColour_ = colour;
    for (TQynButton* led : leds_) {
        led->Colors()->SetColor(TQYColors::Ring_Off, colour);
        led->Colors()->SetColor(TQYColors::Ring_Lit, colour);
    }
}

void TQYSysTrackPanel::SetShowText(bool on) {
    showText_ = on;
    ShowTally();
}

void TQYSysTrackPanel::SetOnLedMouseDown(LedHandler handler) {
    ledHandler_ = std::move(handler);
}

void TQYSysTrackPanel::SetSendableBytes(int bytes) {
    // Counts arming bytes from byte 0. With 3, the LEDs tagged 0 to 23 are enabled and the others
    // are not.
    sendableBytes_ = std::clamp(bytes, 0, kArmingBytes);
    UpdateEnabled();
}

// Each LED in the rows in use shows the bit its Tag names.
void TQYSysTrackPanel::ShowTally() {
    for (int i = 0; i < 8 * rowsInUse_ && i < kLeds; ++i) {
        TQynButton& led = *leds_[static_cast<std::size_t>(i)];
        // Tag 13 is bit 5 of byte 1. A tag past the last arming byte shows unlit and is not looked
        // up.
        const int byte = led.Tag() / 8;
        led.SetLit(byte < kArmingBytes &&
                   BitIsSet(arming_[static_cast<std::size_t>(byte)], led.Tag() % 8));
    }
}

void TQYSysTrackPanel::UpdateEnabled() {
    for (TQynButton* led : leds_)
        led->setEnabled(led->Tag() / 8 < sendableBytes_);
}

// Places one LED by index, eight to a row, with the extra gap after the fourth column. With LEDs
// of 20 by 10, spacing 2, quad gap 6 and first row gap 4 below a special row, LED 13 is in row 1,
// column 5: left 22 * 5 + 6 = 116, top 12 + 4 = 16.
void TQYSysTrackPanel::PlaceLed(int i) {
    const int c = i % 8;
    int top = (ledHeight_ + spacing_) * (i / 8);
    if (i > 7 && specialRow_)
        top += firstRowGap_;
    const int left = (ledWidth_ + spacing_) * c + (c / 4) * quadGap_;
    leds_[static_cast<std::size_t>(i)]->setGeometry(left, top, ledWidth_, ledHeight_);
}

void TQYSysTrackPanel::PlaceAllLeds() {
    // Hidden LEDs are placed too, so they are already in position when a configuration shows them.
    for (int i = 0; i < kLeds; ++i)
        PlaceLed(i);
    ResizePanel();
}

// A panel without rows would come out below zero high; it is never smaller than nothing.
void TQYSysTrackPanel::ResizePanel() {
    const int border = frameWidth();
    // Eight LEDs have seven spacings and one quad gap between them: width 20, spacing 2 and gap 6
    // give 160 + 14 + 6 = 180 without a border.
    const int width = 2 * border + 8 * ledWidth_ + 7 * spacing_ + quadGap_;
    // Each row brings its own spacing, so the one below the last row is taken off again.
    const int height = 2 * border + (ledHeight_ + spacing_) * rowsInUse_ + firstRowGap_ - spacing_;
    resize(std::max(0, width), std::max(0, height));
}

void TQYSysTrackPanel::mousePressEvent(QMouseEvent* event) {
    // The event lives only until this handler returns, so receivers must use it during the signal
    // and not through a queued connection.
    emit PanelMouseDown(event);
}

} // namespace qy

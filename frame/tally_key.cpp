// The tally key: its fourteen colours, painting by lit level, caption fitting, and the mouse,
// keyboard and focus events it reports.
#include "frame/tally_key.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace qy {

// The constructor fills the array in the order of TQYColors::Index, four levels each of fill, ring
// and text. Painting adds the lit state to Fill_Off, Ring_Off or Text_Off, so a changed order here
// or in the enum would mix up the colours.
TQYColors::TQYColors(QObject* parent) : QObject(parent) {
    m_colors = {clSilver, clSilver, clSilver, clSilver, // fill
                clBlack,  clBlack,  clBlack,  clBlack,  // ring
                clBlack,  clBlack,  clBlack,  clBlack,  // text
                clSilver, clGray};                      // disabled fill and ring
}

TColor TQYColors::GetColor(int index) const {
    if (index < 0 || index >= kCount) {
        return clBlack;
    }
    return m_colors[std::size_t(index)];
}

void TQYColors::SetColor(int index, TColor colour) {
    if (index < 0 || index >= kCount || m_colors[std::size_t(index)] == colour) {
        return;
    }
    m_colors[std::size_t(index)] = colour;
    emit OnChange(this);
}

// m_colors is declared before m_fontColor and is therefore already made when the first text colour
// is read from it. It is also a child of the key, so Qt deletes it with the key.
TQynButton::TQynButton(QWidget* parent)
    : QWidget(parent), m_colors(new TQYColors(this)),
      m_fontColor(QYColour(m_colors->GetColor(TQYColors::Text_Off))) {
    resize(80, 20);
    // The key takes focus by Tab but not by a click, in step with m_tabStop, which starts true.
    setFocusPolicy(Qt::TabFocus);
    connect(m_colors, &TQYColors::OnChange, this, [this] { update(); });
}

void TQynButton::SetCaption(const QString& caption) {
    if (caption == m_caption) {
        return;
    }
    m_caption = caption;
    update();
}

void TQynButton::SetLitState(int state) {
    if (state < 0 || state > kMaxLitState || state == m_litState) {
        return;
    }
    // Lit follows upwards only: a nonzero level sets m_lit, while level 0 leaves it for SetLit to
    // clear.
    m_litState = TQYLitState(state);
    if (state != 0) {
        m_lit = true;
    }
    update();
}

void TQynButton::SetLit(bool lit) {
    if (lit == m_lit) {
        return;
    }
    m_lit = lit;
    SetLitState(lit ? kMaxLitState : 0);
    update();
}

void TQynButton::SetCornerStyle(TQynCornerStyle style) {
    m_cornerStyle = style;
    update();
}

void TQynButton::SetCornerRadius(std::uint16_t radius) {
    m_cornerDiameter = std::uint16_t(radius * 2);
    update();
}

void TQynButton::SetRingWidth(std::uint16_t width) {
    if (width >= 4 || width == m_ringWidth) {
        return;
    }
    m_ringWidth = width;
    update();
}

void TQynButton::SetClear(bool clear) {
    if (clear == m_clear) {
        return;
    }
    m_clear = clear;
    update();
}

// A long press ends as a right click. Clearing m_held first means the later mouse release sends
// neither OnClick nor OnUpdTimer(false), only OnMouseUp; without a held press the call does
// nothing.
void TQynButton::SetTimedout(bool) {
    if (!m_held) {
        return;
    }
    m_held = false;
    update();
    emit OnRightClick(this);
}

void TQynButton::SetTabStop(bool tabStop) {
    m_tabStop = tabStop;
    // The repaint is needed because the tab stop also decides the focus ring and the inset of the
    // caption.
    setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
    update();
}

QColor TQynButton::parentBackground() const {
    const QWidget* owner = parentWidget() ? parentWidget() : this;
    return owner->palette().color(owner->backgroundRole());
}

void TQynButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int w = width();
    const int h = height();
    // The outline runs along the outermost pixels, as a 1-pixel pen draws it.
    const QRect outline(0, 0, w - 1, h - 1);

    // A clear key is painted over in its parent's colour, without ring or caption. Only painting
    // looks at m_clear, so the mouse and keyboard events are still reported.
    if (m_clear) {
        const QColor bg = parentBackground();
        p.setPen(QPen(bg, 1));
        p.setBrush(bg);
        p.drawRect(outline);
        return;
    }

    // A held key shows a ring two pixels wider, so the default width 1 becomes 3 until release or
    // long press.
    const int penWidth = m_held ? m_ringWidth + 2 : m_ringWidth;
    QColor fill;
    QColor ring;
    if (isEnabled()) {
        // The level is an offset into each group of four: level 2 reads index 0 + 2 for the fill,
        // 4 + 2 for the ring and 8 + 2 for the text.
        fill = QYColour(m_colors->GetColor(TQYColors::Fill_Off + m_litState));
        ring = QYColour(m_colors->GetColor(TQYColors::Ring_Off + m_litState));
        m_fontColor = QYColour(m_colors->GetColor(TQYColors::Text_Off + m_litState));
    } else {
        fill = QYColour(m_colors->GetColor(TQYColors::Fill_Disabled));
        ring = QYColour(m_colors->GetColor(TQYColors::Ring_Disabled));
    }
    if (m_ringWidth == 0) {
        ring = fill;
    }
    // Width 0 is a one-pixel pen, as the ring of a key without a ring is drawn in its fill.
    p.setPen(QPen(ring, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    const qreal cornerRadius = m_cornerDiameter / 2.0;
    if (m_cornerStyle == TQynCornerStyle::qycRound && cornerRadius > 0) {
        p.drawRoundedRect(outline, cornerRadius, cornerRadius);
    } else {
        p.drawRect(outline);
    }

    p.setFont(font());
    if (m_tabStop && hasFocus()) {
        p.setPen(QPen(ring, 1, Qt::DotLine));
        const QRect focusRing(2, 2, w - 5, h - 5);
        if (cornerRadius > 0) {
            p.drawRoundedRect(focusRing, cornerRadius, cornerRadius);
        } else {
            p.drawRect(focusRing);
        }
    }

    // With a tab stop the caption stays inside the focus ring, which starts at pixel 2. An 80 by
    // 20 key leaves 72 by 12 for text, and one 8 pixels high leaves none, so no caption is drawn.
    const int inset = m_tabStop ? 4 : 2;
    const QRect textRect = rect().adjusted(inset, inset, -inset, -inset);
    if (textRect.isEmpty()) {
        return;
    }
    p.setClipRect(textRect);
    // The fill is laid again because a wide ring reaches inward: width 3 on a held key makes a
    // 5-pixel pen, half of it inside the edge.
    p.fillRect(textRect, fill);
    const QFont captionFont =
        m_fitCaption ? FittedFont(font(), m_caption, textRect.width() - 2) : font();
    p.setFont(captionFont);
    const QFontMetrics fm(captionFont);
    // A caption wider than the key gets a negative x and loses about as much at each end: 100
    // pixels on an 80-pixel key start at -10.
    const int x = (w - fm.horizontalAdvance(m_caption)) / 2;
    const int y = (h - fm.height()) / 2;
    p.setPen(m_fontColor);
    // drawText places the baseline, so the ascent is added to the top of the line.
    p.drawText(x, y + fm.ascent(), m_caption);
}

void TQynButton::SetFitCaption(bool fit) {
    if (fit == m_fitCaption)
        return;
    m_fitCaption = fit;
    update();
}

QFont FittedFont(const QFont& font, const QString& text, int width) {
    constexpr int kSmallestPixels = 6;
    QFont fitted = font;
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize() would
    // return -1.
    int pixels = QFontInfo(font).pixelSize();
    while (QFontMetrics(fitted).horizontalAdvance(text) > width && pixels > kSmallestPixels)
        fitted.setPixelSize(--pixels);
    return fitted;
}

void TQynButton::mousePressEvent(QMouseEvent* event) {
    // A handler may delete the key. The QPointer turns null then, and no member may be touched
    // after that.
    QPointer<TQynButton> self(this);
    emit OnMouseDown(this, event);
    if (!self) {
        return;
    }
    // The buttons are kept for the release, whose own buttons() no longer contains the one let go.
    m_pressButtons = event->buttons() | event->button();
    m_pressModifiers = event->modifiers();
    m_held = true;
    update();
    emit OnUpdTimer(this, true);
}

void TQynButton::mouseReleaseEvent(QMouseEvent* event) {
    QPointer<TQynButton> self(this);
    if (m_held) {
        m_held = false;
        update();
        // Copied before any signal, since a handler may delete the key. A press with both buttons
        // down reports the right click first, then the click.
        const Qt::MouseButtons pressed = m_pressButtons;
        if (pressed & Qt::RightButton) {
            emit OnRightClick(this);
        }
        if (self && (pressed & Qt::LeftButton)) {
            emit OnClick(this);
        }
        if (self) {
            emit OnUpdTimer(this, false);
        }
    }
    if (self) {
        emit OnMouseUp(this, event);
    }
}

void TQynButton::keyPressEvent(QKeyEvent* event) {
    // The key keeps every key-down to itself: Enter clicks, nothing else reaches the form.
    event->accept();
    QPointer<TQynButton> self(this);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit OnClick(this);
    }
    // The character still arrives as a key press, after the key-down.
    if (self && !event->text().isEmpty()) {
        emit OnKeyPress(this, event->text());
    }
}

void TQynButton::keyReleaseEvent(QKeyEvent* event) {
    QPointer<TQynButton> self(this);
    emit OnKeyUp(this, event);
    if (self) {
        QWidget::keyReleaseEvent(event);
    }
}

void TQynButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Only a key with a tab stop draws a focus ring, so other keys need no repaint.
    if (m_tabStop) {
        update();
    }
}

void TQynButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (m_tabStop) {
        update();
    }
}

void TQynButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
}

} // namespace qy

// TQynButton: the tally key of every window, a custom-painted key in four lit levels (off, dim 1,
// dim 2, lit), and TQYColors, its fourteen colours.
#pragma once
#include "frame/colours.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

namespace qy {

// Lit level of a key: 0 off, 1 dim 1, 2 dim 2, 3 lit.
using TQYLitState = std::uint8_t;
inline constexpr TQYLitState kMaxLitState = 3;

enum class TQynCornerStyle : std::uint8_t { qycSquare = 0, qycRound = 1 };

// The fourteen colours of a key: fill, ring and text for each lit level, plus the disabled look.
class TQYColors : public QObject {
    Q_OBJECT
public:
    enum Index : int {
        Fill_Off = 0,
        Fill_Dim1,
        Fill_Dim2,
        Fill_Lit,
        Ring_Off,
        Ring_Dim1,
        Ring_Dim2,
        Ring_Lit,
        Text_Off,
        Text_Dim1,
        Text_Dim2,
        Text_Lit,
        Fill_Disabled,
        Ring_Disabled,
    };
    static constexpr int kCount = 14;

    explicit TQYColors(QObject* parent = nullptr);

    // An index outside 0..13 reads as black and stores nothing.
    TColor GetColor(int index) const;
    // Stores the colour and fires OnChange when it differs from the one held.
    void SetColor(int index, TColor colour);

signals:
    void OnChange(qy::TQYColors* sender);

private:
    std::array<TColor, kCount> m_colors;
};

// The one key of the system: a custom-painted tally in four lit levels.
class TQynButton : public QWidget {
    Q_OBJECT
public:
    explicit TQynButton(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    TQYColors* Colors() const { return m_colors; }

    TQYLitState LitState() const { return m_litState; }
    // A value above 3 or the value held is ignored; a nonzero value also sets Lit.
    void SetLitState(int state);

    bool Lit() const { return m_lit; }
    void SetLit(bool lit);

    TQynCornerStyle CornerStyle() const { return m_cornerStyle; }
    void SetCornerStyle(TQynCornerStyle style);

    // Stored as a corner diameter of twice the value.
    std::uint16_t CornerRadius() const { return std::uint16_t(m_cornerDiameter >> 1); }
    void SetCornerRadius(std::uint16_t radius);
    std::uint16_t CornerDiameter() const { return m_cornerDiameter; }

    std::uint16_t RingWidth() const { return m_ringWidth; }
    // Accepted only below 4.
    void SetRingWidth(std::uint16_t width);

    bool Clear() const { return m_clear; }
    void SetClear(bool clear);

    // Reading gives whether the key is held down; writing any value is the long-press signal.
    bool Timedout() const { return m_held; }
    void SetTimedout(bool value);

    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool tabStop);

    // With FitCaption a caption wider than the key's text rectangle is drawn in a smaller font
    // until it fits; without it (the default) it is clipped.
    bool FitCaption() const { return m_fitCaption; }
    void SetFitCaption(bool fit);

    // The text colour of the last enabled paint, which a disabled key keeps showing.
    QColor FontColor() const { return m_fontColor; }

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

signals:
    void OnClick(qy::TQynButton* sender);
    void OnRightClick(qy::TQynButton* sender);
    // True when the key is pressed, false when it is released.
    void OnUpdTimer(qy::TQynButton* sender, bool depressed);
    void OnMouseDown(qy::TQynButton* sender, QMouseEvent* event);
    void OnMouseUp(qy::TQynButton* sender, QMouseEvent* event);
    void OnKeyPress(qy::TQynButton* sender, const QString& text);
    void OnKeyUp(qy::TQynButton* sender, QKeyEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor parentBackground() const;

    TQYColors* m_colors;
    QString m_caption;
    TQYLitState m_litState = 0;
    bool m_lit = false;
    TQynCornerStyle m_cornerStyle = TQynCornerStyle::qycRound;
    std::uint16_t m_cornerDiameter = 4;
    std::uint16_t m_ringWidth = 1;
    bool m_clear = false;
    bool m_tabStop = true;
    bool m_held = false;
    bool m_fitCaption = false;
    Qt::MouseButtons m_pressButtons;
    Qt::KeyboardModifiers m_pressModifiers;
    QColor m_fontColor;
    int m_tag = 0;
};

// The font, made smaller pixel by pixel (down to 6 pixels) until the text is no wider than
// width.
QFont FittedFont(const QFont& font, const QString& text, int width);

} // namespace qy

// TQYSysTrackPanel: one machine's 15 track-arming bytes as up to 13 rows of 8 small tally keys:
// a row of special tracks when the machine's record-tracks configuration calls for one, then a
// row of numbered tracks per bank. It only shows; its owner decides what a click does.
#pragma once
#include "frame/tally_key.h"

#include <QFrame>
#include <array>
#include <cstdint>
#include <functional>

namespace qy {

class TQYSysTrackPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kLeds = 104;
    static constexpr int kArmingBytes = 15;
    using Arming = std::array<std::uint8_t, kArmingBytes>;
    using LedHandler = std::function<void(TQynButton& led, QMouseEvent* event)>;

    explicit TQYSysTrackPanel(QWidget* owner = nullptr);

    void SetTrackConfig(std::uint8_t config);
    void SetArming(const Arming& arming);
    void SetMaxRows(int rows);
    void SetLedWidth(int width);
    void SetLedHeight(int height);
    void SetSpacing(int spacing);
    void SetQuadGap(int gap);
    void SetFirstRowGap(int gap);
    void SetRingColor(TColor colour);
    void SetShowText(bool on);
    void SetOnLedMouseDown(LedHandler handler);
    // LEDs showing arming bytes from this index up are disabled: their owner cannot send them.
    void SetSendableBytes(int bytes);

    int RowsInUse() const { return rowsInUse_; }
    int MaxRows() const { return maxRows_; }
    bool SpecialRow() const { return specialRow_; }
    std::uint8_t TrackConfig() const { return trackConfig_; }
    const Arming& CurrentArming() const { return arming_; }
    TQynButton& Led(int i) { return *leds_[static_cast<std::size_t>(i)]; }
    // The arming byte that LED i shows (its Tag div 8).
    int ByteOfLed(int i) const { return leds_[static_cast<std::size_t>(i)]->Tag() / 8; }

signals:
    // A press on the panel itself (not on an LED).
    void PanelMouseDown(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowTally();
    void PlaceLed(int i);
    void PlaceAllLeds();
    void ResizePanel();
    void UpdateEnabled();

    std::array<TQynButton*, kLeds> leds_{};
    std::uint8_t trackConfig_ = 0;
    int banks_ = 0;
    int armType_ = 0;
    int rowsInUse_ = 3;
    int maxRows_ = 3;
    int ledWidth_ = 15;
    int ledHeight_ = 10;
    int spacing_ = 2;
    int quadGap_ = 0;
    int firstRowGap_ = 0;
    TColor ringColour_ = clBlack;
    bool showText_ = false;
    bool specialRow_ = false;
    int sendableBytes_ = kArmingBytes;
    Arming arming_{};
    LedHandler ledHandler_;
};

} // namespace qy

// The record track-arming strip: up to 96 small tally keys, eight to a row, showing which tracks
// are armed and recording for one machine (physical) or for the system's logical tracks; a click
// or a drag across a row arms or disarms tracks and sends the arming to the server. The state and
// its rules are TQYTrackPanelState; this widget makes, places and lights the LEDs.
#pragma once
#include "frame/tally_key.h"
#include "frame/track_panel_state.h"

#include <QString>
#include <QWidget>
#include <array>

class TQYTrackPanel : public QWidget {
    Q_OBJECT
public:
    // Reads the model at once (RefreshTracks).
    explicit TQYTrackPanel(QWidget* parent = nullptr);

    TQYTrkPanelType PanelType() const { return state_.PanelType; }
    void SetPanelType(TQYTrkPanelType type);
    TQYTrkLabelType LabelType() const { return state_.LabelType; }
    void SetLabelType(TQYTrkLabelType type);
    std::int8_t McnRef() const { return state_.McnRef; }
    void SetMcnRef(std::int8_t machine);
    std::uint16_t LedWidth() const { return ledWidth_; }
    void SetLedWidth(std::uint16_t width);
    std::uint16_t LedHeight() const { return ledHeight_; }
    void SetLedHeight(std::uint16_t height);
    std::uint16_t LedSpacing() const { return ledSpacing_; }
    void SetLedSpacing(std::uint16_t spacing);
    bool ShowText() const { return state_.ShowText; }
    void SetShowText(bool show);
    std::uint16_t MaxRows() const { return state_.MaxRows; }
    void SetMaxRows(std::uint16_t rows);
    int Fontsize() const { return fontSize_; }
    void SetFontsize(int size);
    QString Fontname() const { return fontName_; }
    void SetFontname(const QString& name);

    void RefreshTracks();
    void RefreshTally();
    void RefreshLabels();
    void LayoutLeds();
    void BuildLeds();

    bool SpecialRow() const { return state_.SpecialRow; }
    // The copy of the track map that logical captions read; its editor writes it, then calls
    // RefreshLabels.
    std::array<std::uint8_t, 192>& TrackMapCopy() { return state_.TrackMapCopy; }
    const TQYTrackPanelState& State() const { return state_; }
    // LED slot i, or null when it is not made.
    qy::TQynButton* Led(int i) const;

signals:
    void OnRightClick(qy::TQynButton* led);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stores a property's new value and runs its refresh; the value held changes nothing.
    template <typename T, typename V>
    void Change(T& field, const V& value, void (TQYTrackPanel::*refresh)()) {
        if (field == value)
            return;
        field = value;
        (this->*refresh)();
    }
    void CreateLed(int i);
    void FreeLed(int i);
    // Font size and name of the panel, where given (0 and empty keep the LED's own).
    void ApplyFont(qy::TQynButton& led) const;
    void RefreshLabel(int i);
    void LightAll();
    void Light(const std::vector<int>& leds);
    int LedIndex(const QObject* led) const;

    TQYTrackPanelState state_;
    std::array<qy::TQynButton*, TQYTrackPanelState::kMaxLeds> leds_{};
    std::uint16_t ledWidth_ = 16;
    std::uint16_t ledHeight_ = 6;
    std::uint16_t ledSpacing_ = 2;
    int fontSize_ = 0;
    QString fontName_;
    bool cursorSet_ = false;
};

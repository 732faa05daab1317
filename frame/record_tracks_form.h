// TRecordTracksF: the record tracks popup of one machine (its Tag), opened modally at the mouse
// from a machine key of the master display's track-arming row: "Enable", "Master" and "Chase"
// act at once, "Offset" shows the offset panel (Reset, Auto, Dec, Inc, Keypad and the typed
// offset), "Tracks" shows the layout groups, which OK sends. TRecordTracks does the work.
#pragma once
#include "frame/radio_group.h"
#include "frame/record_tracks.h"
#include "frame/tally_key.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

class TKeypadF;

class TRecordTracksF : public QDialog {
    Q_OBJECT
public:
    explicit TRecordTracksF(QWidget* parent = nullptr);

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    TRecordTracks& Logic() { return logic_; }

    // Shows and sends an offset for the popup's machine (also the "Auto Of" function's).
    void Setoffsetfrm(std::int32_t frames);
    // The same for a given machine, from outside the popup.
    void SetOffsetFor(std::int8_t machine, std::int32_t frames);

    // The timecode keypad for "Keypad": the accepted timecode, or nothing.
    std::function<std::optional<std::string>(const std::string& caption,
                                             const std::string& timecode, std::uint8_t standard)>
        EnterTimecode;
    void SetKeypad(TKeypadF* keypad);

    void ArrangeControls();
    void OffsetExit();

    qy::TQynButton* RecEnable = nullptr;
    qy::TQynButton* Master = nullptr;
    qy::TQynButton* Chase1 = nullptr;
    qy::TQynButton* Offset1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit* Offset = nullptr;
    qy::TQynButton* ResetOffset = nullptr;
    qy::TQynButton* AutoOffset = nullptr;
    QPushButton* DecOffset = nullptr;
    QPushButton* IncOffset = nullptr;
    qy::TQynButton* QynButton1 = nullptr;
    TRadioGroup* RecordTracks = nullptr;
    TRadioGroup* Analogue = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void ShowOffset();
    void KeypadClick();

    TRecordTracks logic_;
    int tag_ = 1;
    bool hiding_ = false;
};

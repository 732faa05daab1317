// TQYTrackArmForm: the track-arming window of one machine: a large track panel with keys for
// record enable, record on and off, Arm All and Clear All. Its machine row passes the machine's
// state in on every change; a click sends a command and the window shows the result when the
// row passes the new state back. The machine is the low byte of the window's Tag.
#pragma once
#include "frame/base_form.h"
#include "frame/sys_track_panel.h"
#include "frame/tally_key.h"

#include <QFrame>

namespace qy {

class TQYTrackArmForm : public TQYForm {
    Q_OBJECT
public:
    // The unit takes the first 11 arming bytes of a machine.
    static constexpr int kSentBytes = 11;

    // The window of a machine, named "TAF" and its number in two digits: the middle of its
    // settings keys.
    explicit TQYTrackArmForm(std::int8_t machine, QWidget* owner = nullptr);
    static QString FormName(std::int8_t machine);
    // The window's caption: the machine's letter, ": " and its name without the blanks that pad
    // it ("A: MCN A").
    static QString Caption(std::int8_t machine, const QString& name);

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    std::int8_t Machine() const { return static_cast<std::int8_t>(tag_ & 0xFF); }

    void SetTrackConfig(std::uint8_t config);
    void SetArming(const TQYSysTrackPanel::Arming& arming);
    void SetRecEnable(bool on);
    void SetRecording(bool on);
    void Relayout();

    // The key handlers, as the keys call them.
    void LedMouseDown(int tag);
    void Led_RecEnbClick();
    void Led_RecOnClick();
    void Led_RecOffClick();
    void ArmAllClick();
    void ClearAllClick();

    TQYSysTrackPanel& Panel() { return *panel_; }
    const TQYSysTrackPanel::Arming& WorkArming() const { return workArming_; }
    bool RecEnable() const { return recEnable_; }
    bool Recording() const { return recording_; }

    QFrame* BasePanel = nullptr;
    TQynButton* Led_RecEnb = nullptr;
    TQynButton* BArmAll = nullptr;
    TQynButton* BClearAll = nullptr;
    TQynButton* Led_RecOff = nullptr;
    TQynButton* Led_RecOn = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SendArming();

    TQYSysTrackPanel* panel_ = nullptr;
    std::uint8_t trackConfig_ = 0;
    TQYSysTrackPanel::Arming arming_{};
    TQYSysTrackPanel::Arming workArming_{};
    bool recEnable_ = false;
    bool recording_ = false;
    int tag_ = 0;
};

} // namespace qy

// The master display's machine-control group and track-arm strip: the "Machine Control" title,
// the machine-select row, the green LCD line of the selected machine with its ten transport
// keys, and the strip with its "Arm" key row, the track panel and the bank markers. Every key
// acts through the selectable-function dispatcher (FunctionKeys()). It is the refresh's
// machine-control and track-strip seam, and it owns the long-press timer that every key of the
// main window shares.
#pragma once
#include "display/master/machine_control_state.h"
#include "display/master/master_display_seams.h"
#include "frame/machine_key_row.h"
#include "frame/tally_key.h"
#include "frame/track_panel.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class TMacroKeyF;

class TMachineControlLine : public QObject, public TMachineControlSeam, public TTrackStripSeam {
    Q_OBJECT
public:
    // The parts are made as children of owner; the owner places them.
    explicit TMachineControlLine(QWidget* owner);
    ~TMachineControlLine() override;

    // Parts, by their names in the main window.
    QLabel* Mlable = nullptr;
    TOffsetF* MSelect = nullptr;
    QWidget* mpanel = nullptr;
    QWidget* LCDPanel = nullptr;
    QLabel* D_Indicator = nullptr;
    QLabel* D_Port = nullptr;
    QLabel* D_McnName = nullptr;
    QLabel* D_McnStd = nullptr;
    QLabel* TCPos = nullptr;
    QLabel* D_Chase = nullptr;
    QWidget* Kpanel = nullptr;
    qy::TQynButton* K_RWD = nullptr;
    qy::TQynButton* K_RPlay = nullptr;
    qy::TQynButton* K_Stop = nullptr;
    qy::TQynButton* K_Play = nullptr;
    qy::TQynButton* K_FWD = nullptr;
    qy::TQynButton* K_RecOff = nullptr;
    qy::TQynButton* K_RecOn = nullptr;
    qy::TQynButton* k_master = nullptr;
    qy::TQynButton* K_Chase = nullptr;
    qy::TQynButton* k_recenable = nullptr;
    QWidget* BasePanel = nullptr;
    QLabel* TrackArmLable = nullptr;
    TOffsetF* ArmF = nullptr;
    TQYTrackPanel* TrkPanel = nullptr;
    QWidget* Bank1 = nullptr;
    QWidget* Bank2 = nullptr;
    QTimer Timer1;

    // The ten transport keys in relight order.
    std::vector<qy::TQynButton*> TransportKeys() const;
    // Key frames relit by tallyupdate when visible (macro, system, and any embedded one).
    void AddTallyFrame(TMacroKeyF* frame);
    // Lays the parts out for a column width; k is the key unit (timecode font size / 4) and
    // titleHeight the height of the "Machine Control" and track-arm titles.
    void Layout(int width, int k, int titleHeight);
    // The setting "MShowFrames" as the main window holds it.
    void SetShowFrames(bool show) { showFrames_ = show; }
    // Long press: 250, 500 or 1000 ms.
    void SetResponse(int ms) { Timer1.setInterval(ms); }
    // The record tracks popup (tag above 0) or the system record dialog (tag 0); then the main
    // window's settings change. Null: nothing opens.
    std::function<void(int tag)> ShowRecordTracks;
    std::function<void()> SettingsChanged;
    // Lays the main window out again after the strip's caption or size changed.
    std::function<void()> Resized;

    // TMachineControlSeam
    std::string getmcnpozstr(std::int8_t m) const override;
    void UpdateMachineControl() override;
    void tallyupdate() override;
    void SetRecordBank(std::uint8_t bank) override;

    // TTrackStripSeam
    bool HasArmKey(std::int8_t m) const override;
    std::uint8_t ArmKeyLevel(std::int8_t m) const override;
    void SetArmKeyLevel(std::int8_t m, std::uint8_t level) override;
    void SetArmLabelLevel(std::uint8_t level) override;
    bool ShowsLogicalTracks() const override;
    void SetLogicalTracks() override;
    void RefreshTracks() override;
    void RefreshTally() override;
    void UpdateArmCaption() override;

    void UpdateMachineIndicator();
    void drawbanks();
    void K_RWDClick(qy::TQynButton* key);
    void K_RWDRightClick(qy::TQynButton* key);
    void MSelectLablekeyClick(qy::TQynButton* key);
    void ArmFLablekeyClick(qy::TQynButton* key);
    void ArmFLablekeyRightClick(qy::TQynButton* key);
    void ArmFLablekeyUpdTimer(qy::TQynButton* key, bool depressed);
    void Timer1Timer();
    // The space bar plays or pauses the selected machine; other keys go to the shortcuts.
    void HandleKeyUp(int key, Qt::KeyboardModifiers shift);

    const TRecordBank& RecordBank() const { return bank_; }

private:
    void BuildLcd(QWidget* owner);
    void BuildKeys();
    void BuildStrip(QWidget* owner);
    // The strip's height, the track panel's place and the bank markers after the panel changed.
    void FitStrip();
    // The key rows follow the model's machine count (16 keys at most).
    void FollowMachineCount();
    qy::TQynButton* TransportKey(const char* caption, int tag, qy::TColor litFill);

    TRecordBank bank_;
    QPointer<qy::TQynButton> LongPressKey;
    std::vector<QPointer<TMacroKeyF>> tallyFrames_;
    bool showFrames_ = false;
    int layoutWidth_ = 297;
    int layoutUnit_ = 12;
    int titleHeight_ = 24;
};

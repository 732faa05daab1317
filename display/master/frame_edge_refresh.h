// The master display's main step: the refresh that runs on every status update from the server
// (frameedge), the broadcast handler, the one-time set-up after the first update, and the idle
// work that a 50 ms timer runs until the first update arrives. The window it refreshes is reached
// through TMasterDisplayFace, the model through TMasterModel and the other windows through the
// seams, so that the logic runs without a screen.
#pragma once
#include "display/master/master_display_seams.h"
#include "display/master/master_model.h"
#include "frame/client_link.h"
#include "frame/colours.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <string>

// What the refresh changes on the main window itself.
class TMasterDisplayFace {
public:
    virtual ~TMasterDisplayFace() = default;
    // The four timecode labels Hrs, Mins, Secs, Frms.
    virtual void ShowTimecode(const std::string& hrs, const std::string& mins,
                              const std::string& secs, const std::string& frms) = 0;
    virtual void SetTimecodeColour(qy::TColor colour) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string TCPosCaption() const = 0;
    virtual void SetTCPosCaption(const std::string& caption) = 0;
    virtual void SetErrorCaption(const std::string& caption) = 0;
    // Lays the window out again; the error line shows while LastError is not 0.
    virtual void ResizeMasterDisplay() = 0;
    virtual void SetSysLockLed(bool visible) = 0;
    virtual void SetSysRecLed(bool visible) = 0;
    virtual void SetMasterName(const std::string& caption) = 0;
    // The settings "MShowFrames" and "tccolour" as the window holds them.
    virtual bool MasterShowFrames() const = 0;
    virtual qy::TColor LockedColour() const = 0;
    virtual bool ReadBool(const std::string& key) const = 0;
    virtual int ReadInteger(const std::string& key) const = 0;
    virtual void Beep() = 0;
    // Sends the model's track map to the unit (transfer 242).
    virtual void SendTrackMapToUnit() = 0;
    // Reports operator error n through the unit, so every client's error line shows it.
    virtual void Errormess(std::uint8_t n) = 0;
    virtual void dominmax() = 0;
    // Saves every settings-aware window's settings, then closes the main window.
    virtual void SaveAllFormsAndClose() = 0;
};

class TFrameEdgeRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr int kIdleIntervalMs = 50;
    static constexpr int kPingEvery = 30; // updates between two MIDI keep-alives

    using Seams = TRefreshSeams;

    // Seams left null use stand-ins that do nothing. Starts Timer2.
    TFrameEdgeRefresh(TMasterDisplayFace& face, const TMasterModel& model, Seams seams = {},
                      QObject* parent = nullptr);
    ~TFrameEdgeRefresh() override;

    // Replaces the windows and devices the refresh reaches (null ones: stand-ins).
    void SetSeams(const Seams& seams);
    // The seams in use (stand-ins where none was given), to change one of them.
    const Seams& CurrentSeams() const { return seams_; }

    void frameedge(std::uint32_t wParam, std::uint32_t lParam);
    void QYClientBroadcastMsg(std::uint32_t wParam, std::uint32_t lParam);
    void QYClientConnect();
    void IdlePoll();
    void UpdateGpiOutputs();
    bool MasterOrSelectionChanged();
    void SendMidiPing();
    void SetSlewingDisplay();
    void SetSystemLockedDisplay();
    void SetFullDisplay();
    // The server's status updates stopped: the lock lamp goes out, the timecode shows unlocked
    // and the error line says why (the server does not answer, has no free place for this
    // display, or the unit is silent), until the next update.
    void LinkSilent(TQYLinkSilence silence);
    // The error line shows a unit error or a silent link.
    bool ErrorLineShown() const { return LastError != 0 || linkSilent_; }

    const QTimer& Timer2() const { return timer2_; }

    // Refresh state, zero when the window is made.
    std::uint8_t LastError = 0;
    bool LastInRecord = false;
    bool LastInLockedPlay = false;
    std::int32_t LockState = 0; // 0 not locked, 1 system locked, 2 master in locked play
    std::int32_t PingCountdown = 0;
    // Idle ticks until the output lines return to rest; the function dispatcher sets it.
    std::int32_t GpoCountdown = 0;

private:
    void Timer2Timer();
    void ShowPosition(std::int32_t frames, std::uint8_t standard);
    void ShowError(std::uint8_t error);
    void ShowLockState(std::int32_t state);
    void MarkMasterAndSelection();
    void ShowMasterName();
    // The name the unit reports for the master or the selected machine is shown as it arrives:
    // names are unknown until the unit reports them, which may be after the machines were
    // marked. True when the selected machine's line needs redrawing.
    bool ShowNewName(std::uint8_t event);
    void HandleSystemEvent(std::uint8_t event);
    void HandleMachineEvent(std::uint8_t event);
    void RunDisplayFunction(std::uint8_t function, std::uint8_t byte3);

    TMasterDisplayFace& face_;
    const TMasterModel& model_;
    bool linkSilent_ = false;
    bool serverUpdates_ = false; // a server update has arrived
    std::string silentLine_;
    Seams seams_;
    QTimer timer2_;
};

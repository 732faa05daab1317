#pragma once
// The master display: Vistrel's main window. It is the first settings-aware window made, so the
// settings store is created while it is built; closing it saves every window's geometry.
// Its client link receives the server's status updates, which drive the whole display through
// the frame-edge refresh; this window shows the master name, the master timecode with its lamps,
// the selected machine's position and the error line.
#include "display/master/FrameEdgeRefresh.h"
#include "display/master/QYNModelReader.h"
#include "display/midi/midi_outputs.h"
#include "frame/QYClient.h"
#include "frame/qyform.h"

#include <QLabel>

class TMasterDisplay : public TQYForm, public TMasterDisplayFace {
    Q_OBJECT
public:
    explicit TMasterDisplay(QWidget* parent = nullptr);
    ~TMasterDisplay() override;

    TFrameEdgeRefresh& Refresh() { return *refresh_; }
    TQYClient& QYClient() { return *qyClient_; }
    // The MIDI input and the three MIDI outputs.
    TMidiOutputs& MidiOutputs() { return *midi_; }
    // One message to every open MIDI output.
    void SendMidiToOutputs(const std::uint8_t* data, std::size_t length);

    // The face the refresh draws on.
    void ShowTimecode(const std::string& hrs, const std::string& mins, const std::string& secs,
                      const std::string& frms) override;
    void SetTimecodeColour(qy::TColor colour) override;
    void SetCaption(const std::string& caption) override;
    std::string TCPosCaption() const override;
    void SetTCPosCaption(const std::string& caption) override;
    void SetErrorCaption(const std::string& caption) override;
    void ResizeMasterDisplay() override;
    void SetSysLockLed(bool visible) override;
    void SetSysRecLed(bool visible) override;
    void SetMasterName(const std::string& caption) override;
    bool MasterShowFrames() const override { return masterShowFrames_; }
    qy::TColor LockedColour() const override { return lockedColour_; }
    bool ReadBool(const std::string& key) const override;
    int ReadInteger(const std::string& key) const override;
    void Beep() override;
    void SendTrackMapToUnit() override;
    void Errormess(std::uint8_t n) override;
    void dominmax() override;
    void SaveAllFormsAndClose() override;

    // The labels and lamps, by their names in the window.
    QLabel* mastername = nullptr;
    QWidget* tcpanel = nullptr;
    QLabel* SysLockLed = nullptr;
    QLabel* Hrs = nullptr;
    QLabel* Mins = nullptr;
    QLabel* Secs = nullptr;
    QLabel* Frms = nullptr;
    QLabel* SysRecLed = nullptr;
    QLabel* TCPos = nullptr;
    QLabel* ErrorDisplay = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void QYFormSettingsChange();

    QYNModelReader model_;
    TQYClient* qyClient_;
    std::unique_ptr<TMidiOutputs> midi_;
    std::unique_ptr<TFrameEdgeRefresh> refresh_;
    bool masterShowFrames_ = false;
    qy::TColor lockedColour_ = 0;
    bool shown_ = false;
};

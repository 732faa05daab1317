#pragma once
// The master display: Vistrel's main window. It is the first settings-aware window made, so the
// settings store is created while it is built; closing it saves every window's geometry.
// Its client link receives the server's status updates, which drive the whole display through
// the frame-edge refresh; this window shows the master name, the master timecode with its lamps,
// the system, macro and locate keys, the machine-control group of the selected machine, the
// track-arm strip and the error line, stacked in one column.
#include "display/functions/function_seams.h"
#include "display/functions/macro_key_frame.h"
#include "display/master/FrameEdgeRefresh.h"
#include "display/master/QYNModelReader.h"
#include "display/master/machine_control_line.h"
#include "display/midi/midi_outputs.h"
#include "frame/QYClient.h"
#include "frame/qyform.h"

#include <QLabel>

class TMasterDisplay : public TQYForm, public TMasterDisplayFace, public TMasterPanelsSeam {
    Q_OBJECT
public:
    explicit TMasterDisplay(QWidget* parent = nullptr);
    ~TMasterDisplay() override;

    TFrameEdgeRefresh& Refresh() { return *refresh_; }
    TQYClient& QYClient() { return *qyClient_; }
    TMachineControlLine& MachineControl() { return *line_; }

    // View toggles: each shows or hides its part, stores the setting and lays the window out.
    void MachineControl1Click() override;
    void TrackArmNew1Click() override;
    void Macros1Click() override;
    void Locate1Click() override;
    void MachineSelect1Click() override;
    void System1Click();
    bool TrackArmShown() const override;
    bool MachineControlShown() const override;
    bool MacrosShown() const override;
    bool LocateShown() const override;
    bool MachineSelectShown() const override;
    // Idle ticks until the 9-pin port's output lines return to rest.
    void SetGpoCountdown(std::int32_t ticks) override;
    // Every function key relit from the model.
    void tallyupdate() { line_->tallyupdate(); }
    void HandleKeyUp(int key, Qt::KeyboardModifiers shift) { line_->HandleKeyUp(key, shift); }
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
    void SetLockedColour(qy::TColor colour) { lockedColour_ = colour; }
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
    TMacroKeyF* Syskey = nullptr;
    TMacroKeyF* MacroKey = nullptr;
    TMacroKeyF* LocateKey = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void QYFormSettingsChange();
    void SetupKeyFrames();
    void TogglePart(QWidget* part, const char* key);
    int ColumnWidth() const;

    QYNModelReader model_;
    TQYClient* qyClient_;
    TMachineControlLine* line_ = nullptr;
    std::unique_ptr<TMidiOutputs> midi_;
    std::unique_ptr<TFrameEdgeRefresh> refresh_;
    bool masterShowFrames_ = false;
    qy::TColor lockedColour_ = 0;
    bool shown_ = false;
};

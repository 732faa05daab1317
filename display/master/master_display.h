// The master display: Vistrel's main window. It is the first settings-aware window made, so the
// settings store is created while it is built; closing it saves every window's geometry.
// Its client link receives the server's status updates, which drive the whole display through
// the frame-edge refresh; this window shows the master name, the master timecode with its lamps,
// the system, macro and locate keys, the machine-control group of the selected machine, the
// track-arm strip and the error line. The whole window is laid out from the timecode font size,
// in one column or side by side; its menus open the other windows.
#pragma once
#include "display/functions/function_seams.h"
#include "display/functions/macro_key_frame.h"
#include "display/master/frame_edge_refresh.h"
#include "display/master/machine_control_line.h"
#include "display/master/master_layout.h"
#include "display/master/master_model_reader.h"
#include "display/midi/midi_outputs.h"
#include "frame/base_form.h"
#include "frame/client_link.h"

#include <QLabel>
#include <array>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;
class TWindowDrag;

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
    bool TrackArmShown() const override { return Shown(master_layout::pBasePanel); }
    bool MacrosShown() const override { return Shown(master_layout::pMacroKey); }
    bool LocateShown() const override { return Shown(master_layout::pLocateKey); }
    bool MachineSelectShown() const override { return Shown(master_layout::pMSelect); }
    bool MachineControlShown() const override { return Shown(master_layout::pMpanel); }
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
    QStatusBar* StatusBarx = nullptr;

    // Layout: the whole window follows the timecode font size.
    void SetMasterFontSize(int n);
    void updatefont();
    void popup() override;
    // The width W of one column of the layout.
    int ColumnWidth = 0;
    // False in compact mode.
    bool FullMode() const override { return fullMode_; }
    bool SavedDetailsVisible = false;
    // The window's font size: the timecode's.
    int MasterFontSize() const { return fontSize_; }
    // The parts of the layout by their place in it.
    std::array<QWidget*, master_layout::PartCount> Parts{};

    // Menus
    QMenuBar* MainMenu = nullptr;
    QMenu* Opt1 = nullptr;
    QMenu* View1 = nullptr;
    QMenu* TrackMap1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Details1 = nullptr;
    QAction* TrackArm1 = nullptr;
    QAction* MacrosItem = nullptr;
    QAction* LocateItem = nullptr;
    QAction* MachineSelectItem = nullptr;
    QAction* MachineControlItem = nullptr;
    QAction* SystemItem = nullptr;
    QAction* Horizontal1 = nullptr;
    void Details1Click();
    void SmallerFont1Click();
    void BiggerFont1Click();
    void Horizontal1Click();
    void SetPX41Click();
    void SaveScreenImage1Click();
    // Takes the picture of the screen and saves it (SaveScreenImage1Click does this once the
    // menus are closed).
    void SaveScreenImage();
    void Manuals1Click();
    void OnlineSupport1Click();
    void openfile(const std::string& name);
    void HrsClick();
    void ErrorDisplay1Click();

    // Windows this one opens that are reached through the program's start-up: Preferences
    // (page), the quick popup panel (its modal result), the track map menu (the index of its
    // item: refresh, open, save, save as, clear), and the open action for documents and
    // programs (the path; false when it could not be started).
    std::function<void(int page)> ShowPreferences;
    std::function<int()> ShowQuickPopup;
    std::function<void(int item)> TrackMapMenu;
    std::function<bool(const std::string& path)> OpenDocument;
    std::function<bool(const std::string& path)> StartProgram;
    // The desktop's picture for Save Screen Image.
    std::function<QImage()> GrabScreen;
    // The manual chooser of "All Manuals": the chosen file, or empty.
    std::function<QString(const QString& folder)> ChooseManual;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildWindow();
    void BuildMenus();
    void QYFormSettingsChange();
    // The key frames with their columns and rows from the settings; the machine-control title.
    void SetupKeyFrames();
    void TogglePart(master_layout::Part part, QAction* item, const char* key);
    bool Shown(master_layout::Part part) const;
    void SetShown(master_layout::Part part, bool shown);
    TDetailsSeam& Details() const;
    // Left button: the window is dragged as by a title bar; right button: the quick panel.
    void HrsMouseDown(QMouseEvent* event);
    // The border and the menu bar above the layout.
    int LayoutTop() const;

    QYNModelReader model_;
    TQYClient* qyClient_;
    TMachineControlLine* line_ = nullptr;
    TWindowDrag* drag_ = nullptr;
    std::unique_ptr<TMidiOutputs> midi_;
    std::unique_ptr<TFrameEdgeRefresh> refresh_;
    bool masterShowFrames_ = false;
    qy::TColor lockedColour_ = 0;
    bool shown_ = false;
    bool fullMode_ = true;
    int fontSize_ = master_layout::MinFontSize;
};

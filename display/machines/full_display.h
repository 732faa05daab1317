// TQYFullDisplay: the System Details window: one row per machine (generator, reader, machines
// 1 to 35), the column titles, the view options, the offset editing and files, the per-row
// popup, and the setup sequence that fetches the unit and interface setup blocks before System
// Setup is shown. The master display's refresh reaches it through TDetailsSeam.
#pragma once
#include "display/machines/mcn_row_panel.h"
#include "display/machines/offset_editing.h"
#include "display/master/master_display_seams.h"
#include "frame/base_form.h"
#include "frame/window_toggle.h"
#include "platform/winmsg/message.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TWindowDrag;

// What System Details reaches in windows that are built elsewhere; an empty one does nothing.
struct TFullDisplaySeams {
    // System Setup: whether it shows, the machine its interface page edits, and showing it modally.
    std::function<bool()> SystemSetupVisible;
    std::function<void(std::int8_t)> SetSystemSetupMachine;
    std::function<void()> ShowSystemSetupModal;
    // The options password: true when the operator gave it (asked only when "Password" is on).
    std::function<bool()> AskOptionsPassword;
    // Preferences on a page: its modal result.
    std::function<int(int)> ShowPreferences;
    std::function<void()> ShowDesktopSetup;
    // The alias entry form: the new alias, or nothing when cancelled.
    std::function<std::optional<std::string>(const QString& present)> EnterAlias;
    // The main window's quick popup, and its key handling of a released key.
    std::function<void()> MasterPopup;
    std::function<void()> ShowQuickPopupPanel;
    std::function<void(int key, Qt::KeyboardModifiers)> HandleKeyUp;
    // File dialogs of the offsets menu: the chosen file, or empty.
    std::function<QString(const QString& start, const QString& filter)> OpenFile;
    std::function<QString(const QString& start, const QString& filter)> SaveFile;
};

class TQYFullDisplay : public TQYForm, public TDetailsSeam {
    Q_OBJECT
public:
    static constexpr int kRows = 37;

    explicit TQYFullDisplay(QWidget* parent = nullptr);
    ~TQYFullDisplay() override;

    TFullDisplaySeams Seams;

    // TDetailsSeam: the master display's refresh.
    bool Visible() const override { return isVisible(); }
    void SetVisible(bool on) override { setVisible(on); }
    void Toggle() override { qy::ToggleInFront(*this); }
    void Raise() override { raise(); }
    void MarkMaster(std::int8_t master) override;
    void MarkSelected(std::int8_t selected) override;
    void HandlePanelEvent(std::uint8_t event) override;
    void RefreshPlayingRows() override;

    void RefreshFullDisplay();
    void ArrangePanels();
    void QYFormSettingsChange() override;
    void SetupClick() override;
    void SetupStep();
    std::int32_t WMTransferDone(std::uint32_t lParam);
    void SetShowOffset(bool on);
    void SetShowRecordIn(bool on);
    void SetShowRecordOut(bool on);
    void SetShowStandardAlways(bool on);
    void SetShowFramesInPlay(bool on);
    void SetShowMachine(std::int8_t machine, bool on) override;
    bool GetShowMachine(std::int8_t machine);
    void OffDataLabelMouseDown(Qt::MouseButton button);
    void hidetrackArm1Click();
    void ResetAll1Click();
    void Refresh1Click();
    void SaveClick();
    void Load1Click();
    void Save1Click();
    // A key released in the window: the main window's key handling.
    void QYFormKeyUp(QKeyEvent* event);
    // The popup's items on machine m.
    void PopupCommand(std::int8_t m, int item);

    // Offset editing of a row's OffData field.
    void OffDataMouseDown(QLineEdit* field, Qt::MouseButton button, QPoint at);
    void OffDataMouseMove(QLineEdit* field, QPoint at);
    void OffDataMouseUp(QLineEdit* field);
    void OffDataDblClick(QLineEdit* field);
    void FinishOffsetEdit(QLineEdit* field);
    // Escape: the typed text is dropped and the model's value shows again.
    void CancelFieldEdit(QLineEdit* field);
    // A record point field that loses the focus sends what was typed.
    void FinishRecordPointEdit(QLineEdit* field, std::uint8_t command);

    machines::TQYMcnBasicDisplayPanel& Row(std::int8_t m) {
        return *Rows[static_cast<std::size_t>(m + 1)];
    }
    std::uint8_t OffsetMode() const { return offsetMode_; }
    std::uint8_t SetupStage() const { return setupStage_; }
    qy::winmsg::HWND Handle() const { return handle_; }
    machines::TOffsetEditing& Offsets() { return offsets_; }
    // Where the offsets of the moment are kept.
    std::string CurrentOffsetsPath() const;

    machines::TRowOptions Options;
    std::vector<machines::TQYMcnBasicDisplayPanel*> Rows;

    QWidget* HeaderPanel = nullptr;
    QLabel* OffDataLabel = nullptr;
    QLabel* RecInLabel = nullptr;
    QLabel* RecOutLabel = nullptr;
    QLabel* TrackArmLabel = nullptr;
    QLabel* RecLedLabel = nullptr;
    QPushButton* FocusSink = nullptr;
    QLabel* TCSize = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* McnSetEnable = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::string ChooseOffsetFile(bool forSaving);
    void RememberOffsetFile(const std::string& chosen);
    void WriteOption(const char* key, bool on);
    void CreateMachinePanels();
    void BuildHeader();
    void BuildMenus();
    void ReportAutosaveFailure(const std::string& text);
    void FocusToSink();
    machines::TQYMcnBasicDisplayPanel* RowOfField(QObject* field);

    machines::TOffsetEditing offsets_;
    std::uint8_t offsetMode_ = 0;
    std::uint8_t setupStage_ = 0;
    std::int8_t arrangedMax_ = -1; // MaxMachine at the last arrangement
    qy::winmsg::HWND handle_ = 0;
    // Offset editing state.
    bool dragging_ = false;
    bool keyboardEdit_ = false;
    std::int8_t editMachine_ = 0;
    std::uint8_t editStandard_ = 0;
    std::int32_t editValue_ = 0;
    QPoint pressScreenPoint_;
    machines::TOffsetDrag drag_;
    TWindowDrag* headerDrag_ = nullptr;
    QLineEdit* editField_ = nullptr;
    std::int8_t popupMachine_ = -1;
    bool popupHasMachine_ = false;
    // The autosave failed and the operator has not yet been told.
    bool autosaveReportPending_ = false;
    bool autosaveFailed_ = false;
    bool inAutosave_ = false;
};

// TQYMcnBasicDisplayPanel: one machine row of the System Details window. It keeps, for every
// piece it shows, the value last shown, so a refresh changes only what the model changed. A
// field the operator is typing into is never overwritten by a refresh.
#pragma once
#include "frame/sys_track_panel.h"
#include "frame/tally_key.h"
#include "frame/track_arm_form.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <string>

namespace machines {

// What the rows read of their window.
struct TRowOptions {
    bool ShowOffset = true;
    bool ShowRecordIn = true;
    bool ShowRecordOut = true;
    bool ShowStandardAlways = false;
    bool ShowFramesInPlay = false;
    std::array<QPixmap, 6> TallyPictures; // 1..5
    QFont TCSizeFont;
};

class TQYMcnBasicDisplayPanel : public QFrame {
    Q_OBJECT
public:
    TQYMcnBasicDisplayPanel(QWidget* owner, const TRowOptions& options, std::int8_t machine);
    ~TQYMcnBasicDisplayPanel() override;

    std::int8_t Tag() const { return tag_; }

    void Refresh(std::uint8_t mode, std::uint8_t kind);
    void RefreshStatus(bool force, bool withTape);
    void RefreshPosition(bool force);
    void RefreshOffsetAndArming(bool force, std::uint8_t mode);
    void RefreshOffsetColumn(bool force, std::uint8_t mode);
    void RefreshIdentity(bool force);
    void RefreshRecordPoints(bool force);
    void ShowDisconnected(bool noUnit);
    void ShowConnected();
    void SetMasterFlag(bool isMaster, std::int8_t machine);
    void SetSelectedFlag(bool isSelected);
    void LayoutRow();
    void ToggleTrackArmWindow(bool hide);
    void ToggleRecEnable();
    void ToggleChase();
    void TrackPanelMouseDown();

    bool Shown = false;

    // Child controls, by their names in the row.
    qy::TQynButton* RecLed = nullptr;
    qy::TQynButton* LockLed = nullptr;
    QLabel* PortID = nullptr;
    QLabel* McnName = nullptr;
    QLabel* Data = nullptr;
    QLineEdit* OffData = nullptr;
    QLineEdit* RecIn = nullptr;
    QLineEdit* RecOut = nullptr;
    qy::TQYSysTrackPanel* TrackPanel = nullptr;
    QLabel* TallyImage = nullptr;
    qy::TQYTrackArmForm* TrackForm = nullptr;
    qy::TQynButton* StdLed = nullptr;

    // State, as last shown.
    std::uint8_t ColumnMode = 0;
    bool InRecordCache = false;
    bool RecEnabledCache = false;
    bool LockedPlayCache = false;
    bool ChaseOrMasterCache = false;
    std::string NameText;
    std::uint32_t PositionCache = 0;
    std::int32_t OffsetCache = 0;
    std::uint32_t RecInCache = 0;
    std::uint32_t RecOutCache = 0;
    std::uint32_t SyncPointCache = 0;
    bool Disconnected = false;
    std::uint8_t TapeStatusCache = 0;
    std::int8_t SyncErrorCache = 0;
    qy::TQYSysTrackPanel::Arming Arming{};
    std::uint8_t RecordTracksCache = 0;
    bool IsMaster = false;
    bool IsSelected = false;
    std::uint8_t StandardCache = 0;
    std::uint8_t TallyCache = 0;

private:
    void setFieldText(QLineEdit* field, const QString& text);
    void setFieldColour(QWidget* field, qy::TColor colour);
    void setFontColour(QWidget* w, qy::TColor colour);
    qy::TColor rowColour() const;
    std::string timecode(std::uint32_t frames) const;

    const TRowOptions& options_;
    std::int8_t tag_;
    bool firstStatus_ = true;
};

} // namespace machines

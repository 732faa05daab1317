// What the record track-arming strip shows and does, without a window: the LED layout read from
// the model (one machine's physical tracks or the system's logical tracks), each LED's tag,
// caption and visibility, its lit level from the armed and recording bits, drag arming across a
// row, and the arming sent to the server. TQYTrackPanel draws it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class TQYTrkPanelType : std::uint8_t { tptLogical = 0, tptPhysical = 1 };
enum class TQYTrkLabelType : std::uint8_t { tltMap = 0, tltName = 1 };

struct TQYTrackLed {
    int Tag = 0; // track number + 1
    std::string Caption;
    bool Visible = true;
};

class TQYTrackPanelState {
public:
    static constexpr int kLedsPerRow = 8;
    // The panel holds 96 LEDs: whatever the configuration or MaxRows asks, 12 rows at most.
    static constexpr int kMaxRows = 12;
    static constexpr int kMaxLeds = kLedsPerRow * kMaxRows;
    static constexpr std::size_t kArmingBytes = 15;
    static constexpr std::uint8_t kPhysicalSend = 11;
    static constexpr std::uint8_t kLogicalSend = 12;

    TQYTrkPanelType PanelType = TQYTrkPanelType::tptPhysical;
    TQYTrkLabelType LabelType = TQYTrkLabelType::tltName;
    std::int8_t McnRef = 2;
    bool ShowText = true;
    std::uint16_t MaxRows = 3; // 0: no limit but the panel's own

    std::uint8_t TrackConfig = 0;
    std::uint8_t RowCount = 0;
    std::uint8_t ArmType = 2;
    std::uint8_t AnalogueMode = 0;
    bool SpecialRow = false;
    std::array<std::uint8_t, kArmingBytes> Armed{};
    std::array<std::uint8_t, kArmingBytes> Recording{};
    std::array<std::uint8_t, 192> TrackMapCopy{};

    bool Dragging = false;
    bool DragValue = false;
    std::uint16_t DragTrack = 0;
    std::int32_t DragColumn = 0;

    // Rereads the layout from the model (steps of RefreshTracks before the LEDs are built).
    void ReadLayout();
    // LED rows to build: RowCount cut to MaxRows and to the panel's 12.
    int Rows() const;
    int LedCount() const { return Rows() * kLedsPerRow; }
    // Tag, caption and visibility of LED i.
    TQYTrackLed Label(int i) const;
    // Rereads the armed and recording bits, unless a drag is running. Returns whether it read.
    bool ReadTally();
    // The LED slot that shows track t, or -1 when no LED of the layout shows it.
    int LedOfTrack(int track) const;
    // Lit level of track t: 1 armed or recording, 3 both, 0 neither.
    std::uint8_t Level(int track) const;

    // Drag arming on LED slot i. Each returns the LED slots to relight.
    std::vector<int> Press(int led);
    std::vector<int> Move(int column);
    // Ends the drag and sends the arming; returns whether every LED is to be relit.
    bool Release();
    bool SendArming();

private:
    bool LedShown(int led) const;
    bool RecordEnabled() const;
    bool Physical() const { return PanelType == TQYTrkPanelType::tptPhysical; }
    void SetTrack(int track, bool value);
    std::vector<int> Relight(int track) const;
};

// The captions of the special-track row, by LED index.
inline constexpr std::array<const char*, 8> kSpecialTrackNames = {"A1", "A2",  "TC", "",
                                                                  "V",  "Asm", "",   "Cr"};

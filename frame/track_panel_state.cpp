// The track-arming strip's logic: its LED layout and captions from the model, lit levels, drag
// arming and the arming sent to the server.
#include "frame/track_panel_state.h"

#include "frame/byte_bits.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"

#include <cstdlib>

namespace {

// The model's block getters take the address of the caller's buffer pointer.
template <std::size_t N, typename Get>
void readBlock(std::array<std::uint8_t, N>& bytes, std::uint8_t count, Get get) {
    // The getters want the address of a pointer variable, which data() alone cannot give. Bytes
    // past count keep their old values, and count is not checked against N, so a caller must not
    // ask for more than the array holds.
    std::uint8_t* p = bytes.data();
    get(&p, count);
}

} // namespace

// Each panel type rereads just its own fields: a logical read leaves TrackConfig, ArmType and
// AnalogueMode as they were, a physical one leaves TrackMapCopy.
void TQYTrackPanelState::ReadLayout() {
    if (Physical()) {
        TrackConfig = getQY_McnRecordTracks(McnRef);
        AnalogueMode = getQY_McnStatus4(McnRef) & 3;
        // For example 0x23 gives 3 banks and arm type 2. With analogue mode 0 there is no special
        // row, so RowCount drops to 2.
        RowCount = TrackConfig & 0x0F;
        ArmType = (TrackConfig & 0x70) >> 4;
        SpecialRow = ArmType != 2 || RowCount == 1 || AnalogueMode != 0;
        // The banks count the bank of special tracks.
        if (RowCount > 0 && !SpecialRow)
            --RowCount;
    } else {
        // The model holds the banks less one, and the key length in tracks becomes rows of eight:
        // 1 and 24 give (1 + 1) * 3 = 6 rows.
        RowCount =
            static_cast<std::uint8_t>((getQY_SystemRdyLength() + 1) * (getQY_RdyKeyLength() >> 3));
        readBlock(TrackMapCopy, 192,
                  [](std::uint8_t** p, std::uint8_t n) { getQY_TrackMap(p, 0, 0, n); });
        SpecialRow = false;
    }
}

int TQYTrackPanelState::Rows() const {
    int rows = RowCount;
    if (MaxRows != 0 && MaxRows < rows)
        rows = MaxRows;
    // This cap also bounds the track map lookup in Label: LED 95 reads bytes 190 and 191, the last
    // of the 192.
    return rows > kMaxRows ? kMaxRows : rows;
}

TQYTrackLed TQYTrackPanelState::Label(int i) const {
    TQYTrackLed led;
    if (!Physical()) {
        led.Tag = i + 1;
        if (!ShowText)
            return led;
        if (LabelType == TQYTrkLabelType::tltName) {
            led.Caption = std::to_string(i + 1);
        } else {
            // Each logical track has two bytes, port then track: for LED 3, bytes 6 and 7 holding
            // 2 and 14 give "B14".
            const std::uint8_t port = TrackMapCopy[2 * i];
            const std::uint8_t track = TrackMapCopy[2 * i + 1];
            // Ports are 1..5 (A..E); anything else names no port.
            if (port >= 1 && port <= 5)
                led.Caption = std::string(1, char(64 + port)) + std::to_string(track);
        }
        return led;
    }
    if (SpecialRow) {
        led.Tag = i + 1;
        if (i < kLedsPerRow) {
            // Hidden slots keep their index and tag, so a slot still matches its bit in byte 0.
            led.Visible = i == 0 || i == 1 || i == 2 || i == 5 || (i == 4 && ArmType < 2);
            if (ShowText)
                led.Caption = kSpecialTrackNames[std::size_t(i)];
        } else if (ShowText) {
            // LED 8 is captioned "1" and tagged 9, the same tag that track 1 gets without the
            // special row.
            led.Caption = std::to_string(i - 7);
        }
        return led;
    }
    // Without the special row the LEDs start at byte 1, track 1.
    led.Tag = i + 9;
    if (ShowText)
        led.Caption = std::to_string(i + 1);
    return led;
}

// A read during a drag would overwrite the bits changed locally and not yet sent.
bool TQYTrackPanelState::ReadTally() {
    if (Dragging)
        return false;
    if (Physical()) {
        const std::int8_t m = McnRef;
        readBlock(Armed, 13,
                  [m](std::uint8_t** p, std::uint8_t n) { getQY_McnTrackArmingP(m, p, 0, 0, n); });
        readBlock(Recording, 13,
                  [m](std::uint8_t** p, std::uint8_t n) { getQY_McnTrackRecordP(m, p, 0, 0, n); });
    } else {
        readBlock(Armed, 12,
                  [](std::uint8_t** p, std::uint8_t n) { getQY_LogicalReady(p, 0, 0, n); });
        readBlock(Recording, 12,
                  [](std::uint8_t** p, std::uint8_t n) { getQY_LogicalRecord(p, 0, 0, n); });
    }
    return true;
}

// The inverse of Label's tag less one; tracks in rows cut off by MaxRows give -1.
int TQYTrackPanelState::LedOfTrack(int track) const {
    const int led = (Physical() && !SpecialRow) ? track - 8 : track;
    return led >= 0 && led < LedCount() ? led : -1;
}

std::uint8_t TQYTrackPanelState::Level(int track) const {
    if (track < 0 || track >= int(kArmingBytes) * 8)
        return 0;
    const bool armed = qy::BitIsSet(Armed[std::size_t(track / 8)], track % 8);
    const bool recording = qy::BitIsSet(Recording[std::size_t(track / 8)], track % 8);
    return armed && recording ? 3 : (armed || recording ? 1 : 0);
}

bool TQYTrackPanelState::LedShown(int led) const {
    return led >= 0 && led < LedCount() && Label(led).Visible;
}

bool TQYTrackPanelState::RecordEnabled() const {
    return getQY_McnIsRecordEnabled(McnRef);
}

// A physical track changes in both arrays, so Level goes straight to 3 or 0. A logical track keeps
// its recording bit.
void TQYTrackPanelState::SetTrack(int track, bool value) {
    qy::SetBit(Armed[std::size_t(track / 8)], track % 8, value);
    if (Physical())
        qy::SetBit(Recording[std::size_t(track / 8)], track % 8, value);
}

std::vector<int> TQYTrackPanelState::Relight(int track) const {
    const int led = LedOfTrack(track);
    return led < 0 ? std::vector<int>{} : std::vector<int>{led};
}

// The pressed track is inverted, and its new value is what the drag spreads. With record not
// enabled a physical press still changes the bits, but asks for no relighting.
std::vector<int> TQYTrackPanelState::Press(int led) {
    if (!LedShown(led))
        return {};
    const int track = Label(led).Tag - 1;
    Dragging = true;
    DragColumn = 0;
    DragTrack = static_cast<std::uint16_t>(track);
    DragValue = !qy::BitIsSet(Armed[std::size_t(track / 8)], track % 8);
    SetTrack(track, DragValue);
    if (Physical() && !RecordEnabled())
        return {};
    return Relight(track);
}

// Column is the signed distance from the pressed LED, not from the last position.
std::vector<int> TQYTrackPanelState::Move(int column) {
    if (!Dragging || column == DragColumn)
        return {};
    const int bit = DragTrack % 8;
    // The drag stays within the pressed track's byte, which is one row: from bit 2, columns -2 to
    // 5 are accepted.
    if (bit + column < 0 || bit + column > 7)
        return {};
    std::vector<int> relit;
    // A hidden LED's track is never changed by a drag: the operator cannot see it.
    auto change = [&](int offset, bool value) {
        const int track = DragTrack + offset;
        const int led = LedOfTrack(track);
        if (!LedShown(led))
            return;
        SetTrack(track, value);
        relit.push_back(led);
    };
    // Moving outwards sets the track reached; otherwise the track being left gets the opposite
    // value. After arming track 10, columns 1 and 2 arm 11 and 12, and going back to 1 disarms 12.
    if (std::abs(column) > std::abs(DragColumn))
        change(column, DragValue);
    else
        change(DragColumn, !DragValue);
    DragColumn = column;
    return relit;
}

bool TQYTrackPanelState::Release() {
    const bool all = SendArming();
    Dragging = false;
    return all;
}

// The bytes go out from byte 0 of Armed, including bits changed by the drag. For a machine the
// result follows its record enable.
bool TQYTrackPanelState::SendArming() {
    if (Physical()) {
        QYServer_McnTrackArming(McnRef, Armed.data(), kPhysicalSend);
        return RecordEnabled();
    }
    QYServer_LogicalTrackArming(Armed.data(), kLogicalSend);
    return true;
}

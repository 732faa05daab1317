// The record tracks popup's logic: the machine's state read from the model, and enable, master,
// chase, offsets and the track layouts sent to the server.
#include "frame/record_tracks.h"

#include "frame/timecode_entry.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"
#include "tcode/qyntcode.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kMakeMaster = 15;
constexpr std::uint8_t kChase = 27;
constexpr std::uint8_t kRecordEnable = 28;
constexpr std::uint8_t kOffset = 36;
constexpr std::uint8_t kInterfaceByte = 129;
constexpr std::uint8_t kRecordTracksByte = 0;
constexpr std::uint8_t kAnalogueByte = 1;

// frms2str leaves a length-prefixed string: byte 0 holds the count and the characters start at
// byte 1, so the 12-byte buffer has room for 11.
std::string frameText(std::int32_t frames, std::uint8_t standard) {
    std::uint8_t text[12] = {};
    frms2str(static_cast<std::uint32_t>(frames), standard, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// One interface byte into the model, then to the unit.
void sendInterfaceByte(std::int8_t m, std::uint8_t index, std::uint8_t value) {
    // The setter wants the address of a pointer, hence p; the send below takes value directly and
    // does not depend on p.
    const std::uint8_t* p = &value;
    setQY_McnIFaceData(m, &p, 0, index, 1);
    QYServer_Generic(kInterfaceByte, m, index, 0, &value, 1);
}

} // namespace

// Call this before the other methods, which all act on Machine. The standard must be read before
// the offset is turned into text. Standard and offset are copies from this moment, while the state
// queries below ask the model each time.
void TRecordTracks::Read(std::int8_t machine) {
    Machine = machine;
    McnStandard = getQY_McnStandard(machine);
    OffsetFrames = getQY_McnOffset(machine);
    OffsetText = frameText(OffsetFrames, McnStandard);
}

int TRecordTracks::RecordTracksIndex() const {
    // Only the low four bits count: 0x13 gives 3. A layout outside the known ones gives -1, no
    // selection, which Ok also ignores.
    const int layout = getQY_McnRecordTracks(Machine) & 0x0F;
    return layout < kLayouts ? layout : -1;
}

int TRecordTracks::AnalogueIndex() const {
    return getQY_McnStatus4(Machine) & 3;
}

bool TRecordTracks::RecordEnabled() const {
    return getQY_McnIsRecordEnabled(Machine);
}

bool TRecordTracks::IsMaster() const {
    return getQY_Master() == Machine;
}

bool TRecordTracks::Chasing() const {
    return getQY_McnIsChasing(Machine);
}

bool TRecordTracks::OffsetLit() const {
    // Asks the model, not OffsetFrames, which may already hold a newer value.
    return getQY_McnOffset(Machine) != 0;
}

void TRecordTracks::Setoffsetfrm(std::int32_t frames) {
    OffsetFrames = frames;
    OffsetText = frameText(frames, McnStandard);
    // Compared with the model's offset, since OffsetFrames has just been overwritten; an offset
    // the model already holds is not sent.
    if (frames != getQY_McnOffset(Machine))
        QYServer_McnCommandWithTCFrms(Machine, kOffset, frames);
}

TRecordTracks::TextResult TRecordTracks::ApplyText(const std::string& text) {
    std::string entry = text;
    std::replace(entry.begin(), entry.end(), '_', ' ');
    std::string shown = OffsetText;
    if (entry == shown)
        return TextResult::Unchanged;
    // An entry that does not parse leaves offset and text as they were and sends nothing.
    const auto frames = qy::ParseTimecodeEntry(entry, McnStandard);
    if (!frames)
        return TextResult::Invalid;
    // The same timecode typed again is no change either.
    if (frameText(static_cast<std::int32_t>(*frames), McnStandard) == OffsetText)
        return TextResult::Unchanged;
    Setoffsetfrm(static_cast<std::int32_t>(*frames));
    return TextResult::Applied;
}

bool TRecordTracks::ToggleEnable() {
    const bool on = !getQY_McnIsRecordEnabled(Machine);
    QYServer_McnCommandWithByteData(Machine, kRecordEnable, on ? 1 : 0);
    // The model is set at once, so the next toggle reads the new state and goes the other way.
    // ToggleChase only sends, and its next direction depends on when the model changes.
    setQY_McnIsRecordEnabled(Machine, on);
    return on;
}

bool TRecordTracks::MakeMaster() {
    if (IsMaster())
        return false;
    QYServer_McnCommand(Machine, kMakeMaster);
    setQY_Master(Machine);
    return true;
}

bool TRecordTracks::ToggleChase() {
    const bool on = !getQY_McnIsChasing(Machine);
    QYServer_McnCommandWithByteData(Machine, kChase, on ? 1 : 0);
    return on;
}

void TRecordTracks::ResetOffset() {
    Setoffsetfrm(0);
}

// The offset becomes the machine's position less the master's.
void TRecordTracks::AutoOffset() {
    Setoffsetfrm(subfrms(getQY_McnPosition(Machine), getQY_MasterPosition(), McnStandard));
}

// Steps from OffsetFrames, not from the model, so quick repeated steps add up: 10, 9, 8.
void TRecordTracks::DecOffset() {
    Setoffsetfrm(subfrms(static_cast<std::uint32_t>(OffsetFrames), 1, McnStandard));
}

void TRecordTracks::IncOffset() {
    Setoffsetfrm(static_cast<std::int32_t>(
        addfrms(static_cast<std::uint32_t>(OffsetFrames), 1, McnStandard)));
}

// Each choice is sent only if it is in range and differs from the model, so -1 for no selection
// sends nothing.
void TRecordTracks::Ok(int recordTracks, int analogue) {
    if (recordTracks >= 0 && recordTracks < kLayouts && recordTracks != RecordTracksIndex())
        sendInterfaceByte(Machine, kRecordTracksByte, static_cast<std::uint8_t>(recordTracks));
    if (analogue >= 0 && analogue < kAnalogueModes && analogue != AnalogueIndex())
        sendInterfaceByte(Machine, kAnalogueByte, static_cast<std::uint8_t>(analogue));
}

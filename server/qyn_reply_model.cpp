// The reply parser's model writes through the model library's exports, with each block copied into
// its field.
#include "server/qyn_reply_model.h"

#include "model/QYNModelU.h"

#include <algorithm>
#include <array>

namespace qy::server {

namespace {

// The block setters take the address of the caller's buffer pointer, a source start, a
// destination start and a count.
template <typename Setter> void block(Setter set, UnitReplyModel::Bytes bytes, std::uint8_t dst) {
    // The setter wants the address of a pointer, and data() returns a temporary, so a named local
    // is needed. The count is one byte wide: a span may hold at most 255 bytes, as 256 would be
    // passed as 0. Four bytes for destination 8 become set(&p, 0, 8, 4).
    const std::uint8_t* p = bytes.data();
    set(&p, 0, dst, static_cast<std::uint8_t>(bytes.size()));
}

template <typename Setter> void whole(Setter set, UnitReplyModel::Bytes bytes) {
    // No count goes along, so the setter cannot learn the span's size: the caller must supply as
    // many bytes as the setter reads.
    const std::uint8_t* p = bytes.data();
    set(&p);
}

} // namespace

// The library function returns a bool, which is dropped here because the interface gives the
// parser no result for this write.
void QynReplyModel::setQY_Master(std::int8_t m) {
    ::setQY_Master(m);
}
void QynReplyModel::setQY_MasterPosition(std::uint32_t f) {
    ::setQY_MasterPosition(f);
}
void QynReplyModel::setQY_SystemStatus(std::uint8_t v) {
    ::setQY_SystemStatus(v);
}
void QynReplyModel::setQY_SelectedMcn(std::int8_t m) {
    ::setQY_SelectedMcn(m);
}
void QynReplyModel::setQY_Error(std::uint8_t v) {
    ::setQY_Error(v);
}
void QynReplyModel::setQY_RecordBank(std::uint8_t v) {
    ::setQY_RecordBank(v);
}
void QynReplyModel::setQY_McnDataOK(std::int8_t m) {
    ::setQY_McnDataOK(m);
}
// Unlike most setters here, this one hands the library's answer back to the parser.
bool QynReplyModel::setQY_McnTally(std::int8_t m, std::uint8_t t) {
    return ::setQY_McnTally(m, t);
}
std::uint8_t QynReplyModel::getQY_McnTally(std::int8_t m) {
    return ::getQY_McnTally(m);
}
void QynReplyModel::ResetStopCounter() {
    ::ResetStopCounter();
}
void QynReplyModel::setQY_McnStatus1(std::int8_t m, std::uint8_t v) {
    ::setQY_McnStatus1(m, v);
}
void QynReplyModel::setQY_McnStatus2(std::int8_t m, std::uint8_t v) {
    ::setQY_McnStatus2(m, v);
}
void QynReplyModel::setQY_McnStatus3(std::int8_t m, std::uint8_t v) {
    ::setQY_McnStatus3(m, v);
}
void QynReplyModel::setQY_McnStatus4(std::int8_t m, std::uint8_t v) {
    ::setQY_McnStatus4(m, v);
}
void QynReplyModel::setQY_McnPosition(std::int8_t m, std::uint32_t f) {
    ::setQY_McnPosition(m, f);
}
void QynReplyModel::setQY_McnSyncError(std::int8_t m, std::uint8_t v) {
    ::setQY_McnSyncError(m, v);
}
void QynReplyModel::setQY_McnOffset(std::int8_t m, std::int32_t f) {
    ::setQY_McnOffset(m, f);
}
void QynReplyModel::setQY_McnSubFrameOffset(std::int8_t m, std::uint8_t v) {
    ::setQY_McnSubFrameOffset(m, v);
}
void QynReplyModel::setQY_McnRecInPoint(std::int8_t m, std::uint32_t f) {
    ::setQY_McnRecInPoint(m, f);
}
void QynReplyModel::setQY_McnRecOutPoint(std::int8_t m, std::uint32_t f) {
    ::setQY_McnRecOutPoint(m, f);
}
void QynReplyModel::setQY_McnSonyID(std::int8_t m, std::uint16_t id) {
    ::setQY_McnSonyID(m, id);
}
void QynReplyModel::setQY_McnRecordTracks(std::int8_t m, std::uint8_t c) {
    ::setQY_McnRecordTracks(m, c);
}
void QynReplyModel::setQY_McnIDName(std::int8_t m, Bytes name) {
    // As a length-prefixed string.
    std::array<std::uint8_t, 7> text{};
    // One of the seven bytes holds the length, so at most six characters are kept and a longer
    // name is cut without notice. An empty name gives length 0.
    const auto n = std::min(name.size(), text.size() - 1);
    // "AB" becomes 2, 'A', 'B' and four zero bytes; "ABCDEFGH" becomes 6 followed by "ABCDEF".
    text[0] = static_cast<std::uint8_t>(n);
    std::copy_n(name.begin(), n, text.begin() + 1);
    ::setQY_McnIDName(m, text.data());
}
void QynReplyModel::setQY_McnTrackArmingP(std::int8_t m, Bytes b, std::uint8_t dst) {
    // block() knows nothing of machines, so the lambda puts m in front of the four arguments it
    // supplies. For m = 3, five bytes and dst 0, the library gets (3, &p, 0, 0, 5).
    block([m](auto... a) { ::setQY_McnTrackArmingP(m, a...); }, b, dst);
}
void QynReplyModel::setQY_McnTrackRecordP(std::int8_t m, Bytes b, std::uint8_t dst) {
    block([m](auto... a) { ::setQY_McnTrackRecordP(m, a...); }, b, dst);
}
void QynReplyModel::setQY_McnIFaceData(std::int8_t m, Bytes b, std::uint8_t dst) {
    block([m](auto... a) { ::setQY_McnIFaceData(m, a...); }, b, dst);
}
void QynReplyModel::setQY_Editmode(std::uint8_t v) {
    ::setQY_Editmode(v);
}
void QynReplyModel::setQY_WindMax(std::uint8_t w, std::uint8_t f1, std::uint8_t f2) {
    ::setQY_WindMax(w, f1, f2);
}
void QynReplyModel::setQY_LoopNumb(Bytes four) {
    // The size of the span is not checked here; the parser has to pass all the bytes the library
    // reads.
    whole(::setQY_LoopNumb, four);
}
void QynReplyModel::setQY_UnitData(Bytes b, std::uint8_t dst) {
    // This block belongs to no single machine, so the library function fits block() as it is,
    // without a lambda.
    block(::setQY_UnitData, b, dst);
}
void QynReplyModel::setQY_LogicalReady(Bytes b, std::uint8_t dst) {
    block(::setQY_LogicalReady, b, dst);
}
void QynReplyModel::setQY_LogicalRecord(Bytes b, std::uint8_t dst) {
    block(::setQY_LogicalRecord, b, dst);
}
void QynReplyModel::setQY_TrackMap(Bytes b, std::uint8_t dst) {
    block(::setQY_TrackMap, b, dst);
}
void QynReplyModel::setQY_VMajor(std::uint8_t v) {
    ::setQY_VMajor(v);
}
void QynReplyModel::setQY_VMinor(std::uint8_t v) {
    ::setQY_VMinor(v);
}
void QynReplyModel::setQY_MaxMachine(std::int8_t m) {
    ::setQY_MaxMachine(m);
}
void QynReplyModel::setQY_SystemType(std::uint8_t v) {
    ::setQY_SystemType(v);
}
void QynReplyModel::setQY_UnitDataSize(std::uint8_t v) {
    ::setQY_UnitDataSize(v);
}
void QynReplyModel::setQY_IFaceDataSize(std::uint8_t v) {
    ::setQY_IFaceDataSize(v);
}
void QynReplyModel::setQY_LogicalDataSize(std::uint8_t v) {
    ::setQY_LogicalDataSize(v);
}
void QynReplyModel::setQY_MacroDataSize(std::uint8_t v) {
    ::setQY_MacroDataSize(v);
}
// Makes the same call as block(), with the loop number in the place of the destination start: four
// bytes for loop 2 are passed as (&p, 0, 2, 4).
void QynReplyModel::setQY_ADRLoop(Bytes b, std::uint8_t loop) {
    const std::uint8_t* p = b.data();
    ::setQY_ADRLoop(&p, 0, loop, static_cast<std::uint8_t>(b.size()));
}
void QynReplyModel::setQY_currLoop(Bytes loop) {
    // Has no destination or count, so the span must again be as long as the library expects.
    whole(::setQY_currLoop, loop);
}

} // namespace qy::server

// The unit setup block, the logical track-ready and track-record bits and the track map.
#include "model/QYNModelU.h"
#include "model/block_copy.h"
#include "model/change_events.h"
#include "model/model_access.h"

using namespace qy::model;

namespace {

// The unit byte that, written first, marks a configuration change for the clients.
constexpr std::uint8_t ConfigurationStart = 24;

} // namespace

extern "C" {

// The result of the copy is not looked at, so the flag depends on dstStart alone: a block sent in
// pieces raises it for the piece that starts at byte 24, even when the bytes are the same as
// before.
void setQY_UnitData(const uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                    uint8_t count) {
    copyIntoField(sys().UnitData, buffer, srcStart, dstStart, count);
    // The length is the end of the latest write, not the furthest byte ever written: 8 bytes at 24
    // give 32, and a later write of 4 bytes at 0 gives 4.
    store(sys().UnitDataLength, static_cast<std::uint8_t>(dstStart + count));
    if (dstStart == ConfigurationStart)
        raise(SysConfigFlag);
}

void getQY_UnitData(uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart, uint8_t count) {
    copyOutOfField(sys().UnitData, buffer, srcStart, dstStart, count);
}

// Unlike the unit block, the flag follows the result of the copy, so a call for which
// copyIntoField returns false raises nothing. The record bits share this rule and the same flag.
void setQY_LogicalReady(const uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                        uint8_t count) {
    if (copyIntoField(sys().LogicalReady, buffer, srcStart, dstStart, count))
        raise(SysLogicalFlag);
}

void getQY_LogicalReady(uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart, uint8_t count) {
    copyOutOfField(sys().LogicalReady, buffer, srcStart, dstStart, count);
}

void setQY_LogicalRecord(const uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                         uint8_t count) {
    if (copyIntoField(sys().LogicalRecord, buffer, srcStart, dstStart, count))
        raise(SysLogicalFlag);
}

void getQY_LogicalRecord(uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                         uint8_t count) {
    copyOutOfField(sys().LogicalRecord, buffer, srcStart, dstStart, count);
}

// Each call raises the flag, with no test for a change, and sets the length to the end of this
// write. The flag comes last, after both map and length are stored.
void setQY_TrackMap(const uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                    uint8_t count) {
    copyIntoField(sys().TrackMap, buffer, srcStart, dstStart, count);
    store(sys().TrackMapLength, static_cast<std::uint8_t>(dstStart + count));
    raise(SysTrackMapFlag);
}

void getQY_TrackMap(uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart, uint8_t count) {
    copyOutOfField(sys().TrackMap, buffer, srcStart, dstStart, count);
}

} // extern "C"

// A machine's track-arming and track-record bits and its interface setup block.
#include "model/QYNModelU.h"
#include "model/block_copy.h"
#include "model/change_events.h"
#include "model/model_access.h"

using namespace qy::model;

namespace {

// Arming and record blocks: every write raises flag 2, changed or not.
void writeTrackBits(int8_t m, TrackBits McnRecord::*field, const uint8_t* const* buffer,
                    uint8_t srcStart, uint8_t dstStart, uint8_t count) {
    // A machine number outside -1..35 yields no record, so the call ends here with nothing copied
    // and no flag raised.
    if (McnRecord* r = machine(m)) {
        copyIntoField(r->*field, buffer, srcStart, dstStart, count);
        raise(*r, McnOffsetFlag);
    }
}

} // namespace

extern "C" {

bool setQY_McnTrackArming(int8_t m, uint8_t index, uint8_t value) {
    McnRecord* r = machine(m);
    // The tests run in this order because storeChanged already writes: the machine and the index
    // (0..14) must be proven good first. Storing 5 over 5 returns false and raises nothing, unlike
    // the block setter, which raises the flag on every write.
    if (!r || index >= r->TrackArming.size() || !storeChanged(r->TrackArming[index], value))
        return false;
    raise(*r, McnOffsetFlag);
    return true;
}

uint8_t getQY_McnTrackArming(int8_t m, uint8_t index) {
    const McnRecord* r = machine(m);
    // A 0 can mean no bits set, an index above 14 or a machine out of range; the caller cannot
    // tell them apart.
    return r && index < r->TrackArming.size() ? load(r->TrackArming[index]) : 0;
}

void setQY_McnTrackArmingP(int8_t m, const uint8_t* const* buffer, uint8_t srcStart,
                           uint8_t dstStart, uint8_t count) {
    writeTrackBits(m, &McnRecord::TrackArming, buffer, srcStart, dstStart, count);
}

void getQY_McnTrackArmingP(int8_t m, uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                           uint8_t count) {
    if (const McnRecord* r = machine(m))
        copyOutOfField(r->TrackArming, buffer, srcStart, dstStart, count);
}

void setQY_McnTrackRecordP(int8_t m, const uint8_t* const* buffer, uint8_t srcStart,
                           uint8_t dstStart, uint8_t count) {
    writeTrackBits(m, &McnRecord::TrackRecord, buffer, srcStart, dstStart, count);
}

void getQY_McnTrackRecordP(int8_t m, uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                           uint8_t count) {
    const McnRecord* r = machine(m);
    // A machine out of range leaves the caller's buffer untouched, whereas a known machine that is
    // not recording has zeros delivered.
    if (!r)
        return;
    // Record bits mean nothing while the machine is not recording.
    if (load(r->InRecord))
        copyOutOfField(r->TrackRecord, buffer, srcStart, dstStart, count);
    else
        zeroAsOutOfField(r->TrackRecord.size(), buffer, srcStart, dstStart, count);
}

void setQY_McnIFaceData(int8_t m, const uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                        uint8_t count) {
    if (McnRecord* r = machine(m)) {
        copyIntoField(r->IFaceData, buffer, srcStart, dstStart, count);
        // The length is the end of the latest write, not the furthest end so far. 64 bytes at 0
        // give 64, then 64 bytes at 64 give 128, so a block sent in parts must go in ascending
        // order. No change flag is raised for this block.
        store(r->IFaceDataLength, static_cast<std::uint8_t>(dstStart + count));
    }
}

void getQY_McnIFaceData(int8_t m, uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                        uint8_t count) {
    if (const McnRecord* r = machine(m))
        copyOutOfField(r->IFaceData, buffer, srcStart, dstStart, count);
}

} // extern "C"

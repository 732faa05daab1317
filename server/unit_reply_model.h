// The model setters that the unit reply parser writes through. The server's implementation
// forwards to the model library's exports; tests record the calls. Blocks are passed as the
// bytes to copy and their destination start; the parser has checked that they fit their field.
#pragma once

#include <cstdint>
#include <span>

namespace qy::server {

// Separates decoding a unit reply from storing it: UnitReplyParser picks the fields out of a frame
// and calls one setter per field, in frame order for the most part. A machine number of -1 is
// valid beside 0..35. Block setters take a view into the parser's frame or a local array, so an
// implementation must copy the bytes before it returns.
class UnitReplyModel {
public:
    using Bytes = std::span<const std::uint8_t>;
    virtual ~UnitReplyModel() = default;

    // System status.
    virtual void setQY_Master(std::int8_t m) = 0;
    // Arrives as three bytes, high byte first, so it stays within 24 bits: 01 02 03 gives 66051.
    virtual void setQY_MasterPosition(std::uint32_t frames) = 0;
    virtual void setQY_SystemStatus(std::uint8_t v) = 0;
    // Can be any signed byte, since the parser's -1..35 check covers the machine in byte 3 and
    // this one comes from byte 8.
    virtual void setQY_SelectedMcn(std::int8_t m) = 0;
    virtual void setQY_Error(std::uint8_t v) = 0;
    virtual void setQY_RecordBank(std::uint8_t v) = 0;

    // Machines.
    virtual void setQY_McnDataOK(std::int8_t m) = 0;
    // The result matters for machine -1: when it is true and getQY_McnTally(-1) then reads 1, the
    // parser calls ResetStopCounter. The new tally must therefore be readable as soon as this
    // returns.
    virtual bool setQY_McnTally(std::int8_t m, std::uint8_t tally) = 0;
    virtual std::uint8_t getQY_McnTally(std::int8_t m) = 0;
    virtual void ResetStopCounter() = 0;
    virtual void setQY_McnStatus1(std::int8_t m, std::uint8_t v) = 0;
    virtual void setQY_McnStatus2(std::int8_t m, std::uint8_t v) = 0;
    virtual void setQY_McnStatus3(std::int8_t m, std::uint8_t v) = 0;
    virtual void setQY_McnStatus4(std::int8_t m, std::uint8_t v) = 0;
    virtual void setQY_McnPosition(std::int8_t m, std::uint32_t frames) = 0;
    virtual void setQY_McnSyncError(std::int8_t m, std::uint8_t v) = 0;
    // Already sign-extended from 24 bits: FF FF FE arrives as -2.
    virtual void setQY_McnOffset(std::int8_t m, std::int32_t frames) = 0;
    virtual void setQY_McnSubFrameOffset(std::int8_t m, std::uint8_t v) = 0;
    virtual void setQY_McnRecInPoint(std::int8_t m, std::uint32_t frames) = 0;
    virtual void setQY_McnRecOutPoint(std::int8_t m, std::uint32_t frames) = 0;
    virtual void setQY_McnSonyID(std::int8_t m, std::uint16_t id) = 0;
    // A code of 7 has two sources: 7 without the "80 track" option, or 5 with it.
    virtual void setQY_McnRecordTracks(std::int8_t m, std::uint8_t code) = 0;
    // Six characters.
    virtual void setQY_McnIDName(std::int8_t m, Bytes name) = 0;
    virtual void setQY_McnTrackArmingP(std::int8_t m, Bytes bytes, std::uint8_t dst) = 0;
    virtual void setQY_McnTrackRecordP(std::int8_t m, Bytes bytes, std::uint8_t dst) = 0;
    // dst plus the block length is at most 128: at dst 120, 8 bytes just fit, and a reply with 9
    // is ignored.
    virtual void setQY_McnIFaceData(std::int8_t m, Bytes bytes, std::uint8_t dst) = 0;

    // Unit figures, setup blocks and loops.
    virtual void setQY_Editmode(std::uint8_t v) = 0;
    virtual void setQY_WindMax(std::uint8_t wind, std::uint8_t flag1, std::uint8_t flag2) = 0;
    virtual void setQY_LoopNumb(Bytes four) = 0;
    virtual void setQY_UnitData(Bytes bytes, std::uint8_t dst) = 0;
    virtual void setQY_LogicalReady(Bytes bytes, std::uint8_t dst) = 0;
    virtual void setQY_LogicalRecord(Bytes bytes, std::uint8_t dst) = 0;
    virtual void setQY_TrackMap(Bytes bytes, std::uint8_t dst) = 0;
    virtual void setQY_VMajor(std::uint8_t v) = 0;
    virtual void setQY_VMinor(std::uint8_t v) = 0;
    virtual void setQY_MaxMachine(std::int8_t m) = 0;
    virtual void setQY_SystemType(std::uint8_t v) = 0;
    // Stored only: the parser checks blocks against its own constant kUnitDataSize, not this
    // reported size.
    virtual void setQY_UnitDataSize(std::uint8_t v) = 0;
    virtual void setQY_IFaceDataSize(std::uint8_t v) = 0;
    virtual void setQY_LogicalDataSize(std::uint8_t v) = 0;
    virtual void setQY_MacroDataSize(std::uint8_t v) = 0;
    // Gets the loop bytes as received, while setQY_currLoop gets a copy whose byte 11 is replaced
    // by the reply type.
    virtual void setQY_ADRLoop(Bytes bytes, std::uint8_t loop) = 0;
    // Thirteen bytes.
    virtual void setQY_currLoop(Bytes loop) = 0;
};

} // namespace qy::server

// The unit reply parser: each reply type decoded into the model, replies for unknown machines,
// short data or oversized blocks ignored.
#include "server/unit_reply_parser.h"

#include <algorithm>
#include <array>

namespace qy::server {

namespace {

using Bytes = UnitReplyModel::Bytes;

// Reads of a received frame, limited to its own data bytes (positions 2 .. N + 1).
struct Reply {
    const LinkFrame& f;
    std::size_t n = f.dataCount();

    // True when positions up to last are data bytes of this frame.
    bool has(std::size_t last) const { return last <= n + 1; }
    std::uint8_t at(std::size_t i) const { return f[i]; }
    std::int8_t machine(std::size_t i) const { return static_cast<std::int8_t>(f[i]); }
    std::uint32_t be24(std::size_t i) const {
        return (std::uint32_t{f[i]} << 16) | (std::uint32_t{f[i + 1]} << 8) | f[i + 2];
    }
    Bytes bytes(std::size_t from, std::size_t count) const {
        return std::span(f.record()).subspan(from, count);
    }
    // The byte count of a block reply: N less the bytes before the block.
    std::size_t count(std::size_t less) const { return n >= less ? n - less : 0; }
    // A block of N - less bytes from position from: true when N holds the bytes before it,
    // the block lies within the data bytes and it fits a field of fieldSize at destination dst.
    bool block(std::size_t from, std::size_t less, std::size_t dst, std::size_t fieldSize) const {
        return n >= less && from + count(less) <= n + 2 && dst + count(less) <= fieldSize;
    }
};

// Record-tracks code of reply 0x83: the low 3 bits; with the "80 track" option 5, 6, 7 give
// 7, 9, 11.
std::uint8_t recordTracksCode(std::uint8_t byte, bool eightyTrack) {
    const std::uint8_t code = byte & 0x07;
    if (eightyTrack && code >= 5)
        return static_cast<std::uint8_t>(7 + (code - 5) * 2);
    return code;
}

} // namespace

bool IsValidMachine(std::int8_t m) {
    return m >= -1 && m <= 35;
}

UnitReplyParser::UnitReplyParser(UnitReplyModel& model, UnitReplyHooks hooks)
    : model_(model), hooks_(std::move(hooks)) {}

void UnitReplyParser::ParseUnitReply(const LinkFrame& frame) {
    const Reply r{frame};
    if (frame.group() != 1 || frame.cmd2() != 0xA0 || r.n < 1)
        return;
    const std::uint8_t type = r.at(2);
    auto& m = model_;
    // Every machine reply names its machine in byte 3.
    auto machineOk = [&](std::size_t last) { return r.has(last) && IsValidMachine(r.machine(3)); };
    const std::int8_t mcn = r.machine(3);

    switch (type) {
    case 0x01:
        if (hooks_.broadcastMachineEvent)
            hooks_.broadcastMachineEvent();
        break;
    case 0x02:
    case 0x03:
    case 0x04:
        if (hooks_.broadcastCode)
            hooks_.broadcastCode(type == 0x02 ? 0xF8 : type == 0x03 ? 0xF9 : 0xF7);
        break;
    case 0x7F:
    case 0xCB:
        if (r.has(9) && hooks_.broadcastKeyEvent)
            hooks_.broadcastKeyEvent(std::span(frame.record()).subspan<3, 7>());
        break;
    case 0x80:
        if (!machineOk(10))
            return;
        m.setQY_Master(mcn);
        m.setQY_MasterPosition(r.be24(4));
        m.setQY_SystemStatus(r.at(7));
        m.setQY_SelectedMcn(r.machine(8));
        m.setQY_Error(r.at(9));
        m.setQY_RecordBank(r.at(10));
        break;
    case 0x81:
        if (!machineOk(11))
            return;
        m.setQY_McnDataOK(mcn);
        if (m.setQY_McnTally(mcn, r.at(4)) && mcn == -1 && m.getQY_McnTally(-1) == 1)
            m.ResetStopCounter();
        m.setQY_McnStatus1(mcn, r.at(5));
        m.setQY_McnStatus2(mcn, r.at(6));
        m.setQY_McnPosition(mcn, r.be24(7));
        m.setQY_McnSyncError(mcn, r.at(10));
        m.setQY_McnStatus3(mcn, r.at(11));
        break;
    case 0x82: {
        if (!machineOk(13))
            return;
        m.setQY_McnDataOK(mcn);
        // A 24-bit offset, sign-extended.
        const auto offset = static_cast<std::int32_t>(r.be24(4) << 8) >> 8;
        m.setQY_McnOffset(mcn, offset);
        m.setQY_McnSubFrameOffset(mcn, r.at(7));
        m.setQY_McnRecInPoint(mcn, r.be24(8));
        m.setQY_McnRecOutPoint(mcn, r.be24(11));
        break;
    }
    case 0x83:
        if (!machineOk(13))
            return;
        m.setQY_McnDataOK(mcn);
        m.setQY_McnSonyID(mcn, static_cast<std::uint16_t>((r.at(4) << 8) | r.at(5)));
        m.setQY_McnRecordTracks(
            mcn, recordTracksCode(r.at(6), hooks_.eightyTrack && hooks_.eightyTrack()));
        m.setQY_McnStatus4(mcn, r.at(7));
        m.setQY_McnIDName(mcn, r.bytes(8, 6));
        break;
    case 0x84:
    case 0x85:
        if (!machineOk(3) || !r.block(4, 2, 0, kTrackBytes))
            return;
        if (type == 0x84)
            m.setQY_McnTrackArmingP(mcn, r.bytes(4, r.count(2)), 0);
        else
            m.setQY_McnTrackRecordP(mcn, r.bytes(4, r.count(2)), 0);
        break;
    case 0x88:
        if (!machineOk(4) || !r.block(5, 3, r.at(4), kIFaceDataSize))
            return;
        m.setQY_McnIFaceData(mcn, r.bytes(5, r.count(3)), r.at(4));
        if (hooks_.showRequestProgress)
            hooks_.showRequestProgress();
        break;
    case 0x89:
        if (!r.has(13))
            return;
        m.setQY_Editmode(r.at(3));
        m.setQY_WindMax(r.at(8), r.at(5), r.at(6));
        m.setQY_LoopNumb(r.bytes(10, 4));
        break;
    case 0x90:
    case 0x93: {
        const std::size_t field = type == 0x90 ? kUnitDataSize : kTrackMapSize;
        if (!r.has(3) || !r.block(4, 2, r.at(3), field))
            return;
        if (type == 0x90)
            m.setQY_UnitData(r.bytes(4, r.count(2)), r.at(3));
        else
            m.setQY_TrackMap(r.bytes(4, r.count(2)), r.at(3));
        if (hooks_.showRequestProgress)
            hooks_.showRequestProgress();
        break;
    }
    case 0x91:
    case 0x92:
        if (!r.block(3, 2, 0, kLogicalSize))
            return;
        if (type == 0x91)
            m.setQY_LogicalReady(r.bytes(3, r.count(2)), 0);
        else
            m.setQY_LogicalRecord(r.bytes(3, r.count(2)), 0);
        break;
    case 0x94:
        if (!r.has(11))
            return;
        m.setQY_VMajor(r.at(3));
        m.setQY_VMinor(r.at(4));
        m.setQY_MaxMachine(r.machine(5));
        m.setQY_MaxMachine(6);
        m.setQY_SystemType(r.at(7));
        m.setQY_UnitDataSize(r.at(8));
        m.setQY_IFaceDataSize(r.at(9));
        m.setQY_LogicalDataSize(r.at(10));
        m.setQY_MacroDataSize(r.at(11));
        break;
    case 0x98:
    case 0x99:
    case 0x9A: {
        // A loop reply is always full: loop number, then the 13 bytes of the current loop.
        if (!r.has(4 + kCurrentLoopSize - 1))
            return;
        m.setQY_ADRLoop(r.bytes(4, r.count(2)), r.at(3));
        std::array<std::uint8_t, kCurrentLoopSize> loop{};
        std::copy_n(frame.record().begin() + 4, loop.size(), loop.begin());
        // Byte 11 is the loop command the cue list acts on: the reply type that carried it.
        loop[11] = type;
        m.setQY_currLoop(loop);
        break;
    }
    default:
        break;
    }
}

} // namespace qy::server

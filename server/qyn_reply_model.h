// The reply parser's model: the model library's setters.
#pragma once

#include "server/unit_reply_model.h"

namespace qy::server {

// Stands between the reply parser and the model library, so that the parser depends on the
// UnitReplyModel interface alone. Single values go straight through to the library function of the
// same name, while byte spans are first turned into the pointer, start and count arguments that
// the library takes. The class keeps no data of its own, and a span is used only to make the call,
// so its bytes must stay valid until the call returns.
class QynReplyModel : public UnitReplyModel {
public:
    void setQY_Master(std::int8_t m) override;
    void setQY_MasterPosition(std::uint32_t frames) override;
    void setQY_SystemStatus(std::uint8_t v) override;
    void setQY_SelectedMcn(std::int8_t m) override;
    void setQY_Error(std::uint8_t v) override;
    void setQY_RecordBank(std::uint8_t v) override;
    void setQY_McnDataOK(std::int8_t m) override;
    // Together with its getter, this is where the parser gets something back from the model; the
    // other calls return nothing.
    bool setQY_McnTally(std::int8_t m, std::uint8_t tally) override;
    std::uint8_t getQY_McnTally(std::int8_t m) override;
    void ResetStopCounter() override;
    void setQY_McnStatus1(std::int8_t m, std::uint8_t v) override;
    void setQY_McnStatus2(std::int8_t m, std::uint8_t v) override;
    void setQY_McnStatus3(std::int8_t m, std::uint8_t v) override;
    void setQY_McnStatus4(std::int8_t m, std::uint8_t v) override;
    void setQY_McnPosition(std::int8_t m, std::uint32_t frames) override;
    void setQY_McnSyncError(std::int8_t m, std::uint8_t v) override;
    void setQY_McnOffset(std::int8_t m, std::int32_t frames) override;
    void setQY_McnSubFrameOffset(std::int8_t m, std::uint8_t v) override;
    void setQY_McnRecInPoint(std::int8_t m, std::uint32_t frames) override;
    void setQY_McnRecOutPoint(std::int8_t m, std::uint32_t frames) override;
    void setQY_McnSonyID(std::int8_t m, std::uint16_t id) override;
    void setQY_McnRecordTracks(std::int8_t m, std::uint8_t code) override;
    // Takes the plain characters without a length byte, which is added on the way; those past the
    // sixth are lost.
    void setQY_McnIDName(std::int8_t m, Bytes name) override;
    // dst is where the bytes start in the destination field, so a field can be filled in pieces;
    // the span always goes in from its first byte.
    void setQY_McnTrackArmingP(std::int8_t m, Bytes bytes, std::uint8_t dst) override;
    void setQY_McnTrackRecordP(std::int8_t m, Bytes bytes, std::uint8_t dst) override;
    void setQY_McnIFaceData(std::int8_t m, Bytes bytes, std::uint8_t dst) override;
    void setQY_Editmode(std::uint8_t v) override;
    void setQY_WindMax(std::uint8_t wind, std::uint8_t flag1, std::uint8_t flag2) override;
    void setQY_LoopNumb(Bytes four) override;
    void setQY_UnitData(Bytes bytes, std::uint8_t dst) override;
    void setQY_LogicalReady(Bytes bytes, std::uint8_t dst) override;
    void setQY_LogicalRecord(Bytes bytes, std::uint8_t dst) override;
    void setQY_TrackMap(Bytes bytes, std::uint8_t dst) override;
    void setQY_VMajor(std::uint8_t v) override;
    void setQY_VMinor(std::uint8_t v) override;
    void setQY_MaxMachine(std::int8_t m) override;
    void setQY_SystemType(std::uint8_t v) override;
    void setQY_UnitDataSize(std::uint8_t v) override;
    void setQY_IFaceDataSize(std::uint8_t v) override;
    void setQY_LogicalDataSize(std::uint8_t v) override;
    void setQY_MacroDataSize(std::uint8_t v) override;
    // Here the second argument is a loop number, not a byte offset chosen by the parser.
    void setQY_ADRLoop(Bytes bytes, std::uint8_t loop) override;
    void setQY_currLoop(Bytes loop) override;
};

} // namespace qy::server

/*
 * Turns each setter call into one line of text, so that a test can compare the order and the
 * values of a whole run of calls with a single vector. Plain numbers go through log and byte
 * blocks through block; both append to the same list. The tally getter reads what the tally setter
 * stored and leaves no line. Nothing here empties the list or the tallies, so a test interested
 * only in later calls has to clear them itself.
 */
#pragma once
// Test helper: a reply model that records every setter call as text, e.g. "McnTally(1,3)",
// with blocks as "UnitData(16:01 02 03)". Tallies are kept so that setQY_McnTally reports real
// changes as the model does.

#include "server/unit_reply_model.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qy::test {

class RecordingReplyModel : public server::UnitReplyModel {
public:
    std::vector<std::string> calls;
    // Keyed by machine number. A machine not seen before reads as 0, because operator[] inserts a
    // zero entry.
    std::map<int, std::uint8_t> tallies;

    void setQY_Master(std::int8_t m) override { log("Master", m); }
    void setQY_MasterPosition(std::uint32_t f) override { log("MasterPosition", f); }
    void setQY_SystemStatus(std::uint8_t v) override { log("SystemStatus", v); }
    void setQY_SelectedMcn(std::int8_t m) override { log("SelectedMcn", m); }
    void setQY_Error(std::uint8_t v) override { log("Error", v); }
    void setQY_RecordBank(std::uint8_t v) override { log("RecordBank", v); }
    void setQY_McnDataOK(std::int8_t m) override { log("McnDataOK", m); }
    bool setQY_McnTally(std::int8_t m, std::uint8_t t) override {
        log("McnTally", m, t);
        // Compared before the new value is stored, and the call is recorded either way. On a new
        // model (1,0) returns false, (1,3) then returns true, and a second (1,3) returns false.
        const bool changed = tallies[m] != t;
        tallies[m] = t;
        return changed;
    }
    std::uint8_t getQY_McnTally(std::int8_t m) override { return tallies[m]; }
    // Recorded without parentheses, unlike the calls that go through log or block.
    void ResetStopCounter() override { calls.push_back("ResetStopCounter"); }
    void setQY_McnStatus1(std::int8_t m, std::uint8_t v) override { log("McnStatus1", m, v); }
    void setQY_McnStatus2(std::int8_t m, std::uint8_t v) override { log("McnStatus2", m, v); }
    void setQY_McnStatus3(std::int8_t m, std::uint8_t v) override { log("McnStatus3", m, v); }
    void setQY_McnStatus4(std::int8_t m, std::uint8_t v) override { log("McnStatus4", m, v); }
    void setQY_McnPosition(std::int8_t m, std::uint32_t f) override { log("McnPosition", m, f); }
    void setQY_McnSyncError(std::int8_t m, std::uint8_t v) override { log("McnSyncError", m, v); }
    void setQY_McnOffset(std::int8_t m, std::int32_t f) override { log("McnOffset", m, f); }
    void setQY_McnSubFrameOffset(std::int8_t m, std::uint8_t v) override {
        log("McnSubFrameOffset", m, v);
    }
    void setQY_McnRecInPoint(std::int8_t m, std::uint32_t f) override {
        log("McnRecInPoint", m, f);
    }
    void setQY_McnRecOutPoint(std::int8_t m, std::uint32_t f) override {
        log("McnRecOutPoint", m, f);
    }
    void setQY_McnSonyID(std::int8_t m, std::uint16_t id) override { log("McnSonyID", m, id); }
    void setQY_McnRecordTracks(std::int8_t m, std::uint8_t c) override {
        log("McnRecordTracks", m, c);
    }
    void setQY_McnIDName(std::int8_t m, Bytes n) override { block("McnIDName", m, n); }
    // The destination comes last in the call but before the bytes in the text: machine 2, the
    // single byte 0F and destination 16 give "McnTrackArmingP(2,16:0F)".
    void setQY_McnTrackArmingP(std::int8_t m, Bytes b, std::uint8_t d) override {
        block("McnTrackArmingP", m, b, d);
    }
    void setQY_McnTrackRecordP(std::int8_t m, Bytes b, std::uint8_t d) override {
        block("McnTrackRecordP", m, b, d);
    }
    void setQY_McnIFaceData(std::int8_t m, Bytes b, std::uint8_t d) override {
        block("McnIFaceData", m, b, d);
    }
    void setQY_Editmode(std::uint8_t v) override { log("Editmode", v); }
    void setQY_WindMax(std::uint8_t w, std::uint8_t f1, std::uint8_t f2) override {
        log("WindMax", w, f1, f2);
    }
    void setQY_LoopNumb(Bytes b) override { block("LoopNumb", -1, b); }
    void setQY_UnitData(Bytes b, std::uint8_t d) override { block("UnitData", -1, b, d); }
    void setQY_LogicalReady(Bytes b, std::uint8_t d) override { block("LogicalReady", -1, b, d); }
    void setQY_LogicalRecord(Bytes b, std::uint8_t d) override { block("LogicalRecord", -1, b, d); }
    void setQY_TrackMap(Bytes b, std::uint8_t d) override { block("TrackMap", -1, b, d); }
    void setQY_VMajor(std::uint8_t v) override { log("VMajor", v); }
    void setQY_VMinor(std::uint8_t v) override { log("VMinor", v); }
    void setQY_MaxMachine(std::int8_t m) override { log("MaxMachine", m); }
    void setQY_SystemType(std::uint8_t v) override { log("SystemType", v); }
    void setQY_UnitDataSize(std::uint8_t v) override { log("UnitDataSize", v); }
    void setQY_IFaceDataSize(std::uint8_t v) override { log("IFaceDataSize", v); }
    void setQY_LogicalDataSize(std::uint8_t v) override { log("LogicalDataSize", v); }
    void setQY_MacroDataSize(std::uint8_t v) override { log("MacroDataSize", v); }
    // The loop number takes the place of the destination, so loop 2 with the byte 05 reads
    // "ADRLoop(2:05)".
    void setQY_ADRLoop(Bytes b, std::uint8_t loop) override { block("ADRLoop", -1, b, loop); }
    void setQY_currLoop(Bytes b) override { block("currLoop", -1, b); }

private:
    // The fold appends the values from left to right. The separator is empty for the first and a
    // comma from then on, so 1 and 3 give "1,3". Widening to long long prints 8-bit values as
    // numbers, keeps negative ones negative and holds the full range of the unsigned 32-bit
    // positions.
    template <typename... T> void log(const char* name, T... values) {
        std::string s = std::string(name) + "(";
        const char* sep = "";
        ((s += sep + std::to_string(static_cast<long long>(values)), sep = ","), ...);
        calls.push_back(s + ")");
    }
    // name(machine,dst:bytes) with the machine and dst left out when -1.
    void block(const char* name, int machine, Bytes bytes, int dst = -1) {
        std::string s = std::string(name) + "(";
        // A name beginning with Mcn keeps its machine even when that is -1, so a setter called
        // with machine -1 still shows it. The other block setters pass -1 to leave it out.
        if (machine != -1 || std::string(name).starts_with("Mcn"))
            s += std::to_string(machine) + ",";
        // Setters with a destination pass an unsigned byte, so 0 is written too; only the default
        // of -1 leaves it out. The colon stays in both cases: "McnIDName(2,:41 42)".
        if (dst >= 0)
            s += std::to_string(dst);
        s += ":";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Room for a space, two hex digits and the terminating zero. The first byte has no
            // space before it, and an empty block adds nothing after the colon, as in
            // "LoopNumb(:)".
            char hex[4];
            std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", bytes[i]);
            s += hex;
        }
        calls.push_back(s + ")");
    }
};

} // namespace qy::test

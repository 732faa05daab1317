// Machine scalars, raw status bytes and the flags derived from them.
#include "model/QYNModelU.h"
#include "model/change_events.h"
#include "model/model_access.h"
#include "tcode/qyntcode.h"

using namespace qy::model;

namespace {

constexpr bool bit(std::uint8_t value, int n) {
    return (value >> n) & 1;
}

// A scalar field by the setter rule; flag 0 raises nothing.
template <auto Field, class T> bool setField(int8_t m, T value, int f) {
    McnRecord* r = machine(m);
    // False means either no record for this number or a value equal to the stored one; neither
    // raises a flag.
    if (!r || !storeChanged(r->*Field, value))
        return false;
    if (f != 0)
        raise(*r, static_cast<McnFlag>(f));
    return true;
}

template <auto Field> auto getField(int8_t m) {
    return readMachine(m, [](const McnRecord& r) { return load(r.*Field); });
}

template <auto Field> bool getFlag(int8_t m) {
    return getField<Field>(m) != 0;
}

// Play needs bits 6 and 7 of Status2 and bit 7 of Status1 all clear. Both bytes are read from the
// record, so the new one must be stored before this runs, and either status setter has to call it.
void deriveInPlay(McnRecord& r) {
    store(r.InPlay, flag((load(r.Status2) & 0xC0) == 0 && !bit(load(r.Status1), 7)));
}

void deriveStatus1(McnRecord& r, std::uint8_t v) {
    store(r.InRecord, flag(bit(v, 5)));
    store(r.IsArmed, flag(bit(v, 3)));
    // Bit 6 is inverted: clear means locked. A byte of 0x20 therefore gives in record and locked,
    // but neither armed nor locating.
    store(r.IsLocked, flag(!bit(v, 6)));
    deriveInPlay(r);
    store(r.IsLocating, flag(bit(v, 4)));
}

void deriveStatus2(McnRecord& r, std::uint8_t v) {
    store(r.IsSlow, flag(bit(v, 7)));
    // The low three bits are the tape status, and 7 doubles as the sign of lost contact. 0x87
    // gives slow, tape status 7, no comms and, because bit 7 is set, not in play.
    const std::uint8_t tape = v & 7;
    store(r.TapeStatus, tape);
    store(r.NoComms, flag(tape == 7));
    deriveInPlay(r);
}

void deriveStatus3(McnRecord& r, std::uint8_t v) {
    store(r.IsRecordEnabled, flag(bit(v, 0)));
    store(r.IsChasing, flag(bit(v, 3)));
}

void deriveStatus4(McnRecord& r, std::uint8_t v) {
    // Bits 2 and 3 hold the standard, so it stays within 0 to 3: 0x0C gives 3.
    store(r.Standard, static_cast<std::uint8_t>((v >> 2) & 3));
}

// A raw status byte: the byte first, then what derives from it. The derived fields follow every
// write, so a machine is in contact from its first status and fields that do not fit the byte
// (a block joined while live, a damaged image) are put right; only a real change is news.
template <auto Field>
bool setStatus(int8_t m, std::uint8_t v, McnFlag f, void (*derive)(McnRecord&, std::uint8_t)) {
    McnRecord* r = machine(m);
    if (!r)
        return false;
    const bool changed = storeChanged(r->*Field, v);
    // Must follow the store above, because deriveInPlay reads the status bytes back from the
    // record. The flag is raised last, once the byte and its derived fields are in place.
    derive(*r, v);
    if (changed)
        raise(*r, f);
    return changed;
}

// Goes through the Status3 setter rather than storing the derived field, so byte, derived fields
// and change flag stay in step. Setting bit 3 of 0x01 writes 0x09; the other bits keep their
// values.
bool setStatus3Bit(int8_t m, int n, bool on) {
    const std::uint8_t v = getQY_McnStatus3(m);
    const auto mask = static_cast<std::uint8_t>(1u << n);
    return setQY_McnStatus3(m, on ? (v | mask) : (v & ~mask));
}

} // namespace

extern "C" {

// Flag 1 is McnStatusFlag. ZFrame also depends on the tally, but is not recomputed here; it
// follows at the next change of position.
bool setQY_McnTally(int8_t m, uint8_t v) {
    return setField<&McnRecord::Tally>(m, v, 1);
}
uint8_t getQY_McnTally(int8_t m) {
    return getField<&McnRecord::Tally>(m);
}

bool setQY_McnStatus1(int8_t m, uint8_t v) {
    return setStatus<&McnRecord::Status1>(m, v, McnStatusFlag, deriveStatus1);
}
uint8_t getQY_McnStatus1(int8_t m) {
    return getField<&McnRecord::Status1>(m);
}
bool setQY_McnStatus2(int8_t m, uint8_t v) {
    return setStatus<&McnRecord::Status2>(m, v, McnStatusFlag, deriveStatus2);
}
uint8_t getQY_McnStatus2(int8_t m) {
    return getField<&McnRecord::Status2>(m);
}
bool setQY_McnStatus3(int8_t m, uint8_t v) {
    return setStatus<&McnRecord::Status3>(m, v, McnStatusFlag, deriveStatus3);
}
uint8_t getQY_McnStatus3(int8_t m) {
    return getField<&McnRecord::Status3>(m);
}
// Raises the identity flag, unlike the other three status bytes. The standard derived here sets
// the frame rate used for ZFrame and the conversion in getQY_McnPositionHMSF.
bool setQY_McnStatus4(int8_t m, uint8_t v) {
    return setStatus<&McnRecord::Status4>(m, v, McnIdentityFlag, deriveStatus4);
}
uint8_t getQY_McnStatus4(int8_t m) {
    return getField<&McnRecord::Status4>(m);
}

bool setQY_McnPosition(int8_t m, uint32_t frames) {
    McnRecord* r = machine(m);
    if (!r)
        return false;
    // The generator's position counts as news on every status frame.
    const bool result = m == -1;
    // For machine -1 a repeated position returns true, yet raises no flag and leaves ZFrame alone.
    if (!storeChanged(r->Position, frames))
        return result;
    raise(*r, McnStatusFlag);
    // In play, ZFrame marks whole seconds: at 25 frames per second, position 250 sets it and 251
    // clears it. The test for 0 comes first to keep the remainder from dividing by zero. Out of
    // play it is set unless the tally is 1.
    if (load(r->InPlay)) {
        const uint32_t fps = frmspersec(load(r->Standard));
        store(r->ZFrame, flag(fps != 0 && frames % fps == 0));
    } else {
        store(r->ZFrame, flag(load(r->Tally) != 1));
    }
    return true;
}
uint32_t getQY_McnPosition(int8_t m) {
    return getField<&McnRecord::Position>(m);
}

bool setQY_McnOffset(int8_t m, int32_t frames) {
    if (!setField<&McnRecord::Offset>(m, frames, McnOffsetFlag))
        return false;
    // A system-wide mark beside the machine's own flag, set only when the offset really changed.
    // The subframe offset does not set it.
    store(sys().OffsetChange, std::uint8_t{1});
    return true;
}
int32_t getQY_McnOffset(int8_t m) {
    return getField<&McnRecord::Offset>(m);
}

bool setQY_McnSubFrameOffset(int8_t m, uint8_t v) {
    return setField<&McnRecord::SubFrameOffset>(m, v, McnOffsetFlag);
}
uint8_t getQY_McnSubFrameOffset(int8_t m) {
    return getField<&McnRecord::SubFrameOffset>(m);
}
// Flag 0 means a new sync point is stored without an event, so getQY_LastChange does not report
// it.
bool setQY_McnSyncPoint(int8_t m, uint32_t v) {
    return setField<&McnRecord::SyncPoint>(m, v, 0);
}
uint32_t getQY_McnSyncPoint(int8_t m) {
    return getField<&McnRecord::SyncPoint>(m);
}
bool setQY_McnRecInPoint(int8_t m, uint32_t v) {
    return setField<&McnRecord::RecInPoint>(m, v, McnRecPointFlag);
}
uint32_t getQY_McnRecInPoint(int8_t m) {
    return getField<&McnRecord::RecInPoint>(m);
}
bool setQY_McnRecOutPoint(int8_t m, uint32_t v) {
    return setField<&McnRecord::RecOutPoint>(m, v, McnRecPointFlag);
}
uint32_t getQY_McnRecOutPoint(int8_t m) {
    return getField<&McnRecord::RecOutPoint>(m);
}
bool setQY_McnSyncError(int8_t m, uint8_t v) {
    return setField<&McnRecord::SyncError>(m, v, McnStatusFlag);
}
uint8_t getQY_McnSyncError(int8_t m) {
    return getField<&McnRecord::SyncError>(m);
}

// Writing the same code again returns early and keeps the alias. Past that return the machine is
// known to have a record, so the pointer is used without a second check.
bool setQY_McnSonyID(int8_t m, uint16_t code) {
    if (!setField<&McnRecord::SonyID>(m, code, McnIdentityFlag))
        return false;
    // A new device forgets the operator's alias of the old one.
    store(machine(m)->Alias[0], std::uint8_t{0});
    return true;
}
uint16_t getQY_McnSonyID(int8_t m) {
    return getField<&McnRecord::SonyID>(m);
}

bool setQY_McnRecordTracks(int8_t m, uint8_t v) {
    return setField<&McnRecord::RecordTracks>(m, v, McnIdentityFlag);
}
uint8_t getQY_McnRecordTracks(int8_t m) {
    return getField<&McnRecord::RecordTracks>(m);
}

// Chasing and record enable are bits of Status3, so the next full Status3 byte written for the
// machine replaces what is set here.
bool setQY_McnIsChasing(int8_t m, bool on) {
    return setStatus3Bit(m, 3, on);
}
bool setQY_McnIsRecordEnabled(int8_t m, bool on) {
    return setStatus3Bit(m, 0, on);
}

// Can only set the flag, and returns true only if it was not already 1.
bool setQY_McnDataOK(int8_t m) {
    return setField<&McnRecord::DataOK>(m, std::uint8_t{1}, 0);
}

bool getQY_McnInPlay(int8_t m) {
    return getFlag<&McnRecord::InPlay>(m);
}
bool getQY_McnIsSlow(int8_t m) {
    return getFlag<&McnRecord::IsSlow>(m);
}
bool getQY_McnIsLocked(int8_t m) {
    return getFlag<&McnRecord::IsLocked>(m);
}
bool getQY_McnIsChasing(int8_t m) {
    return getFlag<&McnRecord::IsChasing>(m);
}
bool getQY_McnIsLocating(int8_t m) {
    return getFlag<&McnRecord::IsLocating>(m);
}
bool getQY_McnInRecord(int8_t m) {
    return getFlag<&McnRecord::InRecord>(m);
}
bool getQY_McnIsArmed(int8_t m) {
    return getFlag<&McnRecord::IsArmed>(m);
}
bool getQY_McnIsRecordEnabled(int8_t m) {
    return getFlag<&McnRecord::IsRecordEnabled>(m);
}
bool getQY_McnNoComms(int8_t m) {
    return getFlag<&McnRecord::NoComms>(m);
}
bool getQY_McnZFrame(int8_t m) {
    return getFlag<&McnRecord::ZFrame>(m);
}
bool getQY_McnDataOK(int8_t m) {
    return getFlag<&McnRecord::DataOK>(m);
}
uint8_t getQY_McnTapeStatus(int8_t m) {
    return getField<&McnRecord::TapeStatus>(m);
}
uint8_t getQY_McnStandard(int8_t m) {
    return getField<&McnRecord::Standard>(m);
}

bool getQY_McnInLockedPlay(int8_t m) {
    return getQY_McnIsLocked(m) && getQY_McnInPlay(m);
}

// The order decides, since the states can hold together: a Status1 of 0x28 sets both in record and
// armed and gives 3. Record enable comes from Status3 and counts only when neither of those is
// set.
uint8_t getQY_McnRecordState(int8_t m) {
    if (getQY_McnInRecord(m))
        return 3;
    if (getQY_McnIsArmed(m))
        return 2;
    return getQY_McnIsRecordEnabled(m) ? 1 : 0;
}

// Compares numbers only and reads no machine record, so true says nothing about contact.
// MaxMachine is loaded on each call, so the answer follows a change of system size.
bool getQY_McnIsInSystem(int8_t m) {
    return m >= -1 && m <= load(sys().MaxMachine);
}

// Converts with the machine's own standard, so the same position can read differently after a new
// Status4. A number without a record gives 0.
uint32_t getQY_McnPositionHMSF(int8_t m) {
    const McnRecord* r = machine(m);
    return r ? frms2hmsfCard(load(r->Position), load(r->Standard)) : 0;
}

} // extern "C"

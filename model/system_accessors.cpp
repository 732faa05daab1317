// System scalars, the flags derived from the system status, counters and read-and-clear codes.
#include "model/QYNModelU.h"
#include "model/change_events.h"
#include "model/model_access.h"
#include "model/text_results.h"
#include "tcode/qyntcode.h"

#include <array>
#include <string>

using namespace qy::model;

namespace {

constexpr bool bit(std::uint8_t value, int n) {
    return (value >> n) & 1;
}

// A system field by the setter rule; raises flag s on a change (none when s is negative).
template <auto Field, class T> bool setSystem(T value, int s) {
    if (!storeChanged(sys().*Field, value))
        return false;
    if (s >= 0)
        raise(static_cast<SysFlag>(s));
    return true;
}

template <auto Field> auto getSystem() {
    return load(sys().*Field);
}

constexpr int NoFlag = -1;

// The error code is the index, so entries must keep their places. The spaces inside the strings
// are part of the text that is returned.
constexpr std::array<const char*, 47> ErrorTexts = {
    "System OK",          "Not Record Enabled", "Record Inhibit",
    "System Not Locked",  "Key Lock On",        "OUT before IN",
    "Local or no Comms",  "Macros Protected",   "No Track Mapped",
    "Master/Rec Enabled", "Locate to Start",    "TC Jump or Pre-Rol",
    "Commands Disabled",  "Video Not Stopped",  "Alg & Vid Enable!",
    "Not all in Record",  "Crash Enabled",      "No Tape",
    "Macro Not Fitted",   "No Macro Defined",   "Not in Record",
    "No Tracks Armed",    "No EEPROM Access",   "Backup Machine",
    "Rec Out Disabled",   "System in local",    "Command not Fitted",
    "Master not in Play", "No Record Rehearse", "Mcn Record Asigned",
    "! Use after Shift ", "! Number Lock On !", "! Backup not Armed",
    "!Backup Local-Tape", "Disabled in Record", "Fit 24C08 EEPROM  ",
    " Reset to Factory ", "  Reset to User   ", "Port Not Available",
    "! Shift / Password", "! LT Systems Only!", "Set To Follow Mcn!",
    " ! Comms Error !  ", "! Code Follow On !", "! Set RK-7 Port ! ",
    "! Use After Store!", "! RK-7 Port       ",
};

// Codes 0 to 46 have a text. A higher one is shown by number, for example "Unknown Error : 47", so
// the table is not read past its end.
std::string errorText(std::uint8_t error) {
    if (error < ErrorTexts.size())
        return ErrorTexts[error];
    return "Unknown Error : " + std::to_string(error);
}

} // namespace

extern "C" {

bool setQY_Master(int8_t m) {
    return setSystem<&SystemArea::Master>(m, SysMasterFlag);
}
int8_t getQY_Master(void) {
    return getSystem<&SystemArea::Master>();
}
bool setQY_SelectedMcn(int8_t m) {
    return setSystem<&SystemArea::SelectedMcn>(m, SysSelectedFlag);
}
int8_t getQY_SelectedMcn(void) {
    return getSystem<&SystemArea::SelectedMcn>();
}
// No flag goes up for a new error. The return value is the only sign of a change that this call
// gives.
bool setQY_Error(uint8_t error) {
    return setSystem<&SystemArea::Error>(error, NoFlag);
}
uint8_t getQY_Error(void) {
    return getSystem<&SystemArea::Error>();
}

// The status byte is split into separate flags here so that readers need not know its bits. This
// happens only on a change, since equal bytes would give equal flags, and no change flag is
// raised.
bool setQY_SystemStatus(uint8_t status) {
    SystemArea& s = sys();
    if (!storeChanged(s.SystemStatus, status))
        return false;
    // Bit 6 has inverted sense: clear means locked. Status 0x80 is therefore locked play, while
    // 0xC0 is play without lock.
    const bool locked = !bit(status, 6);
    const bool inPlay = bit(status, 7);
    store(s.SystemLocked, flag(locked));
    store(s.SystemInPlay, flag(inPlay));
    store(s.SystemInLockedPlay, flag(locked && inPlay));
    store(s.SystemInRecord, flag(bit(status, 5)));
    store(s.SystemIsLocating, flag(bit(status, 4)));
    // The low two bits are the timecode standard and go to the current master's record, so that
    // conversions for that machine use it. When the master number yields no record, the step is
    // skipped.
    if (McnRecord* master = machine(load(s.Master)))
        store(master->Standard, static_cast<std::uint8_t>(status & 3));
    return true;
}
uint8_t getQY_SystemStatus(void) {
    return getSystem<&SystemArea::SystemStatus>();
}

// The record bank has a change flag of its own. The interpreter reads this byte for the machine in
// its upper bits and the byte position in its lower three.
void setQY_RecordBank(uint8_t bank) {
    setSystem<&SystemArea::RecordBank>(bank, SysRecordBankFlag);
}
uint8_t getQY_RecordBank(void) {
    return getSystem<&SystemArea::RecordBank>();
}
bool setQY_MaxMachine(int8_t m) {
    return setSystem<&SystemArea::MaxMachine>(m, SysConfigFlag);
}
int8_t getQY_MaxMachine(void) {
    return getSystem<&SystemArea::MaxMachine>();
}

// The version, system type and data size setters share the configuration flag, so a client sees
// that something in the group changed but not which value.
void setQY_VMajor(uint8_t v) {
    setSystem<&SystemArea::VMajor>(v, SysConfigFlag);
}
uint8_t getQY_VMajor(void) {
    return getSystem<&SystemArea::VMajor>();
}
void setQY_VMinor(uint8_t v) {
    setSystem<&SystemArea::VMinor>(v, SysConfigFlag);
}
uint8_t getQY_VMinor(void) {
    return getSystem<&SystemArea::VMinor>();
}
void setQY_SystemType(uint8_t v) {
    setSystem<&SystemArea::SystemType>(v, SysConfigFlag);
}
uint8_t getQY_SystemType(void) {
    return getSystem<&SystemArea::SystemType>();
}
// The value kept is in tracks: 3 is stored as 24, while 24 is already a multiple of 8 and is
// stored as it is. The comparison for a change uses the converted value.
void setQY_RdyKeyLength(uint8_t v) {
    // A count of banks rather than of tracks: 8 tracks a bank.
    if ((v & 7) != 0)
        v = static_cast<std::uint8_t>(v * 8);
    setSystem<&SystemArea::RdyKeyLength>(v, SysConfigFlag);
}
uint8_t getQY_RdyKeyLength(void) {
    return getSystem<&SystemArea::RdyKeyLength>();
}
void setQY_UnitDataSize(uint8_t v) {
    setSystem<&SystemArea::UnitDataSize>(v, SysConfigFlag);
}
uint8_t getQY_UnitDataSize(void) {
    return getSystem<&SystemArea::UnitDataSize>();
}
void setQY_IFaceDataSize(uint8_t v) {
    setSystem<&SystemArea::IFaceDataSize>(v, SysConfigFlag);
}
uint8_t getQY_IFaceDataSize(void) {
    return getSystem<&SystemArea::IFaceDataSize>();
}
void setQY_LogicalDataSize(uint8_t v) {
    setSystem<&SystemArea::LogicalDataSize>(v, SysConfigFlag);
}
uint8_t getQY_LogicalDataSize(void) {
    return getSystem<&SystemArea::LogicalDataSize>();
}
void setQY_MacroDataSize(uint8_t v) {
    setSystem<&SystemArea::MacroDataSize>(v, SysConfigFlag);
}
uint8_t getQY_MacroDataSize(void) {
    return getSystem<&SystemArea::MacroDataSize>();
}
void setQY_Editmode(uint8_t v) {
    setSystem<&SystemArea::Editmode>(v, NoFlag);
}
uint8_t getQY_Editmode(void) {
    return getSystem<&SystemArea::Editmode>();
}

// These getters read the flags that setQY_SystemStatus stored, so they change only with a new
// status byte.
bool getQY_SystemLocked(void) {
    return getSystem<&SystemArea::SystemLocked>() != 0;
}
bool getQY_SystemInPlay(void) {
    return getSystem<&SystemArea::SystemInPlay>() != 0;
}
bool getQY_SystemInLockedPlay(void) {
    return getSystem<&SystemArea::SystemInLockedPlay>() != 0;
}
bool getQY_SystemInRecord(void) {
    return getSystem<&SystemArea::SystemInRecord>() != 0;
}
bool getQY_SystemIsLocating(void) {
    return getSystem<&SystemArea::SystemIsLocating>() != 0;
}
// This one has no stored flag and takes bit 3 from the status byte on each call.
bool getQY_SystemLocal(void) {
    return bit(getQY_SystemStatus(), 3);
}

// The value lives inside the unit block, so a setQY_UnitData call that covers this index replaces
// it too. Setting it here leaves UnitDataLength alone and raises no flag.
void setQY_SystemRdyLength(uint8_t v) {
    store(sys().UnitData[SystemRdyLengthIndex], v);
}
uint8_t getQY_SystemRdyLength(void) {
    return load(sys().UnitData[SystemRdyLengthIndex]);
}
uint8_t getQY_ReadyKeys(void) {
    return load(sys().UnitData[ReadyKeysIndex]);
}

// Changes the wind limit and leaves both macro flags as they are, while setQY_WindMax replaces all
// three. Neither raises a change flag.
void setQY_WindMax1(uint8_t wind) {
    store(sys().WindMax, wind);
}
void setQY_WindMax(uint8_t wind, uint8_t flag1, uint8_t flag2) {
    store(sys().WindMax, wind);
    store(sys().macroflag1, flag1);
    store(sys().macroflag2, flag2);
}
uint8_t getQY_WindMax(void) {
    return getSystem<&SystemArea::WindMax>();
}
uint8_t getQY_macroflag1(void) {
    return getSystem<&SystemArea::macroflag1>();
}
uint8_t getQY_macroflag2(void) {
    return getSystem<&SystemArea::macroflag2>();
}

void setQY_LastChange(uint8_t v) {
    store(sys().LastChange, v);
}
void setQY_InternalChange(uint8_t v) {
    store(sys().InternalChange, v);
}

// Reading consumes the code: after setting 5, the first call returns 5 and the next returns 0. A
// caller that needs the value again must keep it.
uint8_t getQY_InternalChange(void) {
    const std::uint8_t v = load(sys().InternalChange);
    store(sys().InternalChange, std::uint8_t{0});
    return v;
}

// Reading clears this mark as well, so one change is reported to one caller only.
bool getQY_OffsetChange(void) {
    const std::uint8_t v = load(sys().OffsetChange);
    store(sys().OffsetChange, std::uint8_t{0});
    return v != 0;
}

void ResetStopCounter(void) {
    store(sys().StopCounter, std::uint16_t{0});
}

// True comes on the 100th call after a reset and not on the 101st, so the caller acts once per
// count. The counter runs on and wraps to 0 after 65535 if ResetStopCounter is not called.
bool IncStopCounter(void) {
    const auto n = static_cast<std::uint16_t>(load(sys().StopCounter) + 1);
    store(sys().StopCounter, n);
    return n == 100;
}

// The two forms differ only in how the end of the text is marked: a length in front here, a
// closing zero in getQY_ErrorPChar.
void getQY_ErrorString(uint8_t* result) {
    writeLengthPrefixed(result, errorText(getQY_Error()));
}
void getQY_ErrorPChar(char* buffer) {
    writeZeroTerminated(buffer, errorText(getQY_Error()));
}

// The system position is kept as machine -1, and the real master follows it with its own offset. A
// master that is locating is left out, so its own position is not overwritten while it moves.
bool setQY_MasterPosition(uint32_t frames) {
    setQY_McnPosition(-1, frames);
    const int8_t master = getQY_Master();
    // The cast lets a negative offset work in unsigned arithmetic: 1000 frames with an offset of
    // -25 give 975.
    if (master != -1 && machine(master) && !getQY_McnIsLocating(master))
        setQY_McnPosition(master, frames + static_cast<uint32_t>(getQY_McnOffset(master)));
    // Playing machines move on one frame per status frame until their own reply corrects them.
    for (int m = 0; m <= MaxMachineNumber; ++m) {
        const auto mcn = static_cast<int8_t>(m);
        // The master is skipped because it was handled above. The others go through addfrms with
        // their own standard instead of a plain + 1.
        if (mcn != master && getQY_McnInPlay(mcn))
            setQY_McnPosition(mcn, addfrms(getQY_McnPosition(mcn), 1, getQY_McnStandard(mcn)));
    }
    return true;
}

// Returns the system position without the master's offset, so it can differ from the position of
// the master machine itself.
uint32_t getQY_MasterPosition(void) {
    return getQY_McnPosition(-1);
}
bool getQY_ZFrame(void) {
    return getQY_McnZFrame(-1);
}

} // extern "C"

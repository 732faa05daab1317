// The fixed layout of the shared model block. It is at once the memory shared between the
// processes and the format of the model file (its raw image), so every offset is fixed.
// Every multi-byte field sits at its natural alignment, so the structures need no packing; the
// reserved bytes are explicit and every offset is checked below.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace qy::model {

// Machine numbers are signed and start at -1, so an array index is always the number minus
// MinMachine: machine -1 is at 0, machine 35 at 36. Moving either limit changes the size of the
// block and breaks the offset checks below.
inline constexpr int MinMachine = -1;
inline constexpr int MaxMachineNumber = 35;
// 35 - (-1) + 1 = 37 records.
inline constexpr int MachineCount = MaxMachineNumber - MinMachine + 1;
inline constexpr int FlagCount = 7;    // change flags per machine (1..7) and system (0..6)
inline constexpr int NameCapacity = 6; // characters of IDName and Alias
inline constexpr int LoopRecordSize = 14;
// 513 records of 14 bytes take 7182 bytes, which carries the table from offset 9120 to the current
// loop at 16302.
inline constexpr int LoopRecordRoom = 513; // room in the table; records 0..255 are addressable
inline constexpr int ModelBlockSize = 16316;

// A length-prefixed name: a length byte and up to 6 characters.
using ShortName = std::array<std::uint8_t, 1 + NameCapacity>;
// One bit a track: byte 0 the special tracks, then tracks 1-8, 9-16 and so on.
using TrackBits = std::array<std::uint8_t, 15>;

// One machine's state, 236 bytes. Its strictest members are 32 bits wide, so the record aligns to
// 4 and its size must stay a multiple of 4. Other processes may write these fields at any moment,
// so go through load and store rather than reading or assigning a field directly. A new field can
// only take the place of reserved bytes, as anything else shifts the offsets that follow.
struct McnRecord {
    std::uint8_t Tally;
    std::uint8_t Status1;
    std::uint8_t Status2;
    std::uint8_t Status3;
    std::uint8_t Status4;
    // Fills offsets 5..7 so that Position starts at 8, a multiple of 4.
    std::array<std::uint8_t, 3> reserved5;
    std::uint32_t Position;
    std::int32_t Offset;
    std::uint8_t SubFrameOffset;
    // Fills 17..19, bringing SyncPoint to 20.
    std::array<std::uint8_t, 3> reserved17;
    std::uint32_t SyncPoint;
    std::uint32_t RecInPoint;
    std::uint32_t RecOutPoint;
    std::uint8_t SyncError;
    // Brings the 16-bit SonyID to the even offset 34.
    std::uint8_t reserved33;
    std::uint16_t SonyID;
    std::uint8_t RecordTracks;
    // 15 bytes hold the special byte and 14 bytes of numbered tracks, so 112 of those. Track 9
    // falls in byte 2, the first of the tracks 9-16.
    TrackBits TrackArming;
    TrackBits TrackRecord;
    ShortName IDName;
    // getQY_McnIDNamePChar returns this instead of IDName once its stored length is at least 2; a
    // shorter alias counts as none.
    ShortName Alias;
    std::uint8_t InPlay;
    std::uint8_t IsSlow;
    std::uint8_t IsLocked;
    std::uint8_t IsChasing;
    // Gates getQY_McnTrackRecordP: while this is 0 the TrackRecord bits are read as zeros, though
    // the stored bits stay as they are.
    std::uint8_t InRecord;
    std::uint8_t IsArmed;
    std::uint8_t IsLocating;
    std::uint8_t IsRecordEnabled;
    std::uint8_t TapeStatus;
    std::uint8_t Standard;
    std::uint8_t reserved91;
    std::uint8_t NoComms;
    std::uint8_t DataOK;
    std::uint8_t ZFrame;
    std::array<std::uint8_t, FlagCount> McnChange; // flag f at index f - 1
    // Counts from 1 like the flag numbers, so a zero-filled block is not a valid start;
    // startCreatedBlock sets it to 1.
    std::uint8_t McnChangeCursor;                  // 1..7
    std::uint8_t reserved103;
    std::array<std::uint8_t, 128> IFaceData;
    std::uint8_t IFaceDataLength;
    // Rounds 233 bytes up to 236, so the 32-bit fields of the next record in the array stay
    // aligned.
    std::array<std::uint8_t, 3> reserved233;
};

// The system area; offsets are absolute in the block (8732 + offset in the structure).
struct SystemArea {
    std::int8_t Master;
    std::uint8_t Error;
    std::int8_t SelectedMcn;
    std::uint8_t SystemStatus;
    std::uint8_t RecordBank;
    std::array<std::uint8_t, 128> UnitData;
    std::uint8_t UnitDataLength;
    std::array<std::uint8_t, 12> LogicalReady;
    std::array<std::uint8_t, 12> LogicalRecord;
    std::array<std::uint8_t, 192> TrackMap;
    std::uint8_t TrackMapLength;
    std::int8_t MaxMachine;
    std::uint8_t VMajor;
    std::uint8_t VMinor;
    std::uint8_t SystemType;
    std::uint8_t RdyKeyLength;
    std::uint8_t UnitDataSize;
    std::uint8_t IFaceDataSize;
    std::uint8_t LogicalDataSize;
    std::uint8_t MacroDataSize;
    std::uint8_t SystemLocked;
    std::uint8_t SystemInPlay;
    std::uint8_t SystemInLockedPlay;
    std::uint8_t SystemInRecord;
    std::uint8_t SystemIsLocating;
    std::uint8_t LastChange;
    std::uint8_t InternalChange;
    // Puts the 16-bit StopCounter on the even offset 9100.
    std::uint8_t reserved9099;
    std::uint16_t StopCounter;
    std::int8_t McnScanCursor;
    // Numbered from 0, so no shift applies here, unlike McnChange, where flag 1 sits at index 0.
    std::array<std::uint8_t, FlagCount> SysChange; // flag s at index s
    std::uint8_t SysScanCursor;                    // 0..6
    std::uint8_t ScanToggle;
    std::uint8_t OffsetChange;
    std::uint8_t WindMax;
    std::uint8_t Editmode;
    std::uint8_t macroflag1;
    std::uint8_t macroflag2;
    // Puts the 16-bit LoopHighWater on the even offset 9118; it ends the area at 9120, where the
    // loop table starts.
    std::uint8_t reserved9117;
    std::uint16_t LoopHighWater;
};

// Unit setup bytes with a meaning of their own.
inline constexpr int SystemRdyLengthIndex = 3;
// An index into UnitData, which starts at 8737, so this byte is at 8766 in the block.
inline constexpr int ReadyKeysIndex = 29;

using LoopRecord = std::array<std::uint8_t, LoopRecordSize>;

// The current loop: in and out frames (24 bits, most significant first), loop number,
// loop command.
struct CurrentLoop {
    // Held as single bytes, so the value has the same order on any host and needs no alignment.
    // Bytes 1, 2, 3 read as 1 * 65536 + 2 * 256 + 3 = 66051.
    std::array<std::uint8_t, 3> LoopIn;
    std::array<std::uint8_t, 3> LoopOut;
    std::array<std::uint8_t, 4> LoopNumber;
    std::uint8_t byte10;
    std::uint8_t LoopCommand;
    std::uint8_t byte12;
};

// The whole shared block. It is saved and loaded as raw bytes, so it must stay trivially copyable
// and hold no pointers, and its multi-byte fields are in the host's byte order. readImage accepts
// a model file by its size alone: a rearrangement that keeps 16316 bytes would still load existing
// files, but into the wrong fields.
struct ModelBlock {
    std::array<McnRecord, MachineCount> Machines; // machine m at index m + 1
    SystemArea System;
    std::array<LoopRecord, LoopRecordRoom> Loops;
    CurrentLoop Current;
    // The current loop ends at 16302 + 13 = 16315; this byte makes the total 16316, a multiple of
    // the 4-byte alignment the machine records impose.
    std::uint8_t reserved16315;
};

// Checked at compile time, so a field that moves stops the build instead of silently disagreeing
// with saved files or with another process attached to the block.
#define QY_CHECK_OFFSET(type, field, offset) static_assert(offsetof(type, field) == (offset))

static_assert(sizeof(McnRecord) == 236);
QY_CHECK_OFFSET(McnRecord, Tally, 0);
QY_CHECK_OFFSET(McnRecord, Status1, 1);
QY_CHECK_OFFSET(McnRecord, Status4, 4);
QY_CHECK_OFFSET(McnRecord, Position, 8);
QY_CHECK_OFFSET(McnRecord, Offset, 12);
QY_CHECK_OFFSET(McnRecord, SubFrameOffset, 16);
QY_CHECK_OFFSET(McnRecord, SyncPoint, 20);
QY_CHECK_OFFSET(McnRecord, RecInPoint, 24);
QY_CHECK_OFFSET(McnRecord, RecOutPoint, 28);
QY_CHECK_OFFSET(McnRecord, SyncError, 32);
QY_CHECK_OFFSET(McnRecord, SonyID, 34);
QY_CHECK_OFFSET(McnRecord, RecordTracks, 36);
QY_CHECK_OFFSET(McnRecord, TrackArming, 37);
QY_CHECK_OFFSET(McnRecord, TrackRecord, 52);
QY_CHECK_OFFSET(McnRecord, IDName, 67);
QY_CHECK_OFFSET(McnRecord, Alias, 74);
QY_CHECK_OFFSET(McnRecord, InPlay, 81);
QY_CHECK_OFFSET(McnRecord, IsSlow, 82);
QY_CHECK_OFFSET(McnRecord, IsLocked, 83);
QY_CHECK_OFFSET(McnRecord, IsChasing, 84);
QY_CHECK_OFFSET(McnRecord, InRecord, 85);
QY_CHECK_OFFSET(McnRecord, IsArmed, 86);
QY_CHECK_OFFSET(McnRecord, IsLocating, 87);
QY_CHECK_OFFSET(McnRecord, IsRecordEnabled, 88);
QY_CHECK_OFFSET(McnRecord, TapeStatus, 89);
QY_CHECK_OFFSET(McnRecord, Standard, 90);
QY_CHECK_OFFSET(McnRecord, NoComms, 92);
QY_CHECK_OFFSET(McnRecord, DataOK, 93);
QY_CHECK_OFFSET(McnRecord, ZFrame, 94);
QY_CHECK_OFFSET(McnRecord, McnChange, 95);
QY_CHECK_OFFSET(McnRecord, McnChangeCursor, 102);
QY_CHECK_OFFSET(McnRecord, IFaceData, 104);
QY_CHECK_OFFSET(McnRecord, IFaceDataLength, 232);

// 37 machine records of 236 bytes end here. The checks below subtract it so that they can state
// absolute block offsets: UnitDataLength at 8865 is 133 within the structure.
inline constexpr std::size_t SystemBase = 8732;
static_assert(sizeof(SystemArea) == 388);
QY_CHECK_OFFSET(SystemArea, Master, 8732 - SystemBase);
QY_CHECK_OFFSET(SystemArea, Error, 8733 - SystemBase);
QY_CHECK_OFFSET(SystemArea, SelectedMcn, 8734 - SystemBase);
QY_CHECK_OFFSET(SystemArea, SystemStatus, 8735 - SystemBase);
QY_CHECK_OFFSET(SystemArea, RecordBank, 8736 - SystemBase);
QY_CHECK_OFFSET(SystemArea, UnitData, 8737 - SystemBase);
QY_CHECK_OFFSET(SystemArea, UnitDataLength, 8865 - SystemBase);
QY_CHECK_OFFSET(SystemArea, LogicalReady, 8866 - SystemBase);
QY_CHECK_OFFSET(SystemArea, LogicalRecord, 8878 - SystemBase);
QY_CHECK_OFFSET(SystemArea, TrackMap, 8890 - SystemBase);
QY_CHECK_OFFSET(SystemArea, TrackMapLength, 9082 - SystemBase);
QY_CHECK_OFFSET(SystemArea, MaxMachine, 9083 - SystemBase);
QY_CHECK_OFFSET(SystemArea, VMajor, 9084 - SystemBase);
QY_CHECK_OFFSET(SystemArea, VMinor, 9085 - SystemBase);
QY_CHECK_OFFSET(SystemArea, SystemType, 9086 - SystemBase);
QY_CHECK_OFFSET(SystemArea, RdyKeyLength, 9087 - SystemBase);
QY_CHECK_OFFSET(SystemArea, UnitDataSize, 9088 - SystemBase);
QY_CHECK_OFFSET(SystemArea, IFaceDataSize, 9089 - SystemBase);
QY_CHECK_OFFSET(SystemArea, LogicalDataSize, 9090 - SystemBase);
QY_CHECK_OFFSET(SystemArea, MacroDataSize, 9091 - SystemBase);
QY_CHECK_OFFSET(SystemArea, SystemLocked, 9092 - SystemBase);
QY_CHECK_OFFSET(SystemArea, SystemInPlay, 9093 - SystemBase);
QY_CHECK_OFFSET(SystemArea, SystemInLockedPlay, 9094 - SystemBase);
QY_CHECK_OFFSET(SystemArea, SystemInRecord, 9095 - SystemBase);
QY_CHECK_OFFSET(SystemArea, SystemIsLocating, 9096 - SystemBase);
QY_CHECK_OFFSET(SystemArea, LastChange, 9097 - SystemBase);
QY_CHECK_OFFSET(SystemArea, InternalChange, 9098 - SystemBase);
QY_CHECK_OFFSET(SystemArea, StopCounter, 9100 - SystemBase);
QY_CHECK_OFFSET(SystemArea, McnScanCursor, 9102 - SystemBase);
QY_CHECK_OFFSET(SystemArea, SysChange, 9103 - SystemBase);
QY_CHECK_OFFSET(SystemArea, SysScanCursor, 9110 - SystemBase);
QY_CHECK_OFFSET(SystemArea, ScanToggle, 9111 - SystemBase);
QY_CHECK_OFFSET(SystemArea, OffsetChange, 9112 - SystemBase);
QY_CHECK_OFFSET(SystemArea, WindMax, 9113 - SystemBase);
QY_CHECK_OFFSET(SystemArea, Editmode, 9114 - SystemBase);
QY_CHECK_OFFSET(SystemArea, macroflag1, 9115 - SystemBase);
QY_CHECK_OFFSET(SystemArea, macroflag2, 9116 - SystemBase);
QY_CHECK_OFFSET(SystemArea, LoopHighWater, 9118 - SystemBase);
// Ties both indexes to their absolute offsets, counted from the start of UnitData.
static_assert(SystemRdyLengthIndex == 8740 - 8737 && ReadyKeysIndex == 8766 - 8737);

static_assert(sizeof(CurrentLoop) == 13);
QY_CHECK_OFFSET(CurrentLoop, LoopNumber, 6);
QY_CHECK_OFFSET(CurrentLoop, LoopCommand, 11);

// Also the exact size readImage demands of a model file, so changing it makes every existing file
// fail to load.
static_assert(sizeof(ModelBlock) == ModelBlockSize);
QY_CHECK_OFFSET(ModelBlock, Machines, 0);
QY_CHECK_OFFSET(ModelBlock, System, SystemBase);
QY_CHECK_OFFSET(ModelBlock, Loops, 9120);
QY_CHECK_OFFSET(ModelBlock, Current, 16302);
QY_CHECK_OFFSET(ModelBlock, reserved16315, 16315);

#undef QY_CHECK_OFFSET

} // namespace qy::model

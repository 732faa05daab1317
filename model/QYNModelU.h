// QYNModel: the machine-system model shared by every process that loads this library.
//
// The model is one 16316-byte block in named shared memory ("/SharedVQModel", or $QY_SECTION
// when set). The library attaches when it is loaded: the first process creates the block zero
// filled (a leftover of a crashed run is discarded) and sets NoComms and the change-flag cursor
// of every machine to 1; later processes open it and leave its live state as it is. The block is
// freed when the last process detaches; nothing is saved automatically.
// When the block can neither be opened nor created, the library writes
// "Error creating memory mapped file" and the reason to standard error and ends the process
// with exit status 1 while it loads (an exception cannot leave a library's initialisation).
//
// Conventions:
//  - Machine numbers are signed bytes: -1 the generator, 0 the reader, 1..35 machines. A
//    machine outside -1..35 reads as zero (false, empty text) and is never written.
//  - Setters "by the setter rule" store only a real change, return true when they stored,
//    and raise the change flag given with each; getQY_LastChange drains the flags.
//  - Block accessors take the address of the caller's buffer pointer, a source start, a
//    destination start and a count (bytes): for i in 0..count-1,
//    destination[dstStart + i] = source[srcStart + i]. The caller's buffer is the source of a
//    set and the destination of a get. The model side of a copy is bounded by its field: a
//    copy stops at the field's end, so a transfer never touches another field. The caller's
//    buffer must hold the bytes the call names.
//  - A length-prefixed string is a length byte followed by the characters. A length-prefixed
//    result is written to a caller buffer of 256 bytes. Names hold at most 6 characters.
//  - There is no lock: each field is a byte or an aligned 16/32-bit word with one writer.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QYN_MODEL_EXPORT __attribute__((visibility("default")))

// ---- Model file -------------------------------------------------------------------------------
// The model file is the raw 16316-byte image of the block.

// Writes the block to the file named by the length-prefixed fileName (created or replaced).
// On a file error the block is unchanged, a model file that was there is left whole, and
// getQY_ModelFileError reports the error.
QYN_MODEL_EXPORT void savemodel(const uint8_t* fileName);
// Reads the whole block (flags and cursors included) from the file. False, with the block
// unchanged, when the file is missing, is not a regular file of exactly 16316 bytes, or cannot
// be opened or read; an open or read error (not a missing file or a wrong size) is also
// reported by getQY_ModelFileError.
QYN_MODEL_EXPORT bool loadmodel(const uint8_t* fileName);
// Starts the block from the file, the way a process that keeps the model file starts: only into
// a block this process created (a block another process held when it attached is live and is
// kept: false, nothing read), and only the values the operator set are taken: offsets,
// sub-frame offsets, sync, record-in and record-out points, aliases with the Sony device type
// they were given for, interface and unit setup blocks, the track map, RdyKeyLength and
// WindMax. What the unit reports each run (status bytes and their flags, positions, tallies,
// names, contact, DataOK, master and system status, ...) stays as the new block holds it until
// the unit reports it. True when the file's values were taken; file errors as loadmodel.
QYN_MODEL_EXPORT bool startmodel(const uint8_t* fileName);
// The error of the last savemodel, loadmodel or startmodel of the calling thread: the errno value
// (0 when it succeeded, or when loadmodel only found no file or a file of another size). When text
// is not null, a zero-terminated message of at most size bytes is written ("" when no error).
QYN_MODEL_EXPORT int32_t getQY_ModelFileError(char* text, int32_t size);

// ---- Machine scalars (setter rule; flag after the name) ---------------------------------------
// Tally holds a TallyCode: 1 stop, 2 pause, 3 play, 4 reverse play, 7/8 jog, 9 fast forward,
// 10 rewind, 11/12 shuttle, 13/14 variable speed, 16 locate.
QYN_MODEL_EXPORT bool setQY_McnTally(int8_t m, uint8_t value); // flag 1
QYN_MODEL_EXPORT uint8_t getQY_McnTally(int8_t m);
// Raw status bytes from the unit. Every write recomputes the byte's derived fields, changed or
// not, so they always follow the byte; the result and the change flag still mean a real change.
// Status1: InRecord bit 5, IsArmed bit 3, IsLocked bit 6 clear, IsLocating bit 4, InPlay.
QYN_MODEL_EXPORT bool setQY_McnStatus1(int8_t m, uint8_t value); // flag 1
QYN_MODEL_EXPORT uint8_t getQY_McnStatus1(int8_t m);
// Status2: IsSlow bit 7, TapeStatus bits 0-2, NoComms (TapeStatus 7), InPlay.
QYN_MODEL_EXPORT bool setQY_McnStatus2(int8_t m, uint8_t value); // flag 1
QYN_MODEL_EXPORT uint8_t getQY_McnStatus2(int8_t m);
// Status3: IsRecordEnabled bit 0, IsChasing bit 3.
QYN_MODEL_EXPORT bool setQY_McnStatus3(int8_t m, uint8_t value); // flag 1
QYN_MODEL_EXPORT uint8_t getQY_McnStatus3(int8_t m);
// Status4: Standard bits 2-3.
QYN_MODEL_EXPORT bool setQY_McnStatus4(int8_t m, uint8_t value); // flag 3
QYN_MODEL_EXPORT uint8_t getQY_McnStatus4(int8_t m);
// Position in frames; recomputes ZFrame. For machine -1 the result is true even when the
// position did not change (no flag then).
QYN_MODEL_EXPORT bool setQY_McnPosition(int8_t m, uint32_t frames); // flag 1
QYN_MODEL_EXPORT uint32_t getQY_McnPosition(int8_t m);
// Offset in frames; a change also sets the read-and-clear OffsetChange.
QYN_MODEL_EXPORT bool setQY_McnOffset(int8_t m, int32_t frames); // flag 2
QYN_MODEL_EXPORT int32_t getQY_McnOffset(int8_t m);
QYN_MODEL_EXPORT bool setQY_McnSubFrameOffset(int8_t m, uint8_t value); // flag 2
QYN_MODEL_EXPORT uint8_t getQY_McnSubFrameOffset(int8_t m);
QYN_MODEL_EXPORT bool setQY_McnSyncPoint(int8_t m, uint32_t frames); // no flag
QYN_MODEL_EXPORT uint32_t getQY_McnSyncPoint(int8_t m);
QYN_MODEL_EXPORT bool setQY_McnRecInPoint(int8_t m, uint32_t frames); // flag 4
QYN_MODEL_EXPORT uint32_t getQY_McnRecInPoint(int8_t m);
QYN_MODEL_EXPORT bool setQY_McnRecOutPoint(int8_t m, uint32_t frames); // flag 4
QYN_MODEL_EXPORT uint32_t getQY_McnRecOutPoint(int8_t m);
QYN_MODEL_EXPORT bool setQY_McnSyncError(int8_t m, uint8_t value); // flag 1
QYN_MODEL_EXPORT uint8_t getQY_McnSyncError(int8_t m);
// Sony device type code; a change also empties the alias.
QYN_MODEL_EXPORT bool setQY_McnSonyID(int8_t m, uint16_t code); // flag 3
QYN_MODEL_EXPORT uint16_t getQY_McnSonyID(int8_t m);
// Record-track configuration: banks in the low nibble, arm type in bits 4-6.
QYN_MODEL_EXPORT bool setQY_McnRecordTracks(int8_t m, uint8_t value); // flag 3
QYN_MODEL_EXPORT uint8_t getQY_McnRecordTracks(int8_t m);
// Status3 with bit 3 (chase) or bit 0 (record enable) set or cleared; as setQY_McnStatus3.
QYN_MODEL_EXPORT bool setQY_McnIsChasing(int8_t m, bool on);
QYN_MODEL_EXPORT bool setQY_McnIsRecordEnabled(int8_t m, bool on);
// Marks that the unit has sent data for the machine: true when DataOK was not yet 1. No flag.
QYN_MODEL_EXPORT bool setQY_McnDataOK(int8_t m);

// ---- Machine derived values (read only) -------------------------------------------------------
QYN_MODEL_EXPORT bool getQY_McnInPlay(int8_t m);
QYN_MODEL_EXPORT bool getQY_McnIsSlow(int8_t m);
QYN_MODEL_EXPORT bool getQY_McnIsLocked(int8_t m);
QYN_MODEL_EXPORT bool getQY_McnIsChasing(int8_t m);
QYN_MODEL_EXPORT bool getQY_McnIsLocating(int8_t m);
QYN_MODEL_EXPORT bool getQY_McnInRecord(int8_t m);
QYN_MODEL_EXPORT bool getQY_McnIsArmed(int8_t m);
QYN_MODEL_EXPORT bool getQY_McnIsRecordEnabled(int8_t m);
QYN_MODEL_EXPORT bool getQY_McnNoComms(int8_t m);
QYN_MODEL_EXPORT bool getQY_McnZFrame(int8_t m);
QYN_MODEL_EXPORT bool getQY_McnDataOK(int8_t m);
// 0 none (position shown), 1 tape end, 2 tape start, 3 no tape, 4 local, 5 disabled,
// 6 interface missing, 7 no communication.
QYN_MODEL_EXPORT uint8_t getQY_McnTapeStatus(int8_t m);
// Timecode standard 0..3 (25, 30 non-drop, 24, 30 drop-frame).
QYN_MODEL_EXPORT uint8_t getQY_McnStandard(int8_t m);
QYN_MODEL_EXPORT bool getQY_McnInLockedPlay(int8_t m); // IsLocked and InPlay
// 3 in record, else 2 armed, else 1 record enabled, else 0.
QYN_MODEL_EXPORT uint8_t getQY_McnRecordState(int8_t m);
// -1 <= m <= MaxMachine.
QYN_MODEL_EXPORT bool getQY_McnIsInSystem(int8_t m);
// Position as packed hours, minutes, seconds, frames (timecode library) under its Standard.
QYN_MODEL_EXPORT uint32_t getQY_McnPositionHMSF(int8_t m);

// ---- Machine names ----------------------------------------------------------------------------
// Identity name from the unit (length-prefixed). Stores the name cut to 6 characters when any
// byte, length included, differs (a longer name therefore always counts as a change).
QYN_MODEL_EXPORT bool setQY_McnIDName(int8_t m, const uint8_t* name); // flag 3
// IDName, length-prefixed, into result (256 bytes).
QYN_MODEL_EXPORT void getQY_McnIDName(int8_t m, uint8_t* result);
// IDName from a zero-terminated text: stores the first 6 characters when the texts differ.
QYN_MODEL_EXPORT bool setQY_McnIDNamePChar(int8_t m, const char* name); // no flag
// The operator's alias, the same way.
QYN_MODEL_EXPORT bool setQY_McnAlias(int8_t m, const char* alias); // no flag
// The display name, zero-terminated into buffer (at least 7 bytes): the alias when it holds
// 2 or more characters, else IDName.
QYN_MODEL_EXPORT void getQY_McnIDNamePChar(int8_t m, char* buffer);
// Length-prefixed label into result (256 bytes): "Generator" (-1), "Reader" (0) or the letter
// with code 64 + m, then ": " and IDName, as in "A: VTR1".
QYN_MODEL_EXPORT void getQY_C_McnName(int8_t m, uint8_t* result);

// ---- Machine arming, record and interface bytes -----------------------------------------------
// TrackArming and TrackRecord are 15 bytes, one bit a track; IFaceData 128 bytes.
// One arming byte by the setter rule (flag 2); an index above 14 reads 0 and writes nothing.
QYN_MODEL_EXPORT bool setQY_McnTrackArming(int8_t m, uint8_t index, uint8_t value);
QYN_MODEL_EXPORT uint8_t getQY_McnTrackArming(int8_t m, uint8_t index);
// Block write; flag 2 on every call, changed or not.
QYN_MODEL_EXPORT void setQY_McnTrackArmingP(int8_t m, const uint8_t* const* buffer,
                                            uint8_t srcStart, uint8_t dstStart, uint8_t count);
QYN_MODEL_EXPORT void getQY_McnTrackArmingP(int8_t m, uint8_t* const* buffer, uint8_t srcStart,
                                            uint8_t dstStart, uint8_t count);
// Block write; flag 2 on every call.
QYN_MODEL_EXPORT void setQY_McnTrackRecordP(int8_t m, const uint8_t* const* buffer,
                                            uint8_t srcStart, uint8_t dstStart, uint8_t count);
// Block read while InRecord is set; zero bytes while it is clear.
QYN_MODEL_EXPORT void getQY_McnTrackRecordP(int8_t m, uint8_t* const* buffer, uint8_t srcStart,
                                            uint8_t dstStart, uint8_t count);
// Block write; IFaceDataLength := dstStart + count (modulo 256); no flag.
QYN_MODEL_EXPORT void setQY_McnIFaceData(int8_t m, const uint8_t* const* buffer, uint8_t srcStart,
                                         uint8_t dstStart, uint8_t count);
QYN_MODEL_EXPORT void getQY_McnIFaceData(int8_t m, uint8_t* const* buffer, uint8_t srcStart,
                                         uint8_t dstStart, uint8_t count);

// ---- System scalars (system flag after the name) ----------------------------------------------
QYN_MODEL_EXPORT bool setQY_Master(int8_t m); // flag 0 (event 0xF8)
QYN_MODEL_EXPORT int8_t getQY_Master(void);
QYN_MODEL_EXPORT bool setQY_SelectedMcn(int8_t m); // flag 1 (0xF9)
QYN_MODEL_EXPORT int8_t getQY_SelectedMcn(void);
QYN_MODEL_EXPORT bool setQY_Error(uint8_t error); // no flag
QYN_MODEL_EXPORT uint8_t getQY_Error(void);
// System status: bit 7 play, bit 6 not locked, bit 5 record, bit 4 locating, bit 3 local,
// bits 0-1 the master's standard. A change recomputes the system flags and sets the master
// machine's Standard. No flag.
QYN_MODEL_EXPORT bool setQY_SystemStatus(uint8_t status);
QYN_MODEL_EXPORT uint8_t getQY_SystemStatus(void);
// Record bank: bits 7-3 machine, bits 2-0 byte position. Stores on a change.
QYN_MODEL_EXPORT void setQY_RecordBank(uint8_t bank); // flag 2 (0xFA)
QYN_MODEL_EXPORT uint8_t getQY_RecordBank(void);
QYN_MODEL_EXPORT bool setQY_MaxMachine(int8_t m); // flag 3 (0xFB)
QYN_MODEL_EXPORT int8_t getQY_MaxMachine(void);
// Configuration figures: each stores on a change and raises flag 3 (0xFB).
QYN_MODEL_EXPORT void setQY_VMajor(uint8_t value);
QYN_MODEL_EXPORT uint8_t getQY_VMajor(void);
QYN_MODEL_EXPORT void setQY_VMinor(uint8_t value);
QYN_MODEL_EXPORT uint8_t getQY_VMinor(void);
QYN_MODEL_EXPORT void setQY_SystemType(uint8_t value);
QYN_MODEL_EXPORT uint8_t getQY_SystemType(void);
// Tracks per ready-key bank; a value whose low three bits are not all 0 is first multiplied
// by 8 (modulo 256): 12 stores 96, 16 stores 16.
QYN_MODEL_EXPORT void setQY_RdyKeyLength(uint8_t value);
QYN_MODEL_EXPORT uint8_t getQY_RdyKeyLength(void);
QYN_MODEL_EXPORT void setQY_UnitDataSize(uint8_t value);
QYN_MODEL_EXPORT uint8_t getQY_UnitDataSize(void);
QYN_MODEL_EXPORT void setQY_IFaceDataSize(uint8_t value);
QYN_MODEL_EXPORT uint8_t getQY_IFaceDataSize(void);
QYN_MODEL_EXPORT void setQY_LogicalDataSize(uint8_t value);
QYN_MODEL_EXPORT uint8_t getQY_LogicalDataSize(void);
QYN_MODEL_EXPORT void setQY_MacroDataSize(uint8_t value);
QYN_MODEL_EXPORT uint8_t getQY_MacroDataSize(void);
QYN_MODEL_EXPORT void setQY_Editmode(uint8_t value); // no flag
QYN_MODEL_EXPORT uint8_t getQY_Editmode(void);

// ---- System derived values and helpers --------------------------------------------------------
QYN_MODEL_EXPORT bool getQY_SystemLocked(void);
QYN_MODEL_EXPORT bool getQY_SystemInPlay(void);
QYN_MODEL_EXPORT bool getQY_SystemInLockedPlay(void);
QYN_MODEL_EXPORT bool getQY_SystemInRecord(void);
QYN_MODEL_EXPORT bool getQY_SystemIsLocating(void);
QYN_MODEL_EXPORT bool getQY_SystemLocal(void); // SystemStatus bit 3
// Unit data byte 3 (system record banks less one); stored without compare or flag.
QYN_MODEL_EXPORT void setQY_SystemRdyLength(uint8_t value);
QYN_MODEL_EXPORT uint8_t getQY_SystemRdyLength(void);
QYN_MODEL_EXPORT uint8_t getQY_ReadyKeys(void); // unit data byte 29, the track-arm type
QYN_MODEL_EXPORT void setQY_WindMax1(uint8_t wind);
QYN_MODEL_EXPORT void setQY_WindMax(uint8_t wind, uint8_t flag1, uint8_t flag2);
QYN_MODEL_EXPORT uint8_t getQY_WindMax(void);
QYN_MODEL_EXPORT uint8_t getQY_macroflag1(void);
QYN_MODEL_EXPORT uint8_t getQY_macroflag2(void);
QYN_MODEL_EXPORT void setQY_LastChange(uint8_t value); // stored only
// The server's substitute change code; the getter returns it and clears it.
QYN_MODEL_EXPORT void setQY_InternalChange(uint8_t value);
QYN_MODEL_EXPORT uint8_t getQY_InternalChange(void);
// True when any machine offset changed since the last call; clears it.
QYN_MODEL_EXPORT bool getQY_OffsetChange(void);
QYN_MODEL_EXPORT void ResetStopCounter(void);
// Counts (16 bits, wrapping); true when the new count is exactly 100.
QYN_MODEL_EXPORT bool IncStopCounter(void);
// The text of Error ("System OK", ...; above 46 "Unknown Error : n"), length-prefixed into
// result (256 bytes) or zero-terminated into buffer (at least 20 bytes).
QYN_MODEL_EXPORT void getQY_ErrorString(uint8_t* result);
QYN_MODEL_EXPORT void getQY_ErrorPChar(char* buffer);
// Sets the generator position; moves the master to frames + its offset unless it is locating,
// and every other playing machine 0..35 on by one frame. Always true.
QYN_MODEL_EXPORT bool setQY_MasterPosition(uint32_t frames);
QYN_MODEL_EXPORT uint32_t getQY_MasterPosition(void); // machine -1's Position
QYN_MODEL_EXPORT bool getQY_ZFrame(void);             // machine -1's ZFrame

// ---- Setup blocks -----------------------------------------------------------------------------
// Unit setup block (128 bytes). UnitDataLength := dstStart + count (modulo 256); a write whose
// dstStart is 24 always raises flag 3 (0xFB).
QYN_MODEL_EXPORT void setQY_UnitData(const uint8_t* const* buffer, uint8_t srcStart,
                                     uint8_t dstStart, uint8_t count);
QYN_MODEL_EXPORT void getQY_UnitData(uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                                     uint8_t count);
// Logical track-ready and track-record bits (12 bytes each); flag 5 (0xFD) when a byte changed.
QYN_MODEL_EXPORT void setQY_LogicalReady(const uint8_t* const* buffer, uint8_t srcStart,
                                         uint8_t dstStart, uint8_t count);
QYN_MODEL_EXPORT void getQY_LogicalReady(uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                                         uint8_t count);
QYN_MODEL_EXPORT void setQY_LogicalRecord(const uint8_t* const* buffer, uint8_t srcStart,
                                          uint8_t dstStart, uint8_t count);
QYN_MODEL_EXPORT void getQY_LogicalRecord(uint8_t* const* buffer, uint8_t srcStart,
                                          uint8_t dstStart, uint8_t count);
// Logical track map (192 bytes). TrackMapLength := dstStart + count (modulo 256); flag 4
// (0xFC) on every call.
QYN_MODEL_EXPORT void setQY_TrackMap(const uint8_t* const* buffer, uint8_t srcStart,
                                     uint8_t dstStart, uint8_t count);
QYN_MODEL_EXPORT void getQY_TrackMap(uint8_t* const* buffer, uint8_t srcStart, uint8_t dstStart,
                                     uint8_t count);

// ---- Loops ------------------------------------------------------------------------------------
// Loop records 0..255 of 14 bytes, stored as the unit sends them. Flag 6 (0xFE) when a byte
// of a loop write changed.
// count bytes from buffer[srcStart..] into record n from its byte 0; raises LoopHighWater to n.
QYN_MODEL_EXPORT void setQY_ADRLoop(const uint8_t* const* buffer, uint8_t srcStart, uint8_t n,
                                    uint8_t count);
// count bytes of record n from byte srcStart into buffer[0..].
QYN_MODEL_EXPORT void getQY_ADRLoop(uint8_t* const* buffer, uint8_t srcStart, uint8_t n,
                                    uint8_t count);
// buffer[0] names the record n. When n > LoopHighWater: buffer[1] := 0. Else buffer[2..15] :=
// record n and buffer[1] := n + 1 (modulo 256).
QYN_MODEL_EXPORT void get_loopdata(uint8_t* const* buffer);
// The 13-byte current loop: in frames (bytes 0-2), out frames (3-5), both most significant
// first; loop number (6-9); loop command (11).
QYN_MODEL_EXPORT void setQY_currLoop(const uint8_t* const* buffer);
QYN_MODEL_EXPORT void getQY_currLoop(uint8_t* const* buffer);
// The 4 loop-number bytes of the current loop.
QYN_MODEL_EXPORT void setQY_LoopNumb(const uint8_t* const* buffer);
QYN_MODEL_EXPORT void getQY_LoopNumb(uint8_t* const* buffer);
QYN_MODEL_EXPORT void getqy_loopin(uint32_t* frames);
QYN_MODEL_EXPORT void getqy_loopout(uint32_t* frames);
QYN_MODEL_EXPORT uint8_t getqy_loopcmd(void);
// buffer[0..7] := machine 24's arming bytes 0..7, buffer[8] := its Standard.
QYN_MODEL_EXPORT void get_streamerdata(uint8_t* const* buffer);

// ---- 9-pin slave interpreter ------------------------------------------------------------------
// One controller frame (CMD1 to checksum; only the data bytes that CMD1 announces and the
// checksum are read) for machine m: the whole reply frame, checksum included (N + 3 bytes, at
// most 18), goes to reply, and the commands the frame asks for go to the server through the
// client library. A command with fewer data bytes than it uses is answered NAK (11 12 01) and
// nothing is forwarded. The addressed machine and the status block are kept per process.
QYN_MODEL_EXPORT void QY_ParseSony(const uint8_t* cmd, uint8_t* reply, int8_t m);
// The same reply, with the commands kept until QY_SonyForwardPending delivers them, so that a
// port can send its reply before any call to the server (at most 256 wait; more are dropped).
QYN_MODEL_EXPORT void QY_ParseSonyDeferred(const uint8_t* cmd, uint8_t* reply, int8_t m);
// Delivers the kept commands in order; how many.
QYN_MODEL_EXPORT int32_t QY_SonyForwardPending(void);

// ---- Change events ----------------------------------------------------------------------------
// Drains one raised change flag, alternating between the system flags and the machine flags
// and rotating through flags and machines. Result: 0 nothing pending, 0xF8 + s for system flag s
// (0 master, 1 selected machine, 2 record bank, 3 configuration, 4 track map, 5 logical
// arming, 6 loops), ((m + 1) * 8 + f) modulo 256 for flag f of machine m (1 status and
// transport, 2 offsets and arming, 3 identity and configuration, 4 record points).
QYN_MODEL_EXPORT uint8_t getQY_LastChange(void);

#ifdef __cplusplus
}
#endif

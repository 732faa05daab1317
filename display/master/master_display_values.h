// The display-wide values of the master display, read by the cue list, the function keys, the
// 9-pin port and the varispeed calculator. Only the frame-edge refresh writes LastMasterFrames
// and LastMasterTc.
#pragma once
#include <cstdint>
#include <string>

// The master machine as last seen in the model (-1 the generator).
inline std::int8_t MasterMcn = 0;
// The selected machine (-1 the generator, the byte 255).
inline std::int8_t SelectedMcn = 0;
// Generator position of the last status update that changed it, in frames and as timecode text
// in the master's standard.
inline std::int32_t LastMasterFrames = 0;
inline std::string LastMasterTc = "00:00:00:00";
// Set once by the function dispatcher: the next status update reports a master change.
inline bool ForceMcnRefresh = false;
// The display's track map still has to be sent to the unit.
inline bool TrackMapDownloadPending = false;

// Their values at the creation of the main window.
void ResetMasterDisplayValues();

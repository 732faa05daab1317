// The places where the master display's refresh and broadcast handler reach windows and devices
// that are built elsewhere: System Details, the cue list, the track-arm strip, the machine-control
// line, MIDI output and the 9-pin port's output lines. Each is a small interface whose default
// methods do nothing; a window derives from it and its object is given to the refresh
// (TFrameEdgeRefresh::Seams).
#pragma once
#include <array>
#include <cstdint>
#include <string>

// System Details: one row per machine.
class TDetailsSeam {
public:
    virtual ~TDetailsSeam() = default;
    virtual bool Visible() const { return false; }
    virtual void SetVisible(bool) {}
    // A key's toggle: hides the window while it is in front, else brings it to the front.
    virtual void Toggle() {}
    // Raises the window above the others, in whatever state it is.
    virtual void Raise() {}
    virtual void MarkMaster(std::int8_t) {}
    virtual void MarkSelected(std::int8_t) {}
    // A machine ChangeEvent (1..247) as it came from the server: the row of machine
    // event div 8 - 1 refreshes the part named by event mod 8. The row checks the machine.
    virtual void HandlePanelEvent(std::uint8_t) {}
    virtual void RefreshPlayingRows() {}
    // The setup sequence that ends in System Setup (TQYFullDisplay::SetupClick).
    virtual void SetupClick() {}
    // Shows or hides the row of machine m; its settings-change event then lays the rows out.
    virtual void SetShowMachine(std::int8_t, bool) {}
    virtual void QYFormSettingsChange() {}
};

// The cue list window and the operations that the unit's display functions run on it.
class TCueListSeam {
public:
    virtual ~TCueListSeam() = default;
    // The cue list window is made at start-up, before the first idle tick that matters; the
    // stand-in counts as made and never visible.
    virtual bool Exists() const { return true; }
    virtual bool Visible() const { return false; }
    virtual void SetVisible(bool) {}
    // A key's toggle: hides the window while it is in front, else brings it to the front.
    virtual void Toggle() {}
    virtual bool FollowLit() const { return false; }
    virtual void cuefollow(std::int32_t) {}
    virtual void doloopcmd() {}
    // A list download to the streamer or the keyboard is running; buildxmc runs one tick of it.
    virtual bool DownloadRunning() const { return false; }
    virtual void buildxmc() {}
    virtual void PrevNextStarClick() {}
    virtual void togglestar() {}
    virtual void GotoPrevClick() {}
    virtual void GotoNextClick() {}
    virtual void GotoinClick() {}
    virtual void followcodeClick() {}
    virtual void markinClick() {}
    virtual void MarkOutClick() {}
    virtual void incin1Click() {}
    virtual void decin1Click() {}
    // Deletes the selected cues without asking.
    virtual void DeleteCue() {}
    virtual void Download2kbdClick() {}
    virtual void nextrow() {}
    virtual void prevrow() {}
    virtual void InsertKClick() {}
    // The server is closing the program: nobody can answer a question now.
    virtual void ServerClosing() {}
};

// The track-arm strip: its machine key row and its track panel.
class TTrackStripSeam {
public:
    virtual ~TTrackStripSeam() = default;
    // The row has a key for machine m (it is made once, for at most 16 machines).
    virtual bool HasArmKey(std::int8_t) const { return false; }
    virtual std::uint8_t ArmKeyLevel(std::int8_t) const { return 0; }
    virtual void SetArmKeyLevel(std::int8_t, std::uint8_t) {}
    // The lit level of the strip's "Arm" label key.
    virtual void SetArmLabelLevel(std::uint8_t) {}
    virtual bool ShowsLogicalTracks() const { return false; }
    virtual void SetLogicalTracks() {}
    virtual void RefreshTracks() {}
    virtual void RefreshTally() {}
    virtual void UpdateArmCaption() {}
};

// The machine-control line, its keys and the function keys.
class TMachineControlSeam {
public:
    virtual ~TMachineControlSeam() = default;
    // The position text of machine m as the line shows it.
    virtual std::string getmcnpozstr(std::int8_t) const { return {}; }
    virtual void UpdateMachineControl() {}
    // Every function key relit from the model.
    virtual void tallyupdate() {}
    virtual void SetRecordBank(std::uint8_t) {}
};

// MIDI timecode output.
class TMidiOutSeam {
public:
    virtual ~TMidiOutSeam() = default;
    virtual void SendHuiTimecode(const std::string&) {}
    // Sends a short message on every output that is open, under the MIDI output lock.
    virtual void SendToOpenOutputs(const std::array<std::uint8_t, 3>&) {}
};

// The 9-pin port's general-purpose output lines.
class TGpOutputSeam {
public:
    virtual ~TGpOutputSeam() = default;
    virtual bool PortOpen() const { return false; }
    virtual bool Dtr() const { return false; }
    virtual bool Rts() const { return false; }
    virtual void SetLines(bool /*dtr*/, bool /*rts*/) {}
};

// The windows and devices that the refresh reaches; null ones are stand-ins that do nothing.
struct TRefreshSeams {
    TDetailsSeam* details = nullptr;
    TCueListSeam* cueList = nullptr;
    TTrackStripSeam* trackStrip = nullptr;
    TMachineControlSeam* machineControl = nullptr;
    TMidiOutSeam* midiOut = nullptr;
    TGpOutputSeam* gpOutput = nullptr;
};

// The places where the function dispatcher reaches windows built elsewhere. Each window is one
// small interface whose default methods do nothing (the window is not there); the window derives
// from it and start-up hands its object to the dispatcher (TFunctionSeams, null = not there).
// System Details, the cue list and the 9-pin port's output lines use the master display's seams.
#pragma once
#include "display/master/master_display_seams.h"
#include "frame/master_view_toggles.h"

#include <cstdint>
#include <string>
#include <vector>

// A window that is shown and hidden as a whole.
class TWindowSeam {
public:
    virtual ~TWindowSeam() = default;
    virtual bool Visible() const { return false; }
    virtual void SetVisible(bool) {}
    // A key's toggle: hides the window while it is in front, else brings it to the front.
    virtual void Toggle() {}
};

// The varispeed calculator.
class TVariSpeedSeam : public TWindowSeam {};
// The 9-pin input window.
class TNinePinSeam : public TWindowSeam {};
// System Setup (opened through System Details' setup sequence).
class TSystemSetupSeam : public TWindowSeam {};
// The quick popup panel (the master display shows and hides it).
class TQuickPopupSeam : public TWindowSeam {};

// The menu shortcut panel: its line number (its Tag) says which menu it shortcuts.
class TMenuShortcutSeam : public TWindowSeam {
public:
    virtual void SetLine(int) {}
};

// The system record dialog: the item index of its "Track Arm Type" radio group.
class TSysRecSeam {
public:
    virtual ~TSysRecSeam() = default;
    virtual int ArmType() const { return -1; }
    virtual void SetArmType(int) {}
};

// The record tracks popup's offset setter: shows the offset and sends it for the machine when it
// differs from the model's offset.
class TRecordTracksSeam {
public:
    virtual ~TRecordTracksSeam() = default;
    virtual void SetOffset(std::int8_t /*machine*/, std::int32_t /*frames*/) {}
};

// The master display's panel toggles (its menu handlers), its quick popup and the countdown of
// the 9-pin port's output lines.
class TMasterPanelsSeam : public TMasterViewToggles {
public:
    // Compact mode is the master display's FullMode false.
    virtual bool FullMode() const { return true; }
    virtual void dominmax() {}
    virtual void popup() {}
    virtual void SetGpoCountdown(std::int32_t) {}
};

// Saved desktops: the list of names (entry 0 is never offered), loading one by name and the
// Desktop Setup dialog.
class TDesktopSeam {
public:
    virtual ~TDesktopSeam() = default;
    virtual std::vector<std::string> GetUserList() { return {}; }
    virtual void LoadUser(const std::string&) {}
    virtual void ShowDesktopSetup() {}
};

// The saved desktops of the settings store: the list, loading one and the Desktop Setup window.
TDesktopSeam& StoreDesktopList();

// The settings the dispatcher and the chooser read and write; the program's one is the settings
// store.
class TFunctionSettings {
public:
    virtual ~TFunctionSettings() = default;
    virtual bool ReadBool(const std::string& key) = 0;
    virtual void WriteBool(const std::string& key, bool value) = 0;
    virtual std::string ReadValue(const std::string& section, const std::string& key) = 0;
    virtual void ReadBytes(const std::string& key, std::uint8_t* bytes, std::size_t n) = 0;
    virtual void WriteBytes(const std::string& key, const std::uint8_t* bytes, std::size_t n) = 0;
};

// The settings store of the program (nothing is read or written while there is none).
TFunctionSettings& StoreFunctionSettings();

struct TFunctionSeams {
    TDetailsSeam* details = nullptr;
    TCueListSeam* cueList = nullptr;
    TGpOutputSeam* gpOutput = nullptr;
    TVariSpeedSeam* variSpeed = nullptr;
    TMenuShortcutSeam* menuShortcut = nullptr;
    TNinePinSeam* ninePin = nullptr;
    TSystemSetupSeam* systemSetup = nullptr;
    TQuickPopupSeam* quickPopup = nullptr;
    TSysRecSeam* sysRec = nullptr;
    TRecordTracksSeam* recordTracks = nullptr;
    TMasterPanelsSeam* masterPanels = nullptr;
    TDesktopSeam* desktops = nullptr;
    // Relights every key after a click (the master display's tallyupdate).
    TMachineControlSeam* machineControl = nullptr;
};

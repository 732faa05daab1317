// What the master display's keys and key frames ask of the selectable-function dispatcher, the
// function chooser, the keyboard shortcuts and the timecode keypad. The dispatcher window
// implements it; until one is handed over, the stand-in does nothing, so keys show their design
// faces and their clicks are ignored. The keypad entry is the real keypad in every case.
#pragma once
#include "frame/tally_key.h"

#include <Qt>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class TFunctionKeys {
public:
    virtual ~TFunctionKeys() = default;
    // Light the key, carry out its function (the low byte of its Tag), relight every key.
    virtual void qykeyclick(qy::TQynButton*) {}
    // Set the key's lit state from its function's lit rule.
    virtual void qykeytally(qy::TQynButton*) {}
    // Caption, hint and colours from the key's function number.
    virtual void ShowFunction(qy::TQynButton*) {}
    // Let the operator choose another function for the key.
    virtual void AssignFunction(qy::TQynButton*) {}
    // The transport tally the transport keys show (pause as stop).
    virtual std::uint8_t GetTally() { return 0; }
    // SelectedMcn := n, then the select command for n.
    virtual void SelectMcn(std::uint8_t) {}
    // Runs every function whose keyboard shortcut is this virtual-key code.
    virtual void DoShortcut(int, Qt::KeyboardModifiers) {}
    // The 100 shortcut key codes kept with the key frames' numbers.
    virtual std::array<std::uint8_t, 100> ShortcutTable() const { return {}; }
    // The timecode keypad shown modally with a caption and a timecode for the selected
    // machine; the entered timecode on OK, nothing on Abort or while the keypad is busy.
    virtual std::optional<std::string> EnterTimecode(const std::string& caption,
                                                     const std::string& timecode);
};

// The dispatcher in use: the stand-in until SetFunctionKeys hands one over (null: the stand-in).
TFunctionKeys& FunctionKeys();
void SetFunctionKeys(TFunctionKeys* keys);

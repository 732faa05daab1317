// Keyboard shortcuts: ShortcutTable holds a key code for each selectable function number 0 to 99
// (0 none; a virtual-key code, plus 128 with Alt), kept in the setting "shortcuts". KeyName names
// a code; TShortcutCapture is the capture dialog's key handling without its window.
#pragma once
#include "display/functions/function_seams.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kShortcutsKey = "shortcuts";

class TShortcutTable {
public:
    static constexpr int kSize = 100;

    // A short or garbled stored value reads as zeros where it fails.
    void Load(TFunctionSettings& settings);
    void Save(TFunctionSettings& settings) const;

    // 0 for numbers the table does not hold.
    std::uint8_t Code(int number) const;
    // Only numbers 0 to 99 are held; false for any other.
    bool Set(int number, std::uint8_t code);
    // The functions bound to a code, lowest number first (none for code 0).
    std::vector<int> FunctionsFor(std::uint16_t code) const;

    const std::array<std::uint8_t, kSize>& Bytes() const { return table_; }

private:
    std::array<std::uint8_t, kSize> table_{};
};

// The display name of a key code: "F5", "Alt + F5", "PgUp", a letter; empty for modifiers, code 0
// and codes above 256.
std::string KeyName(std::uint16_t code);

class TShortcutCapture {
public:
    // The captured code (0 none) and the panel's text.
    int Tag = 0;
    std::string Panel;

    // A key went down (in the dialog's buttons) or up (in the dialog): names it and captures it,
    // plus 128 when Alt is held; a key without a name clears the capture. Gives the code as
    // captured (the key plus 128 with Alt).
    std::uint16_t scKeyDown(std::uint16_t key, bool alt);
    // A typed character, taken only while the panel is empty.
    void scKeyPress(char character);
    // The dialog opens on Tag.
    void FormShow();
};

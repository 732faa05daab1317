// The keyboard shortcut table kept in "shortcuts", the names of key codes, and the capture dialog's
// key handling.
#include "display/functions/shortcut_table.h"

// Holds one byte per function number, finds the numbers bound to a code, and turns key events into
// a code with its panel text. A capture puts the code in Tag and its text in Panel; scKeyPress
// relies on scKeyDown having run first, since an empty Panel is its sign that the key had no name.
void TShortcutTable::Load(TFunctionSettings& settings) {
    // Zeroed first, so whatever the read leaves untouched means no shortcut.
    table_.fill(0);
    settings.ReadBytes(kShortcutsKey, table_.data(), table_.size());
}

void TShortcutTable::Save(TFunctionSettings& settings) const {
    settings.WriteBytes(kShortcutsKey, table_.data(), table_.size());
}

std::uint8_t TShortcutTable::Code(int number) const {
    return number >= 0 && number < kSize ? table_[std::size_t(number)] : 0;
}

bool TShortcutTable::Set(int number, std::uint8_t code) {
    if (number < 0 || number >= kSize)
        return false;
    table_[std::size_t(number)] = code;
    return true;
}

std::vector<int> TShortcutTable::FunctionsFor(std::uint16_t code) const {
    std::vector<int> numbers;
    // Unassigned entries hold 0, so without this test code 0 would match all of them.
    if (code == 0)
        return numbers;
    for (int n = 0; n < kSize; ++n) {
        if (table_[std::size_t(n)] == code)
            numbers.push_back(n);
    }
    return numbers;
}

std::string KeyName(std::uint16_t code) {
    if (code > 256)
        return {};
    std::string name;
    // Code 244 is above 128, so it gives "Alt + " and goes on as 116, which the default case names
    // "F5".
    if (code > 128) {
        name = "Alt + ";
        code = std::uint16_t(code - 128);
    }
    switch (code) {
    case 0:
        break;
    case 8:
        name += "<-Bk Sp";
        break;
    case 16:
    case 17:
    case 18:
    case 20:
        return name;
    case 33:
        name += "PgUp";
        break;
    case 34:
        name += "PgDn";
        break;
    case 35:
        name += "End";
        break;
    case 36:
        name += "Home";
        break;
    case 121:
        name += "F10";
        break;
    case 122:
        name += "F11";
        break;
    case 123:
        name += "F12";
        break;
    default:
        if (code >= 112 && code <= 120)
            name += "F" + std::to_string(code - 111);
        else
            name += char(code);
    }
    return name;
}

// Key 116 with Alt gives Tag 244 and a panel ending in "F5 [244]". The name is taken before 128 is
// added, as the prefix is put on here. An unnamed key is returned without the 128.
std::uint16_t TShortcutCapture::scKeyDown(std::uint16_t key, bool alt) {
    const std::string name = KeyName(key);
    if (name.empty()) {
        Panel.clear();
        Tag = 0;
        return key;
    }
    std::string prefix;
    if (alt) {
        prefix = "Alt + ";
        key = std::uint16_t(key + 128);
    }
    Tag = key;
    Panel = prefix + " " + name + " [" + std::to_string(key) + "]";
    return key;
}

void TShortcutCapture::scKeyPress(char character) {
    if (!Panel.empty())
        return;
    Tag = std::uint8_t(character);
    Panel = std::string(1, character) + " [" + std::to_string(Tag) + "]";
}

void TShortcutCapture::FormShow() {
    Panel =
        Tag != 0 ? KeyName(std::uint16_t(Tag)) + " [" + std::to_string(Tag) + "]" : std::string();
}

// The chooser's list: one line per FunctionTable row, then one per saved desktop whose number
// fits a byte, and the number that a chosen row gives a key.
#pragma once
#include "display/functions/shortcut_table.h"

#include <optional>
#include <string>
#include <vector>

// " 3:>        : Play                 : " followed by the shortcut's key name.
std::string ChooserLine(int row, const TShortcutTable& shortcuts);
// "Studio A: Desktop" (the name filled to 8 characters).
std::string DesktopLine(const std::string& name);
// Every line; desktops are entries 1 onward of names, at most those numbered up to 255.
std::vector<std::string> ChooserLines(const TShortcutTable& shortcuts,
                                      const std::vector<std::string>& desktopNames);
// The number a list row gives: a function's Id, or 160 + the desktop's index; empty for no row
// or a row past the list.
std::optional<int> RowNumber(int row, int lineCount);

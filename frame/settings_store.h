// The one settings store of the display program and its life: created while the first
// settings-aware window loads, its window keys saved when the main window closes, released
// when the program ends.
#pragma once
#include "frame/settings_file.h"

#include <memory>

extern std::unique_ptr<TQYSettingsFile> SettingsFile;

// Creates SettingsFile beside the running program; messages go through the dialog service.
// Throws StartupAbort (after its message) when the store cannot be made.
void CreateSettingsFile();
// Saves every settings-aware window and writes the ownership marker; the store stays usable.
void CloseSettingsFile();
void ReleaseSettingsFile();

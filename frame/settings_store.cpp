// The display program's one settings store beside the program: made, saved with every window's keys
// when the main window closes, released.
#include "frame/settings_store.h"

#include "frame/store_message.h"

#include "platform/program_files.h"

std::unique_ptr<TQYSettingsFile> SettingsFile;

void CreateSettingsFile() {
    try {
        const std::filesystem::path program = qy::platform::programPath();
        SettingsFile =
            std::make_unique<TQYSettingsFile>(program, ShowStoreMessage, QY_PRODUCT_WEB_ADDRESS);
    } catch (const StartupAbort&) {
        throw;
    } catch (const std::exception&) {
        SettingsFile.reset();
    }
    if (!SettingsFile) {
        ShowStoreMessage("Could not create ini file");
        throw StartupAbort();
    }
}

void CloseSettingsFile() {
    if (!SettingsFile)
        return;
    SettingsFile->SaveAtClose();
}

void ReleaseSettingsFile() {
    SettingsFile.reset();
}

/*
 * Holds the single settings store through its life: creation from the program's path, where
 * failure shows a message and throws StartupAbort; a close that saves the forms, then writes the
 * owner marker; and release, after which closing does nothing.
 */
#include "frame/settingsstore.h"

#include "frame/storemessage.h"

#include <QCoreApplication>

std::unique_ptr<TQYSettingsFile> SettingsFile;

void CreateSettingsFile() {
    const std::filesystem::path program = QCoreApplication::applicationFilePath().toStdString();
    try {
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
    SettingsFile->SaveAllForms();
    SettingsFile->WriteOwnerMarker();
}

void ReleaseSettingsFile() {
    SettingsFile.reset();
}

// The client launcher: starting a slot's program, the automatic starts, removing a slot and taking
// a browsed program.
#include "server/client_launcher.h"

#include <filesystem>

namespace qy::server {

// Runs, chooses and removes the programs in the slots of a shared settings record, with files,
// messages and keys reached through the hooks. Key presses and automatic start both go through
// RunClientProgram, which reports its own failures, while removing and browsing change the record
// and then refresh the keys. Changes are made in the caller's record, and no save is asked for
// here. The hooks lightKey and ending are tested before use and may be left unset; the others are
// called without a test.
ClientLauncher::ClientLauncher(SettingsRecord& record, ClientLauncherHooks hooks)
    : record_(record), hooks_(std::move(hooks)) {}

bool ClientLauncher::RunClientProgram(std::size_t slot) {
    if (slot >= kSlots)
        return false;
    const std::string path = record_.programPath(slot);
    // An empty slot is refused by its name, before the disk is asked.
    if (record_.fileName(slot).empty() || !hooks_.fileExists(path)) {
        hooks_.showInformation("File " + path + "not found");
        return false;
    }
    if (hooks_.lightKey)
        hooks_.lightKey(slot);
    std::string error;
    if (!hooks_.startProgram(path, error)) {
        hooks_.showInformation(error);
        return false;
    }
    return true;
}

void ClientLauncher::AutoStart() {
    for (std::size_t slot = 0; slot < kAutoStartSlots; ++slot) {
        // Asked again before each slot, because a failed start shows a message and the server can
        // be ended while it is up.
        if (hooks_.ending && hooks_.ending())
            return;
        if (record_.autoStartFlag(slot))
            RunClientProgram(slot);
    }
}

void ClientLauncher::RemoveClient(std::size_t slot) {
    if (slot >= kSlots || record_.fileName(slot).empty())
        return;
    if (!hooks_.confirmRemove())
        return;
    record_.setFolder(slot, "");
    record_.setFileName(slot, "");
    hooks_.refreshRunButtons();
}

void ClientLauncher::BrowseChosen(std::size_t slot, const std::string& chosenPath) {
    if (slot < kSlots && !chosenPath.empty()) {
        const std::filesystem::path chosen(chosenPath);
        std::string folder = chosen.parent_path().string();
        // The folder is stored with its closing '/': /opt/qy/view gives /opt/qy/ and view, and
        // /view gives / with nothing added.
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        const std::string name = chosen.filename().string();
        // A cut name or folder would name another program: such a choice is refused.
        if (folder.size() > SettingsRecord::kFolderCapacity ||
            name.size() > SettingsRecord::kFileNameCapacity) {
            hooks_.showInformation("The path " + chosenPath + " is too long for the list");
        } else {
            record_.setFolder(slot, folder);
            record_.setFileName(slot, name);
        }
    }
    hooks_.refreshRunButtons();
}

void ClientLauncher::SetAutoStart(std::size_t slot, bool on) {
    if (slot < kSlots)
        record_.setAutoStartFlag(slot, on);
}

} // namespace qy::server

// The client launcher of the "Run Clients" page: eight slots of the settings record, each a
// program (folder + file name) that a key starts, a check box marks for automatic start, a right
// press removes and "Browse" chooses. Programs are started as files, never through a shell.
#pragma once

#include "server/settings_record.h"

#include <cstddef>
#include <functional>
#include <string>

namespace qy::server {

struct ClientLauncherHooks {
    std::function<bool(const std::string& path)> fileExists;
    // Starts the program; false with the reason in error when it cannot.
    std::function<bool(const std::string& path, std::string& error)> startProgram;
    std::function<void(const std::string& text)> showInformation;
    // "Remove Client Program from List": true unless the operator answers No.
    std::function<bool()> confirmRemove;
    // The slots changed: the keys and check boxes show them again.
    std::function<void()> refreshRunButtons;
    // The slot's key is lit when its program was started.
    std::function<void(std::size_t slot)> lightKey;
    // True once the server is ending: automatic start launches nothing more.
    std::function<bool()> ending{};
};

class ClientLauncher {
public:
    static constexpr std::size_t kSlots = SettingsRecord::kShownSlots;
    static constexpr std::size_t kAutoStartSlots = 6; // slots 0..5 start with the server

    ClientLauncher(SettingsRecord& record, ClientLauncherHooks hooks);

    // Starts the slot's program; a missing program gives "File <path>not found". False when
    // nothing was started.
    bool RunClientProgram(std::size_t slot);
    // Start-up: every flagged slot of 0..5, until the server is ending.
    void AutoStart();
    // A right press on a slot's key with a caption: asks, then empties the slot.
    void RemoveClient(std::size_t slot);
    // The file chosen with "Browse" (empty: cancelled) becomes the slot's folder and file name;
    // a folder past 255 or a name past 64 characters is refused with a message, since a cut
    // path would name another file. The keys are refreshed in any case.
    void BrowseChosen(std::size_t slot, const std::string& chosenPath);
    void SetAutoStart(std::size_t slot, bool on);

private:
    SettingsRecord& record_;
    ClientLauncherHooks hooks_;
};

} // namespace qy::server

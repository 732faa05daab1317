// The client hub's controls for the main window: clearing the slots, the shutdown broadcast, the
// unit command builder and a slot's details.
#include "server/hub_control.h"

namespace qy::server {

void HubSlotsControl::clearSlots() {
    for (std::size_t slot = 0; slot < ClientHub::SlotCount; ++slot)
        hub_.DropClient(slot);
}

void HubSlotsControl::broadcastShutdown() {
    hub_.BroadcastCode(broadcast::ServerClosing);
}

void HubSlotsControl::BuildUnitCommand(const CommandArgs& args, std::uint8_t cmd,
                                       std::uint8_t machine, std::uint8_t param, std::uint8_t fmt) {
    hub_.commands().BuildUnitCommand(args, cmd, machine, param, fmt);
}

std::optional<ClientSlotInfo> HubSlotsControl::clientSlot(std::size_t slot) const {
    if (slot >= ClientHub::SlotCount || hub_.clientSlots()[slot].isFree())
        return std::nullopt;
    const ClientSlot& s = hub_.clientSlots()[slot];
    return ClientSlotInfo{
        std::string(s.nameText()), s.window, {s.mode, s.format, s.macroKeys, s.spare}};
}

} // namespace qy::server

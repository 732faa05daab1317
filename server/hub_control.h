// The client hub as the main window sees it: its slots for the Clients page, clearing them at
// start-up, the shutdown broadcast and the unit command builder for the setup-block sender.
#pragma once

#include "server/client_hub.h"
#include "server/server_parts.h"

namespace qy::server {

class HubSlotsControl final : public HubControl, public ClientSlotsView {
public:
    explicit HubSlotsControl(ClientHub& hub) : hub_(hub) {}

    const ClientSlotsView& clientSlots() const override { return *this; }
    void clearSlots() override;
    void broadcastShutdown() override;
    void BuildUnitCommand(const CommandArgs& args, std::uint8_t cmd, std::uint8_t machine,
                          std::uint8_t param, std::uint8_t fmt) override;
    std::optional<ClientSlotInfo> clientSlot(std::size_t slot) const override;

private:
    ClientHub& hub_;
};

} // namespace qy::server

// Joins the client hub to the rest of the server: the hub's actions reach the serial link and
// the main window, and the main window sees the hub through HubControl. The hub's window is
// registered as "TQYServerF" when this object is made, so it exists before the main window's
// start-up launches any client.
#pragma once

#include "server/client_hub.h"
#include "server/hub_control.h"
#include "server/qyn_hub_model.h"

namespace qy::server {

class SerialLink;
class TQYServerF;

class ServerHubWiring final : public ServerActions {
public:
    ServerHubWiring(TQYServerF& window, ServerMessages& messages);

    ClientHub& hub() { return hub_; }
    HubControl& control() { return control_; }
    // The link exists after the main window; until it is attached, frames are dropped.
    void AttachLink(SerialLink* link) { link_ = link; }

    void EnqueueFrame(const LinkFrame& frame) override;
    void StartBlockTransfer(std::uint32_t word, winmsg::HWND requester) override;
    void SendSonyCommand(const CommandArgs& args, std::uint8_t cmd, std::int8_t machine,
                         std::uint8_t subCommand) override;
    void SetCaption(std::string_view caption) override;
    void ShowMessage(std::string_view text) override;
    void ClientsChanged() override;

private:
    TQYServerF& window_;
    ServerMessages& messages_;
    SerialLink* link_ = nullptr;
    QynHubModel model_;
    ClientHub hub_;
    HubSlotsControl control_{hub_};
};

// The frame after which the hub pushes the status to its clients: CMD2 0xA0, reply type 0x80.
bool IsSystemStatusFrame(const LinkFrame& frame);

} // namespace qy::server

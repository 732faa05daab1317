// What the client command processor and the client hub need of the rest of the server: the
// serial link's send queue, the setup-block transfers, the Sony direct commands and the main
// window. The server's main window implements it; tests record the calls.
#pragma once

#include "model/link_frame.h"
#include "platform/winmsg/handle.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace qy::server {

// The value or the data that come with a client command: SVM_COMMAND carries a 32-bit value,
// WM_COPYDATA 1..255 data bytes (data empty: a command without data).
struct CommandArgs {
    std::uint32_t value = 0;
    std::span<const std::uint8_t> data;

    bool hasData() const { return !data.empty(); }
};

class ServerActions {
public:
    virtual ~ServerActions() = default;

    // Queues a frame on the serial link (the link adds the checksum when it writes it).
    virtual void EnqueueFrame(const LinkFrame& frame) = 0;
    // Starts the setup-block request or send that the word names (cmd 0, 1, 2, 0xF0, 0xF1,
    // 0xF2); SVM_TRANSFERDONE goes to the requester window once the whole block moved.
    virtual void StartBlockTransfer(std::uint32_t word, winmsg::HWND requester) = 0;
    // A command for the Sony direct channel (machine 29).
    virtual void SendSonyCommand(const CommandArgs& args, std::uint8_t cmd, std::int8_t machine,
                                 std::uint8_t subCommand) = 0;
    // Sets the main window's caption ("XmcCmd" after a raw frame).
    virtual void SetCaption(std::string_view caption) = 0;
    // Shows a modal message. The hub calls it only from the event loop, never inside a client's
    // call, so a message box here cannot hold a client.
    virtual void ShowMessage(std::string_view text) = 0;
    // The client slots changed (connect, name, drop): the Clients tab may refresh.
    virtual void ClientsChanged() {}
};

} // namespace qy::server

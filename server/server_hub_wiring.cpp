// Joins the client hub to the serial link, the setup-block transfers, the Sony direct commands and
// the main window.
#include "server/server_hub_wiring.h"

#include "server/main_window.h"
#include "server/serial_link.h"

namespace qy::server {

namespace {
constexpr std::uint8_t kReplyCmd2 = 0xA0;
constexpr std::uint8_t kSystemStatusReply = 0x80;
} // namespace

// hub_ is built from model_ and this object, so model_ has to stay declared before it in the
// class, and control_, which refers to hub_, after it.
ServerHubWiring::ServerHubWiring(TQYServerF& window, ServerMessages& messages)
    : window_(window), messages_(messages), hub_(model_, *this) {}

void ServerHubWiring::EnqueueFrame(const LinkFrame& frame) {
    if (link_)
        link_->EnqueueFrame(frame);
}

void ServerHubWiring::StartBlockTransfer(std::uint32_t word, winmsg::HWND requester) {
    window_.StartBlockTransfer(word, requester);
}

void ServerHubWiring::SendSonyCommand(const CommandArgs& args, std::uint8_t cmd,
                                      std::int8_t machine, std::uint8_t subCommand) {
    // The cast keeps the bit pattern of the signed machine number: 29 stays 29, while -1 would
    // arrive as 255.
    window_.SendSonyCommand(args.value, args.data, cmd, static_cast<std::uint8_t>(machine),
                            subCommand);
}

void ServerHubWiring::SetCaption(std::string_view caption) {
    // The length is passed along because a string_view need not end in a zero byte.
    window_.setWindowTitle(QString::fromLatin1(caption.data(), qsizetype(caption.size())));
}

void ServerHubWiring::ShowMessage(std::string_view text) {
    messages_.information(QString::fromLatin1(text.data(), qsizetype(text.size())),
                          QString::fromLatin1(kServerCaption));
}

void ServerHubWiring::ClientsChanged() {
    window_.ClientsChanged();
}

bool IsSystemStatusFrame(const LinkFrame& frame) {
    // Index 2 holds the first data byte, so the count is tested before it is read: CMD2 0xA0
    // without data gives false.
    return frame.cmd2() == kReplyCmd2 && frame.dataCount() >= 1 && frame[2] == kSystemStatusReply;
}

} // namespace qy::server

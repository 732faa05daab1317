#pragma once
// Records what the command processor and the hub ask of the rest of the server.

#include "server/client_command.h"
#include "server/server_actions.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RecordingActions : qy::server::ServerActions {
    struct Transfer {
        std::uint32_t word;
        qy::winmsg::HWND requester;
    };
    struct Sony {
        std::uint32_t value;
        std::vector<std::uint8_t> data;
        std::uint8_t cmd;
        std::int8_t machine;
        std::uint8_t subCommand;
    };
    std::vector<qy::LinkFrame> frames;
    std::vector<Transfer> transfers;
    std::vector<Sony> sony;
    std::vector<std::string> captions;
    std::vector<std::string> messages;
    int clientsChanged = 0;
    // Runs as a frame is queued (to look at the model at that moment).
    std::function<void()> onEnqueue;
    // Runs as a message is shown (to act while the message would be up).
    std::function<void()> onMessage;

    void EnqueueFrame(const qy::LinkFrame& frame) override {
        if (onEnqueue)
            onEnqueue();
        frames.push_back(frame);
    }
    void StartBlockTransfer(std::uint32_t word, qy::winmsg::HWND requester) override {
        transfers.push_back({word, requester});
    }
    void SendSonyCommand(const qy::server::CommandArgs& args, std::uint8_t cmd, std::int8_t machine,
                         std::uint8_t subCommand) override {
        sony.push_back(
            {args.value, {args.data.begin(), args.data.end()}, cmd, machine, subCommand});
    }
    void SetCaption(std::string_view caption) override { captions.emplace_back(caption); }
    void ShowMessage(std::string_view text) override {
        messages.emplace_back(text);
        if (onMessage)
            onMessage();
    }
    void ClientsChanged() override { ++clientsChanged; }
};

// The hub side of the command processor, recorded.
struct RecordingHubServices : qy::server::HubServices {
    struct Name {
        qy::winmsg::HWND sender;
        std::string name;
    };
    std::vector<Name> names;
    int machineEvents = 0;
    std::vector<std::uint8_t> codes;

    void SetClientName(qy::winmsg::HWND sender, std::string_view name) override {
        names.push_back({sender, std::string(name)});
    }
    void BroadcastMachineEvent() override { ++machineEvents; }
    void BroadcastCode(std::uint8_t code) override { codes.push_back(code); }
};

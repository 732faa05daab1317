// The client hub: the server's main window on the message layer (class "TQYServerF"). It keeps
// the eight client slots, hands client commands to the command processor, pushes a status update
// to every due client after each system-status frame, and broadcasts events to all clients.
//
// Messages to clients are synchronous and bounded by the layer's wait, so a client that hangs
// costs at most that wait and is dropped at its next status push. The message that refuses a
// ninth client is shown from the event loop, never inside the client's call, once for each
// stretch of refusals (until a slot is freed again), and never while it is already up.
#pragma once

#include "platform/winmsg/message.h"
#include "server/client_command.h"
#include "server/client_slot.h"
#include "server/hub_model.h"
#include "server/server_actions.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace qy::server {

inline constexpr std::string_view kConnectRefusedText = "Unable to connect application to server";
inline constexpr std::string_view kUnnamedClientText = "Name not yet available";

// BroadcastCode: the top byte of SVM_BROADCAST's wParam.
namespace broadcast {
inline constexpr std::uint8_t KeyEvent = 0xF4;
inline constexpr std::uint8_t MachineEvent = 0xF6;
inline constexpr std::uint8_t Code7 = 0xF7;
inline constexpr std::uint8_t Code8 = 0xF8;
inline constexpr std::uint8_t Code9 = 0xF9;
inline constexpr std::uint8_t ServerClosing = 0xFA;
} // namespace broadcast

class ClientHub final : public HubServices {
public:
    static constexpr std::size_t SlotCount = 8;
    static constexpr std::uint8_t PushCycle = 24; // status frames per round of forced pushes
    // ChangeEvent given to the first push after a connect when no model change is pending.
    static constexpr std::uint8_t ConnectEvent = 255;

    // Creates the main window on the message layer, registered as "TQYServerF".
    ClientHub(HubModel& model, ServerActions& actions);
    ~ClientHub() override;
    ClientHub(const ClientHub&) = delete;
    ClientHub& operator=(const ClientHub&) = delete;

    winmsg::HWND window() const { return window_; }
    const std::array<ClientSlot, SlotCount>& clientSlots() const { return slots_; }
    // For the setup-block sender, which builds its frames like a client command.
    ClientCommandProcessor& commands() { return commands_; }

    // Message handlers; each returns the message's result.
    std::int32_t WMClientConnect(std::uint32_t wParam, std::uint32_t lParam);
    std::int32_t WMClientDisconnect(std::uint32_t wParam);
    std::int32_t WMClientCommand(std::uint32_t wParam, std::uint32_t lParam);
    std::int32_t WMCopyData(winmsg::HWND from, const winmsg::CopyData& copy);

    // Frees a slot (slots outside 0..7 are ignored).
    void DropClient(std::size_t slot);
    void SetClientName(winmsg::HWND sender, std::string_view name) override;

    // The status push: once after each system-status frame has been parsed into the model.
    void NotifyClients();
    // Whether the slot is due in this push; when due, the two SVM_FRAMEEDGE words by its format.
    bool BuildClientUpdate(std::size_t slot, std::uint8_t error, std::uint8_t event, bool forced,
                           std::uint32_t& wParam, std::uint32_t& lParam);

    // SVM_BROADCAST to every slot with a window, in slot order; results are ignored.
    void BroadcastEvent(std::uint32_t wParam, std::uint32_t lParam);
    // 0xF6: the selected machine's tally, standard and position.
    void BroadcastMachineEvent() override;
    // 0xF7, 0xF8, 0xF9, 0xFA: the code alone.
    void BroadcastCode(std::uint8_t code) override;
    // 0xF4: bytes 3..9 of the unit's key-event frame.
    void BroadcastKeyEvent(std::span<const std::uint8_t, 7> bytes);

private:
    std::int32_t handleMessage(const winmsg::Message& message);
    void refuseConnect();

    HubModel& model_;
    ServerActions& actions_;
    ClientCommandProcessor commands_;
    std::array<ClientSlot, SlotCount> slots_{};
    std::uint8_t cycle_ = 0;
    std::uint8_t lastError_ = 0;
    bool zeroFrame_ = false;
    bool refusing_ = false;      // a connect was refused since the last slot was freed
    bool noticePending_ = false; // the refusal message waits for the event loop
    bool noticeUp_ = false;      // the refusal message is up, waiting for its OK
    winmsg::HWND window_ = 0;
};

} // namespace qy::server

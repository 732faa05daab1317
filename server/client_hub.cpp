// The client hub's window: connects and disconnects in the eight slots, client names, the status
// push to every due client and the broadcasts.
#include "server/client_hub.h"

#include "platform/trace.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"

#include <array>
#include <cstdio>

namespace qy::server {
namespace {

// Posted by the hub to its own window: show the refusal message from the event loop.
constexpr std::uint32_t kShowConnectRefused = WM_USER + 200;
constexpr std::size_t kMaxCopyData = 255; // the count travels on as one byte

constexpr std::uint32_t low24(std::uint32_t v) {
    return v & 0x00FFFFFFu;
}

} // namespace

ClientHub::ClientHub(HubModel& model, ServerActions& actions)
    : model_(model), actions_(actions), commands_(model, actions, *this) {
    window_ = winmsg::createWindow([this](const winmsg::Message& m) { return handleMessage(m); },
                                   kServerWindowClass);
}

ClientHub::~ClientHub() {
    winmsg::destroyWindow(window_);
}

std::int32_t ClientHub::handleMessage(const winmsg::Message& m) {
    switch (m.msg) {
    case SVM_CONNECT:
        return WMClientConnect(m.wParam, m.lParam);
    case SVM_DISCONNECT:
        return WMClientDisconnect(m.wParam);
    case SVM_COMMAND:
        return WMClientCommand(m.wParam, m.lParam);
    case WM_COPYDATA:
        return m.copyData ? WMCopyData(m.wParam, *m.copyData) : 0;
    case kShowConnectRefused:
        if (noticePending_) {
            noticePending_ = false;
            // The message waits for its OK in an event loop of its own, where the next
            // refusals are handled: they find it up and show none.
            noticeUp_ = true;
            actions_.ShowMessage(kConnectRefusedText);
            noticeUp_ = false;
        }
        return 0;
    default:
        return 0;
    }
}

std::int32_t ClientHub::WMClientConnect(std::uint32_t wParam, std::uint32_t lParam) {
    if (wParam == 0)
        return 0;
    ClientSlot* slot = nullptr;
    bool isNew = false;
    for (ClientSlot& s : slots_) {
        if (s.window == wParam) {
            slot = &s;
            break;
        }
    }
    if (!slot) {
        for (ClientSlot& s : slots_) {
            if (s.isFree()) {
                slot = &s;
                isNew = true;
                break;
            }
        }
    }
    if (!slot) {
        refuseConnect();
        return 0;
    }
    SplitCardinal(lParam, &slot->mode, &slot->format, &slot->macroKeys, &slot->spare);
    if (isNew) {
        slot->window = wParam;
        slot->setName(kUnnamedClientText);
        model_.setQY_InternalChange(ConnectEvent);
    }
    actions_.ClientsChanged();
    return 1;
}

void ClientHub::refuseConnect() {
    const bool shown = refusing_ || noticeUp_;
    refusing_ = true;
    if (shown)
        return;
    noticePending_ = true;
    winmsg::postMessage(window_, kShowConnectRefused, 0, 0);
}

std::int32_t ClientHub::WMClientDisconnect(std::uint32_t wParam) {
    if (wParam == 0)
        return 0;
    for (std::size_t i = 0; i < SlotCount; ++i) {
        if (slots_[i].window == wParam) {
            DropClient(i);
            return 1;
        }
    }
    return 0;
}

std::int32_t ClientHub::WMClientCommand(std::uint32_t wParam, std::uint32_t lParam) {
    commands_.ProcessClientCommand(0, wParam, CommandArgs{lParam, {}});
    return 0;
}

std::int32_t ClientHub::WMCopyData(winmsg::HWND from, const winmsg::CopyData& copy) {
    // A record whose count does not fit the count byte would be handed on wrapped: refused.
    if (copy.bytes.size() > kMaxCopyData)
        return 0;
    std::array<std::uint8_t, kMaxCopyData> buffer{};
    std::ranges::copy(copy.bytes, buffer.begin());
    commands_.ProcessClientCommand(from, copy.dwData,
                                   CommandArgs{0, std::span(buffer).first(copy.bytes.size())});
    return 1;
}

void ClientHub::DropClient(std::size_t slot) {
    if (slot >= SlotCount)
        return;
    slots_[slot].window = 0;
    slots_[slot].name.fill('\0');
    refusing_ = false;
    actions_.ClientsChanged();
}

void ClientHub::SetClientName(winmsg::HWND sender, std::string_view name) {
    platform::trace("Assigning Name");
    if (sender == 0)
        return;
    bool named = false;
    for (ClientSlot& s : slots_) {
        if (s.window == sender) {
            s.setName(name);
            named = true;
        }
    }
    if (named)
        actions_.ClientsChanged();
}

bool ClientHub::BuildClientUpdate(std::size_t slot, std::uint8_t error, std::uint8_t event,
                                  bool forced, std::uint32_t& wParam, std::uint32_t& lParam) {
    if (slot >= SlotCount)
        return false;
    const ClientSlot& s = slots_[slot];
    const bool due = !s.isFree() && (forced || zeroFrame_ || s.mode != kPushWhenDue || event != 0 ||
                                     error != lastError_);
    if (!due)
        return false;
    switch (s.format) {
    case kUpdateFormatA:
        wParam = static_cast<std::uint32_t>(model_.getQY_McnTally(-1)) << 24 |
                 low24(model_.getQY_MasterPosition());
        lParam = BuildCardinal(error, model_.getQY_SystemStatus(), 0, event);
        break;
    case kUpdateFormatB: {
        const std::int8_t selected = model_.getQY_SelectedMcn();
        wParam = model_.getQY_McnPositionHMSF(selected);
        lParam =
            BuildCardinal(model_.getQY_McnTally(selected), model_.getQY_SystemStatus(), 0, event);
        break;
    }
    default:
        wParam = 0;
        lParam = 0;
        break;
    }
    return true;
}

void ClientHub::NotifyClients() {
    cycle_ = static_cast<std::uint8_t>(cycle_ + 1);
    if (cycle_ >= PushCycle)
        cycle_ = 0;
    const bool forcesOne = cycle_ % 3 == 0;
    const std::size_t forcedSlot = cycle_ / 3;

    std::uint8_t event = model_.getQY_LastChange();
    if (event == 0)
        event = model_.getQY_InternalChange();
    const std::uint8_t error = model_.getQY_Error();
    zeroFrame_ = model_.getQY_ZFrame();

    // Every due client gets its update first, in slot order, and then the answers are collected
    // together: each push is still synchronous, but the clients handle theirs at the same time.
    winmsg::SendBatch pushes;
    std::array<winmsg::HWND, SlotCount> pushed{};
    std::array<std::size_t, SlotCount> sent{};
    for (std::size_t i = 0; i < SlotCount; ++i) {
        std::uint32_t wParam = 0;
        std::uint32_t lParam = 0;
        if (!BuildClientUpdate(i, error, event, forcesOne && i == forcedSlot, wParam, lParam))
            continue;
        if (platform::tracing()) {
            std::array<char, 32> line{};
            std::snprintf(line.data(), line.size(), "%.2zx - %.8x %.8x", i, wParam, lParam);
            platform::trace(line.data());
        }
        pushed[i] = slots_[i].window;
        sent[i] = pushes.send(pushed[i], SVM_FRAMEEDGE, wParam, lParam);
    }
    pushes.wait();
    // Clients may call the server while they handle the push: a slot that changed hands since
    // is not dropped for its former holder's answer.
    for (std::size_t i = 0; i < SlotCount; ++i) {
        if (pushed[i] != 0 && pushes.result(sent[i]) != 1 && slots_[i].window == pushed[i])
            DropClient(i);
    }
    lastError_ = error;
}

void ClientHub::BroadcastEvent(std::uint32_t wParam, std::uint32_t lParam) {
    for (const ClientSlot& s : slots_) {
        if (!s.isFree())
            winmsg::sendMessage(s.window, SVM_BROADCAST, wParam, lParam);
    }
}

void ClientHub::BroadcastMachineEvent() {
    const std::int8_t selected = model_.getQY_SelectedMcn();
    BroadcastEvent(BuildCardinal(broadcast::MachineEvent, model_.getQY_McnTally(selected), 0, 0),
                   static_cast<std::uint32_t>(model_.getQY_McnStandard(selected)) << 24 |
                       low24(model_.getQY_McnPosition(selected)));
}

void ClientHub::BroadcastCode(std::uint8_t code) {
    BroadcastEvent(static_cast<std::uint32_t>(code) << 24, 0);
}

void ClientHub::BroadcastKeyEvent(std::span<const std::uint8_t, 7> b) {
    BroadcastEvent(BuildCardinal(broadcast::KeyEvent, b[0], b[1], b[2]),
                   BuildCardinal(b[3], b[4], b[5], b[6]));
}

} // namespace qy::server

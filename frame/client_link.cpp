// The server client link: its connect attempts, its window on the message layer, and the server's
// frame-edge and broadcast messages handed to the form (a failing handler still answers 1).
#include "frame/client_link.h"

#include "platform/trace.h"
#include "platform/winmsg/qt/qt_event_pump.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/server_link.h"
#include "qynserver/svm_messages.h"

#include <exception>
#include <string>

namespace {

// Runs the form's part of a server message. The server still gets its answer 1 when that part
// fails (it drops a client that does not answer 1); the failure ends this message's handling.
template <typename F> void runFormHandler(const char* what, F handle) {
    try {
        handle();
    } catch (const std::exception& e) {
        qy::platform::trace(std::string(what) + " failed: " + e.what());
    } catch (...) {
        qy::platform::trace(std::string(what) + " failed");
    }
}

} // namespace

TQYClientControl::TQYClientControl(TQYClient& owner) : QObject(&owner), owner_(owner) {
    qy::winmsg::attachToQtEventLoop();
    handle_ = qy::winmsg::createWindow([this](const qy::winmsg::Message& m) { return WndProc(m); });
    timer_.setInterval(kConnectIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TQYClientControl::ConnectTimer);
    timer_.start();
}

TQYClientControl::~TQYClientControl() {
    // No disconnect: the server frees the slot when its next message is not answered.
    timer_.stop();
    qy::winmsg::destroyWindow(handle_);
}

void TQYClientControl::SetEnabled(bool on) {
    enabled_ = on;
    if (on)
        timer_.start();
    else
        timer_.stop();
    if (!on)
        DisconnectClient();
}

void TQYClientControl::ConnectTimer() {
    // The server's answer tells a refusal (0: no free place) from silence (none).
    const auto answer = qy::qynserver::connectClient(handle_, Option1, Option2, Option3, Option4);
    const bool connected = answer && *answer != 0;
    // A server that took no connect has no slot to name.
    if (connected)
        QYServer_ClientName(handle_, owner_.ClientName.c_str());
    // A connected attempt is silence only when the one before was connected too: updates follow
    // a first connect at the server's next status frame.
    const bool unitSilent = connected && connectedSinceMessage_;
    connectedSinceMessage_ = connected;
    if (!owner_.OnServerSilent || (connected && !unitSilent))
        return;
    owner_.OnServerSilent(!answer      ? TQYLinkSilence::ServerNotAnswering
                          : !connected ? TQYLinkSilence::ServerFull
                                       : TQYLinkSilence::UnitNotAnswering);
}

void TQYClientControl::DisconnectClient() {
    QYServer_DisconnectClient(handle_);
}

std::int32_t TQYClientControl::WndProc(const qy::winmsg::Message& m) {
    if (m.msg == qy::SVM_FRAMEEDGE)
        return WMServerMsg(m);
    if (m.msg == qy::SVM_BROADCAST)
        return WMBroadcastMsg(m);
    return 0;
}

bool TQYClientControl::IsFromServer(pid_t sender) {
    if (serverProcess_ != 0 && sender == serverProcess_)
        return true;
    // First message, or a server that has started again: look its window up afresh.
    const qy::winmsg::HWND server = qy::qynserver::serverWindow();
    serverProcess_ = server != 0 ? qy::winmsg::handleProcess(server) : 0;
    return serverProcess_ != 0 && sender == serverProcess_;
}

std::int32_t TQYClientControl::WMServerMsg(const qy::winmsg::Message& m) {
    if (!IsFromServer(m.sender))
        return 0;
    connectedSinceMessage_ = false;
    // The next connect attempt comes 2000 ms after the last server message; a switched-off link
    // stays off.
    if (enabled_)
        timer_.start();
    runFormHandler("status update", [&] {
        if (owner_.OnServerMsg)
            owner_.OnServerMsg(m.wParam, m.lParam);
        if (firstMessage_) {
            firstMessage_ = false;
            if (owner_.OnConnect)
                owner_.OnConnect(this);
        }
    });
    return 1;
}

std::int32_t TQYClientControl::WMBroadcastMsg(const qy::winmsg::Message& m) {
    if (!IsFromServer(m.sender))
        return 0;
    runFormHandler("broadcast", [&] {
        if (owner_.OnBroadcastMsg)
            owner_.OnBroadcastMsg(m.wParam, m.lParam);
    });
    return 1;
}

TQYClient::TQYClient(QObject* owner) : QObject(owner), control_(new TQYClientControl(*this)) {
    control_->Option4 = 0;
}

TQYClient::~TQYClient() = default;

void TQYClient::SetActive(bool on) {
    active_ = on;
    control_->SetEnabled(on);
}

void TQYClient::SetServerMsgFreq(TQYServerMsgType value) {
    if (value == freq_)
        return;
    freq_ = value;
    control_->Option1 = value == TQYServerMsgType::smOnChange ? 1 : 0;
}

void TQYClient::SetServerMsgFormat(TQYServerMsgFormat value) {
    if (value == format_)
        return;
    format_ = value;
    control_->Option2 = value == TQYServerMsgFormat::smFormatB ? 1 : 0;
}

void TQYClient::SetMacroKeys(std::uint8_t value) {
    if (value == macroKeys_)
        return;
    macroKeys_ = value;
    control_->Option3 = value;
}

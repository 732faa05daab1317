// The server client link: the component by which a form becomes a client of QYServer. Its hidden
// window registers with the server (connect, then name) every 2000 ms until server messages
// arrive, and hands the server's status updates and broadcasts to the form's handlers.
#pragma once
#include "platform/winmsg/message.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

enum class TQYServerMsgType { smOnChange, smEveryFrame };
enum class TQYServerMsgFormat { smFormatA, smFormatB };
// What a connect attempt finds while no server messages arrive: the server's window gives no
// answer, the server answers but has no free place for this client, or the server answers (this
// attempt and the one before) but its status updates do not come, because the unit is silent.
enum class TQYLinkSilence { ServerNotAnswering, ServerFull, UnitNotAnswering };

// A server message as the form sees it: wParam and lParam of the window message.
using TQYServerMsgEvent = std::function<void(std::uint32_t wParam, std::uint32_t lParam)>;
using TQYNotifyEvent = std::function<void(QObject* sender)>;

class TQYClient;

// The hidden window of the link. It owns a window of the message layer; only messages that come
// from the process owning the server's window ("TQYServerF") are taken as server messages.
class TQYClientControl : public QObject {
    Q_OBJECT
public:
    static constexpr int kConnectIntervalMs = 2000;

    explicit TQYClientControl(TQYClient& owner);
    ~TQYClientControl() override;
    TQYClientControl(const TQYClientControl&) = delete;
    TQYClientControl& operator=(const TQYClientControl&) = delete;

    // The four connect options as the server reads them: mode, update format, macro-key count,
    // spare.
    std::uint8_t Option1 = 0;
    std::uint8_t Option2 = 0;
    std::uint8_t Option3 = 0;
    std::uint8_t Option4 = 0;

    bool Enabled() const { return enabled_; }
    // Switches the connect attempts on or off; switching off sends a disconnect.
    void SetEnabled(bool on);

    // The window handle by which the server knows this client.
    qy::winmsg::HWND Handle() const { return handle_; }
    const QTimer& ConnectTimerObject() const { return timer_; }

    // One connect attempt: connect with the four options, then send the client name.
    void ConnectTimer();
    void DisconnectClient();

private:
    std::int32_t WndProc(const qy::winmsg::Message& m);
    std::int32_t WMServerMsg(const qy::winmsg::Message& m);
    std::int32_t WMBroadcastMsg(const qy::winmsg::Message& m);
    bool IsFromServer(pid_t sender);

    TQYClient& owner_;
    QTimer timer_;
    qy::winmsg::HWND handle_ = 0;
    bool enabled_ = true;
    bool firstMessage_ = true;
    // The last connect attempt took a place and no server message has come since.
    bool connectedSinceMessage_ = false;
    pid_t serverProcess_ = 0; // last known owner of the server's window
};

// The link component, owned by a form (a QObject child of it).
class TQYClient : public QObject {
    Q_OBJECT
public:
    explicit TQYClient(QObject* owner);
    ~TQYClient() override;

    // The name sent to the server after each connect attempt.
    std::string ClientName;
    TQYServerMsgEvent OnServerMsg;    // each SVM_FRAMEEDGE
    TQYServerMsgEvent OnBroadcastMsg; // each SVM_BROADCAST
    TQYNotifyEvent OnConnect;         // the first SVM_FRAMEEDGE in the component's life
    // A connect attempt found the link silent, and why.
    std::function<void(TQYLinkSilence)> OnServerSilent;

    bool Active() const { return active_; }
    void SetActive(bool on);
    TQYServerMsgType ServerMsgFreq() const { return freq_; }
    void SetServerMsgFreq(TQYServerMsgType value);
    TQYServerMsgFormat ServerMsgFormat() const { return format_; }
    void SetServerMsgFormat(TQYServerMsgFormat value);
    std::uint8_t MacroKeys() const { return macroKeys_; }
    void SetMacroKeys(std::uint8_t value);

    TQYClientControl& Control() { return *control_; }
    const TQYClientControl& Control() const { return *control_; }

private:
    bool active_ = false;
    TQYServerMsgType freq_ = TQYServerMsgType::smOnChange;
    TQYServerMsgFormat format_ = TQYServerMsgFormat::smFormatA;
    std::uint8_t macroKeys_ = 0;
    TQYClientControl* control_; // a QObject child of this component
};

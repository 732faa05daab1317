// The server client link against a recording server window of the message layer.
#include "frame/client_link.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"
#include "tests/client/qt_app.h"
#include "tests/e2e_support/server_answers.h"
#include "tests/qynserver/recording_server.h"
#include "tests/winmsg/peer_process.h"
#include "tests/winmsg/peer_protocol.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace qy;
using recording::Received;
using winmsg::HWND;

namespace {

// What the form's handlers saw, in order.
struct FormLog {
    std::vector<std::string> calls;

    void attach(TQYClient& client) {
        client.OnServerMsg = [this](std::uint32_t w, std::uint32_t l) {
            calls.push_back("server " + std::to_string(w) + " " + std::to_string(l));
        };
        client.OnBroadcastMsg = [this](std::uint32_t w, std::uint32_t l) {
            calls.push_back("broadcast " + std::to_string(w) + " " + std::to_string(l));
        };
        client.OnConnect = [this, &client](QObject* sender) {
            calls.push_back(sender == &client.Control() ? "connect control" : "connect other");
        };
    }
};

// The recording server window and the component under test.
class ClientLink : public recording::RecordingServer {
protected:
    void SetUp() override {
        testApp();
        RecordingServer::SetUp();
        client = std::make_unique<TQYClient>(nullptr);
        log.attach(*client);
    }
    void TearDown() override {
        client.reset();
        RecordingServer::TearDown();
    }

    HWND own() const { return client->Control().Handle(); }
    Received connectWith(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) const {
        return {SVM_CONNECT, own(), BuildCardinal(o1, o2, o3, o4), std::nullopt, {}};
    }
    Received name(const std::string& text) const {
        return recording::copyData(BuildCardinal(0xFF, 0, 0, 0), recording::textBytes(text), own());
    }
    Received disconnect() const { return {SVM_DISCONNECT, own(), 0, std::nullopt, {}}; }
    std::int32_t frameEdge(std::uint32_t w, std::uint32_t l) {
        return winmsg::sendMessage(own(), SVM_FRAMEEDGE, w, l);
    }

    std::unique_ptr<TQYClient> client;
    FormLog log;
};

} // namespace

TEST_F(ClientLink, ConnectsAndNamesItselfEveryIntervalWhileNoServerMessageArrives) {
    client->ClientName = "QY Vistrel New";
    client->SetServerMsgFreq(TQYServerMsgType::smOnChange);
    client->SetMacroKeys(4);
    client->SetActive(true);
    EXPECT_EQ(client->Control().ConnectTimerObject().interval(), 2000);
    EXPECT_TRUE(client->Control().ConnectTimerObject().isActive());
    EXPECT_TRUE(received.empty()) << "the first attempt waits for the timer";

    ASSERT_TRUE(runUntil([&] { return received.size() >= 2; }));
    EXPECT_EQ(received, (std::vector<Received>{connectWith(0, 0, 4, 0), name("QY Vistrel New")}));
    EXPECT_TRUE(log.calls.empty()) << "no server message, no OnConnect";
    EXPECT_TRUE(client->Control().ConnectTimerObject().isActive()) << "attempts go on";
}

TEST_F(ClientLink, PropertiesSetTheConnectOptions) {
    struct Case {
        const char* what;
        std::function<void(TQYClient&)> setUp;
        std::array<std::uint8_t, 4> options;
    };
    using F = TQYServerMsgType;
    const std::vector<Case> cases{
        {"fresh", [](TQYClient&) {}, {0, 0, 0, 0}},
        {"on change again changes nothing",
         [](TQYClient& c) { c.SetServerMsgFreq(F::smOnChange); },
         {0, 0, 0, 0}},
        {"every frame", [](TQYClient& c) { c.SetServerMsgFreq(F::smEveryFrame); }, {0, 0, 0, 0}},
        {"every frame and back",
         [](TQYClient& c) {
             c.SetServerMsgFreq(F::smEveryFrame);
             c.SetServerMsgFreq(F::smOnChange);
         },
         {1, 0, 0, 0}},
        {"format B",
         [](TQYClient& c) { c.SetServerMsgFormat(TQYServerMsgFormat::smFormatB); },
         {0, 1, 0, 0}},
        {"format B and back to A",
         [](TQYClient& c) {
             c.SetServerMsgFormat(TQYServerMsgFormat::smFormatB);
             c.SetServerMsgFormat(TQYServerMsgFormat::smFormatA);
         },
         {0, 0, 0, 0}},
        {"macro keys", [](TQYClient& c) { c.SetMacroKeys(7); }, {0, 0, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client = std::make_unique<TQYClient>(nullptr);
        client->ClientName = "x";
        c.setUp(*client);
        received.clear();
        client->Control().ConnectTimer();
        const auto& o = c.options;
        EXPECT_EQ(received,
                  (std::vector<Received>{connectWith(o[0], o[1], o[2], o[3]), name("x")}));
    }
}

TEST_F(ClientLink, ServerMessagesGoToTheFormAndAreAnsweredOne) {
    EXPECT_EQ(frameEdge(0x01000019, 0x08000003), 1);
    EXPECT_EQ(frameEdge(2, 3), 1);
    EXPECT_EQ(winmsg::sendMessage(own(), SVM_BROADCAST, 0xFA000000, 9), 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"server 16777241 134217731", "connect control",
                                                   "server 2 3", "broadcast 4194304000 9"}))
        << "OnConnect follows the first status update only";
    EXPECT_EQ(winmsg::sendMessage(own(), WM_USER + 99, 0, 0), 0) << "other messages: not handled";

    // Without handlers both messages are still answered 1.
    TQYClient bare(nullptr);
    EXPECT_EQ(winmsg::sendMessage(bare.Control().Handle(), SVM_FRAMEEDGE, 0, 0), 1);
    EXPECT_EQ(winmsg::sendMessage(bare.Control().Handle(), SVM_BROADCAST, 0, 0), 1);
}

// A failing form handler must not cost the link its slot: the server drops a client that does not
// answer 1. The failure ends that message's handling, so OnConnect waits for the next update.
TEST_F(ClientLink, AFailingHandlerStillAnswersOne) {
    bool fail = true;
    client->OnServerMsg = [&](std::uint32_t, std::uint32_t) {
        log.calls.push_back("server");
        if (fail)
            throw std::runtime_error("refresh failed");
    };
    client->OnBroadcastMsg = [&](std::uint32_t, std::uint32_t) {
        throw std::runtime_error("broadcast failed");
    };
    client->SetActive(true);
    runFor(900);
    EXPECT_EQ(frameEdge(1, 2), 1);
    EXPECT_GT(client->Control().ConnectTimerObject().remainingTime(), 1500)
        << "the server message still restarts the connect wait";
    EXPECT_EQ(winmsg::sendMessage(own(), SVM_BROADCAST, 0xF4000000, 0), 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"server"})) << "no OnConnect after a failure";

    fail = false;
    EXPECT_EQ(frameEdge(3, 4), 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"server", "server", "connect control"}));
}

TEST_F(ClientLink, EachServerMessageRestartsTheConnectWait) {
    client->SetActive(true);
    runFor(900);
    ASSERT_EQ(frameEdge(0, 0), 1);
    EXPECT_TRUE(client->Control().ConnectTimerObject().isActive());
    EXPECT_GT(client->Control().ConnectTimerObject().remainingTime(), 1500)
        << "the wait started again at the message";
}

TEST_F(ClientLink, ActiveOffDisconnectsOnceAndStopsAttemptsOnResumesThem) {
    client->ClientName = "n";
    ASSERT_EQ(frameEdge(0, 0), 1); // OnConnect spent
    log.calls.clear();

    client->SetActive(false);
    EXPECT_EQ(received, (std::vector<Received>{disconnect()}));
    EXPECT_FALSE(client->Control().ConnectTimerObject().isActive());
    ASSERT_EQ(frameEdge(5, 6), 1);
    EXPECT_FALSE(client->Control().ConnectTimerObject().isActive())
        << "a late server message does not restart a switched-off link";

    client->SetActive(true);
    EXPECT_TRUE(client->Control().ConnectTimerObject().isActive());
    EXPECT_EQ(received.size(), 1u) << "switching on sends nothing at once";
    ASSERT_EQ(frameEdge(7, 8), 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"server 5 6", "server 7 8"}))
        << "no second OnConnect";
}

// A connect attempt comes only after 2000 ms without a server message. The form hears of it when
// the server's window does not answer, when it answers but has no free place (at once), and when
// it gives a place but still sends nothing an attempt later (the unit is silent); a server message
// in between starts the count again.
TEST_F(ClientLink, ASilentServerAFullServerOrASilentUnitIsReportedAtTheConnectAttempts) {
    using S = TQYLinkSilence;
    std::vector<S> silences;
    client->OnServerSilent = [&](S silence) { silences.push_back(silence); };
    TQYClientControl& control = client->Control();
    control.ConnectTimer();
    EXPECT_TRUE(silences.empty()) << "the first attempt is answered: updates may follow";
    control.ConnectTimer();
    EXPECT_EQ(silences, std::vector<S>{S::UnitNotAnswering});
    ASSERT_EQ(frameEdge(0, 0), 1);
    control.ConnectTimer();
    EXPECT_EQ(silences, std::vector<S>{S::UnitNotAnswering}) << "updates came since";

    answer = 0; // every place is taken
    received.clear();
    control.ConnectTimer();
    EXPECT_EQ(silences, (std::vector<S>{S::UnitNotAnswering, S::ServerFull}));
    EXPECT_EQ(received, std::vector<Received>{connectWith(0, 0, 0, 0)}) << "no place, no name";
    answer = 1;
    control.ConnectTimer();
    EXPECT_EQ(silences.size(), 2u) << "a place is taken: updates may follow";

    winmsg::destroyWindow(server); // the server is gone
    server = 0;
    control.ConnectTimer();
    EXPECT_EQ(silences,
              (std::vector<S>{S::UnitNotAnswering, S::ServerFull, S::ServerNotAnswering}));
}

// A server process that has stopped (not ended) holds no attempt for longer than the library's
// short wait, and once it runs on, the link finds it answering again. The peer program stands in
// for a server that has no free place: it answers a connect with 0.
TEST(ClientLinkStoppedServer, AttemptsDoNotWaitOnAStoppedServerAndSeeItAnswerAgain) {
    testApp();
    using S = TQYLinkSilence;
    PeerProcess server(kServerWindowClass);
    TQYClient client(nullptr);
    std::vector<S> silences;
    client.OnServerSilent = [&](S silence) { silences.push_back(silence); };
    // An attempt the running peer answers within the library's wait (a loaded machine may make
    // one late, which the link rightly takes as silence).
    e2e::callUntilAnswered([&] {
        silences.clear();
        client.Control().ConnectTimer();
        return 0;
    });
    ASSERT_EQ(silences, std::vector<S>{S::ServerFull});

    ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto start = std::chrono::steady_clock::now();
        client.Control().ConnectTimer();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500))
            << "attempt " << attempt << ": far below the message layer's 2000 ms wait";
        EXPECT_EQ(silences.back(), S::ServerNotAnswering);
    }
    ASSERT_EQ(kill(server.pid(), SIGCONT), 0);
    // Attempts come at a timer's pace, as the link's do: attempts without a pause would keep
    // adding behind the answers still owed and could outrun them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        client.Control().ConnectTimer();
        if (silences.back() == S::ServerFull)
            break;
        runFor(200);
    } while (std::chrono::steady_clock::now() < until);
    EXPECT_EQ(silences.back(), S::ServerFull) << "the link sees the server answer again";
}

// Only the process that owns the server's window may deliver server messages.
TEST(ClientLinkSender, MessagesFromAnyOtherProcessAreRefused) {
    testApp();
    TQYClient client(nullptr);
    FormLog log;
    log.attach(client);
    const HWND own = client.Control().Handle();

    PeerProcess stranger;
    EXPECT_EQ(winmsg::sendMessage(stranger.hwnd(), peer::Forward, own, SVM_FRAMEEDGE), 1000);
    EXPECT_EQ(winmsg::sendMessage(stranger.hwnd(), peer::Forward, own, SVM_BROADCAST), 1000);
    EXPECT_TRUE(log.calls.empty()) << "refused with result 0";

    PeerProcess server(kServerWindowClass);
    ASSERT_NE(winmsg::findWindow(kServerWindowClass), 0u);
    EXPECT_EQ(winmsg::sendMessage(server.hwnd(), peer::Forward, own, SVM_FRAMEEDGE), 1001);
    EXPECT_EQ(winmsg::sendMessage(server.hwnd(), peer::Forward, own, SVM_BROADCAST), 1001);
    EXPECT_EQ(winmsg::sendMessage(stranger.hwnd(), peer::Forward, own, SVM_FRAMEEDGE), 1000)
        << "still refused once the server is known";
    EXPECT_EQ(log.calls.size(), 3u) << "server, connect, broadcast";
}

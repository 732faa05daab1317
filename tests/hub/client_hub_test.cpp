// The client hub with client windows of the message layer in this process: slots, names,
// copy-data, the status push and the broadcasts.
#include "fake_hub_model.h"
#include "recording_actions.h"

#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"
#include "server/client_hub.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace qy;
using namespace qy::server;
using testing::ElementsAre;

namespace {

// Keeps both message words unsplit so that a test can compare a whole push with one literal; the
// defaulted comparison covers the three fields and is what ElementsAre and the vector comparisons
// rely on.
struct Received {
    std::uint32_t msg;
    std::uint32_t wParam;
    std::uint32_t lParam;
    bool operator==(const Received&) const = default;
};

// A client window: records what the server sends it and answers pushes with `answer`.
class TestClient {
public:
    // The callback holds `this`, hence the deleted copies. It records the message before it runs
    // `onPush` and reads `answer` after it, so a hook already finds its push in `received` and can
    // still change the reply. Messages other than a push are answered with 1.
    TestClient() {
        hwnd = winmsg::createWindow([this](const winmsg::Message& m) -> std::int32_t {
            received.push_back({m.msg, m.wParam, m.lParam});
            if (m.msg == SVM_FRAMEEDGE && onPush)
                onPush();
            return m.msg == SVM_FRAMEEDGE ? answer : 1;
        });
    }
    ~TestClient() { winmsg::destroyWindow(hwnd); }
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    // Mode 0 asks for a push on every frame, mode 1 for the paced pushes that
    // PushCyclePacesModeOneClients counts. The result is 1 when the window holds a slot and 0 when
    // none was free.
    std::uint8_t connect(std::uint8_t mode = 0, std::uint8_t format = 0, std::uint8_t keys = 4,
                         std::uint8_t spare = 0) {
        return QYServer_ConnectClient(hwnd, mode, format, keys, spare);
    }
    std::vector<Received> pushes() const { return only(SVM_FRAMEEDGE); }
    std::vector<Received> broadcasts() const { return only(SVM_BROADCAST); }

    winmsg::HWND hwnd = 0;
    std::int32_t answer = 1;
    std::function<void()> onPush;
    std::vector<Received> received;

private:
    std::vector<Received> only(std::uint32_t msg) const {
        std::vector<Received> out;
        for (const Received& r : received)
            if (r.msg == msg)
                out.push_back(r);
        return out;
    }
};

class ClientHubTest : public testing::Test {
protected:
    // Only creates the windows. A client gets the first free slot when it connects, so its index
    // here equals its slot only while a test connects them in order.
    ClientHubTest() {
        for (auto& c : clients)
            c = std::make_unique<TestClient>();
    }

    // Lets the posted messages of this process be delivered, as the event loop would.
    void runEventLoop() { winmsg::processEvents(0); }
    void pushFrames(int n) {
        for (int i = 0; i < n; ++i)
            hub.NotifyClients();
    }

    // Declaration order matters: members are destroyed in reverse, so the client windows go first,
    // then the hub, and last the model and actions it was built on.
    FakeHubModel model;
    RecordingActions actions;
    ClientHub hub{model, actions};
    // Two more than the 8 slots, so that two different windows can be refused at the same time.
    std::array<std::unique_ptr<TestClient>, 10> clients;
};

TEST_F(ClientHubTest, EightClientsFillTheSlotsAndTheNinthIsRefusedOnce) {
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(clients[i]->connect(), 1);
        EXPECT_EQ(hub.clientSlots()[i].window, clients[i]->hwnd);
        EXPECT_EQ(hub.clientSlots()[i].nameText(), "Name not yet available");
    }
    EXPECT_EQ(clients[8]->connect(), 0);
    // connect() returns its 0 at once, while the message waits for the event loop; a client is
    // therefore never blocked by it.
    EXPECT_TRUE(actions.messages.empty()) << "no message inside the client's call";
    runEventLoop();
    EXPECT_THAT(actions.messages, ElementsAre("Unable to connect application to server"));

    // The client retries every 2 seconds: the same refusal is not shown again.
    for (int retry = 0; retry < 3; ++retry) {
        // Six refusals of two different windows leave the count at 1: the message belongs to the
        // stretch of refusals, not to a window.
        EXPECT_EQ(clients[8]->connect(), 0);
        EXPECT_EQ(clients[9]->connect(), 0);
        runEventLoop();
    }
    EXPECT_EQ(actions.messages.size(), 1u);

    // A freed slot goes to the next client; a later refusal is a new episode.
    EXPECT_EQ(QYServer_DisconnectClient(clients[3]->hwnd), 1);
    EXPECT_EQ(clients[8]->connect(), 1);
    EXPECT_EQ(hub.clientSlots()[3].window, clients[8]->hwnd);
    EXPECT_EQ(clients[9]->connect(), 0);
    runEventLoop();
    EXPECT_EQ(actions.messages.size(), 2u);
}

TEST_F(ClientHubTest, TheRefusalMessageDoesNotHoldTheServer) {
    for (std::size_t i = 0; i < 8; ++i)
        clients[i]->connect();
    clients[8]->connect();
    // While the message is up, the server still serves its clients.
    std::int32_t disconnected = -1;
    // The hook runs from within the message, inside the event loop. A disconnect gives 0 or 1, so
    // the initial -1 also exposes a hook that never ran.
    actions.onMessage = [&] { disconnected = QYServer_DisconnectClient(clients[0]->hwnd); };
    runEventLoop();
    EXPECT_EQ(disconnected, 1);
    EXPECT_TRUE(hub.clientSlots()[0].isFree());
}

// A client that comes back again and again while the places are taken, each time after a slot
// was freed and taken again: a refusal while the message is up (waiting for its OK in an event
// loop of its own) shows no other; once it is closed, the next stretch of refusals shows one.
TEST_F(ClientHubTest, ARefusalWhileTheMessageIsUpShowsNoOther) {
    for (std::size_t i = 0; i < 8; ++i)
        clients[i]->connect();
    // One round ends a stretch of refusals by freeing and refilling slot 0, then begins another
    // with a refused connect. The event loop at the end gives a posted message its chance to
    // appear.
    const auto freedTakenAndRefused = [&] {
        EXPECT_EQ(QYServer_DisconnectClient(clients[0]->hwnd), 1);
        EXPECT_EQ(clients[0]->connect(), 1);
        EXPECT_EQ(clients[8]->connect(), 0);
        runEventLoop();
    };
    int depth = 0;
    int deepest = 0;
    // The rounds run only at depth 1. Should a message open inside the message, its hook would
    // just raise `deepest` to 2 and not start rounds of its own without end.
    actions.onMessage = [&] {
        deepest = std::max(deepest, ++depth);
        if (depth == 1)
            for (int round = 0; round < 3; ++round)
                freedTakenAndRefused();
        --depth;
    };
    EXPECT_EQ(clients[8]->connect(), 0);
    runEventLoop();
    EXPECT_EQ(deepest, 1) << "a message inside the message";
    EXPECT_EQ(actions.messages.size(), 1u);

    // The same round now does show a message, which proves that the earlier rounds were held back
    // by the open message and not by a lasting block.
    actions.onMessage = {};
    freedTakenAndRefused();
    EXPECT_EQ(actions.messages.size(), 2u);
}

TEST_F(ClientHubTest, ReconnectTakesTheFirstFreeSlotOrRefreshesOptions) {
    TestClient& a = *clients[0];
    TestClient& b = *clients[1];
    a.connect();
    b.connect(0, 0, 4, 0);
    EXPECT_EQ(QYServer_DisconnectClient(a.hwnd), 1);
    // The name is cleared with the slot, so the next holder does not inherit it.
    EXPECT_EQ(hub.clientSlots()[0].nameText(), "");
    EXPECT_EQ(a.connect(), 1);
    EXPECT_EQ(hub.clientSlots()[0].window, a.hwnd);

    EXPECT_EQ(QYServer_DisconnectClient(a.hwnd), 1);
    // Slot 0 is free, yet b stays in slot 1: a window that already holds a slot only has its
    // options replaced. Giving it the first free slot as well would list it twice.
    EXPECT_EQ(b.connect(1, 2, 3, 9), 1);
    EXPECT_TRUE(hub.clientSlots()[0].isFree());
    const ClientSlot& s = hub.clientSlots()[1];
    EXPECT_EQ(s.window, b.hwnd);
    EXPECT_EQ(std::tuple(s.mode, s.format, s.macroKeys, s.spare), std::tuple(1, 2, 3, 9));
}

TEST_F(ClientHubTest, DisconnectAndConnectOfUnknownOrNullWindows) {
    clients[0]->connect();
    EXPECT_EQ(hub.WMClientConnect(0, 0), 0);
    EXPECT_EQ(hub.WMClientDisconnect(0), 0);
    // A disconnect returns 1 only for a window that holds a slot: this one never connected, and
    // the repeated call below finds its slot already given up.
    EXPECT_EQ(hub.WMClientDisconnect(clients[1]->hwnd), 0);
    EXPECT_EQ(hub.WMClientDisconnect(clients[0]->hwnd), 1);
    EXPECT_EQ(hub.WMClientDisconnect(clients[0]->hwnd), 0);
    hub.DropClient(8); // no such slot: nothing happens
}

TEST_F(ClientHubTest, ClientNamesAreAssignedToTheSendersSlotAndCut) {
    clients[0]->connect();
    clients[1]->connect();
    EXPECT_EQ(QYServer_ClientName(clients[1]->hwnd, "Vistrel"), 1);
    EXPECT_EQ(hub.clientSlots()[1].nameText(), "Vistrel");
    EXPECT_EQ(hub.clientSlots()[0].nameText(), "Name not yet available");

    const std::string longName(200, 'n');
    QYServer_ClientName(clients[0]->hwnd, longName.c_str());
    // The first 127 of the 200 characters are kept.
    EXPECT_EQ(hub.clientSlots()[0].nameText(), longName.substr(0, 127));

    // The 0 is a window, not slot 0; no client has it, so the name in slot 0 stays.
    hub.SetClientName(0, "nobody");
    EXPECT_EQ(hub.clientSlots()[0].nameText(), longName.substr(0, 127));
}

TEST_F(ClientHubTest, CopyDataOfMoreThan255BytesIsRefused) {
    const std::vector<std::uint8_t> tooLong(256, 1);
    const std::uint32_t logical = BuildCardinal(0x84, 0, 0, 0);
    // The limit is checked on the payload: 256 bytes give 0 and reach no action, 255 give 1 and
    // one frame. That frame reports a data count of 15, so the count does not tell how many bytes
    // were sent.
    EXPECT_EQ(winmsg::sendCopyData(hub.window(), 0, logical, tooLong), 0);
    EXPECT_TRUE(actions.frames.empty());
    EXPECT_EQ(winmsg::sendCopyData(hub.window(), 0, logical, std::span(tooLong).first(255)), 1);
    ASSERT_EQ(actions.frames.size(), 1u);
    EXPECT_EQ(actions.frames[0].dataCount(), 15u);
}

TEST_F(ClientHubTest, CommandsReachTheProcessor) {
    // The 0 is no sign of a refusal here, since the tally of machine 3 has changed from 0 to 3
    // when the call returns.
    EXPECT_EQ(QYServer_McnCommand(3, 2), 0);
    EXPECT_EQ(model.machine(3).tally, 3);
    EXPECT_EQ(QYServer_McnCommandWithTC(3, 32, "00:00:01:00"), 1);
    ASSERT_EQ(actions.frames.size(), 2u);
    EXPECT_EQ(actions.frames[1][3], 3); // machine byte
    EXPECT_EQ(actions.frames[1][4], 0x30);
}

TEST_F(ClientHubTest, FirstPushAfterAConnectCarriesEvent255) {
    clients[0]->connect(1);
    clients[1]->connect(0);
    // The event is the low byte of lParam. Two connects before the same frame give one 255, shared
    // by both clients; it also makes the mode 1 client due, and the next frame carries 0 again.
    hub.NotifyClients();
    for (int i : {0, 1}) {
        const auto pushes = clients[i]->pushes();
        ASSERT_EQ(pushes.size(), 1u) << i;
        EXPECT_EQ(pushes[0].lParam & 0xFF, 255u);
    }
    hub.NotifyClients();
    EXPECT_EQ(clients[1]->pushes().back().lParam & 0xFF, 0u);

    // A pending model change wins over the connect event, which waits for the next frame.
    clients[2]->connect(0);
    // The model's queue is served first: 0x21 goes out on this frame and 255 on the one after, so
    // the connect event is delayed but not lost.
    model.changes = {0x21};
    hub.NotifyClients();
    EXPECT_EQ(clients[2]->pushes().back().lParam & 0xFF, 0x21u);
    hub.NotifyClients();
    EXPECT_EQ(clients[2]->pushes().back().lParam & 0xFF, 255u);
}

TEST_F(ClientHubTest, PushCyclePacesModeOneClients) {
    for (std::size_t i = 0; i < 8; ++i)
        clients[i]->connect(i == 5 ? 0 : 1);
    hub.NotifyClients(); // connect event: everyone
    for (auto& c : clients)
        c->received.clear();

    // With nothing else to make it due, a mode 1 client is pushed once in 24 frames: 2 pushes in
    // 48, against 48 for slot 5 in mode 0. Two whole cycles give each paced slot the same count
    // wherever the counter starts.
    pushFrames(48);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(clients[i]->pushes().size(), i == 5 ? 48u : 2u) << "slot " << i;

    // Slot k is forced on the frame where the cycle counter reaches 3k.
    for (auto& c : clients)
        c->received.clear();
    std::vector<int> pushedAt;
    int frame = 0;
    // `frame` is captured by reference, so the loop below must count with this outer variable; a
    // loop variable of its own would leave the hook recording a stale number.
    clients[2]->onPush = [&] { pushedAt.push_back(frame); };
    for (frame = 1; frame <= 24; ++frame)
        hub.NotifyClients();
    // 49 frames so far put the cycle at 1; cycle 6 comes 5 frames later.
    EXPECT_THAT(pushedAt, ElementsAre(5));
}

// Both clients are in mode 1, so a push shows that something besides their turn made them due.
// Counted from the first NotifyClients, the idle frame is number 4, clear of slot 0's turn at 0
// and slot 1's at 3. Extra frames in between could bring in a forced push and upset the total of
// 3.
TEST_F(ClientHubTest, ChangesErrorsAndZeroFramesMakeEveryClientDue) {
    clients[0]->connect(1);
    clients[1]->connect(1);
    hub.NotifyClients();
    for (auto& c : clients)
        c->received.clear();

    model.changes = {0x19};
    hub.NotifyClients(); // a model change: both due, with the same one event
    model.error = 7;
    hub.NotifyClients(); // the error changed
    hub.NotifyClients(); // nothing changed: nobody is due
    model.zeroFrame = true;
    hub.NotifyClients();
    for (int i : {0, 1}) {
        const auto p = clients[i]->pushes();
        ASSERT_EQ(p.size(), 3u) << i;
        EXPECT_EQ(p[0].lParam & 0xFF, 0x19u);
        // The error is the top byte of lParam. The model keeps reporting 7 afterwards, but only
        // the step from 0 to 7 makes the clients due.
        EXPECT_EQ(p[1].lParam >> 24, 7u);
        EXPECT_EQ(p[1].lParam & 0xFF, 0u);
    }
}

TEST_F(ClientHubTest, OneChangeEventIsDrainedPerStatusFrame) {
    clients[0]->connect(0);
    clients[1]->connect(0);
    hub.NotifyClients();
    // Each frame takes one event from the queue and gives it to both clients. If the hub read the
    // queue per client, client 0 would get 0x11 and client 1 0x12 in the same frame. Index 0 of
    // the pushes is the connect event.
    model.changes = {0x11, 0x12, 0xF9};
    pushFrames(3);
    for (int i : {0, 1}) {
        const auto p = clients[i]->pushes();
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(p[1].lParam & 0xFF, 0x11u);
        EXPECT_EQ(p[2].lParam & 0xFF, 0x12u);
        EXPECT_EQ(p[3].lParam & 0xFF, 0xF9u);
    }
}

TEST_F(ClientHubTest, UpdateFormats) {
    model.machine(-1).tally = 3;
    model.masterPosition = 0xAB123456;
    model.systemStatus = 0x42;
    model.error = 9;
    model.selected = 4;
    model.machine(4).tally = 10;
    model.machine(4).hmsf = 0x0A141E0F;
    clients[0]->connect(0, kUpdateFormatA);
    clients[1]->connect(0, kUpdateFormatB);
    clients[2]->connect(0, 2);
    model.changes = {0x28};
    hub.NotifyClients();
    // Format A puts the tally of machine -1 over the low 24 bits of the master position: 3 and
    // 0xAB123456 give 0x03123456. The bytes of lParam are error 9, status 0x42, zero and event
    // 0x28.
    EXPECT_THAT(clients[0]->pushes(), ElementsAre(Received{SVM_FRAMEEDGE, 0x03123456, 0x09420028}));
    // Format B reports the selected machine 4: its hmsf value fills wParam, and its tally 10
    // (0x0A) takes the byte that holds the error in format A.
    EXPECT_THAT(clients[1]->pushes(), ElementsAre(Received{SVM_FRAMEEDGE, 0x0A141E0F, 0x0A420028}));
    // Format 2 is still pushed but with both words 0, so this client does not learn of event 0x28.
    EXPECT_THAT(clients[2]->pushes(), ElementsAre(Received{SVM_FRAMEEDGE, 0, 0}));
}

TEST_F(ClientHubTest, AClientThatDoesNotAnswerOneIsDropped) {
    clients[0]->connect(0);
    clients[1]->connect(0);
    clients[2]->connect(0);
    clients[1]->answer = 0;
    hub.NotifyClients();
    EXPECT_TRUE(hub.clientSlots()[1].isFree());
    EXPECT_EQ(hub.clientSlots()[2].window, clients[2]->hwnd) << "later slots are still pushed";
    EXPECT_EQ(clients[2]->pushes().size(), 1u);

    hub.NotifyClients();
    hub.BroadcastCode(0xF7);
    // The one push is the one it answered with 0; neither the later frame nor the broadcast
    // reaches it.
    EXPECT_EQ(clients[1]->pushes().size(), 1u);
    EXPECT_TRUE(clients[1]->broadcasts().empty());

    // A window that is gone answers 0 too.
    winmsg::destroyWindow(clients[2]->hwnd);
    hub.NotifyClients();
    EXPECT_TRUE(hub.clientSlots()[2].isFree());
}

TEST_F(ClientHubTest, ClientsMayCallTheServerWhileTheyHandleAPush) {
    clients[0]->connect(0);
    clients[1]->connect(0);
    // Client 0 leaves and client 2 takes its slot during the push; client 0 then answers 0,
    // which must not drop the new holder of the slot.
    clients[0]->answer = 0;
    // These calls enter the hub again while it is still pushing. Slot 0 has a new window by the
    // time the 0 comes back, so a drop by slot index alone would throw out client 2.
    clients[0]->onPush = [&] {
        QYServer_DisconnectClient(clients[0]->hwnd);
        clients[2]->connect(0);
        QYServer_McnCommand(6, 7);
    };
    hub.NotifyClients();
    EXPECT_EQ(hub.clientSlots()[0].window, clients[2]->hwnd);
    // The command given inside the push has taken effect.
    EXPECT_EQ(model.machine(6).tally, 9);
    EXPECT_EQ(clients[1]->pushes().size(), 1u);
}

TEST_F(ClientHubTest, BroadcastsCarryTheirWords) {
    model.selected = 6;
    model.machine(6).tally = 3;
    model.machine(6).standard = 2;
    model.machine(6).position = 0xFF0157E4;
    clients[0]->connect();
    clients[1]->connect();
    clients[2]->connect();
    // Leaves a gap at slot 1, which must not keep the broadcasts from slot 2.
    QYServer_DisconnectClient(clients[1]->hwnd);

    const std::array<std::uint8_t, 7> key{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    hub.BroadcastKeyEvent(key);
    QYServer_Generic(0xF6, 0, 0, 0, nullptr, 0);
    for (std::uint8_t code : {0xF7, 0xF8, 0xF9})
        QYServer_Generic(code, 0, 0, 0, nullptr, 0);
    hub.BroadcastCode(broadcast::ServerClosing);

    // The code is the top byte of wParam. After 0xF4 come the seven key bytes. After 0xF6 comes
    // tally 3 of the selected machine, with standard 2 over the low 24 bits of its position in
    // lParam: 0xFF0157E4 becomes 0x020157E4. The other codes carry no data.
    const std::vector<Received> expected{
        {SVM_BROADCAST, 0xF4112233, 0x44556677}, {SVM_BROADCAST, 0xF6030000, 0x020157E4},
        {SVM_BROADCAST, 0xF7000000, 0},          {SVM_BROADCAST, 0xF8000000, 0},
        {SVM_BROADCAST, 0xF9000000, 0},          {SVM_BROADCAST, 0xFA000000, 0}};
    EXPECT_EQ(clients[0]->broadcasts(), expected);
    EXPECT_EQ(clients[2]->broadcasts(), expected);
    EXPECT_TRUE(clients[1]->broadcasts().empty());
}

} // namespace

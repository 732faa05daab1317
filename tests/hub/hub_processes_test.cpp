// The client hub in this process with real client processes on the shared model block.
#include "client_process.h"
#include "hub_client_protocol.h"
#include "recording_actions.h"

#include "model/QYNModelU.h"
#include "platform/winmsg/winmsg.h"
#include "server/client_hub.h"
#include "server/qyn_hub_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace qy;
using namespace qy::server;

namespace {

class HubProcessesTest : public testing::Test {
protected:
    HubProcessesTest() {
        for (int i = 0; i < 64 && getQY_LastChange() != 0; ++i) {
        }
        getQY_InternalChange();
    }

    // Serves this process's windows until the condition holds (bounded).
    template <typename Condition> bool serveUntil(Condition done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            winmsg::processEvents(20);
        return done();
    }

    QynHubModel model;
    RecordingActions actions;
    ClientHub hub{model, actions};
};

TEST_F(HubProcessesTest, EightProcessesTakeSlotsInOrderAndTheNinthIsRefused) {
    std::vector<std::unique_ptr<ClientProcess>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<ClientProcess>(0, 0, 1));
        EXPECT_EQ(clients.back()->connectResult(), 1u);
        EXPECT_EQ(hub.clientSlots()[static_cast<std::size_t>(i)].window, clients.back()->hwnd());
    }
    ClientProcess ninth(0, 0, 1);
    EXPECT_EQ(ninth.connectResult(), 0u);

    const std::string lastName = "client " + std::to_string(clients[7]->pid());
    EXPECT_TRUE(serveUntil([&] { return hub.clientSlots()[7].nameText() == lastName; }));
    EXPECT_TRUE(serveUntil([&] { return actions.messages.size() == 1; }));

    // The first push carries the connect event to every client process.
    hub.NotifyClients();
    for (auto& c : clients) {
        const std::string line = c->nextLine();
        EXPECT_EQ(line.substr(0, 2), "F ");
        EXPECT_TRUE(line.ends_with("ff")) << line;
    }
}

TEST_F(HubProcessesTest, TallyIsInTheSharedModelWhenTheCommandReturns) {
    ClientProcess client(0, 0, 1);
    setQY_McnTally(4, 1);
    const std::int32_t tally =
        winmsg::sendMessage(client.hwnd(), hubclient::PlayAndReadTally, 4, 2);
    EXPECT_EQ(tally, 3) << "the client read the echoed play tally after its call";
    ASSERT_EQ(actions.frames.size(), 1u);
    EXPECT_EQ(actions.frames[0][2], 0x8B);
}

TEST_F(HubProcessesTest, AProcessThatAnswersZeroIsDroppedAndGetsNoBroadcast) {
    ClientProcess good(0, 0, 1);
    ClientProcess bad(0, 0, 0);
    hub.NotifyClients();
    EXPECT_EQ(good.nextLine().substr(0, 2), "F ");
    EXPECT_EQ(bad.nextLine().substr(0, 2), "F ");
    EXPECT_TRUE(hub.clientSlots()[1].isFree());

    hub.BroadcastCode(0xF8);
    hub.NotifyClients();
    EXPECT_EQ(good.nextLine(), "B f8000000 0");
    EXPECT_EQ(good.nextLine().substr(0, 2), "F ");
    // Sends are synchronous and the client writes its line before it answers, so anything the
    // dropped client had been sent would be in its output by now.
    EXPECT_EQ(bad.waitingOutput(), "");
}

TEST_F(HubProcessesTest, AHungClientIsDroppedAfterTheBoundedWait) {
    ClientProcess hung(0, 0, hubclient::Hang);
    ClientProcess good(0, 0, 1);
    hub.NotifyClients();
    // Had the push waited for the answer (1, after 5 seconds), the client would keep its slot.
    EXPECT_TRUE(hub.clientSlots()[0].isFree());
    EXPECT_EQ(hub.clientSlots()[1].window, good.hwnd());
    EXPECT_EQ(good.nextLine().substr(0, 2), "F ");
}

} // namespace

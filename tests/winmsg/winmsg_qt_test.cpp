// The Qt adapter: messages from another process are served by Qt's event loop.
#include "platform/winmsg/qt/qt_event_pump.h"
#include "platform/winmsg/winmsg.h"
#include "tests/winmsg/peer_process.h"
#include "tests/winmsg/peer_protocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <vector>

using namespace qy::winmsg;

// A peer process posts three messages and sends one to a window here, and only turns of Qt's loop
// are run to receive them.
TEST(QtEventPump, SentAndPostedMessagesArriveInTheQtEventLoop) {
    // QCoreApplication keeps references to these, so they must outlive it.
    int argc = 1;
    char name[] = "winmsg_qt_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    attachToQtEventLoop();
    // A repeated attach must not deliver anything twice; the exact results below would show it.
    attachToQtEventLoop();

    std::vector<std::uint32_t> posted;
    int sent = 0;
    const HWND self = createWindow([&](const Message& m) -> std::int32_t {
        if (m.msg == peer::Log)
            posted.push_back(m.wParam);
        if (m.msg == peer::Echo)
            ++sent;
        return 1;
    });
    PeerProcess b;
    ASSERT_EQ(sendMessage(b.hwnd(), peer::PostTo, self, 3), 1);
    ASSERT_EQ(sendMessage(b.hwnd(), peer::SendLater, self, peer::Echo), 1);
    // The sends above waited for their answers without delivering the posts.
    EXPECT_TRUE(posted.empty());
    QDeadlineTimer deadline(10000);
    // The deadline makes a lost message fail the checks below instead of hanging.
    while ((posted.size() < 3 || sent < 1) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(posted, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(sent, 1);
    destroyWindow(self);
}

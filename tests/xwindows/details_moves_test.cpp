// System Details moved under a window manager (openbox) on a private X server: taller than the
// screen, it rises by its header until its bottom meets the screen's bottom; moved by its title,
// it comes wholly onto the screen once its title hides again.
#include "display/machines/full_display.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "platform/qt/window_place.h"
#include "tests/xwindows/managed_settings.h"
#include "tests/xwindows/x_app.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

constexpr int kNormalState = 1;

// Runs the event loop for ms milliseconds.
void runFor(int ms) {
    QDeadlineTimer deadline(ms);
    qytest::RunUntil([&] { return deadline.hasExpired(); });
}

// Moves the pointer to the point in steps, as a hand does, a moment apart.
void slideTo(QPoint to, int steps = 6) {
    const QPoint from = QCursor::pos();
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        qytest::FakePointerMove(at.x(), at.y());
        runFor(60);
    }
}

class DetailsMoves : public ManagedSettingsTest {
protected:
    void TearDown() override {
        if (qytest::HaveWindowManager())
            qytest::FakeLeftButton(false);
        ManagedSettingsTest::TearDown();
    }

    // Up where the program has it, as the X server has it too.
    static bool settled(const TQYFullDisplay& details) {
        const QWindow* handle = details.windowHandle();
        const auto real = handle ? qy::platform::WindowSystemPosition(*handle) : std::nullopt;
        return details.isVisible() && qytest::WindowManagerState(details.winId()) == kNormalState &&
               real && *real == details.geometry().topLeft();
    }

    // Shown at the place, laid out and settled.
    static void showAt(TQYFullDisplay& details, QPoint at) {
        details.AutoShowInactiveTitleBar = true; // whichever window the window manager activates
        details.move(at);
        details.show();
        ASSERT_TRUE(details.TitleHidden());
        ASSERT_TRUE(qytest::RunUntil([&] { return settled(details); }));
    }

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
};

} // namespace

// With every machine's row System Details is taller than the screen. Held by its header with the
// pointer at the top of the screen it goes on rising until its bottom meets the screen's bottom,
// so that the last rows can be reached, and no further. There its header lies above the screen:
// the pointer at the top of the screen brings the title back, on the screen.
TEST_F(DetailsMoves, ATallerSystemDetailsRisesByItsHeaderUntilItsBottomMeetsTheScreensBottom) {
    setQY_MaxMachine(35);
    TQYFullDisplay details;
    ASSERT_NO_FATAL_FAILURE(showAt(details, {100, 40}));
    ASSERT_GT(details.height(), screen.height());
    const int highest = screen.bottom() + 1 - details.height();

    const QPoint header = details.HeaderPanel->mapToGlobal(QPoint(300, 10));
    QCursor::setPos(header);
    runFor(200);
    if (!qytest::FakeLeftButton(true))
        GTEST_SKIP() << "the X server has no test extension";
    runFor(100);
    slideTo({header.x(), screen.top()});
    EXPECT_TRUE(qytest::RunUntil([&] { return details.y() == highest; }))
        << "at " << details.y() << ", its bottom meets the screen's at " << highest;
    runFor(300);
    EXPECT_EQ(details.y(), highest) << "no higher";
    qytest::FakeLeftButton(false);
    runFor(300);
    EXPECT_EQ(details.y(), highest) << "the release leaves it there";
    EXPECT_TRUE(details.TitleHidden());

    slideTo(details.geometry().center());
    runFor(300);
    slideTo({header.x() + 40, screen.top()});
    EXPECT_TRUE(qytest::RunUntil([&] {
        return !details.TitleHidden() && details.windowHandle()->frameMargins().top() > 0 &&
               details.frameGeometry().top() >= screen.top();
    })) << "title "
        << (details.TitleHidden() ? "hidden" : "shown") << ", window at " << details.y();
}

// Moved by its title (the window manager's move) until its lower rows lie below the screen,
// System Details comes wholly onto the screen once the pointer works in its rows and its title
// hides: from then on only its header moves it.
TEST_F(DetailsMoves, MovedByItsTitleSystemDetailsComesOntoTheScreenAsTheTitleHides) {
    setQY_MaxMachine(28);
    TQYFullDisplay details;
    ASSERT_NO_FATAL_FAILURE(showAt(details, {100, 40}));
    details.PointerAt(details.geometry().topLeft() + QPoint(200, 1));
    ASSERT_FALSE(details.TitleHidden());
    // Framed on the screen, where the program has it.
    ASSERT_TRUE(qytest::RunUntil([&] {
        return details.windowHandle()->frameMargins().top() > 0 &&
               details.frameGeometry().top() >= screen.top() && settled(details);
    }));
    ASSERT_TRUE(qytest::WindowManagerCaughtUp());
    ASSERT_TRUE(qytest::RunUntil([&] { return settled(details); }));
    const QRect framed = details.frameGeometry();
    ASSERT_LE(framed.height(), screen.height()) << "it fits the screen";

    const QPoint title =
        framed.topLeft() + QPoint(300, details.geometry().top() - framed.top()) / 2;
    QCursor::setPos(title);
    runFor(200);
    if (!qytest::FakeLeftButton(true))
        GTEST_SKIP() << "the X server has no test extension";
    runFor(100);
    slideTo(title + QPoint(0, 300), 10);
    // The button is held until the window manager has taken the press and the moves (one that
    // took the press once the button was up would start no move). The program learns the new
    // place only as the move ends: the pointer it sees in its rows meanwhile hides no title.
    ASSERT_TRUE(qytest::WindowManagerCaughtUp());
    runFor(300);
    EXPECT_FALSE(details.TitleHidden()) << "the title stays while the window manager moves it";
    qytest::FakeLeftButton(false);
    EXPECT_TRUE(qytest::RunUntil([&] {
        return details.frameGeometry().top() >= framed.top() + 250;
    })) << "the window manager moved it to "
        << details.frameGeometry().top();
    ASSERT_GT(details.geometry().bottom(), screen.bottom());

    slideTo(details.geometry().center());
    slideTo(details.geometry().center() + QPoint(40, 30));
    EXPECT_TRUE(qytest::RunUntil([&] {
        return details.TitleHidden() && details.geometry().bottom() == screen.bottom();
    })) << "title "
        << (details.TitleHidden() ? "hidden" : "shown") << ", bottom at "
        << details.geometry().bottom();
}

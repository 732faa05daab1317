// Windows that move under a window manager (openbox) on a private X server: a quick click on the
// master display starts no move that outlives it.
#include "display/master/master_display.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "platform/qt/window_place.h"
#include "tests/machines/settings_fixture.h"
#include "tests/xwindows/x_app.h"

#include <QCursor>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the event loop for ms milliseconds.
void runFor(int ms) {
    QDeadlineTimer deadline(ms);
    qytest::RunUntil([&] { return deadline.hasExpired(); });
}

class UnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        qytest::XApp();
        if (!qytest::HaveX())
            GTEST_SKIP() << "Xvfb is not installed";
        if (!qytest::HaveWindowManager())
            GTEST_SKIP() << "openbox is not installed";
        ASSERT_TRUE(dir.isValid());
        makeTestSettings(dir);
        setQY_MaxMachine(4);
    }
    void TearDown() override {
        TQYForm::SetMainForm(nullptr);
        ReleaseSettingsFile();
    }
    // The window is up where it was put, as the X server has it.
    static bool settled(QWidget& window) {
        const QWindow* handle = window.windowHandle();
        if (!window.isVisible() || !handle)
            return false;
        const auto real = qy::platform::WindowSystemPosition(*handle);
        return real && *real == window.geometry().topLeft();
    }

    // The master display shown as the main form, settled where it was put.
    static void showAt(TMasterDisplay& display, QPoint at) {
        TQYForm::SetMainForm(&display);
        ApplyFormSettings(display);
        display.show();
        ASSERT_TRUE(qytest::RunUntil([&] { return settled(display); }));
        display.move(at);
        ASSERT_TRUE(qytest::RunUntil([&] { return settled(display) && display.pos() == at; }));
    }

    QTemporaryDir dir;
};

} // namespace

// A click of the mouse (press and release at once, as a fast click or a tap gives) on the
// timecode leaves the window where it was, however the pointer moves afterwards; the button held
// while the pointer moves drags the window by the pointer's travel, and the release ends the drag.
TEST_F(UnderWindowManager, AQuickClickOnTheMasterDisplayLeavesNoMoveRunning) {
    TMasterDisplay display;
    ASSERT_NO_FATAL_FAILURE(showAt(display, {200, 150}));
    const QPoint start = display.pos();
    const QPoint onTimecode = display.Hrs->mapToGlobal(display.Hrs->rect().center());
    QCursor::setPos(onTimecode);
    runFor(200);

    if (!qytest::FakeLeftButton(true))
        GTEST_SKIP() << "the X server has no test extension";
    runFor(10); // a fast click: the program sees the press before the release
    qytest::FakeLeftButton(false);
    runFor(300); // the click is over before the pointer moves on
    for (const QPoint step : {QPoint(40, 30), QPoint(150, 120), QPoint(-120, 60)}) {
        QCursor::setPos(onTimecode + step);
        runFor(300);
        EXPECT_EQ(display.pos(), start) << "the pointer moved by " << step.x() << "," << step.y();
    }

    QCursor::setPos(onTimecode);
    runFor(800); // no double click
    qytest::FakeLeftButton(true);
    runFor(100);
    for (int i = 1; i <= 4; ++i) {
        QCursor::setPos(onTimecode + QPoint(15 * i, 10 * i));
        runFor(50);
    }
    qytest::FakeLeftButton(false);
    EXPECT_TRUE(qytest::RunUntil([&] { return display.pos() == start + QPoint(60, 40); }))
        << "at " << display.pos().x() << "," << display.pos().y();
    QCursor::setPos(onTimecode + QPoint(200, 200));
    runFor(300);
    EXPECT_EQ(display.pos(), start + QPoint(60, 40)) << "the release ended the drag";
}

// Dragged up until the pointer reaches the top of the screen, the master display stops with its
// top at the top of the screen, where its menu can still be reached, and follows the pointer down
// again at once.
TEST_F(UnderWindowManager, ADraggedWindowStopsWithItsTopAtTheTopOfTheScreen) {
    TMasterDisplay display;
    ASSERT_NO_FATAL_FAILURE(showAt(display, {200, 150}));
    const QPoint onTimecode = display.Hrs->mapToGlobal(display.Hrs->rect().center());
    const int below = onTimecode.y() - display.pos().y();
    ASSERT_GT(below, 0);
    QCursor::setPos(onTimecode);
    runFor(200);
    if (!qytest::FakeLeftButton(true))
        GTEST_SKIP() << "the X server has no test extension";
    runFor(100);
    for (const int y : {onTimecode.y() - 50, 60, 10, 0}) {
        QCursor::setPos(onTimecode.x() + 30, y);
        runFor(50);
    }
    EXPECT_TRUE(qytest::RunUntil([&] { return display.pos() == QPoint(230, 0); }))
        << "at " << display.pos().x() << "," << display.pos().y();
    QCursor::setPos(onTimecode.x() + 30, below + 40);
    EXPECT_TRUE(qytest::RunUntil([&] { return display.pos() == QPoint(230, 40); }))
        << "at " << display.pos().x() << "," << display.pos().y();
    qytest::FakeLeftButton(false);
    runFor(100);
}

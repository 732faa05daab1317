// The program's windows under a window manager, as on the operator's desktop: a window opened at
// the pointer lies by its frame where the placement rule puts it.
#include "frame/popup_place.h"
#include "tests/xwindows/x_app.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

#define REQUIRE_WINDOW_MANAGER()                                                                   \
    qytest::XApp();                                                                                \
    if (!qytest::HaveWindowManager())                                                              \
    GTEST_SKIP() << "needs Xvfb and openbox"

// The frame the window manager drew around a shown window, once it has.
QRect frameOf(const QWidget& w) {
    return w.geometry().marginsAdded(w.windowHandle()->frameMargins());
}

bool framed(const QWidget& w) {
    return w.isVisible() && w.windowHandle() && !w.windowHandle()->frameMargins().isNull();
}

} // namespace

// A window opened at the pointer lies by its frame where the rule puts it: at the pointer, its
// title bar on the screen at the top left corner, and at the bottom right corner on the other
// side of the pointer by its frame's whole size.
TEST(ManagedWindows, AWindowOpenedAtThePointerIsPlacedByItsFrame) {
    REQUIRE_WINDOW_MANAGER();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    constexpr int kMargin = 10;
    struct Case {
        QPoint pointer;
        std::function<QPoint(QSize frame)> expected;
    };
    const std::vector<Case> cases = {
        {{300, 200}, [](QSize) { return QPoint(300, 200); }},
        {screen.topLeft(), [&](QSize) { return screen.topLeft(); }},
        {screen.bottomRight() - QPoint(20, 20),
         [&](QSize f) {
             const QPoint p = screen.bottomRight() - QPoint(20, 20);
             return QPoint(p.x() - f.width() - kMargin, p.y() - f.height() - kMargin);
         }},
    };
    for (const Case& c : cases) {
        QWidget window(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowCloseButtonHint);
        window.resize(533, 329);
        QCursor::setPos(c.pointer);
        ASSERT_TRUE(qytest::RunUntil([&] { return QCursor::pos() == c.pointer; }));
        window.show();
        qy::PlaceAtPointer(window, kMargin, qy::PointerEdge::Flip);
        ASSERT_TRUE(qytest::RunUntil([&] { return framed(window); }));
        const auto expected = [&] { return c.expected(frameOf(window).size()); };
        qytest::RunUntil([&] { return frameOf(window).topLeft() == expected(); }, 3000);
        EXPECT_EQ(frameOf(window).topLeft(), expected())
            << "pointer " << c.pointer.x() << "," << c.pointer.y();
    }
}

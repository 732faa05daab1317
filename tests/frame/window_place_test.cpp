// Where windows open: pop-ups at the pointer giving way at the edges, every dialog wholly on
// its screen, and a stored window put back where its title bar can be reached.
#include "frame/dialog_service.h"
#include "frame/dialog_window.h"
#include "frame/popup_place.h"
#include "qt_app.h"

#include <QCursor>
#include <QDialog>
#include <gtest/gtest.h>

using namespace qy;

namespace {

const QRect kScreen(0, 0, 1600, 1000);
const QRect kRightScreen(1600, 0, 1280, 1024);

TEST(WindowPlace, KeepOnScreenMovesTheLeast) {
    struct Case {
        QRect frame, screen;
        QPoint expected;
    };
    const std::vector<Case> cases{
        {{100, 100, 200, 100}, kScreen, {100, 100}},
        {{-87, -28, 374, 150}, kScreen, {0, 0}},
        {{1500, 950, 200, 100}, kScreen, {1400, 900}},
        {{-10, -10, 2000, 1200}, kScreen, {0, 0}}, // larger: its top left corner on the screen
        {{1500, -5, 200, 100}, kRightScreen, {1600, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepOnScreen(c.frame, c.screen), c.expected) << c.frame.x() << "," << c.frame.y();
}

TEST(WindowPlace, PopupsOpenAtThePointerAndGiveWayAtTheEdges) {
    struct Case {
        QPoint pointer;
        QSize size;
        int margin;
        PointerEdge edge;
        QPoint expected;
    };
    const std::vector<Case> cases{
        {{100, 100}, {200, 150}, 0, PointerEdge::Flush, {100, 100}},
        {{1550, 950}, {200, 150}, 0, PointerEdge::Flush, {1400, 850}},
        {{1550, 950}, {200, 150}, 50, PointerEdge::Flush, {1400, 800}},
        // to the other side of the pointer, its size and the margin away
        {{1550, 950}, {200, 150}, 10, PointerEdge::Flip, {1340, 790}},
        {{100, 100}, {200, 150}, 10, PointerEdge::Flip, {100, 100}},
        // a tall window flipped above the top is kept on the screen
        {{150, 950}, {200, 980}, 10, PointerEdge::Flip, {150, 0}},
        {{150, 950}, {200, 980}, 50, PointerEdge::Flush, {150, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopupPosition(c.pointer, c.size, kScreen, c.margin, c.edge), c.expected)
            << c.pointer.x() << "," << c.pointer.y();
    EXPECT_EQ(PopupPosition({1700, 10}, {200, 150}, kRightScreen), QPoint(1700, 10));
}

TEST(WindowPlace, StoredWindowsKeepTheirTitleBarOnAScreen) {
    struct Case {
        QRect frame;
        std::vector<QRect> screens;
        QPoint expected;
    };
    const std::vector<QRect> one{kScreen}, two{kScreen, kRightScreen};
    const std::vector<Case> cases{
        {{100, 100, 300, 200}, one, {100, 100}},
        {{100, -20, 300, 200}, one, {100, 0}},     // title bar above the screen
        {{0, -400, 420, 445}, one, {0, 0}},        // a damaged top
        {{1500, 100, 300, 200}, one, {1500, 100}}, // partly off, its title still to be grabbed
        {{5000, 100, 300, 200}, one, {1300, 100}}, // off every screen
        {{100, 990, 300, 200}, one, {100, 800}},   // title bar below the bottom
        {{100, 900, 300, 200}, one, {100, 800}},   // its lower part below the bottom, it fits
        {{100, 300, 300, 1200}, one, {100, 300}},  // taller than the screen: its title stays
        {{2000, 500, 300, 200}, two, {2000, 500}},
        {{1500, -30, 300, 200}, two, {1600, 0}}, // onto the screen it overlaps most
        {{-3000, 200, 300, 200}, two, {0, 200}}, // onto the nearest
    };
    for (const Case& c : cases) {
        const QRect r = ReachableFrame(c.frame, c.screens);
        EXPECT_EQ(r.topLeft(), c.expected) << c.frame.x() << "," << c.frame.y();
        EXPECT_EQ(r.size(), c.frame.size());
    }
}

// A window the program moves with the pointer stops with its top edge at the top of the screen;
// sideways, and onto a screen above, it follows the pointer. A window taller than the screen
// goes higher, until its bottom meets the screen's bottom.
TEST(WindowPlace, ADraggedWindowKeepsItsTopOnAScreen) {
    const QRect above(0, -1024, 1280, 1024);
    const std::vector<QRect> one{kScreen}, side{kScreen, kRightScreen}, stacked{kScreen, above};
    const int tall = kScreen.height() + 300;
    struct Case {
        QPoint topLeft;
        int height;
        QPoint pointer;
        std::vector<QRect> screens;
        QPoint expected;
    };
    const std::vector<Case> cases{
        {{100, 50}, 445, {400, 67}, one, {100, 50}},
        {{100, -17}, 445, {400, 0}, one, {100, 0}},     // pressed 17 below its top
        {{-300, -8}, 445, {20, 0}, one, {-300, 0}},     // partly off the left edge as well
        {{1500, -40}, 445, {1700, 0}, side, {1500, 0}}, // its top edge under the pointer counts
        {{100, -300}, 445, {400, -200}, stacked, {100, -300}},   // onto the screen above
        {{1400, -30}, 445, {1450, 10}, stacked, {1400, 0}},      // beside the screen above
        {{100, -17}, kScreen.height(), {400, 0}, one, {100, 0}}, // as tall as the screen
        {{100, -250}, tall, {400, 0}, one, {100, -250}},         // taller: its bottom still below
        {{100, -400}, tall, {400, 0}, one, {100, -300}},         // its bottom at the bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(DraggedFramePosition(c.topLeft, c.height, c.pointer, c.screens), c.expected)
            << c.topLeft.x() << "," << c.topLeft.y() << " " << c.height << " high";
}

// The dialog window of the dialog service, at the pointer or over a form, never passes an edge
// of the screen.
TEST(WindowPlace, DialogsOpenWhollyOnTheScreen) {
    qytest::App();
    const QRect screen = ScreenAreaAt({0, 0});
    QWidget form;
    form.setGeometry(-300, -200, 400, 300);
    struct Case {
        QPoint pointer;
        QWidget* over;
    };
    for (const Case& c :
         {Case{{10, 5}, nullptr}, Case{{screen.right() - 2, screen.bottom() - 2}, nullptr},
          Case{{400, 400}, &form}}) {
        QCursor::setPos(c.pointer);
        TQYDlg dlg;
        dlg.Prepare({TQYDlgPage::Query, c.over, dtDefault, QStringLiteral("Renumber"),
                     QStringLiteral("Renumber the list?"), QString()});
        EXPECT_TRUE(screen.contains(dlg.frameGeometry()))
            << c.pointer.x() << "," << c.pointer.y() << ": " << dlg.frameGeometry().x() << ","
            << dlg.frameGeometry().y();
    }
}

} // namespace

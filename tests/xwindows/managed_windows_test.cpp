// The program's windows under a window manager, as on the operator's desktop: a modal window the
// window manager minimises comes back, a window opened at the pointer lies by its frame where the
// placement rule puts it, the splash stays centred when it shows its credits, the server's
// message comes up while its main window is put away, and the conform dialog opens over the cue
// list.
#include "display/cues/conform_form.h"
#include "frame/dialog_service.h"
#include "frame/dialog_window.h"
#include "frame/modal_windows.h"
#include "frame/popup_place.h"
#include "frame/record_tracks_form.h"
#include "frame/splash_form.h"
#include "frame/sys_rec_form.h"
#include "server/server_parts.h"
#include "tests/xwindows/x_app.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

constexpr int kNormalState = 1;
constexpr int kIconicState = 3;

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

// Minimising the question asked over a modal window minimises both (the window manager minimises
// a window with its dialogs); both come back, and the question still takes its answer.
TEST(ManagedWindows, AMinimisedModalWindowComesBack) {
    REQUIRE_WINDOW_MANAGER();
    qy::KeepModalWindowsShown();
    QWidget setup(nullptr, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setup.setWindowModality(Qt::ApplicationModal);
    setup.setGeometry(200, 150, 500, 300);
    setup.show();
    ASSERT_TRUE(qytest::RunUntil([&] { return framed(setup); }));

    qy::TQYDlg& dlg = qy::TQYDlg::Instance();
    bool bothMinimised = false;
    bool back = false;
    QTimer::singleShot(0, [&] {
        // Minimised once the window manager has it in hand, as the operator would.
        if (qytest::RunUntil([&] {
                return framed(dlg) && dlg.isActiveWindow() &&
                       qytest::WindowManagerState(dlg.winId()) == kNormalState;
            })) {
            // The window manager unmaps what it minimises. The program may bring one window back
            // (and the other with it) before it reads the other's state, so the program need not
            // see both minimised: the window system's unmaps show that both were.
            qytest::WatchUnmaps(dlg.winId());
            qytest::WatchUnmaps(setup.winId());
            qytest::MinimiseByWindowManager(dlg.winId());
            const auto shown = [&](const QWidget& w) {
                return qytest::Unmaps(w.winId()) > 0 && w.isVisible() && !w.isMinimized() &&
                       qytest::WindowManagerState(w.winId()) == kNormalState;
            };
            back = qytest::RunUntil([&] { return shown(dlg) && shown(setup); });
            bothMinimised = qytest::Unmaps(dlg.winId()) > 0 && qytest::Unmaps(setup.winId()) > 0;
        }
        dlg.done(qy::mrOk);
    });
    EXPECT_EQ(qy::ShowQueryDlg(&setup,
                               QStringLiteral("Do you want to overwrite the existing \"New\"?"),
                               QString()),
              qy::mrOk);
    EXPECT_TRUE(bothMinimised) << "the window manager minimised both";
    EXPECT_TRUE(back);
    EXPECT_EQ(qytest::WindowManagerState(setup.winId()), kNormalState);
}

// The server's message (a ninth client refused) comes up on the screen while its main window is
// hidden in the tray or, where no tray is, minimised; the main window stays put away.
TEST(ManagedWindows, TheServersMessageShowsWhileItsMainWindowIsPutAway) {
    REQUIRE_WINDOW_MANAGER();
    for (const bool minimise : {false, true}) {
        SCOPED_TRACE(minimise ? "minimised" : "hidden");
        QWidget main(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        main.setWindowTitle("QY Server");
        main.setGeometry(100, 100, 316, 203);
        main.show();
        // Put away once the window manager has it shown, as the operator would: a window put
        // away before then may still be shown by it.
        ASSERT_TRUE(qytest::RunUntil([&] {
            return framed(main) && qytest::WindowManagerState(main.winId()) == kNormalState;
        }));
        const int away = minimise ? kIconicState : 0;
        if (minimise)
            main.showMinimized();
        else
            main.hide();
        ASSERT_TRUE(
            qytest::RunUntil([&] { return qytest::WindowManagerState(main.winId()) == away; }));

        bool shown = false;
        QTimer::singleShot(0, [&] {
            const auto box = [] {
                return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            };
            shown = qytest::RunUntil([&] {
                return box() && box()->isVisible() &&
                       qytest::WindowManagerState(box()->winId()) == kNormalState;
            });
            if (box())
                box()->close();
        });
        qy::server::ServerMessageBoxes().information("Unable to connect application to server",
                                                     "QY Server");
        EXPECT_TRUE(shown);
        EXPECT_EQ(qytest::WindowManagerState(main.winId()), away) << "the main window stays away";
        EXPECT_FALSE(main.isVisible() && !main.isMinimized());
    }
}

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
        qytest::RunUntil([&] { return frameOf(window).topLeft() == expected(); });
        EXPECT_EQ(frameOf(window).topLeft(), expected())
            << "pointer " << c.pointer.x() << "," << c.pointer.y();
    }
}

// A pop-up opened at the pointer near the bottom right corner of the screen stays wholly on the
// screen when it grows: the record tracks popup by its "Tracks" groups, the system record dialog
// by its "Banks" groups.
TEST(ManagedWindows, APopupThatGrowsStaysOnTheScreen) {
    REQUIRE_WINDOW_MANAGER();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TRecordTracksF recordTracks;
    TSysRec sysRec;
    struct Case {
        QWidget* popup;
        std::function<void()> grow;
    };
    const std::vector<Case> cases = {
        {&recordTracks, [&] { recordTracks.Button1->click(); }},
        {&sysRec, [&] { sysRec.banktypeClick(); }},
    };
    for (const Case& c : cases) {
        const QPoint pointer = screen.bottomRight() - QPoint(30, 100);
        QCursor::setPos(pointer);
        ASSERT_TRUE(qytest::RunUntil([&] { return QCursor::pos() == pointer; }));
        c.popup->show();
        ASSERT_TRUE(qytest::RunUntil([&] { return framed(*c.popup); }));
        // Sized as the program laid it out, once the window manager has handled that: the
        // sizes the window had before may still come back from it until then.
        ASSERT_TRUE(qytest::WindowManagerCaughtUp());
        const char* const name = c.popup->metaObject()->className();
        ASSERT_TRUE(qytest::RunUntil([&] { return screen.contains(frameOf(*c.popup)); })) << name;
        const QSize before = c.popup->size();
        c.grow();
        ASSERT_TRUE(qytest::RunUntil([&] { return c.popup->height() > before.height(); }))
            << name << " height " << c.popup->height() << ", before " << before.height();
        ASSERT_TRUE(qytest::WindowManagerCaughtUp());
        qytest::RunUntil([&] { return screen.contains(frameOf(*c.popup)); });
        const QRect frame = frameOf(*c.popup);
        EXPECT_TRUE(screen.contains(frame)) << name << " frame " << frame.x() << "," << frame.y()
                                            << " " << frame.width() << "x" << frame.height();
        c.popup->hide();
    }
}

// The splash is sized to the page it shows and stays centred on the screen when Credits opens.
TEST(ManagedWindows, TheSplashStaysCentredWhenItShowsItsCredits) {
    REQUIRE_WINDOW_MANAGER();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile credits(folder.filePath(QStringLiteral("Vistrel.crd")));
    ASSERT_TRUE(credits.open(QIODevice::WriteOnly));
    credits.write("Thanks to the crew.");
    credits.close();
    qy::TQYApp about(false, {folder.filePath(QStringLiteral("Vistrel")), QStringLiteral("Vistrel"),
                             QStringLiteral("2.4.1")});
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const auto centred = [&] {
        return (about.frameGeometry().center() - centre).manhattanLength() <= 2;
    };
    QSize status;
    bool centredAtFirst = false;
    bool centredWithCredits = false;
    QTimer::singleShot(0, &about, [&] {
        if (qytest::RunUntil([&] { return about.isVisible(); })) {
            centredAtFirst = qytest::RunUntil(centred);
            status = about.size();
            about.B_CreditsClick();
            qytest::RunUntil([&] { return about.size() != status; });
            // Whatever the window manager does with the new size, it has done.
            EXPECT_TRUE(qytest::WindowManagerCaughtUp());
            centredWithCredits = qytest::RunUntil(centred);
        }
        about.done(1);
    });
    about.exec();
    EXPECT_TRUE(centredAtFirst);
    EXPECT_NE(about.size(), status) << "sized to the credits page";
    EXPECT_TRUE(centredWithCredits) << "frame centre " << about.frameGeometry().center().x() << ","
                                    << about.frameGeometry().center().y();
}

// The conform dialog opens over the cue list window that asks for it, by the window manager's
// frames, wherever the list lies: not at the middle of the screen.
TEST(ManagedWindows, TheConformDialogOpensOverTheCueList) {
    REQUIRE_WINDOW_MANAGER();
    QWidget listWindow;
    listWindow.setGeometry(80, 560, 600, 300);
    listWindow.show();
    ASSERT_TRUE(qytest::RunUntil([&] { return framed(listWindow); }));
    TCueList list;
    TConform conform;
    bool over = false;
    QTimer::singleShot(0, &conform, [&] {
        const auto centred = [&] {
            return framed(conform) &&
                   (frameOf(conform).center() - frameOf(listWindow).center()).manhattanLength() <=
                       2;
        };
        over = qytest::RunUntil(centred);
        conform.done(qy::mrCancel);
    });
    conform.Execute(list, &listWindow);
    EXPECT_TRUE(over) << "frame centre " << frameOf(conform).center().x() << ","
                      << frameOf(conform).center().y() << ", the list's "
                      << frameOf(listWindow).center().x() << ","
                      << frameOf(listWindow).center().y();
}

#pragma once
// The one QApplication of a test program that needs a real X server: made on the xcb platform
// over a private Xvfb, or offscreen when there is none (the tests then skip). Where openbox is
// installed it manages the windows, as a window manager does on the operator's desktop.
#include <QApplication>
#include <QDeadlineTimer>
#include <QString>
#include <functional>
#include <vector>

namespace qytest {

QApplication& XApp();
// True when the application runs on a private X server.
bool HaveX();
// True when a window manager runs on it.
bool HaveWindowManager();
// Asks the window manager to minimise a window, as the key in its title bar does.
void MinimiseByWindowManager(unsigned long window);
// The state the window manager gives a window (WM_STATE): 1 normal, 3 minimised, 0 none.
int WindowManagerState(unsigned long window);
// The window manager's name of a window as its client set it (_NET_WM_NAME).
QString WindowManagerName(unsigned long window);
// The window a window is a transient of (WM_TRANSIENT_FOR), 0 when none.
unsigned long TransientFor(unsigned long window);
// The states a window asks of the window manager (_NET_WM_STATE), as atom names.
std::vector<QString> WindowManagerStates(unsigned long window);
// The windows the window manager manages, from the bottom of the stack to the top
// (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> StackingOrder();
// Asks the window manager to bring a window to the operator, as its list of windows does
// (_NET_ACTIVE_WINDOW from a pager): a minimised window comes back.
void ActivateByWindowManager(unsigned long window);

// Counts the times the X server unmapped a window (a window manager unmaps a window it
// minimises), through the test's own connection, from the call on: every unmap reaches the count,
// however late the program reads the window's state, which may have changed back by then.
void WatchUnmaps(unsigned long window);
// The unmaps of a watched window seen so far.
int Unmaps(unsigned long window);
// Waits until the window manager has handled every request the program made so far (the moves,
// sizes and states it asked for) and the program has taken in what came back; false when the
// limit passed first or there is no window manager. The window manager handles requests in order,
// so its answer to one it answers at once (the frame a window would get) marks the point.
bool WindowManagerCaughtUp(int timeoutMs = 60000);

// Presses or releases the first mouse button where the pointer is, as a real mouse would (through
// the X server's test extension); false when the server lacks it.
bool FakeLeftButton(bool press);
// Moves the pointer to a screen position as a real mouse would (through the test extension, so
// that a window manager holding the pointer sees the move); false when the server lacks it.
bool FakePointerMove(int x, int y);

// Runs the event loop until done() holds or the (generous) limit passes; returns done().
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace qytest

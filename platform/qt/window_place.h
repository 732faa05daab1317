// Where the window system has put a top-level window and how high its frame is, asked of the X
// server itself: Qt's own record can fall behind when a window manager frames a window anew.
#pragma once
#include <QPoint>
#include <optional>

class QWindow;

namespace qy::platform {

// The screen position of the window's client area (its top left corner) as the X server has it;
// nothing on other window systems, for a window not created yet, or when the server does not
// answer.
std::optional<QPoint> WindowSystemPosition(const QWindow& window);

// The height of the frame that the window manager put above the window's client area (its
// title bar and border) as it announces it on the X server; nothing where none is announced.
std::optional<int> WindowSystemFrameTop(const QWindow& window);

// Whether a pointer button is held down as the X server has it: a window manager that moves a
// window by its title holds the pointer, and the program sees no button then. Nothing on other
// window systems or for a window not created yet.
std::optional<bool> PointerButtonHeld(const QWindow& window);

enum class MinimiseRequest {
    NoWindowSystem,  // not on X: nothing to ask
    NoWindowManager, // on X without a window manager: nobody to ask, nobody to bring it back
    Asked,           // the window manager will report the state it gives
};
// Asks the window manager to minimise the window, as the ICCCM has a client ask: a shown window
// at once (the request to change to the iconic state), one not shown yet when it shows (its
// initial state).
MinimiseRequest AskToMinimise(QWindow& window);

} // namespace qy::platform

// Showing and hiding a window by a key or a menu item.
#include "frame/window_toggle.h"

#include <QWidget>

namespace qy {

bool InFront(const QWidget& window) {
    return window.isVisible() && !window.isMinimized();
}

void BringToFront(QWidget& window) {
    // A window hidden while minimised keeps the state: it would show minimised again.
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
}

void ToggleInFront(QWidget& window) {
    if (InFront(window))
        window.hide();
    else
        BringToFront(window);
}

} // namespace qy

#include "frame/popup_place.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace qy {

QPoint PopupPosition(QPoint pointer, QSize size, const QRect& desktop, int bottomMargin) {
    QPoint p = pointer;
    if (p.y() + size.height() > desktop.bottom() + 1)
        p.setY(desktop.bottom() + 1 - size.height() - bottomMargin);
    if (p.x() + size.width() > desktop.right() + 1)
        p.setX(desktop.right() + 1 - size.width());
    return p;
}

QPoint PopupAtPointer(QSize size, int bottomMargin) {
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen != nullptr ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
    return PopupPosition(pointer, size, desktop, bottomMargin);
}

} // namespace qy

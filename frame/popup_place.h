#pragma once
// Where a small pop-up window opens: its top-left corner at the mouse pointer, moved up (by a
// further margin below) or left when it would pass the bottom or right edge of the desktop.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace qy {

QPoint PopupPosition(QPoint pointer, QSize size, const QRect& desktop, int bottomMargin = 0);

// The same for the desktop that holds the pointer now.
QPoint PopupAtPointer(QSize size, int bottomMargin = 0);

} // namespace qy

// The rules of the port-selection window that need no window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <string_view>

namespace qy::server {

// The port number of a port list entry: the text after its first "M", without leading blanks,
// as a decimal number; 0 when there is no "M" or the rest is not a port number 0..255 (the
// settings keep it in a byte). "COM12" gives 12.
int portNumberFromEntry(std::string_view entry);

// Where the window opens: at the cursor, moved up so that its bottom edge stays 30 pixels above
// the bottom of the desktop and moved left so that its right edge stays on the desktop.
QPoint placeAtCursor(QPoint cursor, QSize window, QRect desktop);

} // namespace qy::server

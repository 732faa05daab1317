// Where the main window opens: at its saved position when that leaves at least 100 pixels of the
// window's corner on the desktop, otherwise at 100, 100.
#pragma once

#include <QPoint>
#include <QSize>

namespace qy::server {

QPoint PlaceMainWindow(QPoint saved, QSize desktop);

} // namespace qy::server

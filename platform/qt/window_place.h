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

} // namespace qy::platform

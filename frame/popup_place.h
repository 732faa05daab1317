// Where windows open, so that the operator can reach them. A pop-up opens at the mouse pointer
// and gives way at the bottom and right edges; it and every other dialog then lie wholly on the
// screen they open on. A window put back where it was stored keeps its title bar on a screen.
// Rectangles and positions are those of a window's frame (title bar included).
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <vector>

class QWidget;

namespace qy {

// How a window opened at the pointer gives way when it would pass the bottom or right edge.
enum class PointerEdge {
    Flush, // it ends at that edge (at the bottom, the margin above it)
    Flip,  // it goes to the other side of the pointer, its size and the margin away
};

// The least move that puts the frame wholly on the screen; a frame larger than the screen keeps
// its top left corner on it.
QPoint KeepOnScreen(const QRect& frame, const QRect& screen);

// The top left corner of a window of the given frame size opened at the pointer on the screen.
QPoint PopupPosition(QPoint pointer, QSize size, const QRect& screen, int margin = 0,
                     PointerEdge edge = PointerEdge::Flush);

// A frame the operator can reach: unchanged while the top strip of its title bar lies on one of
// the screens, but for a bottom below that screen's, which comes up when the frame fits there;
// otherwise moved wholly onto the screen it overlaps most (the nearest one when it overlaps none).
QRect ReachableFrame(const QRect& frame, const std::vector<QRect>& screens);

// The highest top of a frame of the given height dragged on the screen: the screen's top, or,
// for a frame taller than the screen, the top that puts the frame's bottom at the screen's
// bottom, so that every part of it can be brought onto the screen.
int HighestTop(const QRect& screen, int height);

// The top left corner of a frame that the program moves with the pointer (a window dragged by a
// part of itself): where its top edge, at the pointer, would lie on no screen, it stops at the
// highest top on the screen under the pointer (HighestTop), so that the title bar (or the top
// edge that brings a hidden title back) stays within reach of a frame that fits the screen.
QPoint DraggedFramePosition(QPoint topLeft, int height, QPoint pointer,
                            const std::vector<QRect>& screens);

// The working areas of the screens, and of the screen that holds the point (the primary screen
// when none does).
std::vector<QRect> ScreenAreas();
QRect ScreenAreaAt(QPoint point);

// Moves the window's frame to topLeft, kept wholly on the screen that holds anchor; once the
// window manager has framed the window, its frame is kept there again. A window of a fixed size
// (a pop-up sized to its contents) is kept wholly on that screen again whenever the program
// changes its size while it is shown.
void PlaceOnScreen(QWidget& window, QPoint topLeft, QPoint anchor);
// PlaceOnScreen with the top left corner worked out from the size of the window's frame, again
// once the window manager has framed the window and its frame's size is known.
void PlaceOnScreen(QWidget& window, const std::function<QPoint(QSize)>& topLeftFor, QPoint anchor);
// PlaceOnScreen by PopupPosition at the mouse pointer.
void PlaceAtPointer(QWidget& window, int margin = 0, PointerEdge edge = PointerEdge::Flush);
// Puts the window's frame at frameTopLeft, moved to where the operator can reach it
// (ReachableFrame), now and again once the window manager has framed the window: a window
// placed before it is framed would otherwise have its inside, not its frame, put there.
void KeepReachable(QWidget& window, QPoint frameTopLeft);

} // namespace qy

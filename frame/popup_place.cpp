// Where a pop-up window opens: at the pointer, kept inside the desktop that holds it.
#include "frame/popup_place.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace qy {

namespace {

// The top strip of a title bar that must lie on a screen, and how much of its width, for the
// operator to grab it.
constexpr int kGripHeight = 20;
constexpr int kGripWidth = 40;

// 1-D: the least move of [start, start + length) into [low, high); a longer one starts at low.
int keepWithin(int start, int length, int low, int high) {
    if (start + length > high)
        start = high - length;
    return std::max(start, low);
}

std::int64_t overlapArea(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : std::int64_t{both.width()} * both.height();
}

std::int64_t distanceSquared(QPoint p, const QRect& r) {
    const std::int64_t dx = std::max({r.left() - p.x(), 0, p.x() - r.right()});
    const std::int64_t dy = std::max({r.top() - p.y(), 0, p.y() - r.bottom()});
    return dx * dx + dy * dy;
}

bool frameless(const QWidget& w) {
    return w.windowFlags().testFlag(Qt::FramelessWindowHint) || w.windowType() == Qt::Popup ||
           w.windowType() == Qt::ToolTip;
}

// The window manager has drawn the window's frame (or it has none).
bool framed(const QWidget& w) {
    return w.isVisible() && (frameless(w) || w.frameGeometry() != w.geometry());
}

// The window's frame: its own once framed; before that its size with the frame of another
// framed window of the program, as the window manager will most likely draw it alike.
QRect frameOf(const QWidget& w) {
    if (framed(w) || frameless(w))
        return w.frameGeometry();
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &w || frameless(*other) || !framed(*other))
            continue;
        const QRect f = other->frameGeometry(), g = other->geometry();
        const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                         f.bottom() - g.bottom());
        return QRect(w.pos(), w.size().grownBy(m));
    }
    return w.frameGeometry();
}

// Runs the fitting once more when the window manager has framed the window: only then is the
// frame known that the fitting must keep on the screen. A frame that does not change the
// window's place sends no event, so a shown window is also looked at for a short while.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& window, std::function<void(QWidget&)> fit)
        : QObject(&window), window_(window), fit_(std::move(fit)) {
        setObjectName(kName);
        window.installEventFilter(this);
        timer_.setInterval(kPollMs);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (framed(window_) || ++polls_ >= kPolls)
                Finish();
        });
        if (window.isVisible())
            timer_.start();
    }
    static void Replace(QWidget& window, std::function<void(QWidget&)> fit) {
        for (QObject* old : window.findChildren<QObject*>(kName, Qt::FindDirectChildrenOnly))
            delete old;
        new FrameWatch(window, std::move(fit));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        const auto type = event->type();
        if (type == QEvent::Show) {
            polls_ = 0;
            timer_.start();
        }
        if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) &&
            framed(window_))
            Finish();
        return false;
    }

private:
    static constexpr const char* kName = "qy_frame_watch";
    static constexpr int kPollMs = 50;
    static constexpr int kPolls = 40;

    void Finish() {
        if (!fit_)
            return;
        timer_.stop();
        window_.removeEventFilter(this);
        const auto fit = std::move(fit_);
        fit_ = nullptr;
        deleteLater();
        fit(window_);
    }

    QWidget& window_;
    std::function<void(QWidget&)> fit_;
    QTimer timer_;
    int polls_ = 0;
};

void moveFrameTo(QWidget& window, QPoint topLeft) {
    if (frameOf(window).topLeft() != topLeft)
        window.move(topLeft);
}

} // namespace

QPoint KeepOnScreen(const QRect& frame, const QRect& screen) {
    return {keepWithin(frame.left(), frame.width(), screen.left(), screen.right() + 1),
            keepWithin(frame.top(), frame.height(), screen.top(), screen.bottom() + 1)};
}

QPoint PopupPosition(QPoint pointer, QSize size, const QRect& screen, int margin,
                     PointerEdge edge) {
    QPoint p = pointer;
    if (p.y() + size.height() > screen.bottom() + 1)
        p.setY(edge == PointerEdge::Flip ? pointer.y() - (size.height() + margin)
                                         : screen.bottom() + 1 - size.height() - margin);
    if (p.x() + size.width() > screen.right() + 1)
        p.setX(edge == PointerEdge::Flip ? pointer.x() - (size.width() + margin)
                                         : screen.right() + 1 - size.width());
    return KeepOnScreen(QRect(p, size), screen);
}

QRect ReachableFrame(const QRect& frame, const std::vector<QRect>& screens) {
    if (screens.empty())
        return frame;
    const QRect grip(frame.left(), frame.top(), frame.width(),
                     std::min(frame.height(), kGripHeight));
    const int gripWidth = std::min(frame.width(), kGripWidth);
    for (const QRect& s : screens) {
        const QRect onScreen = grip.intersected(s);
        if (grip.top() >= s.top() && grip.bottom() <= s.bottom() && onScreen.width() >= gripWidth)
            return frame;
    }
    // The screen it overlaps most; the nearest when it overlaps none.
    const QRect* best = &screens.front();
    std::int64_t bestArea = 0;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (const QRect& s : screens) {
        const std::int64_t area = overlapArea(frame, s);
        const std::int64_t distance = distanceSquared(frame.center(), s);
        if (area > bestArea || (bestArea == 0 && area == 0 && distance < bestDistance)) {
            best = &s;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return QRect(KeepOnScreen(frame, *best), frame.size());
}

std::vector<QRect> ScreenAreas() {
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    return areas;
}

QRect ScreenAreaAt(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void PlaceOnScreen(QWidget& window, QPoint topLeft, QPoint anchor) {
    const QRect screen = ScreenAreaAt(anchor);
    const QRect frame = frameOf(window);
    window.move(KeepOnScreen(QRect(topLeft, frame.size()), screen));
    FrameWatch::Replace(
        window, [screen](QWidget& w) { moveFrameTo(w, KeepOnScreen(w.frameGeometry(), screen)); });
}

void PlaceAtPointer(QWidget& window, int margin, PointerEdge edge) {
    const QPoint pointer = QCursor::pos();
    PlaceOnScreen(
        window, PopupPosition(pointer, frameOf(window).size(), ScreenAreaAt(pointer), margin, edge),
        pointer);
}

void KeepReachable(QWidget& window, QPoint frameTopLeft) {
    const auto fit = [frameTopLeft](QWidget& w) {
        const QRect frame(frameTopLeft, frameOf(w).size());
        moveFrameTo(w, ReachableFrame(frame, ScreenAreas()).topLeft());
    };
    fit(window);
    FrameWatch::Replace(window, fit);
}

} // namespace qy

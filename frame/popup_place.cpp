// Where a pop-up window opens: at the pointer, kept inside the desktop that holds it.
#include "frame/popup_place.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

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

// The window manager's frame around the window as the window system reports it now. A widget's
// own frameGeometry() keeps the frame it knew at its last move or resize: none for a window
// framed where it was put, and for a moment a wrong one while the window manager frames it.
QMargins frameMargins(const QWidget& w) {
    if (frameless(w) || !w.windowHandle())
        return {};
    return w.windowHandle()->frameMargins();
}

// The window manager has drawn the window's frame (or it has none). A minimised window is not
// looked at: it has no place on the screen to keep.
bool framed(const QWidget& w) {
    return w.isVisible() && !w.isMinimized() && (frameless(w) || !frameMargins(w).isNull());
}

// The window's frame: its own once framed; before that its size with the frame of another
// framed window of the program, as the window manager will most likely draw it alike.
QRect frameOf(const QWidget& w) {
    if (framed(w) || frameless(w))
        return w.geometry().marginsAdded(frameMargins(w));
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &w || frameless(*other) || !framed(*other))
            continue;
        return QRect(w.pos(), w.size().grownBy(frameMargins(*other)));
    }
    return w.frameGeometry();
}

// Puts the window's frame at topLeft. A window not made yet is placed by its frame when it is
// shown; a made one is placed by its inside, the frame's width and height away.
void moveFrameTo(QWidget& window, QPoint topLeft) {
    if (!window.testAttribute(Qt::WA_WState_Created)) {
        window.move(topLeft);
        return;
    }
    const QRect frame = frameOf(window);
    if (frame.topLeft() == topLeft)
        return;
    const QPoint inside = window.geometry().topLeft() - frame.topLeft();
    window.setGeometry(QRect(topLeft + inside, window.size()));
}

// Runs the fitting again whenever the window manager frames the window or changes its frame:
// only then is the frame known that the fitting must keep on the screen, and a window manager
// may report a frame that it then corrects. A frame that does not change the window's place
// sends no event, so the window is looked at for a while after each showing.
// A window kept on a screen whose size only the program sets (a pop-up sized to its contents)
// is kept wholly on that screen again whenever it changes its size while shown: a pop-up that
// grows by a group it shows would otherwise pass the edge it was fitted to.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& window, std::function<void(QWidget&)> fit, std::optional<QRect> keepOn)
        : QObject(&window), window_(window), fit_(std::move(fit)), keepOn_(keepOn) {
        setObjectName(kName);
        window.installEventFilter(this);
        timer_.setInterval(kPollMs);
        connect(&timer_, &QTimer::timeout, this, [this] {
            Look();
            if (++polls_ >= kPolls)
                Finish();
        });
        if (window.isVisible())
            timer_.start();
    }
    // A window without a frame has none to wait for.
    static void Replace(QWidget& window, std::function<void(QWidget&)> fit,
                        std::optional<QRect> keepOn = std::nullopt) {
        for (QObject* old : window.findChildren<QObject*>(kName, Qt::FindDirectChildrenOnly))
            delete old;
        if (!frameless(window))
            new FrameWatch(window, std::move(fit), keepOn);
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
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)
            Look();
        // Once the size has settled, after the layout that changed it.
        if (type == QEvent::Resize && keepOn_)
            QMetaObject::invokeMethod(this, &FrameWatch::KeepWhole, Qt::QueuedConnection);
        return false;
    }

private:
    static constexpr const char* kName = "qy_frame_watch";
    static constexpr int kPollMs = 50;
    static constexpr int kPolls = 60;

    // Fits the window once framed, and again each time its frame changes.
    void Look() {
        if (!framed(window_))
            return;
        const QMargins margins = frameMargins(window_);
        if (fitted_ && margins == margins_)
            return;
        fitted_ = true;
        margins_ = margins;
        fit_(window_);
    }

    // A window of a fixed size shown in its normal state comes wholly onto the screen again.
    void KeepWhole() {
        const QWidget& w = window_;
        if (!w.isVisible() || w.minimumSize() != w.maximumSize() ||
            (w.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        moveFrameTo(window_, KeepOnScreen(frameOf(window_), *keepOn_));
    }

    // The frame is known by now; a window kept on its screen goes on watching its size.
    void Finish() {
        timer_.stop();
        if (keepOn_)
            return;
        window_.removeEventFilter(this);
        deleteLater();
    }

    QWidget& window_;
    std::function<void(QWidget&)> fit_;
    std::optional<QRect> keepOn_;
    QTimer timer_;
    int polls_ = 0;
    bool fitted_ = false;
    QMargins margins_;
};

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
        if (grip.top() >= s.top() && grip.bottom() <= s.bottom() && onScreen.width() >= gripWidth) {
            // Its lower part (the main window's error line) comes up onto that screen when the
            // window fits there.
            QRect kept = frame;
            if (kept.bottom() > s.bottom() && kept.height() <= s.height())
                kept.moveBottom(s.bottom());
            return kept;
        }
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

int HighestTop(const QRect& screen, int height) {
    return std::min(screen.top(), screen.bottom() + 1 - height);
}

QPoint DraggedFramePosition(QPoint topLeft, int height, QPoint pointer,
                            const std::vector<QRect>& screens) {
    const QPoint topUnderPointer(pointer.x(), topLeft.y());
    if (screens.empty() ||
        std::ranges::any_of(screens, [&](const QRect& s) { return s.contains(topUnderPointer); }))
        return topLeft;
    const QRect& under = *std::ranges::min_element(
        screens, {}, [&](const QRect& s) { return distanceSquared(pointer, s); });
    topLeft.setY(std::max(topLeft.y(), HighestTop(under, height)));
    return topLeft;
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
    PlaceOnScreen(
        window, [topLeft](QSize) { return topLeft; }, anchor);
}

void PlaceOnScreen(QWidget& window, const std::function<QPoint(QSize)>& topLeftFor, QPoint anchor) {
    const QRect screen = ScreenAreaAt(anchor);
    const auto fit = [topLeftFor, screen](QWidget& w) {
        const QSize size = frameOf(w).size();
        moveFrameTo(w, KeepOnScreen(QRect(topLeftFor(size), size), screen));
    };
    fit(window);
    FrameWatch::Replace(window, fit, screen);
}

void PlaceAtPointer(QWidget& window, int margin, PointerEdge edge) {
    const QPoint pointer = QCursor::pos();
    const QRect screen = ScreenAreaAt(pointer);
    PlaceOnScreen(
        window, [=](QSize size) { return PopupPosition(pointer, size, screen, margin, edge); },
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

// Moving a window by a dragged part: while a move runs, an application-wide filter follows the
// pointer's moves and ends the move at the release, or at the first move without the button.
#include "frame/window_drag.h"

#include "frame/popup_place.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {
// How fast a window taller than the screen rises while the pointer rests at the screen's top.
constexpr int kRiseIntervalMs = 20;
constexpr int kRiseStep = 10;
} // namespace

TWindowDrag::TWindowDrag(QWidget& window) : QObject(&window), window_(window) {
    rise_.setInterval(kRiseIntervalMs);
    connect(&rise_, &QTimer::timeout, this, &TWindowDrag::Rise);
}

TWindowDrag::~TWindowDrag() {
    Stop();
}

void TWindowDrag::Start(QPoint globalPress) {
    pressAt_ = globalPress;
    startPos_ = window_.pos();
    if (!moving_)
        QCoreApplication::instance()->installEventFilter(this);
    moving_ = true;
}

void TWindowDrag::Stop() {
    rise_.stop();
    if (!moving_)
        return;
    moving_ = false;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

// The window's top stays on the screen: its title, or the top edge that brings a hidden title
// back, must stay within reach. A window taller than the screen may go higher, until its bottom
// meets the screen's bottom; the pointer cannot pass the screen's top, so there the window goes
// on rising while the pointer rests.
void TWindowDrag::Follow(QPoint pointer) {
    const int height = window_.frameGeometry().height();
    window_.move(qy::DraggedFramePosition(startPos_ + pointer - pressAt_, height, pointer,
                                          qy::ScreenAreas()));
    const QRect under = qy::ScreenAreaAt(pointer);
    const bool canRise = pointer.y() <= under.top() && window_.y() > qy::HighestTop(under, height);
    if (canRise && !rise_.isActive())
        rise_.start();
    else if (!canRise)
        rise_.stop();
}

void TWindowDrag::Rise() {
    if (!moving_ || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        rise_.stop();
        return;
    }
    // As if the press had been further down: the window follows the pointer from where it rose to.
    pressAt_.ry() += kRiseStep;
    const QPoint pointer = QCursor::pos();
    Follow(pointer);
    pressAt_ = startPos_ + pointer - window_.pos();
}

// The events go on to their widgets: a release still counts as the click it ends.
bool TWindowDrag::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            Stop(); // the release went by unseen
        else
            Follow(mouse->globalPosition().toPoint());
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Stop();
        break;
    default:
        break;
    }
    return false;
}

// Moving a window by a dragged part: while a move runs, an application-wide filter follows the
// pointer's moves and ends the move at the release, or at the first move without the button.
#include "frame/window_drag.h"

#include "frame/popup_place.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

TWindowDrag::TWindowDrag(QWidget& window) : QObject(&window), window_(window) {}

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
    if (!moving_)
        return;
    moving_ = false;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

// The events go on to their widgets: a release still counts as the click it ends.
bool TWindowDrag::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            Stop(); // the release went by unseen
        else {
            // The window's top stays on the screen: its title, or the top edge that brings a
            // hidden title back, must stay within reach.
            const QPoint pointer = mouse->globalPosition().toPoint();
            window_.move(qy::DraggedFramePosition(startPos_ + pointer - pressAt_, pointer,
                                                  qy::ScreenAreas()));
        }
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

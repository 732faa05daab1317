// Key preview: an application-wide filter that hands every key released in its window to the
// window's handler before the focused control sees it.
#include "frame/key_preview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

TKeyPreview::TKeyPreview(QWidget& window, std::function<void(QKeyEvent*)> onKeyUp)
    : QObject(&window), window_(window), onKeyUp_(std::move(onKeyUp)) {
    QCoreApplication::instance()->installEventFilter(this);
}

TKeyPreview::~TKeyPreview() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TKeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!widget || widget->window() != &window_ || key->isAutoRepeat())
        return false;
    if (onKeyUp_)
        onKeyUp_(key);
    return true;
}

#pragma once
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <functional>

namespace qytest {

// The one QApplication of a widget test program (made before the first test).
QApplication& App();

// Runs the event loop until the condition holds or the bounded wait ends.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Sends one mouse event at (10, 10) of the widget.
inline void SendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(10, 10), QPointF(10, 10), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

// A press and release of one button.
inline void Click(QWidget& w, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonPress, button, button);
    SendMouse(w, QEvent::MouseButtonRelease, button, Qt::NoButton);
}

} // namespace qytest

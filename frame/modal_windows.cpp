// The application-wide watch that brings back a modal window minimised by the window manager.
#include "frame/modal_windows.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qy {
namespace {

constexpr const char* kWatchName = "qy_modal_window_watch";

bool hiddenModal(const QWidget& w) {
    return w.isWindow() && w.isModal() && w.isVisible() && w.isMinimized();
}

class ModalWindowWatch : public QObject {
public:
    explicit ModalWindowWatch(QObject* parent) : QObject(parent) { setObjectName(kWatchName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!hiddenModal(*window))
            return false;
        // Once the window system has finished the state change it reports.
        QTimer::singleShot(0, window, [window = QPointer<QWidget>(window)] {
            if (!window || !hiddenModal(*window))
                return;
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->raise();
            window->activateWindow();
        });
        return false;
    }
};

} // namespace

void KeepModalWindowsShown() {
    if (!qApp || qApp->findChild<QObject*>(kWatchName, Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new ModalWindowWatch(qApp));
}

} // namespace qy

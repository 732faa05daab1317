// Serves the process's message endpoint from the Qt event loop through a socket notifier.
#include "platform/winmsg/qt/qt_event_pump.h"

#include "platform/winmsg/endpoint.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

namespace qy::winmsg {

void attachToQtEventLoop() {
    static QPointer<QSocketNotifier> notifier;
    if (notifier || !QCoreApplication::instance())
        return;
    Endpoint& endpoint = Endpoint::process();
    notifier = new QSocketNotifier(endpoint.eventFd(), QSocketNotifier::Read,
                                   QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [&endpoint] { endpoint.processEvents(0); });
}

} // namespace qy::winmsg

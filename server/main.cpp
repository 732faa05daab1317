// QYServer: the control unit server. One copy runs at a time; it shows its splash, then its
// main window, and runs until it is terminated.

#include "frame/QYAppU.h"
#include "frame/QYDialog.h"
#include "platform/program_files.h"
#include "platform/single_instance.h"
#include "server/qyserverU.h"
#include "server/shutdown_signals.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

int main(int argc, char** argv) {
    using namespace qy::server;
    QApplication app(argc, argv);

    // Before any window: a second copy says so and ends, changing nothing.
    std::unique_ptr<qy::platform::SingleInstanceLock> oneCopy;
    try {
        oneCopy = std::make_unique<qy::platform::SingleInstanceLock>("OneCopyQYServer");
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "QY Portaline", QString::fromLocal8Bit(e.what()));
        return 1;
    }
    if (!oneCopy->held()) {
        QMessageBox::information(nullptr, "QY Portaline", "The server is already running.",
                                 QMessageBox::Ok);
        return 0;
    }

    QApplication::setApplicationName("Splash");
    if (!qy::ShowSplash())
        return 0;
    QApplication::setApplicationName("QYServer");
    QApplication::setQuitOnLastWindowClosed(false);

    ServerMessageBoxes messages;
    TQYServerF mainWindow(qy::platform::programPath(), messages);
    qy::SetApplicationMainForm(&mainWindow);
    mainWindow.OnTerminate = [] { QCoreApplication::quit(); };
    ShutdownSignals endRequests([&] { mainWindow.ShutDownServer(); });
    mainWindow.FormCreate();
    mainWindow.show();
    return app.exec();
}

// QYServer: the control unit server. One copy runs at a time; it shows its splash, then its
// main window, and runs until it is terminated.

#include "frame/dialog_service.h"
#include "frame/modal_windows.h"
#include "frame/splash_form.h"
#include "platform/program_files.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/single_instance.h"
#include "platform/trace.h"
#include "platform/winmsg/qt/qt_event_pump.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/svm_messages.h"
#include "server/main_window.h"
#include "server/server_hub_wiring.h"
#include "server/server_link_wiring.h"
#include "server/server_version.h"
#include "server/shutdown_signals.h"
#include "server/unit_reply_parser.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

int main(int argc, char** argv) {
    using namespace qy::server;
    QApplication app(argc, argv);
    qy::KeepModalWindowsShown();

    // Before any window: a second copy says so and ends, changing nothing.
    std::unique_ptr<qy::platform::SingleInstanceLock> oneCopy;
    try {
        oneCopy = std::make_unique<qy::platform::SingleInstanceLock>("OneCopyQYServer");
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "QY Portaline", QString::fromLocal8Bit(e.what()));
        return 1;
    }
    if (!oneCopy->held()) {
        const QString text = "The server is already running.";
        qy::platform::trace("message: " + text.toStdString());
        QMessageBox::information(nullptr, "QY Portaline", text, QMessageBox::Ok);
        return 0;
    }

    QApplication::setApplicationName("Splash");
    if (!qy::ShowSplash(ServerVersionSource()))
        return 0;
    QApplication::setApplicationName("QYServer");
    QApplication::setQuitOnLastWindowClosed(false);
    // Client messages are served by the event loop (and by the loops of modal windows).
    qy::winmsg::attachToQtEventLoop();

    ServerMessageBoxes messages;
    TQYServerF mainWindow(qy::platform::programPath(), messages);
    // The hub's window "TQYServerF" exists before the start-up launches any client.
    ServerHubWiring hubWiring(mainWindow, messages);
    ClientHub& hub = hubWiring.hub();
    mainWindow.AttachHub(&hubWiring.control());
    mainWindow.SetEnqueueFrame([&](std::span<const std::uint8_t> record) {
        hubWiring.EnqueueFrame(qy::LinkFrame::fromBytes(record));
    });
    mainWindow.SetPostTransferDone(
        [](std::uint32_t window) { qy::winmsg::postMessage(window, qy::SVM_TRANSFERDONE, 0, 0); });
    qy::SetApplicationMainForm(&mainWindow);
    mainWindow.OnTerminate = [] { QCoreApplication::quit(); };
    ShutdownSignals endRequests([&] { mainWindow.ShutDownServer(); });
    mainWindow.FormCreate();
    // Ended while a start-up message was up: the shutdown has run already.
    if (mainWindow.ShutDown())
        return mainWindow.ShutdownFailed() ? 1 : 0;

    // The serial link window, with the frame pipeline: hide on the first frame, parse into the
    // model, next setup-block chunk, and after a system-status frame the status push.
    TransferNotingReplyModel replyModel(mainWindow.TransferBlocks());
    UnitReplyParser parser(
        replyModel,
        {[&] { hub.BroadcastMachineEvent(); }, [&](std::uint8_t code) { hub.BroadcastCode(code); },
         [&](std::span<const std::uint8_t, 7> bytes) { hub.BroadcastKeyEvent(bytes); },
         [&] { mainWindow.ShowRequestProgress(); }, [&] { return mainWindow.EightyTrack(); }});
    qy::platform::QtSerialPort port;
    port.setPortPrompt([&] { return promptForPort(nullptr); });
    auto s9f = std::make_unique<Ts9f>(
        port, SerialLink::Hooks{[&](const qy::LinkFrame& frame) {
                                    mainWindow.FirstFrameReceived();
                                    parser.ParseUnitReply(frame);
                                    mainWindow.SendNextBlockChunk();
                                    if (IsSystemStatusFrame(frame))
                                        hub.NotifyClients();
                                },
                                [&] { mainWindow.UpdateLinkStatus(); },
                                {},
                                [&](const std::string& reason) {
                                    mainWindow.PortOpenFailed(QString::fromStdString(reason));
                                }});
    S9fLinkControl linkControl(*s9f);
    mainWindow.AttachLink(&linkControl);
    hubWiring.AttachLink(&s9f->link());
    // The port (or its prompt) first, then the main window.
    StartLinkThenShow(mainWindow, *s9f);
    // Ended while a start-up prompt was open: the shutdown has run already.
    if (mainWindow.ShutDown())
        return mainWindow.ShutdownFailed() ? 1 : 0;
    const int code = app.exec();
    // A shutdown that could not save everything ends with a failure status.
    return mainWindow.ShutdownFailed() ? 1 : code;
}

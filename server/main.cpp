// QYServer: the control unit server. One copy runs at a time; it shows its splash, then its
// main window, and runs until it is terminated.

#include "frame/QYAppU.h"
#include "frame/QYDialog.h"
#include "platform/program_files.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/single_instance.h"
#include "server/qyserverU.h"
#include "server/server_link_wiring.h"
#include "server/shutdown_signals.h"
#include "server/unit_reply_parser.h"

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

    // The serial link window, with the frame pipeline: hide on the first frame, parse into the
    // model, next setup-block chunk.
    TransferNotingReplyModel replyModel(mainWindow.TransferBlocks());
    UnitReplyParser parser(replyModel, {{},
                                        {},
                                        {},
                                        [&] { mainWindow.ShowRequestProgress(); },
                                        [&] { return mainWindow.EightyTrack(); }});
    qy::platform::QtSerialPort port;
    std::unique_ptr<Ts9f> s9f;
    port.setPortPrompt([&] { return promptForPort(nullptr); });
    s9f = std::make_unique<Ts9f>(port, SerialLink::Hooks{[&](const qy::LinkFrame& frame) {
                                                             mainWindow.FirstFrameReceived();
                                                             parser.ParseUnitReply(frame);
                                                             mainWindow.SendNextBlockChunk();
                                                         },
                                                         [&] { mainWindow.UpdateLinkStatus(); },
                                                         {}});
    S9fLinkControl linkControl(*s9f);
    mainWindow.AttachLink(&linkControl);
    mainWindow.SetEnqueueFrame([&](std::span<const std::uint8_t> record) {
        s9f->link().EnqueueFrame(qy::LinkFrame::fromBytes(record));
    });
    s9f->FormCreate(mainWindow.Settings().portNumber, [&] { mainWindow.ApplyDisplayLines(); });
    // Ended while a start-up prompt was open: the shutdown has run already.
    if (mainWindow.ShutDown())
        return 0;
    return app.exec();
}

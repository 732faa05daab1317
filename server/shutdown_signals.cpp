// Runs the server's shutdown on the user-interface thread when SIGTERM, SIGINT or SIGHUP arrives,
// closing any modal window first.
#include "server/shutdown_signals.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace qy::server {

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

ShutdownSignals::ShutdownSignals(std::function<void()> shutdown, QObject* parent)
    : QObject(parent), shutdown_(std::move(shutdown)) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            char byte;
            while (::read(g_pipe[0], &byte, 1) > 0) {
            }
            run();
            // A modal window (the port prompt, a message) runs its own loop: close it so the
            // program can end.
            for (int i = 0; i < 16 && QApplication::activeModalWidget(); ++i)
                QApplication::activeModalWidget()->close();
            QCoreApplication::quit();
        });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(sig, &action, nullptr);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { run(); });
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { run(); });
    }
}

ShutdownSignals::~ShutdownSignals() {
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, SIG_DFL);
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void ShutdownSignals::run() {
    if (done_)
        return;
    done_ = true;
    if (shutdown_)
        shutdown_();
}

} // namespace qy::server

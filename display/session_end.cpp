// Closes the main window as the operator would when SIGTERM, SIGINT or SIGHUP arrives, with no
// dialog waiting for an answer: the handler only writes to a socket pair that the event loop
// reads.
#include "display/session_end.h"

#include "display/unattended_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::array<int, 2> wakePipe{-1, -1};
bool ending = false;
constexpr std::array handledSignals{SIGTERM, SIGINT, SIGHUP};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(wakePipe[1], &c, 1);
}

// Every window that waits for an answer is closed as if cancelled, the innermost first.
void closeModalWindows() {
    constexpr int kMostNested = 32;
    for (int n = 0; n < kMostNested; ++n) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            modal->hide();
    }
}

} // namespace

bool SessionEnding() {
    return ending;
}

SessionEnd::SessionEnd(QWidget* mainWindow, std::function<void()> keepWork)
    : mainWindow_(mainWindow), keepWork_(std::move(keepWork)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakePipe.data()) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char buf[16];
        while (::read(wakePipe[0], buf, sizeof buf) > 0) {
        }
        ending = true;
        // Nobody may be at the screen: from now on no message or question waits for an answer.
        static TUnattendedDialogs unattended;
        qy::SetDialogService(&unattended);
        if (keepWork_)
            keepWork_();
        // A dialog that is up may belong to the main window's own closing, which a second close
        // would not reach.
        closeModalWindows();
        if (running_)
            closeMainWindow();
        else
            closePending_ = true; // the start goes on, answered by nobody, and then ends
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int sig : handledSignals)
        ::sigaction(sig, &sa, nullptr);
}

void SessionEnd::Running() {
    running_ = true;
    if (closePending_)
        QTimer::singleShot(0, this, [this] { closeMainWindow(); });
}

void SessionEnd::closeMainWindow() {
    if (mainWindow_)
        mainWindow_->close();
}

SessionEnd::~SessionEnd() {
    for (int sig : handledSignals)
        std::signal(sig, SIG_DFL);
    notifier_.reset();
    for (int& fd : wakePipe)
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
}

// Closes the main window as the operator would when SIGTERM, SIGINT or SIGHUP arrives: the handler
// only writes to a socket pair that the event loop reads.
#include "display/session_end.h"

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

} // namespace

bool SessionEnding() {
    return ending;
}

SessionEnd::SessionEnd(QWidget* mainWindow) : mainWindow_(mainWindow) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakePipe.data()) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char buf[16];
        while (::read(wakePipe[0], buf, sizeof buf) > 0) {
        }
        ending = true;
        if (mainWindow_)
            mainWindow_->close();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int sig : handledSignals)
        ::sigaction(sig, &sa, nullptr);
}

SessionEnd::~SessionEnd() {
    for (int sig : handledSignals)
        std::signal(sig, SIG_DFL);
    notifier_.reset();
    for (int& fd : wakePipe)
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
}

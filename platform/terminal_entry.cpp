// Typing a line on the controlling terminal with echo off, restoring the terminal's settings
// afterwards, also on an interrupt.
#include "platform/terminal_entry.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace qy::platform {

namespace {

constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The terminal and its settings while echo is off, for the signal handler.
int g_terminal = -1;
termios g_saved{};

void restoreAndRaise(int sig) {
    ::tcsetattr(g_terminal, TCSAFLUSH, &g_saved);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Echo off (the line's end still shown) for as long as it lives.
class QuietTerminal {
public:
    explicit QuietTerminal(int fd) : fd_(fd) {
        if (::tcgetattr(fd, &saved_) != 0)
            return;
        held_ = true;
        g_terminal = fd;
        g_saved = saved_;
        struct sigaction restore {};
        restore.sa_handler = restoreAndRaise;
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &restore, &previous_[i]);
        termios quiet = saved_;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL | ICANON;
        ok_ = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~QuietTerminal() {
        if (!held_)
            return;
        ::tcsetattr(fd_, TCSAFLUSH, &saved_);
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        g_terminal = -1;
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;
    bool ok() const { return ok_; }

private:
    int fd_;
    termios saved_{};
    std::array<struct sigaction, kSignals.size()> previous_{};
    bool held_ = false; // the settings were read: they and the signal handlers go back
    bool ok_ = false;
};

void writeAll(int fd, const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0)
            return;
        at += static_cast<std::size_t>(n);
    }
}

} // namespace

THiddenLine ReadHiddenLine(const std::string& prompt) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    THiddenLine line;
    {
        const QuietTerminal quiet(fd);
        if (quiet.ok()) {
            line.read = THiddenRead::InputEnded;
            writeAll(fd, prompt);
            std::string typed;
            char c = 0;
            for (;;) {
                const auto n = ::read(fd, &c, 1);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    // The input ended (or the terminal went away): what follows starts on a
                    // line of its own, as after a typed line.
                    writeAll(fd, "\n");
                    break;
                }
                if (c == '\n') {
                    if (!typed.empty() && typed.back() == '\r')
                        typed.pop_back();
                    line = {THiddenRead::Line, std::move(typed)};
                    break;
                }
                if (typed.size() <= kMaxHiddenLine)
                    typed.push_back(c);
            }
        }
    }
    ::close(fd);
    return line;
}

} // namespace qy::platform

/*
 * Runs a client in a child process and reads its standard output through a pipe. The child's calls
 * are answered by windows of this process, so waiting for a line must also process window
 * messages, or both sides would wait for each other. The constructor returns only after the
 * child's connect line has been read, and the destructor ends the child.
 */
#include "client_process.h"

#include "platform/winmsg/winmsg.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

// The client program has to lie in the same directory as the running test binary.
std::string clientProgram() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "hub_client").string();
}

} // namespace

ClientProcess::ClientProcess(int mode, int format, int answer) {
    int fds[2];
    // Both pipe ends close themselves at exec; the copy that dup2 makes on standard output does
    // not have the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // The strings are built before the fork so that the child need not allocate memory.
    const std::string program = clientProgram();
    const std::string args[] = {std::to_string(mode), std::to_string(format),
                                std::to_string(answer)};
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        execl(program.c_str(), program.c_str(), args[0].c_str(), args[1].c_str(), args[2].c_str(),
              nullptr);
        // Reached only if exec fails. The pipe then closes, nextLine() gives "", `tag` stays 0 and
        // the constructor throws.
        _exit(127);
    }
    // While this process held a write end, a dead child would not show up as end of file.
    close(fds[1]);
    out_ = fds[0];
    std::istringstream line(nextLine());
    char tag = 0;
    // A line "C 1f 1" gives window 0x1f and result 1.
    line >> tag >> std::hex >> hwnd_ >> std::dec >> connectResult_;
    if (tag != 'C')
        throw std::runtime_error("the client program did not connect");
}

ClientProcess::~ClientProcess() {
    if (out_ >= 0)
        close(out_);
    // The guard matters: kill() with -1 would signal far more than one process. waitpid() then
    // removes the zombie.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string ClientProcess::nextLine() {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::seconds(60);
    for (;;) {
        // One read can bring several lines, so buffered ones are handed out before waiting again.
        if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (clock::now() > deadline)
            return {};
        pollfd p[2] = {{out_, POLLIN, 0}, {qy::winmsg::Endpoint::process().eventFd(), POLLIN, 0}};
        // The 100 ms limit brings the loop back to the deadline check even when nothing arrives.
        poll(p, 2, 100);
        qy::winmsg::processEvents(0); // the client's calls to the hub in this process
        if (p[0].revents != 0) {
            char buf[256];
            const ssize_t n = read(out_, buf, sizeof(buf));
            if (n <= 0)
                return {};
            buffer_.append(buf, static_cast<std::size_t>(n));
        }
    }
}

// Does not process window messages, unlike nextLine(), and the result may end in a partial line.
std::string ClientProcess::waitingOutput() {
    pollfd p{out_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0) {
        char buf[256];
        const ssize_t n = read(out_, buf, sizeof(buf));
        if (n <= 0)
            break;
        buffer_.append(buf, static_cast<std::size_t>(n));
    }
    return std::exchange(buffer_, {});
}

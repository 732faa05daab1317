/*
 * Runs the peer program as a child process and turns the first line it prints into a window
 * handle. The constructor forks, then reads the child's standard output through a pipe until a
 * newline arrives. After that, pid_ carries the state: it is positive while a child is still to be
 * reaped and -1 afterwards, so kill, waitForExit and the destructor can follow one another in any
 * order.
 */
#include "tests/winmsg/peer_process.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

std::string testProgramDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

PeerProcess::PeerProcess(const std::string& className) {
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe");
    const std::string program = testProgramDir() + "/winmsg_peer";
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), program.c_str(), className.c_str(), nullptr);
        _exit(127);
    }
    // While the parent held this write end open, read would never report end of file for a child
    // that exits without printing.
    close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&p, 1, 60000) > 0) {
        char buf[32];
        const ssize_t n = read(out[0], buf, sizeof(buf));
        if (n <= 0)
            break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (line.find('\n') == std::string::npos) {
        // A constructor that throws gets no destructor call, so the child is ended and reaped
        // here.
        kill();
        throw std::runtime_error("the peer program did not start");
    }
    hwnd_ = static_cast<qy::winmsg::HWND>(std::stoul(line));
}

PeerProcess::~PeerProcess() {
    kill();
}

void PeerProcess::kill() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool PeerProcess::waitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        // WNOHANG makes this a poll; a match also reaps the child, so its pid must not be
        // signalled again.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid_ <= 0;
}

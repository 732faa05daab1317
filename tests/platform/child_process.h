#pragma once
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// A child program with pipes on its standard input and output, killed and reaped when dropped.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of output without its newline; "" when none comes in time or at its end.
    std::string readLine(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    void closeInput();
    void kill(int signal);
    // The exit code, or 128 + the signal that ended it.
    int wait();

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffered_;
};

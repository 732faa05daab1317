#pragma once
#include "platform/winmsg/handle.h"

#include <string>
#include <sys/types.h>

// Starts the test peer program and reads the handle of its window; ends it when destroyed.
class PeerProcess {
public:
    explicit PeerProcess(const std::string& className = "-");
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    qy::winmsg::HWND hwnd() const { return hwnd_; }
    pid_t pid() const { return pid_; }
    // Kills the process and waits for it.
    void kill();
    // Waits (bounded) for the process to end by itself; true when it did.
    bool waitForExit();

private:
    pid_t pid_ = -1;
    qy::winmsg::HWND hwnd_ = 0;
};

// The folder of the running test program (the peer program is built beside it).
std::string testProgramDir();

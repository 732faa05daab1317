#pragma once
// Starts the hub_client program and reads its lines, serving this process's windows while it
// waits (the hub under test lives in this process).
#include "platform/winmsg/handle.h"

#include <string>
#include <sys/types.h>

class ClientProcess {
public:
    ClientProcess(int mode, int format, int answer);
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // The next line (without its newline), or "" when none came within the bounded wait.
    std::string nextLine();
    // What the program has written and was not read yet, without waiting.
    std::string waitingOutput();
    // The connect line's window and result.
    qy::winmsg::HWND hwnd() const { return hwnd_; }
    unsigned connectResult() const { return connectResult_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    qy::winmsg::HWND hwnd_ = 0;
    unsigned connectResult_ = 0;
};

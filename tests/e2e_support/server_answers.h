#pragma once
// Test support for the client library's calls, which wait on the server for one frame only: a
// call that a loaded server answers later still reaches it, and its answer is collected
// afterwards. A test program that reads what a call promises once the server has handled it (a
// tally echoed into the model, a connect result) waits here for the answer first.
#include "platform/winmsg/endpoint.h"
#include "platform/winmsg/handle.h"
#include "qynserver/server_link.h"

#include <chrono>

namespace qy::e2e {

// Serves this process's windows until the server owes this process no answer (it has handled
// every call made so far) or the limit has passed; false then. True at once without a server.
inline bool waitForServerAnswers(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    winmsg::Endpoint& endpoint = winmsg::Endpoint::process();
    const winmsg::HWND server = qynserver::serverWindow();
    if (server == 0)
        return true;
    const pid_t process = winmsg::handleProcess(server);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (endpoint.owesAnswer(process)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        endpoint.processEvents(20);
    }
    return true;
}

// Makes a call that may be made again (a connect, a name) until the server answers it within the
// call's own wait: a call answered late is made again once that answer has come. The result of
// the call that was answered in time (of the last one when the limit passes first).
template <typename Call>
auto callUntilAnswered(Call call, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    waitForServerAnswers(limit);
    for (;;) {
        auto result = call();
        const winmsg::HWND server = qynserver::serverWindow();
        if (server == 0 || !winmsg::Endpoint::process().owesAnswer(winmsg::handleProcess(server)) ||
            std::chrono::steady_clock::now() > deadline)
            return result;
        waitForServerAnswers(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()));
    }
}

} // namespace qy::e2e

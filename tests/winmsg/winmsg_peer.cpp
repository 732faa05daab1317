// A small program for the cross-process tests: creates one window (with the class name given
// as the first argument, "-" for none), prints its handle on standard output and serves
// messages from its event loop until told to end.
#include "platform/winmsg/winmsg.h"
#include "tests/winmsg/peer_protocol.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace qy::winmsg;

// The window's handler chooses its answer by message number; the state it keeps, a log of posts
// and one pending delayed send, lives in main's locals, captured by reference. Most requests that
// involve another window are carried out inside the handler, but a delayed one is only recorded
// there and sent by the loop between turns. The handle is printed once the window exists, so
// whoever reads it can address the window.
int main(int argc, char** argv) {
    const std::string className = argc > 1 && std::string(argv[1]) != "-" ? argv[1] : "";
    std::vector<std::uint32_t> log;
    struct Later {
        HWND target;
        std::uint32_t msg;
        std::chrono::steady_clock::time_point due;
    };
    std::optional<Later> later;
    // Declared ahead of the call so that the handler can capture it and later see the assigned
    // handle.
    HWND self = 0;
    self = createWindow(
        [&](const Message& m) -> std::int32_t {
            if (m.copyData) { // echo the record back to its sender with the tag plus one
                sendCopyData(m.wParam, self, m.copyData->dwData + 1, m.copyData->bytes);
                return static_cast<std::int32_t>(m.copyData->bytes.size());
            }
            switch (m.msg) {
            case peer::Echo:
                return static_cast<std::int32_t>(m.wParam + m.lParam);
            case peer::Forward:
                // The added 1000 shows that the answer was relayed: a target's 5 comes back as
                // 1005.
                return sendMessage(m.wParam, m.lParam, self, 0) + 1000;
            case peer::Sleep:
                std::this_thread::sleep_for(std::chrono::milliseconds(m.wParam));
                return static_cast<std::int32_t>(m.lParam);
            case peer::Exit:
                _exit(0);
            case peer::Log:
                log.push_back(m.wParam);
                return 0;
            case peer::LogState:
                // Posts must be numbered from 1 in order of arrival: 1, 3 fails at index 1, while
                // an empty log answers 0.
                for (std::size_t i = 0; i < log.size(); ++i)
                    if (log[i] != i + 1)
                        return -1;
                return static_cast<std::int32_t>(log.size());
            case peer::PostTo:
                for (std::uint32_t i = 1; i <= m.lParam; ++i)
                    postMessage(m.wParam, peer::Log, i, 0);
                return 1;
            case peer::PostCheck: {
                // A post logged while the send waits changes the size and turns the answer into
                // -1.
                const std::size_t before = log.size();
                const std::int32_t r = sendMessage(m.wParam, peer::PleasePost, self, 0);
                return log.size() == before ? r : -1;
            }
            case peer::AskUntil: {
                const auto until =
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
                std::int32_t answer = 0;
                // Zero means not yet; after the time limit the last answer is returned, even if
                // still zero.
                while ((answer = sendMessage(m.wParam, m.lParam, self, 0)) == 0 &&
                       std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return answer;
            }
            case peer::SendLater:
                // A new request replaces one still pending.
                later = Later{m.wParam, m.lParam,
                              std::chrono::steady_clock::now() + std::chrono::milliseconds(50)};
                return 1;
            default:
                return 0;
            }
        },
        className);
    std::printf("%u\n", self);
    // Output to a pipe is buffered, so without the flush the reader would wait for the handle.
    std::fflush(stdout);
    for (;;) {
        processEvents(later ? 10 : 1000);
        if (later && std::chrono::steady_clock::now() >= later->due) {
            // Copied and cleared first, so a request stored during the send is not erased.
            const Later l = *later;
            later.reset();
            sendMessage(l.target, l.msg, self, 0);
        }
        if (getppid() == 1)
            return 0; // the test that started this peer has gone
    }
}

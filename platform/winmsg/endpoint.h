// The window-message endpoint of a process: its windows, synchronous sends, copy-data and posted
// messages to windows in other processes, batches of sends that wait together, and sends that
// wait only until a deadline.
#pragma once
#include "platform/winmsg/export.h"
#include "platform/winmsg/handle.h"
#include "platform/winmsg/message.h"
#include "platform/winmsg/packet.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qy::winmsg {

class SendBatch;

// What became of a send that waits only until a deadline (Endpoint::sendMessageUntil).
enum class SendOutcome {
    Answered, // the handler's result came in time
    NoWindow, // no such window, or its process is gone: nothing was sent
    Late,     // sent, but not answered in time: the answer is collected later
    Queued,   // the process still owes an earlier answer: this goes out after it, in order
    Refused,  // the process has owed an answer for longer than sendTimeout: nothing was sent
};
struct SendResult {
    SendOutcome outcome = SendOutcome::NoWindow;
    std::int32_t result = 0; // the handler's result when answered, else 0
    bool answered() const { return outcome == SendOutcome::Answered; }
};

// The window-message endpoint of this process: its windows, the Unix socket on which other
// processes reach them, and the connections over which this process reaches other processes.
//
// Sends are synchronous: the caller waits (at most sendTimeout) on its own thread and, while it
// waits, serves the sends that arrive for its own windows, so that nested calls in both
// directions complete. SendBatch sends to several windows first and then waits for all their
// answers together. Posted messages are queued and delivered only by processEvents(), that is
// from the event loop. The layer starts no thread; it is used from the program's one
// user-interface thread. Only processes of the same user are served or reached.
class QY_WINMSG_EXPORT Endpoint {
public:
    static constexpr std::chrono::milliseconds sendTimeout{2000};

    // The one endpoint of the process.
    static Endpoint& process();

    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;
    ~Endpoint();

    // Creates a window served by `handler`; a non-empty class name makes it findable by
    // findWindow. Throws std::runtime_error when the process's socket cannot be set up or all
    // 255 window numbers are in use, std::invalid_argument for a class name that is not
    // 1..64 letters, digits, '_' or '-'.
    HWND createWindow(Handler handler, std::string_view className = {});
    void destroyWindow(HWND hwnd);
    // True for a live window of this process.
    bool ownsWindow(HWND hwnd) const;

    // The window registered under className, checked with its owner; 0 when there is none.
    HWND findWindow(std::string_view className);

    // The receiving handler's result; 0 when the window does not exist, its process is gone,
    // or no answer comes within sendTimeout. WM_COPYDATA goes only through sendCopyData.
    std::int32_t sendMessage(HWND hwnd, std::uint32_t msg, std::uint32_t wParam,
                             std::uint32_t lParam);
    // WM_COPYDATA with wParam = from; at most 256 bytes (longer: nothing is sent, result 0).
    std::int32_t sendCopyData(HWND hwnd, HWND from, std::uint32_t dwData,
                              std::span<const std::uint8_t> bytes);
    // Queues the message for the window's event loop. False when it could not be queued.
    bool postMessage(HWND hwnd, std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam);

    // Sends for a caller that must not stall, such as a user-interface thread calling a server.
    // Each waits for the answer only until `deadline` (not counting the time spent serving the
    // nested sends that arrive meanwhile). A request still unanswered then is not given up: its
    // answer is collected later (by processEvents, or by the next send to that process). Until
    // then the process owes an answer, and what is sent to it this way waits in a queue (at most
    // 64) and goes out after that answer, in order; once the oldest owed answer is older than
    // sendTimeout, the process is taken as not answering: the queue is dropped and every such
    // send is refused at once until the answer comes or the process ends. Messages sent to one
    // process both this way and with sendMessage may overtake each other.
    using Deadline = std::chrono::steady_clock::time_point;
    SendResult sendMessageUntil(HWND hwnd, std::uint32_t msg, std::uint32_t wParam,
                                std::uint32_t lParam, Deadline deadline);
    SendResult sendCopyDataUntil(HWND hwnd, HWND from, std::uint32_t dwData,
                                 std::span<const std::uint8_t> bytes, Deadline deadline);
    // findWindow that waits on the window's process only until `deadline`. A process that owes
    // an answer is not asked: its registered window is taken as it stands (the connection on
    // which it owes the answer tells when it ends).
    HWND findWindowUntil(std::string_view className, Deadline deadline);
    // True while the process owes this one the answer to a send made with a deadline.
    bool owesAnswer(pid_t pid);

    // Readable while messages wait to be served or delivered: event loops watch it and then call
    // processEvents(0).
    int eventFd() const { return loopFd_; }
    // Waits up to timeoutMs (0: not at all, -1: without limit) for something to do, then serves
    // every waiting send and delivers the posted messages in the order they were posted.
    void processEvents(int timeoutMs = 0);

private:
    friend class SendBatch;

    Endpoint();

    struct Window {
        Handler handler;
        std::string className;
        bool alive = false;
    };
    struct Incoming {
        int fd = -1;
        pid_t pid = 0;
    };

    const std::string& dir();
    void ensureListening();
    // The window registered under className and, when another process owns it, the query that
    // checks it with that process (a window of this process is checked at once).
    struct Registered {
        HWND hwnd = 0;
        std::optional<Packet> query;
    };
    Registered registeredWindow(std::string_view className);
    void forgetClassOfEndedProcess(std::string_view className, HWND hwnd);
    int connectTo(pid_t pid);
    // A request that went out on a connection of its own and waits for its reply there.
    struct Outstanding {
        int fd = -1; // -1 once answered or given up
        std::uint32_t seq = 0;
        pid_t pid = 0;
        bool answered = false;
    };
    std::optional<Outstanding> startRequest(pid_t pid, const Packet& packet);
    // Waits until the deadline for the replies (results[i] for requests[i]; 0 for a request
    // not answered), serving the sends for this process's windows meanwhile. Requests not
    // answered by then are given up, or, with keepLate, left open (fd kept) for the caller, and
    // the deadline moves on by the time spent serving nested sends.
    void awaitReplies(std::span<Outstanding> requests, std::span<std::int32_t> results,
                      Deadline deadline, bool keepLate = false);
    std::int32_t request(pid_t pid, const Packet& packet);
    void serveIncoming();

    // A process that owes answers to sends made with a deadline: the requests it has not
    // answered yet (their connections watched by the event loop) and what waits to go out to it
    // after them.
    struct Owed {
        Outstanding request;
        Deadline sentAt;
    };
    struct LatePeer {
        std::vector<Owed> owed;
        std::deque<Packet> waiting;
    };
    SendResult sendUntil(pid_t pid, const Packet& packet, Deadline deadline);
    void owe(const Outstanding& request, Deadline sentAt);
    // Reads the answers that have come from the process (without waiting) and sends what waits.
    void collectLateAnswers(pid_t pid);
    // One owed connection is readable: its answer, the end of the process, or a broken protocol.
    void collectLateAnswer(int fd);
    void sendWaiting(pid_t pid);
    void forgetLatePeer(pid_t pid);
    void acceptAll();
    void serveConnection(std::uint64_t id);
    void closeIncoming(std::uint64_t id);
    std::int32_t dispatch(const Packet& packet, pid_t sender);
    std::int32_t dispatchLocal(HWND hwnd, std::uint32_t msg, std::uint32_t wParam,
                               std::uint32_t lParam, const CopyData* copyData, pid_t sender);
    void queuePosted(const Packet& packet, pid_t sender);
    void deliverPosted();
    bool transmitPost(pid_t pid, const Packet& packet);
    void dropBrokenConnections();

    pid_t pid_;
    std::string dir_;
    int listenFd_ = -1;
    int socketsFd_ = -1; // epoll over the listening socket and the incoming connections
    int wakeFd_ = -1;    // eventfd: readable while posted messages wait
    int loopFd_ = -1;    // epoll over socketsFd_ and wakeFd_, for event loops
    std::array<Window, kMaxWindowsPerProcess + 1> windows_{};
    unsigned lastNumber_ = 0;
    std::unordered_map<std::uint64_t, Incoming> incoming_;
    std::uint64_t nextIncomingId_ = 1;
    std::unordered_map<pid_t, std::vector<int>> idleSendConnections_;
    std::unordered_map<pid_t, int> postConnections_;
    std::unordered_map<pid_t, LatePeer> late_;
    struct Posted {
        Packet packet;
        pid_t sender = 0;
    };
    std::deque<Posted> posted_;
    bool wakeArmed_ = false;
    bool postedOverflow_ = false;
    std::uint32_t seq_ = 0;
};

// Synchronous sends to several windows that wait together: each message goes out when it is
// added, in the order added (a window of this process handles it at once), and wait() then
// collects the answers, serving the sends that arrive for this process's windows meanwhile, as
// sendMessage does. Replies are matched to their requests, also across nested waits. Each result
// is what sendMessage would have returned: 0 when the window does not exist, its process is gone,
// or no answer came within Endpoint::sendTimeout of the start of wait().
class QY_WINMSG_EXPORT SendBatch {
public:
    explicit SendBatch(Endpoint& endpoint = Endpoint::process()) : endpoint_(endpoint) {}
    // Requests still waiting (wait() not called) are given up.
    ~SendBatch();
    SendBatch(const SendBatch&) = delete;
    SendBatch& operator=(const SendBatch&) = delete;

    // Sends the message (WM_COPYDATA goes only through sendCopyData); its index for result().
    std::size_t send(HWND hwnd, std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam);
    // Waits for the answers of everything sent so far.
    void wait();
    // The answer to the message of that index, once wait() has returned.
    std::int32_t result(std::size_t index) const {
        return index < results_.size() ? results_[index] : 0;
    }

private:
    Endpoint& endpoint_;
    std::vector<std::int32_t> results_;
    std::vector<Endpoint::Outstanding> waiting_;
    std::vector<std::size_t> waitingIndex_; // index into results_ of each waiting request
};

} // namespace qy::winmsg

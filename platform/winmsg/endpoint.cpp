// The message endpoint of a process: its windows and listening socket, synchronous sends that serve
// nested sends while they wait, copy-data, posted messages and the connections to other processes.
#include "platform/winmsg/endpoint.h"

#include "platform/runtime_dir.h"
#include "platform/winmsg/peer_credentials.h"
#include "platform/winmsg/registry.h"
#include "platform/winmsg/socket_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qy::winmsg {

namespace {

constexpr int kListenBacklog = 64;
constexpr std::size_t kMaxIncoming = 256;
// One process needs a few: its pooled send connections, its post connection, the sends it nests
// and those it gave up on while this process was busy. Far more from one process is a peer gone
// wrong, which must not lock the others out.
constexpr std::size_t kMaxIncomingPerPeer = 32;
constexpr std::size_t kMaxIdlePerPeer = 4;
// Records read from one connection in one turn, so that no peer holds the process in a turn of
// its event loop or in a send's bounded wait.
constexpr int kMaxPacketsPerTurn = 64;
// Posted messages waiting for the event loop; beyond this, posts are dropped (as a full message
// queue refuses them) rather than held without limit.
constexpr std::size_t kMaxPosted = 10000;

std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

bool fillAddress(const std::string& path, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void report(const char* what) {
    std::fprintf(stderr, "winmsg: %s\n", what);
}

} // namespace

Endpoint& Endpoint::process() {
    static Endpoint endpoint;
    return endpoint;
}

Endpoint::Endpoint() : pid_(getpid()) {
    socketsFd_ = epoll_create1(EPOLL_CLOEXEC);
    loopFd_ = epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (socketsFd_ < 0 || loopFd_ < 0 || wakeFd_ < 0)
        throw systemError("Cannot set up the message endpoint");
    addToEpoll(loopFd_, socketsFd_, 0);
    addToEpoll(loopFd_, wakeFd_, 1);
}

Endpoint::~Endpoint() {
    for (unsigned n = 1; n <= kMaxWindowsPerProcess; ++n)
        if (windows_[n].alive && !windows_[n].className.empty())
            unregisterClass(dir_, windows_[n].className, makeHandle(pid_, n));
    for (auto& [id, in] : incoming_)
        close(in.fd);
    for (auto& [pid, fds] : idleSendConnections_)
        for (int fd : fds)
            close(fd);
    for (auto& [pid, fd] : postConnections_)
        close(fd);
    for (auto& [pid, late] : late_)
        for (const Owed& o : late.owed)
            close(o.request.fd);
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socketPath(dir_, pid_).c_str());
    }
    close(wakeFd_);
    close(loopFd_);
    close(socketsFd_);
}

const std::string& Endpoint::dir() {
    if (dir_.empty())
        dir_ = platform::runtimeDir();
    return dir_;
}

void Endpoint::ensureListening() {
    if (listenFd_ >= 0)
        return;
    if (pid_ > kMaxHandlePid)
        throw std::runtime_error("Process id too large for a window handle");
    removeStaleEntries(dir());
    const std::string path = socketPath(dir(), pid_);
    sockaddr_un addr;
    if (!fillAddress(path, addr))
        throw std::runtime_error("Runtime folder path too long for a socket: " + path);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw systemError("Cannot create the message socket");
    // A socket of this process id can only be left over from a process that has ended.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(fd, kListenBacklog) != 0) {
        const auto error = systemError("Cannot listen on " + path);
        close(fd);
        throw error;
    }
    listenFd_ = fd;
    addToEpoll(socketsFd_, listenFd_, kListenerId);
}

HWND Endpoint::createWindow(Handler handler, std::string_view className) {
    if (!className.empty() && !isValidClassName(className))
        throw std::invalid_argument("Invalid window class name");
    ensureListening();
    // Numbers are taken round-robin so that a late message for a destroyed window does not
    // reach a new one at once.
    for (unsigned i = 1; i <= kMaxWindowsPerProcess; ++i) {
        const unsigned n = (lastNumber_ + i - 1) % kMaxWindowsPerProcess + 1;
        if (windows_[n].alive)
            continue;
        lastNumber_ = n;
        windows_[n] = Window{std::move(handler), std::string(className), true};
        const HWND hwnd = makeHandle(pid_, n);
        if (!className.empty() && !registerClass(dir(), className, hwnd)) {
            windows_[n] = Window{};
            throw systemError("Cannot register window class");
        }
        return hwnd;
    }
    throw std::runtime_error("No free window number in this process");
}

void Endpoint::destroyWindow(HWND hwnd) {
    if (!ownsWindow(hwnd))
        return;
    Window& w = windows_[handleNumber(hwnd)];
    if (!w.className.empty())
        unregisterClass(dir(), w.className, hwnd);
    w = Window{};
}

bool Endpoint::ownsWindow(HWND hwnd) const {
    return isWellFormedHandle(hwnd) && handleProcess(hwnd) == pid_ &&
           windows_[handleNumber(hwnd)].alive;
}

Endpoint::Registered Endpoint::registeredWindow(std::string_view className) {
    if (!isValidClassName(className))
        return {};
    const auto found = lookupClass(dir(), className);
    if (!found || !isWellFormedHandle(*found))
        return {};
    const HWND hwnd = *found;
    if (handleProcess(hwnd) == pid_)
        return {ownsWindow(hwnd) && windows_[handleNumber(hwnd)].className == className ? hwnd : 0,
                std::nullopt};
    const std::span name(reinterpret_cast<const std::uint8_t*>(className.data()), className.size());
    return {hwnd, makePacket(PacketKind::Query, 0, hwnd, 0, 0, 0, 0, name)};
}

void Endpoint::forgetClassOfEndedProcess(std::string_view className, HWND hwnd) {
    if (!processIsAlive(handleProcess(hwnd)))
        unregisterClass(dir(), className, hwnd);
}

HWND Endpoint::findWindow(std::string_view className) {
    const Registered found = registeredWindow(className);
    if (!found.query)
        return found.hwnd;
    if (request(handleProcess(found.hwnd), *found.query) == 1)
        return found.hwnd;
    forgetClassOfEndedProcess(className, found.hwnd);
    return 0;
}

std::int32_t Endpoint::sendMessage(HWND hwnd, std::uint32_t msg, std::uint32_t wParam,
                                   std::uint32_t lParam) {
    SendBatch batch(*this);
    const std::size_t index = batch.send(hwnd, msg, wParam, lParam);
    batch.wait();
    return batch.result(index);
}

std::int32_t Endpoint::sendCopyData(HWND hwnd, HWND from, std::uint32_t dwData,
                                    std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxCopyData || !isWellFormedHandle(hwnd))
        return 0;
    if (handleProcess(hwnd) == pid_) {
        const CopyData data{dwData, bytes};
        return dispatchLocal(hwnd, WM_COPYDATA, from, 0, &data, pid_);
    }
    const auto packet =
        makePacket(PacketKind::CopyData, 0, hwnd, WM_COPYDATA, from, 0, dwData, bytes);
    return request(handleProcess(hwnd), *packet);
}

bool Endpoint::postMessage(HWND hwnd, std::uint32_t msg, std::uint32_t wParam,
                           std::uint32_t lParam) {
    if (msg == WM_COPYDATA || !isWellFormedHandle(hwnd))
        return false;
    const auto packet = makePacket(PacketKind::Post, 0, hwnd, msg, wParam, lParam);
    if (handleProcess(hwnd) == pid_) {
        if (!ownsWindow(hwnd))
            return false;
        queuePosted(*packet, pid_);
        return true;
    }
    return transmitPost(handleProcess(hwnd), *packet);
}

// Posts to one process travel over one connection, so they arrive in the order they were posted.
bool Endpoint::transmitPost(pid_t pid, const Packet& packet) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = postConnections_.find(pid);
        if (it == postConnections_.end()) {
            const int fd = connectTo(pid);
            if (fd < 0)
                return false;
            it = postConnections_.emplace(pid, fd).first;
        }
        if (transmit(it->second, packet))
            return true;
        // A full queue refuses the post: a second connection would let later posts overtake.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return false;
        // The connection broke (the peer ended): start afresh once.
        close(it->second);
        postConnections_.erase(it);
    }
    return false;
}

int Endpoint::connectTo(pid_t pid) {
    sockaddr_un addr;
    const std::string path = socketPath(dir(), pid);
    if (!fillAddress(path, addr))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        // A socket nobody listens on, of a process that no longer exists, is cleaned away.
        if (errno == ECONNREFUSED && !processIsAlive(pid))
            unlink(path.c_str());
        close(fd);
        dropBrokenConnections();
        return -1;
    }
    PeerCredentials peer;
    if (!peerIsSameUser(fd, &peer) || peer.pid != pid) {
        close(fd);
        return -1;
    }
    // A new peer is a good moment to let go of the connections to peers that have ended.
    dropBrokenConnections();
    return fd;
}

// An idle connection has nothing to read: one that has (the peer ended, or spoke out of turn)
// is closed, so that connections to processes that come and go do not pile up.
void Endpoint::dropBrokenConnections() {
    const auto closeIfBroken = [](int fd) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) == 0)
            return false;
        close(fd);
        return true;
    };
    for (auto it = idleSendConnections_.begin(); it != idleSendConnections_.end();) {
        std::erase_if(it->second, closeIfBroken);
        it = it->second.empty() ? idleSendConnections_.erase(it) : std::next(it);
    }
    std::erase_if(postConnections_, [&](const auto& entry) { return closeIfBroken(entry.second); });
}

std::optional<Endpoint::Outstanding> Endpoint::startRequest(pid_t pid, const Packet& packet) {
    Packet out = packet;
    out.header.seq = ++seq_;
    int fd = -1;
    auto& idle = idleSendConnections_[pid];
    if (!idle.empty()) {
        fd = idle.back();
        idle.pop_back();
        if (!transmit(fd, out)) {
            close(fd); // a pooled connection whose peer went away: try a fresh one
            fd = -1;
        }
    }
    if (fd < 0) {
        fd = connectTo(pid);
        if (fd < 0)
            return std::nullopt;
        if (!transmit(fd, out)) {
            close(fd);
            return std::nullopt;
        }
    }
    return Outstanding{fd, out.header.seq, pid};
}

void Endpoint::awaitReplies(std::span<Outstanding> requests, std::span<std::int32_t> results,
                            Deadline deadline, bool keepLate) {
    using Clock = std::chrono::steady_clock;
    // One entry per request (poll skips those already done: fd -1), then the incoming sockets.
    std::vector<pollfd> fds;
    fds.reserve(requests.size() + 1);
    std::size_t waiting = 0;
    for (const Outstanding& r : requests) {
        fds.push_back({r.fd, POLLIN, 0});
        waiting += r.fd >= 0 ? 1 : 0;
    }
    fds.push_back({socketsFd_, POLLIN, 0});
    const auto finish = [&](std::size_t i, std::int32_t result, bool reusable) {
        Outstanding& r = requests[i];
        results[i] = result;
        r.answered = reusable;
        auto& pool = idleSendConnections_[r.pid];
        if (reusable && pool.size() < kMaxIdlePerPeer)
            pool.push_back(r.fd);
        else
            close(r.fd); // a late answer must not meet a later request on this connection
        r.fd = -1;
        fds[i].fd = -1;
        --waiting;
    };
    bool lookedAfterDeadline = false;
    while (waiting > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        int timeout = static_cast<int>(left.count()) + 1;
        if (left.count() <= 0) {
            // A short wait looks once more without waiting: an answer that came while a nested
            // send was served is in time.
            if (!keepLate || lookedAfterDeadline)
                break;
            lookedAfterDeadline = true;
            timeout = 0;
        }
        const int ready = poll(fds.data(), fds.size(), timeout);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            Packet reply;
            switch (readPacket(fds[i].fd, reply)) {
            case ReadResult::Closed:
                finish(i, 0, false); // the peer ended or broke the protocol
                break;
            case ReadResult::Nothing:
                break;
            case ReadResult::Packet:
                if (reply.kind() == PacketKind::Reply && reply.header.seq == requests[i].seq)
                    finish(i, static_cast<std::int32_t>(reply.header.lParam), true);
                break;
            }
        }
        // Sends for this process's windows are served while it waits; posts only queue. Time
        // spent in this process's own handlers is no wait on the peer.
        if (fds.back().revents != 0) {
            const auto start = Clock::now();
            serveIncoming();
            if (keepLate)
                deadline += Clock::now() - start;
        }
    }
    if (keepLate)
        return;
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (requests[i].fd >= 0)
            finish(i, 0, false);
}

std::int32_t Endpoint::request(pid_t pid, const Packet& packet) {
    auto sent = startRequest(pid, packet);
    if (!sent)
        return 0;
    std::int32_t result = 0;
    awaitReplies(std::span(&*sent, 1), std::span(&result, 1),
                 std::chrono::steady_clock::now() + sendTimeout);
    return result;
}

SendBatch::~SendBatch() {
    for (const Endpoint::Outstanding& r : waiting_)
        if (r.fd >= 0)
            close(r.fd);
}

std::size_t SendBatch::send(HWND hwnd, std::uint32_t msg, std::uint32_t wParam,
                            std::uint32_t lParam) {
    const std::size_t index = results_.size();
    results_.push_back(0);
    if (msg == WM_COPYDATA || !isWellFormedHandle(hwnd))
        return index;
    if (handleProcess(hwnd) == endpoint_.pid_) {
        results_[index] =
            endpoint_.dispatchLocal(hwnd, msg, wParam, lParam, nullptr, endpoint_.pid_);
        return index;
    }
    const auto packet = makePacket(PacketKind::Send, 0, hwnd, msg, wParam, lParam);
    if (const auto sent = endpoint_.startRequest(handleProcess(hwnd), *packet)) {
        waiting_.push_back(*sent);
        waitingIndex_.push_back(index);
    }
    return index;
}

void SendBatch::wait() {
    if (waiting_.empty())
        return;
    std::vector<std::int32_t> answers(waiting_.size(), 0);
    endpoint_.awaitReplies(waiting_, answers,
                           std::chrono::steady_clock::now() + Endpoint::sendTimeout);
    for (std::size_t i = 0; i < answers.size(); ++i)
        results_[waitingIndex_[i]] = answers[i];
    waiting_.clear();
    waitingIndex_.clear();
}

void Endpoint::serveIncoming() {
    std::array<epoll_event, 16> events;
    const int n = epoll_wait(socketsFd_, events.data(), static_cast<int>(events.size()), 0);
    for (int i = 0; i < n; ++i) {
        const std::uint64_t id = events[i].data.u64;
        if (id == kListenerId)
            acceptAll();
        else if (id & kOwedAnswerTag)
            collectLateAnswer(static_cast<int>(id & ~kOwedAnswerTag));
        else
            serveConnection(id);
    }
}

void Endpoint::acceptAll() {
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        PeerCredentials peer;
        if (!peerIsSameUser(fd, &peer) || incoming_.size() >= kMaxIncoming ||
            std::ranges::count(incoming_, peer.pid, [](const auto& in) { return in.second.pid; }) >=
                static_cast<std::ptrdiff_t>(kMaxIncomingPerPeer)) {
            close(fd);
            continue;
        }
        const std::uint64_t id = nextIncomingId_++;
        incoming_.emplace(id, Incoming{fd, peer.pid});
        addToEpoll(socketsFd_, fd, id);
    }
}

void Endpoint::closeIncoming(std::uint64_t id) {
    const auto it = incoming_.find(id);
    if (it == incoming_.end())
        return;
    removeFromEpoll(socketsFd_, it->second.fd);
    close(it->second.fd);
    incoming_.erase(it);
    dropBrokenConnections(); // the peer may have ended
}

void Endpoint::serveConnection(std::uint64_t id) {
    // What is left waits for the next turn (the epoll is level-triggered). A peer's request
    // waits for its reply before anything else comes on its connection, so after serving one
    // there is nothing to read: the next turn finds whatever follows.
    for (int n = 0; n < kMaxPacketsPerTurn; ++n) {
        // Looked up afresh each time: a handler run below may have closed this connection.
        const auto it = incoming_.find(id);
        if (it == incoming_.end())
            return;
        Packet packet;
        switch (readPacket(it->second.fd, packet)) {
        case ReadResult::Nothing:
            return;
        case ReadResult::Closed:
            closeIncoming(id);
            return;
        case ReadResult::Packet:
            break;
        }
        switch (packet.kind()) {
        case PacketKind::Post:
            queuePosted(packet, it->second.pid);
            break;
        case PacketKind::Send:
        case PacketKind::CopyData:
        case PacketKind::Query: {
            const std::int32_t result = dispatch(packet, it->second.pid);
            const auto again = incoming_.find(id);
            const auto reply = makePacket(PacketKind::Reply, packet.header.seq, packet.header.hwnd,
                                          packet.header.msg, 0, static_cast<std::uint32_t>(result));
            if (again != incoming_.end() && !transmit(again->second.fd, *reply))
                closeIncoming(id);
            return;
        }
        case PacketKind::Reply:
            closeIncoming(id); // nobody asked this peer anything on this connection
            return;
        }
    }
}

std::int32_t Endpoint::dispatch(const Packet& packet, pid_t sender) {
    const PacketHeader& h = packet.header;
    switch (packet.kind()) {
    case PacketKind::Query:
        return ownsWindow(h.hwnd) && windows_[handleNumber(h.hwnd)].className == packet.text() ? 1
                                                                                               : 0;
    case PacketKind::CopyData: {
        const CopyData data{h.dwData, packet.bytes()};
        return dispatchLocal(h.hwnd, WM_COPYDATA, h.wParam, 0, &data, sender);
    }
    default:
        return dispatchLocal(h.hwnd, h.msg, h.wParam, h.lParam, nullptr, sender);
    }
}

std::int32_t Endpoint::dispatchLocal(HWND hwnd, std::uint32_t msg, std::uint32_t wParam,
                                     std::uint32_t lParam, const CopyData* copyData, pid_t sender) {
    // Copy-data comes with its record or not at all (a peer may send or post the bare number).
    if (!ownsWindow(hwnd) || (msg == WM_COPYDATA && !copyData))
        return 0;
    // A copy: the handler may destroy its own window while it runs.
    const Handler handler = windows_[handleNumber(hwnd)].handler;
    if (!handler)
        return 0;
    try {
        return handler(Message{hwnd, msg, wParam, lParam, copyData, sender});
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("a message handler failed");
    }
    return 0;
}

void Endpoint::queuePosted(const Packet& packet, pid_t sender) {
    if (posted_.size() >= kMaxPosted) {
        if (!postedOverflow_)
            report("posted-message queue full: posts dropped");
        postedOverflow_ = true;
        return;
    }
    posted_.push_back({packet, sender});
    if (!wakeArmed_) {
        const std::uint64_t one = 1;
        wakeArmed_ = write(wakeFd_, &one, sizeof(one)) == sizeof(one);
    }
}

void Endpoint::deliverPosted() {
    if (wakeArmed_) {
        std::uint64_t count;
        if (read(wakeFd_, &count, sizeof(count)) == sizeof(count) || errno == EAGAIN)
            wakeArmed_ = false;
    }
    postedOverflow_ = false;
    // Only what is queued now: messages that these handlers post wait for the next turn of the
    // event loop, so a window that keeps posting to itself cannot starve it.
    for (std::size_t n = posted_.size(); n > 0 && !posted_.empty(); --n) {
        const Posted posted = posted_.front();
        posted_.pop_front();
        const PacketHeader& h = posted.packet.header;
        dispatchLocal(h.hwnd, h.msg, h.wParam, h.lParam, nullptr, posted.sender);
    }
    if (!posted_.empty() && !wakeArmed_) {
        const std::uint64_t one = 1;
        wakeArmed_ = write(wakeFd_, &one, sizeof(one)) == sizeof(one);
    }
}

void Endpoint::processEvents(int timeoutMs) {
    if (timeoutMs != 0) {
        pollfd fd{loopFd_, POLLIN, 0};
        poll(&fd, 1, timeoutMs);
    }
    serveIncoming();
    deliverPosted();
}

} // namespace qy::winmsg

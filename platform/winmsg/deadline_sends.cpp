// Sends that wait only until a deadline, and the answers that peers still owe for those not
// answered in time: collected later, with what waits to go to such a peer sent after them, in
// order.
#include "platform/winmsg/endpoint.h"

#include "platform/winmsg/registry.h"
#include "platform/winmsg/socket_io.h"

#include <algorithm>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace qy::winmsg {

namespace {

using Clock = std::chrono::steady_clock;

// Messages that wait for a peer that owes an answer; beyond this they are refused.
constexpr std::size_t kMaxWaitingPerPeer = 64;
// Answers read for one peer in one look, so that a peer cannot hold a send in the look.
constexpr int kMaxAnswersPerLook = 64;

} // namespace

SendResult Endpoint::sendMessageUntil(HWND hwnd, std::uint32_t msg, std::uint32_t wParam,
                                      std::uint32_t lParam, Deadline deadline) {
    if (msg == WM_COPYDATA || !isWellFormedHandle(hwnd))
        return {};
    if (handleProcess(hwnd) == pid_)
        return ownsWindow(hwnd)
                   ? SendResult{SendOutcome::Answered,
                                dispatchLocal(hwnd, msg, wParam, lParam, nullptr, pid_)}
                   : SendResult{};
    const auto packet = makePacket(PacketKind::Send, 0, hwnd, msg, wParam, lParam);
    return sendUntil(handleProcess(hwnd), *packet, deadline);
}

SendResult Endpoint::sendCopyDataUntil(HWND hwnd, HWND from, std::uint32_t dwData,
                                       std::span<const std::uint8_t> bytes, Deadline deadline) {
    if (bytes.size() > kMaxCopyData || !isWellFormedHandle(hwnd))
        return {};
    if (handleProcess(hwnd) == pid_) {
        const CopyData data{dwData, bytes};
        return ownsWindow(hwnd) ? SendResult{SendOutcome::Answered,
                                             dispatchLocal(hwnd, WM_COPYDATA, from, 0, &data, pid_)}
                                : SendResult{};
    }
    const auto packet =
        makePacket(PacketKind::CopyData, 0, hwnd, WM_COPYDATA, from, 0, dwData, bytes);
    return sendUntil(handleProcess(hwnd), *packet, deadline);
}

HWND Endpoint::findWindowUntil(std::string_view className, Deadline deadline) {
    const Registered found = registeredWindow(className);
    if (!found.query)
        return found.hwnd;
    const pid_t owner = handleProcess(found.hwnd);
    if (owesAnswer(owner))
        return found.hwnd;
    const SendResult checked = sendUntil(owner, *found.query, deadline);
    if (checked.answered() && checked.result == 1)
        return found.hwnd;
    if (checked.outcome == SendOutcome::Late)
        return found.hwnd; // what follows waits behind the check
    forgetClassOfEndedProcess(className, found.hwnd);
    return 0;
}

bool Endpoint::owesAnswer(pid_t pid) {
    collectLateAnswers(pid);
    return late_.contains(pid);
}

SendResult Endpoint::sendUntil(pid_t pid, const Packet& packet, Deadline deadline) {
    if (owesAnswer(pid)) {
        LatePeer& late = late_.at(pid);
        const Deadline oldest = std::ranges::min(late.owed, {}, &Owed::sentAt).sentAt;
        if (Clock::now() - oldest > sendTimeout) {
            late.waiting.clear(); // taken as not answering: nothing more piles up for it
            return {SendOutcome::Refused, 0};
        }
        if (late.waiting.size() >= kMaxWaitingPerPeer)
            return {SendOutcome::Refused, 0};
        late.waiting.push_back(packet);
        return {SendOutcome::Queued, 0};
    }
    const Deadline sentAt = Clock::now();
    auto sent = startRequest(pid, packet);
    if (!sent)
        return {};
    std::int32_t result = 0;
    awaitReplies(std::span(&*sent, 1), std::span(&result, 1), deadline, true);
    if (sent->answered)
        return {SendOutcome::Answered, result};
    if (sent->fd < 0)
        return {}; // the peer ended while it was asked
    owe(*sent, sentAt);
    return {SendOutcome::Late, 0};
}

void Endpoint::owe(const Outstanding& request, Deadline sentAt) {
    try {
        addToEpoll(socketsFd_, request.fd, kOwedAnswerTag | static_cast<std::uint64_t>(request.fd));
    } catch (const std::runtime_error&) {
        close(request.fd); // the answer cannot be watched for: the request is given up
        return;
    }
    late_[request.pid].owed.push_back({request, sentAt});
}

void Endpoint::collectLateAnswers(pid_t pid) {
    for (int n = 0; n < kMaxAnswersPerLook; ++n) {
        const auto it = late_.find(pid);
        if (it == late_.end())
            return;
        const auto ready = std::ranges::find_if(it->second.owed, [](const Owed& o) {
            pollfd p{o.request.fd, POLLIN, 0};
            return poll(&p, 1, 0) > 0;
        });
        if (ready == it->second.owed.end())
            return;
        collectLateAnswer(ready->request.fd);
    }
}

void Endpoint::collectLateAnswer(int fd) {
    for (auto& [pid, late] : late_) {
        const auto owed =
            std::ranges::find(late.owed, fd, [](const Owed& o) { return o.request.fd; });
        if (owed == late.owed.end())
            continue;
        Packet reply;
        const ReadResult read = readPacket(fd, reply);
        if (read == ReadResult::Nothing)
            return;
        if (read == ReadResult::Closed || reply.kind() != PacketKind::Reply ||
            reply.header.seq != owed->request.seq) {
            forgetLatePeer(pid); // the peer ended or broke the protocol
            return;
        }
        // What waited behind an answer that took longer than a send may wait is out of date.
        if (Clock::now() - owed->sentAt > sendTimeout)
            late.waiting.clear();
        removeFromEpoll(socketsFd_, fd);
        close(fd);
        late.owed.erase(owed);
        if (late.owed.empty())
            sendWaiting(pid);
        return;
    }
}

void Endpoint::sendWaiting(pid_t pid) {
    const auto it = late_.find(pid);
    if (it == late_.end())
        return;
    if (it->second.waiting.empty()) {
        late_.erase(it); // the peer owes nothing any more
        return;
    }
    const Packet next = it->second.waiting.front();
    it->second.waiting.pop_front();
    const auto sent = startRequest(pid, next);
    if (!sent) {
        forgetLatePeer(pid);
        return;
    }
    owe(*sent, Clock::now());
    if (late_.at(pid).owed.empty())
        forgetLatePeer(pid);
}

void Endpoint::forgetLatePeer(pid_t pid) {
    const auto it = late_.find(pid);
    if (it == late_.end())
        return;
    for (const Owed& o : it->second.owed) {
        removeFromEpoll(socketsFd_, o.request.fd);
        close(o.request.fd);
    }
    late_.erase(it);
}

} // namespace qy::winmsg

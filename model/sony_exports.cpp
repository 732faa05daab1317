// The 9-pin slave interpreter's exports: the interpreter of this process (its addressed machine
// and status block are per process), the forwards waiting for delivery, and their delivery
// through the server client library.

#include "model/QYNModelU.h"
#include "model/sony_interpreter.h"
#include "qynserver/QYNServer.h"

#include <algorithm>
#include <cstring>

namespace {

using qy::LinkFrame;
using qy::sony::SonyForward;
using qy::sony::SonyForwards;

// Forwards a deferred parse leaves for QY_SonyForwardPending; a caller that never delivers
// cannot make the queue grow past this.
constexpr std::size_t kMaxPending = 256;

qy::sony::SonyInterpreter& interpreter() {
    static qy::sony::SonyInterpreter instance;
    return instance;
}

SonyForwards& pending() {
    static SonyForwards queue;
    return queue;
}

// The frame as received: CMD1, CMD2, the data bytes CMD1 announces and the checksum; nothing
// past them is read.
LinkFrame receivedFrame(const uint8_t* cmd) {
    const auto length = LinkFrame::lengthFor(cmd[0]);
    return LinkFrame::fromBytes({cmd, length});
}

void copyReply(const LinkFrame& reply, uint8_t* out) {
    std::memcpy(out, reply.wire().data(), reply.length());
}

void deliver(const SonyForward& f) {
    using Kind = SonyForward::Kind;
    switch (f.kind) {
    case Kind::McnCommand:
        QYServer_McnCommand(f.machine, f.command);
        break;
    case Kind::McnCommandWithByteData:
        QYServer_McnCommandWithByteData(f.machine, f.command, f.byte);
        break;
    case Kind::McnCommandWithTCFrms:
        QYServer_McnCommandWithTCFrms(f.machine, f.command, f.frames);
        break;
    case Kind::McnTrackArming:
        QYServer_McnTrackArming(f.machine, f.bytes.data(), f.count);
        break;
    case Kind::LogicalTrackArming:
        QYServer_LogicalTrackArming(f.bytes.data(), f.count);
        break;
    case Kind::MacroCommand:
        QYServer_MacroCommand(f.command, f.byte);
        break;
    case Kind::SonyCommand:
        QYServer_SonyCommand(f.machine, f.bytes.data());
        break;
    }
}

} // namespace

extern "C" {

void QY_ParseSony(const uint8_t* cmd, uint8_t* reply, int8_t m) {
    if (!cmd || !reply)
        return;
    SonyForwards forwards;
    copyReply(interpreter().QY_ParseSony(receivedFrame(cmd), m, forwards), reply);
    for (const auto& f : forwards)
        deliver(f);
}

void QY_ParseSonyDeferred(const uint8_t* cmd, uint8_t* reply, int8_t m) {
    if (!cmd || !reply)
        return;
    SonyForwards forwards;
    copyReply(interpreter().QY_ParseSony(receivedFrame(cmd), m, forwards), reply);
    auto& queue = pending();
    const auto room = kMaxPending - std::min(kMaxPending, queue.size());
    queue.insert(queue.end(), forwards.begin(),
                 forwards.begin() + static_cast<std::ptrdiff_t>(std::min(room, forwards.size())));
}

int32_t QY_SonyForwardPending(void) {
    // Taken first: a delivery may nest a call of the port (the message layer serves sent
    // messages while it waits), which may parse and queue again.
    SonyForwards batch;
    batch.swap(pending());
    for (const auto& f : batch)
        deliver(f);
    return static_cast<int32_t>(batch.size());
}

} // extern "C"

// The serial link to the control unit: the send queue, frames extracted from received bytes, the 60
// ms pacing with its poll steps and status requests, and the link state shown.
#include "server/serial_link.h"

#include <algorithm>
#include <array>

namespace qy::server {

namespace {

// Counts that saturate instead of wrapping to 0, which would read as "no frames".
void bump(std::uint8_t& count) {
    if (count != 0xFF)
        ++count;
}

bool isSystemStatus(const LinkFrame& frame) {
    return frame[1] == 0xA0 && frame[2] == 0x80;
}

} // namespace

std::string_view linkStateText(int state) {
    switch (state) {
    case PortClosed:
        return "Port Closed";
    case NoComms:
        return "No Comms";
    case NoVideoSyncs:
        return "No Video Syncs";
    case GoodComms:
        return "Good Comms";
    default:
        return "error";
    }
}

LinkFrame statusRequestFrame() {
    LinkFrame frame(0, 0xA0);
    frame.append(0x85);
    frame.append(0x01);
    return frame;
}

SerialLink::SerialLink(platform::SerialPort& port, Hooks hooks)
    : port_(port), hooks_(std::move(hooks)),
      reopener_(port_, ReopenTicks, [this](const std::string& reason) {
          if (hooks_.openFailed)
              hooks_.openFailed(reason);
      }) {
    port_.setDataAvailable([this](std::size_t count) { TriggerAvail(count); });
}

SerialLink::~SerialLink() {
    port_.setDataAvailable({});
}

void SerialLink::Start(int portNumber) {
    OpenPortNumber(portNumber);
    reopener_.Restart();
}

bool SerialLink::EnqueueFrame(const LinkFrame& frame) {
    if (!port_.isOpen() || pendingFrames() == QueueSize - 1) {
        ++counters_.refusedFrames;
        return false;
    }
    queue_[writePos_ & QueueMask] = frame;
    writePos_ = static_cast<std::uint8_t>((writePos_ + 1) & QueueMask);
    ++queued_;
    return true;
}

bool SerialLink::SendFrame(LinkFrame& frame) {
    if (!port_.isOpen())
        return true;
    frame.seal();
    return port_.send(frame.wire());
}

bool SerialLink::OpenPort() {
    if (!reopener_.Open())
        return false;
    PortOpened();
    return true;
}

void SerialLink::PortOpened() {
    ++run_;
    DiscardWaiting();
}

void SerialLink::DiscardWaiting() {
    port_.flushInput();
    ring_.clear();
    counters_.droppedFrames += static_cast<unsigned>(pendingFrames());
    taken_ += static_cast<std::uint32_t>(pendingFrames());
    readPos_ = writePos_;
}

bool SerialLink::DrainOutput() {
    if (!port_.isOpen() || !port_.drainOutput())
        return false;
    freshFrom_ = bytesIn_ + port_.inputWaiting();
    fresh_ = 0;
    return true;
}

int SerialLink::OpenPortNumber(int number) {
    ClosePort();
    port_.setPortNumber(number);
    return OpenPort() ? port_.portNumber() : 0;
}

void SerialLink::ClosePort() {
    if (port_.isOpen())
        port_.close();
    // A closed port has no write error outstanding: the port-selection window must be usable to
    // choose another port.
    setWritable(true);
}

void SerialLink::setState(int state) {
    state_ = state;
}

void SerialLink::setWritable(bool writable) {
    if (writable_ == writable)
        return;
    writable_ = writable;
    if (hooks_.portWritable)
        hooks_.portWritable(writable);
}

void SerialLink::tick() {
    if (port_.isOpen()) {
        if (replyWait_ > 0)
            --replyWait_;
        else
            PollStep();
        return;
    }
    setWritable(true); // closed by the port itself, e.g. its device went away
    // Show "Port Closed" while the port stays closed rather than the last state.
    if (state_ != PortClosed) {
        setState(PortClosed);
        if (hooks_.updateLinkStatus)
            hooks_.updateLinkStatus();
    }
    if (selectionShown_)
        return;
    reopener_.Tick();
    if (port_.isOpen())
        PortOpened();
}

void SerialLink::TriggerAvail(std::size_t count) {
    // A delivery that arrives while a frame's pipeline runs a nested event loop stays at the
    // port: the loop below reads it once that frame is done, so the bytes keep their order.
    if (receiving_)
        return;
    receiving_ = true;
    std::array<std::uint8_t, decltype(ring_)::Capacity> bytes{};
    for (std::size_t old = count > MaxBacklog ? count - MaxBacklog : 0; old > 0;) {
        const auto n = port_.read(std::span(bytes).first(std::min(old, bytes.size())));
        if (n == 0)
            break;
        old -= n;
        counters_.droppedBacklog += n;
        bytesIn_ += n;
    }
    bool framed = false;
    for (;;) {
        const auto n = port_.read(std::span(bytes).first(ring_.room()));
        if (n == 0)
            break;
        ring_.store(std::span<const std::uint8_t>(bytes).first(n));
        bytesIn_ += n;
        framed = ParseReceived() || framed;
    }
    receiving_ = false;
    if (framed && hooks_.replyWaitStarted)
        hooks_.replyWaitStarted();
}

bool SerialLink::ParseReceived() {
    bool framed = false;
    while (ring_.extract(received_)) {
        framed = true;
        if (bytesIn_ - ring_.pending() - received_.length() >= freshFrom_)
            ++fresh_;
        bump(frameCount_);
        if (isSystemStatus(received_))
            bump(statusFrameCount_);
        // The pipeline gets its own copy: a nested event loop inside it may receive the next
        // frame into the buffer before it returns.
        if (hooks_.frameReceived) {
            const LinkFrame frame = received_;
            hooks_.frameReceived(frame);
        }
        replyWait_ = ReplyWait;
        PollStep();
    }
    return framed;
}

void SerialLink::PollStep() {
    if (pendingFrames() == 0) {
        if (!port_.isOpen()) {
            setState(PortClosed);
            return;
        }
        idleCounter_ = static_cast<std::uint8_t>((idleCounter_ + 1) % IdleCycle);
        if (idleCounter_ == 0) {
            if (hooks_.updateLinkStatus)
                hooks_.updateLinkStatus();
            EnqueueFrame(statusRequestFrame());
            frameCount_ = 0;
            statusFrameCount_ = 0;
            grace_ = Grace;
        } else if (grace_ > 0) {
            --grace_;
        } else {
            setState(frameCount_ == 0         ? NoComms
                     : statusFrameCount_ == 0 ? NoVideoSyncs
                                              : GoodComms);
        }
    }
    if (pendingFrames() == 0)
        return;
    if (SendFrame(queue_[readPos_])) {
        readPos_ = static_cast<std::uint8_t>((readPos_ + 1) & QueueMask);
        ++taken_;
        setWritable(true);
    } else {
        // Tried again at the next poll step.
        ++counters_.writeErrors;
        setWritable(false);
    }
}

void SerialLink::ApplyDisplayLines(bool activeLow, bool dimLit, bool brightLit) {
    if (!port_.isOpen())
        return;
    port_.setRts(activeLow ? !dimLit : dimLit);
    port_.setDtr(activeLow ? !brightLit : brightLit);
}

} // namespace qy::server

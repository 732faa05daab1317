// Setup-block transfers: starting a request or a send, the progress of a request, the next chunk of
// a send after each unit frame, the cancel and the SVM_TRANSFERDONE to the window that asked.
#include "server/block_transfer.h"

#include "platform/trace.h"

#include <algorithm>
#include <array>
#include <string>

namespace qy::server {

namespace {

constexpr std::array<TransferKindInfo, 6> kTransferKinds{{
    {0, SetupBlock::Unit, false, "Requesting Unit Setup...", 0, "Unit Setup"},
    {1, SetupBlock::Interface, false, "Requesting Mcn Interface Setup...", 0,
     "Mcn Interface Setup"},
    {2, SetupBlock::TrackMap, false, "Requesting Logical Track Map...", 0, "Logical Track Map"},
    {240, SetupBlock::Unit, true, "Sending Unit Setup...", 0x80, "Unit Setup"},
    {241, SetupBlock::Interface, true, "Sending Mcn Interface Setup...", 0x81,
     "Mcn Interface Setup"},
    {242, SetupBlock::TrackMap, true, "Sending Logical Track Map...", 0x82, "Logical Track Map"},
}};

} // namespace

const TransferKindInfo* findTransferKind(std::uint8_t kind) {
    const auto it = std::ranges::find(kTransferKinds, kind, &TransferKindInfo::kind);
    return it == kTransferKinds.end() ? nullptr : &*it;
}

BlockTransfer::BlockTransfer(TransferBlocks& blocks, TransferProgressView& view,
                             BlockTransferHooks hooks)
    : blocks_(blocks), view_(view), hooks_(std::move(hooks)) {}

LinkProgress BlockTransfer::link() const {
    return hooks_.link ? hooks_.link() : LinkProgress{};
}

TransferClock::time_point BlockTransfer::now() const {
    return hooks_.now ? hooks_.now() : TransferClock::now();
}

bool BlockTransfer::StartBlockTransfer(std::uint32_t word, std::uint32_t requester) {
    const auto kind = static_cast<std::uint8_t>(word >> 24);
    const TransferKindInfo* info = findTransferKind(kind);
    if (!info)
        return false;
    info_ = info;
    active_ = true;
    sent_ = 0;
    requester_ = requester;
    kind_ = kind;
    machine_ = static_cast<std::int8_t>(word >> 16);
    param_ = static_cast<std::uint8_t>(word >> 8);
    fmt_ = static_cast<std::uint8_t>(word);
    // The unit's figure, bounded by the field it is read from or written into.
    size_ = std::min(blocks_.reportedSize(info->block), setupBlockFieldSize(info->block));
    barMax_ = size_;
    position_ = 0;
    runs_ = 1;
    phase_ = Phase::Running;
    portRun_ = link().run;
    heardAt_ = now();
    lastChunk_.reset();
    drained_ = false;
    arrived_.reset();
    // Only what the unit writes from now on answers this request.
    lastWrite_ = blocks_.lastWrite(info->block, machine_).serial;
    quietFrames_ = 0;
    answered_ = false;
    view_.ShowProgress(info->comment, barMax_);
    return true;
}

void BlockTransfer::ShowRequestProgress() {
    if (!active_ || info_->send)
        return;
    if (size_ == 0) { // no version reply yet: nothing to wait for
        complete();
        return;
    }
    const BlockWrite write = blocks_.lastWrite(info_->block, machine_);
    if (write.serial == lastWrite_)
        return; // another block's reply
    lastWrite_ = write.serial;
    quietFrames_ = 0;
    answered_ = true;
    for (std::size_t at = write.start; at < std::min<std::size_t>(write.end, size_); ++at)
        arrived_.set(at);
    setBarPosition(static_cast<std::uint8_t>(arrived_.count()));
    if (arrived_.count() == size_)
        complete();
    else if (phase_ == Phase::Running && write.end >= size_)
        fallShort(
            RunEnd::Gaps); // the unit's answer reached the end of the block with bytes missing
}

void BlockTransfer::SendNextBlockChunk() {
    if (!active_)
        return;
    const TransferClock::time_point t = now();
    heardAt_ = t;
    const LinkProgress progress = link();
    if (!runGoesOn(t, progress))
        return;
    if (info_->send)
        sendStep(progress);
    else if (++quietFrames_ >= AnswerFrames)
        fallShort(answered_ ? RunEnd::Gaps : RunEnd::NoAnswer);
}

void BlockTransfer::Tick() {
    if (active_)
        runGoesOn(now(), link());
}

bool BlockTransfer::runGoesOn(TransferClock::time_point t, const LinkProgress& progress) {
    if (phase_ == Phase::Pausing) {
        if (t < resumeAt_)
            return false;
        beginRun(t);
    }
    if (phase_ == Phase::Waiting) {
        if (!progress.open) {
            if (t - heardAt_ >= SilenceLimit)
                fallShort(RunEnd::PortLost);
            return false;
        }
        phase_ = Phase::Running;
        portRun_ = progress.run;
        if (hooks_.queueFrame)
            hooks_.queueFrame(kind_, static_cast<std::uint8_t>(machine_), param_, fmt_, requester_,
                              {});
        return false; // a send's first chunk follows the unit's next frame
    }
    if (!progress.open || progress.run != portRun_) {
        fallShort(RunEnd::PortLost);
        return false;
    }
    if (t - heardAt_ >= SilenceLimit) {
        fallShort(RunEnd::NoAnswer);
        return false;
    }
    return true;
}

void BlockTransfer::sendStep(const LinkProgress& progress) {
    setBarPosition(sent_);
    if (sent_ >= size_) {
        if (size_ == 0) { // no version reply yet: nothing to send
            complete();
            return;
        }
        if (lastChunk_ && static_cast<std::int32_t>(progress.taken - *lastChunk_) < 0)
            return; // the last chunk still waits in the link's queue
        if (!drained_) {
            // What the unit sent before the chunks had left the port proves nothing: the frames
            // that count begin after the drain.
            if (!hooks_.drain || !hooks_.drain()) {
                fallShort(RunEnd::PortLost);
                return;
            }
            drained_ = true;
            return;
        }
        if (progress.fresh >= ConfirmFrames)
            complete();
        return;
    }
    const auto n = std::min<std::uint8_t>(static_cast<std::uint8_t>(size_ - sent_), kMaxChunk);
    std::array<std::uint8_t, kMaxChunk> chunk{};
    const std::span<std::uint8_t> bytes(chunk.data(), n);
    blocks_.read(info_->block, machine_, sent_, bytes);
    if (hooks_.queueFrame)
        hooks_.queueFrame(info_->chunkCmd, static_cast<std::uint8_t>(machine_), sent_, 0, 0, bytes);
    const std::uint32_t queued = link().queued;
    if (queued == progress.queued)
        return; // the link refused it: the same chunk at the next frame
    lastChunk_ = queued;
    sent_ = static_cast<std::uint8_t>(sent_ + n);
}

void BlockTransfer::fallShort(RunEnd why) {
    if (runs_ >= MaxRuns) {
        fail(why);
        return;
    }
    platform::trace("transfer: " + std::string(info_->what) + ", run " + std::to_string(runs_) +
                    " fell short: " + reasonText(why));
    phase_ = Phase::Pausing;
    resumeAt_ = now() + RunPause;
}

void BlockTransfer::beginRun(TransferClock::time_point t) {
    ++runs_;
    phase_ = Phase::Waiting;
    heardAt_ = t;
    quietFrames_ = 0;
    answered_ = false;
    // A send starts over: what went out before may not have arrived. A request keeps what
    // arrived, and the unit's next answer fills the gaps.
    sent_ = 0;
    lastChunk_.reset();
    drained_ = false;
    if (info_->send)
        setBarPosition(0);
    platform::trace("transfer: " + std::string(info_->what) + ", run " + std::to_string(runs_));
}

void BlockTransfer::Cancel() {
    active_ = false;
}

void BlockTransfer::setBarPosition(std::uint8_t position) {
    position_ = std::min(position, barMax_);
    view_.SetBarPosition(position_);
}

void BlockTransfer::complete() {
    active_ = false;
    view_.CloseProgress();
    if (requester_ != 0 && hooks_.transferDone)
        hooks_.transferDone(requester_);
}

std::string BlockTransfer::reasonText(RunEnd why) const {
    switch (why) {
    case RunEnd::PortLost:
        return "the port to the unit was lost.";
    case RunEnd::NoAnswer:
        return "the unit did not answer.";
    case RunEnd::Gaps:
        break;
    }
    return std::to_string(size_ - arrived_.count()) + " of " + std::to_string(size_) +
           " bytes are missing.";
}

void BlockTransfer::fail(RunEnd why) {
    active_ = false;
    const std::string text = std::string(info_->what) +
                             (info_->send ? " not sent: " : " not received: ") + reasonText(why);
    platform::trace("transfer: " + text);
    view_.ShowFailure(text);
}

} // namespace qy::server

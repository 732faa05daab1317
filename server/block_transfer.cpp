// Setup-block transfers: starting a request or a send, the progress of a request, the next chunk of
// a send after each unit frame, the cancel and the SVM_TRANSFERDONE to the window that asked.
#include "server/block_transfer.h"

#include <algorithm>
#include <array>

namespace qy::server {

namespace {

constexpr std::array<TransferKindInfo, 6> kTransferKinds{{
    {0, SetupBlock::Unit, false, "Requesting Unit Setup...", 0},
    {1, SetupBlock::Interface, false, "Requesting Mcn Interface Setup...", 0},
    {2, SetupBlock::TrackMap, false, "Requesting Logical Track Map...", 0},
    {240, SetupBlock::Unit, true, "Sending Unit Setup...", 0x80},
    {241, SetupBlock::Interface, true, "Sending Mcn Interface Setup...", 0x81},
    {242, SetupBlock::TrackMap, true, "Sending Logical Track Map...", 0x82},
}};

} // namespace

const TransferKindInfo* findTransferKind(std::uint8_t kind) {
    const auto it = std::ranges::find(kTransferKinds, kind, &TransferKindInfo::kind);
    return it == kTransferKinds.end() ? nullptr : &*it;
}

BlockTransfer::BlockTransfer(TransferBlocks& blocks, TransferProgressView& view,
                             BlockTransferHooks hooks)
    : blocks_(blocks), view_(view), hooks_(std::move(hooks)) {}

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
    // The unit's figure, bounded by the field it is read from or written into.
    const std::uint8_t size =
        std::min(blocks_.reportedSize(info->block), setupBlockFieldSize(info->block));
    barMax_ = size;
    position_ = 0;
    size_ = info->send ? size : 0;
    view_.ShowProgress(info->comment, barMax_);
    return true;
}

void BlockTransfer::ShowRequestProgress() {
    if (!active_ || info_->send)
        return;
    setBarPosition(blocks_.filledLength(info_->block, machine_));
}

void BlockTransfer::SendNextBlockChunk() {
    if (!active_ || !info_->send)
        return;
    setBarPosition(sent_);
    const auto n = std::min<std::uint8_t>(static_cast<std::uint8_t>(size_ - sent_), kMaxChunk);
    if (n == 0) {
        active_ = false;
        return;
    }
    std::array<std::uint8_t, kMaxChunk> chunk{};
    const std::span<std::uint8_t> bytes(chunk.data(), n);
    blocks_.read(info_->block, machine_, sent_, bytes);
    if (hooks_.sendChunk)
        hooks_.sendChunk(info_->chunkCmd, static_cast<std::uint8_t>(machine_), sent_, bytes);
    sent_ = static_cast<std::uint8_t>(sent_ + n);
}

void BlockTransfer::Cancel() {
    active_ = false;
}

void BlockTransfer::setBarPosition(std::uint8_t position) {
    position_ = std::min(position, barMax_);
    view_.SetBarPosition(position_);
    if (position_ == barMax_)
        complete();
}

void BlockTransfer::complete() {
    active_ = false;
    view_.CloseProgress();
    if (requester_ != 0 && hooks_.transferDone)
        hooks_.transferDone(requester_);
}

} // namespace qy::server

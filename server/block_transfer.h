// Setup-block transfers between the unit and the model: a request of the unit setup, a
// machine's interface setup or the logical track map from the unit, or a send of the model's
// copy to the unit in chunks of at most 8 bytes, one after each frame received from the unit.
// One transfer runs at a time; the window that asked is told with SVM_TRANSFERDONE when the
// block is complete, never after a cancel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace qy::server {

enum class SetupBlock : std::uint8_t { Unit, Interface, TrackMap };

// The bytes a block's field holds in the model.
constexpr std::uint8_t setupBlockFieldSize(SetupBlock block) {
    return block == SetupBlock::TrackMap ? 192 : 128;
}

// One TransferKind: the cmd byte of the command that starts it.
struct TransferKindInfo {
    std::uint8_t kind;
    SetupBlock block;
    bool send;
    std::string_view comment;
    std::uint8_t chunkCmd; // the unit command of a send's chunks (kind - 112); 0 for requests
};

// The table entry of a kind; nullptr for a byte that is no TransferKind.
const TransferKindInfo* findTransferKind(std::uint8_t kind);

// The model side of a transfer.
class TransferBlocks {
public:
    virtual ~TransferBlocks() = default;
    // The size the unit reported for the block (its version reply).
    virtual std::uint8_t reportedSize(SetupBlock block) = 0;
    // The filled length the model keeps after the block (destination start + count of the last
    // write into it).
    virtual std::uint8_t filledLength(SetupBlock block, std::int8_t machine) = 0;
    // Copies out.size() bytes of the block from offset; offset + out.size() stays within the
    // field.
    virtual void read(SetupBlock block, std::int8_t machine, std::uint8_t offset,
                      std::span<std::uint8_t> out) = 0;
};

// The progress dialog as the transfer drives it.
class TransferProgressView {
public:
    virtual ~TransferProgressView() = default;
    // Shows the dialog with the text and the bar's maximum, the bar at 0.
    virtual void ShowProgress(std::string_view comment, std::uint8_t barMax) = 0;
    virtual void SetBarPosition(std::uint8_t position) = 0;
    virtual void CloseProgress() = 0;
};

struct BlockTransferHooks {
    // Builds and queues one chunk for the unit: cmd 0x80/0x81/0x82, the machine (0x81 only), the
    // offset in the block and the bytes.
    std::function<void(std::uint8_t cmd, std::uint8_t machine, std::uint8_t offset,
                       std::span<const std::uint8_t> bytes)>
        sendChunk;
    // Posts SVM_TRANSFERDONE to the window that asked.
    std::function<void(std::uint32_t requester)> transferDone;
};

class BlockTransfer {
public:
    static constexpr std::uint8_t kMaxChunk = 8;

    BlockTransfer(TransferBlocks& blocks, TransferProgressView& view, BlockTransferHooks hooks);

    // Starts the transfer that the command word names (cmd byte = kind, machine byte for the
    // interface kinds); requester 0 tells nobody. Replaces a transfer that is running. A cmd
    // byte that is no TransferKind starts nothing (false).
    bool StartBlockTransfer(std::uint32_t word, std::uint32_t requester);
    // After a unit, interface or track map block reply: a running request shows the block's
    // filled length.
    void ShowRequestProgress();
    // After every valid frame from the unit: a running send queues its next chunk.
    void SendNextBlockChunk();
    // The dialog's Cancel (after it closed): stops without telling the requester.
    void Cancel();

    bool active() const { return active_; }
    std::uint8_t kind() const { return kind_; }
    std::uint8_t size() const { return size_; }
    std::uint8_t sent() const { return sent_; }
    std::uint8_t barPosition() const { return position_; }
    std::uint8_t barMax() const { return barMax_; }

private:
    // The bar takes the position bounded by its maximum; reaching the maximum completes.
    void setBarPosition(std::uint8_t position);
    void complete();

    TransferBlocks& blocks_;
    TransferProgressView& view_;
    BlockTransferHooks hooks_;
    const TransferKindInfo* info_ = nullptr;
    bool active_ = false;
    std::uint8_t kind_ = 0;
    std::int8_t machine_ = 0;
    std::uint32_t requester_ = 0;
    std::uint8_t sent_ = 0;
    std::uint8_t size_ = 0;
    std::uint8_t barMax_ = 0;
    std::uint8_t position_ = 0;
};

} // namespace qy::server

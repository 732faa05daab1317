// Setup-block transfers between the unit and the model: a request of the unit setup, a
// machine's interface setup or the logical track map from the unit, or a send of the model's
// copy to the unit in chunks of at most 8 bytes, one after each frame received from the unit.
// One transfer runs at a time; the window that asked is told with SVM_TRANSFERDONE when the
// block is complete, never after a cancel or a failure.
//
// A block is complete only when every byte of it is known to have crossed the line: a request
// when every byte has arrived from the unit, a send when every chunk has been written in one run
// of the port and a frame from the unit has followed in that run. A run that falls short (a gap
// in the unit's answer, an answer that stops, the port lost and opened again) is followed by
// another: the starting command goes out again and a send starts over from its first byte. After
// MaxRuns runs the transfer fails, and the progress dialog says why.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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
    std::string_view what; // the block, as a failure names it
};

// The table entry of a kind; nullptr for a byte that is no TransferKind.
const TransferKindInfo* findTransferKind(std::uint8_t kind);

// One write of the unit's bytes into a block of the model.
struct BlockWrite {
    std::uint32_t serial = 0; // counts the writes, whatever their block; 0: none yet
    std::uint8_t start = 0;
    std::uint16_t end = 0; // start + count; the model keeps it modulo 256 as the filled length
};

// The model side of a transfer.
class TransferBlocks {
public:
    virtual ~TransferBlocks() = default;
    // The size the unit reported for the block (its version reply).
    virtual std::uint8_t reportedSize(SetupBlock block) = 0;
    // The last write of the unit's bytes into the block (the machine's, for interface data).
    virtual BlockWrite lastWrite(SetupBlock block, std::int8_t machine) = 0;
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
    // The transfer failed: the dialog stays up with the text until the operator closes it.
    virtual void ShowFailure(std::string_view text) = 0;
};

// How far the serial link has come, as a transfer follows it.
struct LinkProgress {
    std::uint32_t run = 0;    // changes each time the port opens: a port lost ends a run
    std::uint32_t queued = 0; // frames queued so far
    std::uint32_t taken = 0;  // frames taken from the queue and written so far, in queue order
};

struct BlockTransferHooks {
    // Builds and queues one frame for the unit as a client command is built: a send's chunk
    // (cmd 0x80/0x81/0x82, the machine, param := the offset in the block, fmt 0, the bytes), or
    // the command that started the transfer (its cmd, machine, param and fmt, and its value).
    std::function<void(std::uint8_t cmd, std::uint8_t machine, std::uint8_t param, std::uint8_t fmt,
                       std::uint32_t value, std::span<const std::uint8_t> bytes)>
        queueFrame;
    // Posts SVM_TRANSFERDONE to the window that asked.
    std::function<void(std::uint32_t requester)> transferDone;
    // The serial link's progress.
    std::function<LinkProgress()> link;
};

class BlockTransfer {
public:
    static constexpr std::uint8_t kMaxChunk = 8;
    // Runs of one transfer before it fails.
    static constexpr int MaxRuns = 3;
    // Frames from the unit that a request waits for the next part of its answer (some 2 to 4 s of
    // the unit's traffic) before the run is over.
    static constexpr int AnswerFrames = 100;

    BlockTransfer(TransferBlocks& blocks, TransferProgressView& view, BlockTransferHooks hooks);

    // Starts the transfer that the command word names (cmd byte = kind, machine byte for the
    // interface kinds); requester 0 tells nobody. Replaces a transfer that is running. A cmd
    // byte that is no TransferKind starts nothing (false).
    bool StartBlockTransfer(std::uint32_t word, std::uint32_t requester);
    // After a unit, interface or track map block reply: a running request notes the bytes that
    // arrived and shows how many of the block it holds.
    void ShowRequestProgress();
    // After every valid frame from the unit: a running send queues its next chunk; a run that
    // the port's loss or the unit's silence ended is followed by another.
    void SendNextBlockChunk();
    // The dialog's Cancel (after it closed): stops without telling the requester.
    void Cancel();

    bool active() const { return active_; }
    std::uint8_t kind() const { return kind_; }
    std::uint8_t size() const { return size_; }
    std::uint8_t sent() const { return sent_; }
    std::uint8_t barPosition() const { return position_; }
    std::uint8_t barMax() const { return barMax_; }
    // The run of the transfer, from 1.
    int run() const { return runs_; }
    // Bytes of a request's block that have arrived.
    std::size_t bytesArrived() const { return arrived_.count(); }

private:
    enum class RunEnd { Gaps, NoAnswer, PortLost };

    LinkProgress link() const;
    void setBarPosition(std::uint8_t position);
    // A send's next step after a frame: its next chunk, or the end once every chunk went out.
    void sendStep(const LinkProgress& link);
    // Starts the next run with the starting command, or fails after the last.
    void endRun(RunEnd why);
    void complete();
    void fail(RunEnd why);

    TransferBlocks& blocks_;
    TransferProgressView& view_;
    BlockTransferHooks hooks_;
    const TransferKindInfo* info_ = nullptr;
    bool active_ = false;
    std::uint8_t kind_ = 0;
    std::int8_t machine_ = 0;
    std::uint8_t param_ = 0;
    std::uint8_t fmt_ = 0;
    std::uint32_t requester_ = 0;
    std::uint8_t sent_ = 0;
    std::uint8_t size_ = 0;
    std::uint8_t barMax_ = 0;
    std::uint8_t position_ = 0;
    int runs_ = 0;
    std::uint32_t portRun_ = 0;
    // The place of a send's last chunk in the link's queue, once one is queued in this run.
    std::optional<std::uint32_t> lastChunk_;
    // A request: the bytes of the block that arrived, the last write seen, and the frames since
    // the run started or the answer last moved on.
    std::bitset<256> arrived_;
    std::uint32_t lastWrite_ = 0;
    int quietFrames_ = 0;
    bool answered_ = false; // something of the block arrived in this run
};

} // namespace qy::server

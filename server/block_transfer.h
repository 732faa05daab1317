// Setup-block transfers between the unit and the model: a request of the unit setup, a
// machine's interface setup or the logical track map from the unit, or a send of the model's
// copy to the unit in chunks of at most 8 bytes, one after each frame received from the unit.
// One transfer runs at a time; the window that asked is told with SVM_TRANSFERDONE when the
// block is complete, never after a cancel or a failure.
//
// A block is complete only when every byte of it is known to have crossed the line. A request is
// complete when every byte has arrived from the unit. The unit acknowledges no chunk of a send, so
// a send is complete when every chunk was written in one run of the port, the port's output was
// drained so that they have left it, and the port then stayed open while the unit sent
// ConfirmFrames more whole frames: a unit whose receive side died, or a port on its way out, does
// not keep talking that long. A run that falls short (a gap in the unit's answer, an answer that
// stops, the port lost, the unit silent for SilenceLimit) is followed by another after RunPause:
// the starting command goes out again and a send starts over from its first byte. After MaxRuns
// runs the transfer fails, and the progress dialog says why.
#pragma once

#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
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
    std::uint32_t taken = 0;  // frames taken from the queue so far (written, or dropped with a
                              // port that went away), in queue order
    std::uint32_t fresh = 0;  // whole frames from the unit that began after the last drain
    bool open = false;        // the port is open
};

using TransferClock = std::chrono::steady_clock;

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
    // Waits until the link's output has left the port, and counts fresh frames from then on;
    // false when the port is closed or fails.
    std::function<bool()> drain;
    // The time; the steady clock when not set.
    std::function<TransferClock::time_point()> now;
};

class BlockTransfer {
public:
    static constexpr std::uint8_t kMaxChunk = 8;
    // Runs of one transfer before it fails.
    static constexpr int MaxRuns = 3;
    // Frames from the unit that a request waits for the next part of its answer (some 2 to 4 s of
    // the unit's traffic) before the run is over.
    static constexpr int AnswerFrames = 100;
    // Whole frames the unit sends after a send's chunks have left the port, with the port open
    // all the while, before the send counts as done (some 0.4 s of the unit's traffic).
    static constexpr std::uint32_t ConfirmFrames = 10;
    // The pause before the run after one that fell short: a burst of line noise does not use up
    // every run.
    static constexpr auto RunPause = std::chrono::seconds(1);
    // A run during which the unit sends no frame at all for this long falls short.
    static constexpr auto SilenceLimit = std::chrono::seconds(10);

    BlockTransfer(TransferBlocks& blocks, TransferProgressView& view, BlockTransferHooks hooks);

    // Starts the transfer that the command word names (cmd byte = kind, machine byte for the
    // interface kinds); requester 0 tells nobody. Replaces a transfer that is running. A cmd
    // byte that is no TransferKind starts nothing (false).
    bool StartBlockTransfer(std::uint32_t word, std::uint32_t requester);
    // After a unit, interface or track map block reply: a running request notes the bytes that
    // arrived and shows how many of the block it holds.
    void ShowRequestProgress();
    // After every valid frame from the unit: a running send queues its next chunk or, once they
    // are all out, drains the port and counts the unit's frames that follow; a run that the
    // port's loss ended falls short.
    void SendNextBlockChunk();
    // On a timer while a transfer is active: a run falls short when the port is lost or the unit
    // is silent too long, and the next run starts once its pause is over and the port is open.
    void Tick();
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
    // A run fell short and the next one waits for its pause to end or for the port to open.
    bool betweenRuns() const { return phase_ != Phase::Running; }
    // Bytes of a request's block that have arrived.
    std::size_t bytesArrived() const { return arrived_.count(); }

private:
    enum class RunEnd { Gaps, NoAnswer, PortLost };
    // Running: the run's starting command is out (for the first run, by the command that
    // started the transfer). Pausing: a run fell short. Waiting: the next run has begun and its
    // starting command waits for the port to open.
    enum class Phase { Running, Pausing, Waiting };

    LinkProgress link() const;
    TransferClock::time_point now() const;
    void setBarPosition(std::uint8_t position);
    // Moves the runs on in time: ends a pause, sends a waiting run's starting command, ends a run
    // whose port was lost or whose unit fell silent. True while the run goes on.
    bool runGoesOn(TransferClock::time_point now, const LinkProgress& progress);
    // A send's next step after a frame: its next chunk, the drain once every chunk went out, or
    // the end once enough of the unit's frames followed.
    void sendStep(const LinkProgress& progress);
    // The run fell short: the pause before the next, or the failure after the last.
    void fallShort(RunEnd why);
    void beginRun(TransferClock::time_point now);
    void complete();
    void fail(RunEnd why);
    std::string reasonText(RunEnd why) const;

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
    Phase phase_ = Phase::Running;
    std::uint32_t portRun_ = 0;
    // When the pause ends; when the run began or the unit last sent a frame.
    TransferClock::time_point resumeAt_{};
    TransferClock::time_point heardAt_{};
    // The place of a send's last chunk in the link's queue, once one is queued in this run.
    std::optional<std::uint32_t> lastChunk_;
    bool drained_ = false; // the send's chunks have left the port; fresh frames count
    // A request: the bytes of the block that arrived, the last write seen, and the frames since
    // the run started or the answer last moved on.
    std::bitset<256> arrived_;
    std::uint32_t lastWrite_ = 0;
    int quietFrames_ = 0;
    bool answered_ = false; // something of the block arrived in this run
};

} // namespace qy::server

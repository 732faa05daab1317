// The serial link to the control unit: the send queue, the receive ring with frame extraction,
// the pacing by a 60 ms tick (reply wait, poll steps, status request, reopening a closed port)
// and the link state. A plain class driven by tick() and the port's data-available callback;
// the Qt timer and window around it are in serial_link_window.h.
#pragma once

#include "model/link_frame.h"
#include "platform/port_reopen.h"
#include "platform/serial_port.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qy::server {

enum LinkState : std::uint8_t { PortClosed = 0, NoComms = 1, NoVideoSyncs = 2, GoodComms = 3 };

// "Port Closed", "No Comms", "No Video Syncs", "Good Comms"; "error" for any other value.
std::string_view linkStateText(int state);

class SerialLink {
public:
    static constexpr std::size_t QueueSize = 64;
    // The receive ring holds about 290 ms of the line at 38400 baud (11 bits a byte): what a USB
    // adapter hands over in one latency period (some 56 bytes) many times over, so a read is
    // normally stored whole; a larger one is stored as extraction makes room.
    static constexpr std::size_t RingSize = 1024;
    // Bytes waiting at a data event beyond this many longest frames (some 1.3 s of the line)
    // are an old backlog: the oldest of them are dropped unread, so the frames handed on are
    // recent ones.
    static constexpr std::size_t BacklogFrames = 256;
    static constexpr std::size_t MaxBacklog = BacklogFrames * LinkFrame::MaxLength;
    static constexpr std::uint8_t ReplyWait = 10;   // ticks after a frame before polling again
    static constexpr std::uint8_t IdleCycle = 32;   // idle poll steps per status request
    static constexpr std::uint8_t Grace = 5;        // idle steps before the state is evaluated
    static constexpr std::int32_t ReopenTicks = 50; // ticks between attempts to reopen

    struct Hooks {
        // The frame pipeline: every valid frame from the unit.
        std::function<void(const LinkFrame&)> frameReceived{};
        // The link-status refresh: at each status request and when the port is found closed.
        std::function<void()> updateLinkStatus{};
        // After a write error (false); after the next successful write or when the port is
        // closed (true).
        std::function<void(bool)> portWritable{};
        // A chosen port that does not open: why, once until it opens or the reason changes;
        // empty when it has opened after that.
        std::function<void(const std::string&)> openFailed{};
        // After a delivery that held frames: the reply wait has started again.
        std::function<void()> replyWaitStarted{};
    };

    SerialLink(platform::SerialPort& port, Hooks hooks);
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;
    ~SerialLink();

    // Start-up: opens the configured port. A port that cannot be opened keeps its number, so
    // the reopen timer finds an adapter plugged in later.
    void Start(int portNumber);

    // Queues a copy of the frame. Refused (false, counted) while the port is closed or when 63
    // frames are already pending.
    bool EnqueueFrame(const LinkFrame& frame);
    // Seals and writes the frame; true when written or when the port is closed (the frame is
    // consumed unwritten), false on a write error.
    bool SendFrame(LinkFrame& frame);
    // Opens the port of the current number. Whatever waits at a port that (re)opens is
    // discarded: the unit's frames from before are old news, and taking them all at once would
    // set off a status request for every 32 of them; the frames queued for the port before are
    // dropped, as they were meant for a line that went away.
    bool OpenPort();
    // Closes the port, sets the number and opens it; the number when open, else 0.
    int OpenPortNumber(int number);
    void ClosePort();

    // One 60 ms tick.
    void tick();
    // The coming ticks that would only count the reply wait down: a timer may sleep through
    // them and run them when it wakes, unless a frame starts the wait again first.
    std::uint8_t quietTicks() const { return port_.isOpen() ? replyWait_ : 0; }
    // The port's data-available event with the number of bytes waiting: every byte is taken and
    // every whole frame handed on; only bytes that start no frame, and a backlog past its bound,
    // are dropped.
    void TriggerAvail(std::size_t count);
    void PollStep();

    // Modem lines for the display lines (only while the port is open): active high, RTS is the
    // "Dim" key and DTR the "Bright" key; active low inverts both.
    void ApplyDisplayLines(bool activeLow, bool dimLit, bool brightLit);

    // While the port-selection window is shown the port is not reopened.
    void setSelectionWindowShown(bool shown) { selectionShown_ = shown; }

    // How far the link has come, for what must know whether its frames went out: the port's run
    // counts its opens, so a port lost and opened again is a new run; frames are counted as they
    // are queued and as they are taken from the queue, in the same order. A frame is taken to be
    // written, or dropped unwritten with the rest of the queue when the port was lost: what was
    // queued for a port that went away is not written to the next one.
    std::uint32_t portRun() const { return run_; }
    std::uint32_t framesQueued() const { return queued_; }
    std::uint32_t framesTaken() const { return taken_; }
    // Waits until every frame written has left the port. What was received by then, read or
    // not, is old news: freshFrames() counts the whole frames that begin after it. False when
    // the port is closed or fails.
    bool DrainOutput();
    std::uint32_t freshFrames() const { return fresh_; }

    int linkState() const { return state_; }
    std::string_view LinkStateText() const { return linkStateText(state_); }
    int portNumber() const { return port_.portNumber(); }
    bool portOpen() const { return port_.isOpen(); }
    std::size_t pendingFrames() const { return (writePos_ - readPos_) & QueueMask; }

    // What was refused or dropped, so that nothing is lost silently.
    struct Counters {
        unsigned refusedFrames = 0;     // queue full or port closed
        std::size_t droppedBacklog = 0; // bytes of a backlog past MaxBacklog
        unsigned writeErrors = 0;
        unsigned droppedFrames = 0; // queued for a port that went away
    };
    const Counters& counters() const { return counters_; }

private:
    static constexpr std::size_t QueueMask = QueueSize - 1;
    static_assert((QueueSize & QueueMask) == 0);
    // True when at least one frame was taken.
    bool ParseReceived();
    // The port has (re)opened: a new run, and what waited at the port is dropped.
    void PortOpened();
    // Drops the bytes waiting at the port and in the ring, and the frames waiting in the queue.
    void DiscardWaiting();
    void setState(int state);
    void setWritable(bool writable);

    platform::SerialPort& port_;
    Hooks hooks_;
    std::array<LinkFrame, QueueSize> queue_{};
    std::uint8_t writePos_ = 0;
    std::uint8_t readPos_ = 0;
    BasicLinkFrameRing<RingSize> ring_;
    bool receiving_ = false;
    LinkFrame received_;
    std::uint8_t replyWait_ = 0;
    std::uint8_t idleCounter_ = 0;
    std::uint8_t frameCount_ = 0;
    std::uint8_t statusFrameCount_ = 0;
    std::uint8_t grace_ = 0;
    int state_ = PortClosed;
    platform::PortReopener reopener_;
    bool selectionShown_ = false;
    bool writable_ = true;
    std::uint32_t run_ = 0;
    std::uint32_t queued_ = 0;
    std::uint32_t taken_ = 0;
    // Bytes taken from the port so far (read or dropped unread), and where the last drain left
    // the received bytes: frames that begin at or after it are fresh.
    std::uint64_t bytesIn_ = 0;
    std::uint64_t freshFrom_ = 0;
    std::uint32_t fresh_ = 0;
    Counters counters_;
};

// The status request 02 A0 85 01 (checksum added when sent).
LinkFrame statusRequestFrame();

} // namespace qy::server

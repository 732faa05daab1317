// The 9-pin slave port without a window: the receive ring, the frames answered here (device
// type, the selected-machine command, machine selection, macro keys and unit macros), the
// hand-over of every other frame to the model's interpreter, and the replies. Replies go out
// first; every call to the server or the function dispatcher waits until the frames that have
// arrived are answered, so a slow server never delays a reply.
#pragma once

#include "model/link_frame.h"
#include "platform/serial_port.h"

#include <cstdint>
#include <functional>
#include <vector>

// What the port reaches: settings, the display's machine numbers, the model, the server, the
// interpreter and the window's macro keys.
class TNinePinHost {
public:
    virtual ~TNinePinHost() = default;
    // The setting "s9inid": 0 the master, 20 the selected machine, -1 the generator, 1..5.
    virtual std::int8_t TargetSetting() = 0;
    virtual std::int8_t MasterMcn() = 0;
    virtual std::int8_t SelectedMcn() = 0;
    virtual std::uint16_t SonyID(std::int8_t m) = 0;
    virtual std::uint8_t Standard(std::int8_t m) = 0;
    // -1 <= m <= MaxMachine.
    virtual bool InSystem(std::int8_t m) = 0;
    virtual void McnCommand(std::int8_t m, std::uint8_t c) = 0;
    virtual void McnCommandWithByteData(std::int8_t m, std::uint8_t c, std::uint8_t b) = 0;
    virtual void MacroCommand(std::uint8_t code, std::uint8_t arg) = 0;
    // Macro key 0 (A) to 7 (H) of the window's key frame: its function to the dispatcher.
    virtual void FireMacroKey(int index) = 0;
    // The interpreter's reply for machine m; what it forwards waits for ForwardPending.
    virtual qy::LinkFrame ParseSony(const qy::LinkFrame& frame, std::int8_t m) = 0;
    virtual void ForwardPending() = 0;
};

class TNinePinPort {
public:
    TNinePinPort(qy::platform::SerialPort& port, TNinePinHost& host);
    ~TNinePinPort();
    TNinePinPort(const TNinePinPort&) = delete;
    TNinePinPort& operator=(const TNinePinPort&) = delete;

    // The port's data-available event: reads what fits in the ring (the rest stays at the port
    // for the next read, so nothing is thrown away unread), answers every whole frame, then
    // carries out what the frames asked for.
    void serialTriggerAvail(std::size_t count);
    // Answers the frame in NinePinFrame.
    void HandleNinePinCommand();
    // Sends CMD1, CMD2, the data bytes CMD1 announces and a freshly computed checksum.
    void SendNinePinReply(const qy::LinkFrame& reply);

    // Closes the port if open, sets the number and opens it; what waits at the port and in the
    // ring is discarded.
    bool Open(int number);
    // Discards the bytes waiting at the port and in the ring: whatever the controller sent
    // while the port was closed is stale and must not run. Called at every (re)open.
    void DiscardWaiting();
    void Close();
    bool IsOpen() const { return port_.isOpen(); }
    int PortNumber() const { return port_.portNumber(); }
    // Closes the port, sets number 0 (the port asks the operator) and opens it: the number.
    int SelectSerialPort();

    // The machine the port stands for now: "s9inid" with 0 the master and 20 the selected.
    std::int8_t Target();

    qy::LinkFrame NinePinFrame;
    qy::LinkFrame NinePinReply;
    bool NinePinHandled = false;

    // What the port did, for the operator and the tests.
    struct Counters {
        std::size_t framesAnswered = 0;
        std::size_t writeErrors = 0;
    };
    const Counters& counters() const { return counters_; }

private:
    void Ack();
    bool HandleLocally();
    void Later(std::function<void()> action) { later_.push_back(std::move(action)); }
    void RunLater();

    qy::platform::SerialPort& port_;
    TNinePinHost& host_;
    qy::LinkFrameRing ring_{true};
    std::vector<std::function<void()>> later_;
    bool receiving_ = false;
    Counters counters_;
};

// The cue list's commands to the server through the client library, the list's timecode
// standard and the unit's current loop from the model, and the raw frames to the streamer and
// the keyboard.
#pragma once
#include "display/cues/cue_list_ports.h"
#include "display/cues/cue_sender.h"

class TQYNCueCommands : public TCueCommands {
public:
    std::uint8_t Standard() const override;
    void LocateFrames(std::int8_t machine, std::uint32_t frames) override;
    void LocateText(std::int8_t machine, const std::string& timecode) override;
    void Play(std::int8_t machine) override;
    void Errormess(std::uint8_t n) override;
};

class TQYNCueLoop : public TCueLoopSource {
public:
    std::uint8_t LoopCommand() const override;
    std::uint32_t LoopIn() const override;
    std::uint32_t LoopOut() const override;
    std::array<std::uint8_t, 4> LoopNumber() const override;
    std::uint8_t EditMode() const override;
    std::uint8_t McnStandard(std::int8_t machine) const override;
};

class TQYNCueLink : public TCueLink {
public:
    void XmcCmd(const TCuePacket& packet) override;
};

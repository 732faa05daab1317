#pragma once
// The cue list's commands to the server through the client library, and the list's timecode
// standard from the model.
#include "display/cues/cue_list_ports.h"

class TQYNCueCommands : public TCueCommands {
public:
    std::uint8_t Standard() const override;
    void LocateFrames(std::int8_t machine, std::uint32_t frames) override;
    void LocateText(std::int8_t machine, const std::string& timecode) override;
    void Play(std::int8_t machine) override;
    void Errormess(std::uint8_t n) override;
};

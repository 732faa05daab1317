// The cue list's ports to the running system: locate, play and operator errors through the client
// library, the current loop and standards from the shared model, raw frames to the unit.
#include "display/cues/cue_server_commands.h"

#include "display/master/operator_error.h"
#include "model/QYNModelU.h"
#include "platform/trace.h"
#include "qynserver/QYNServer.h"

#include <cstdio>

namespace {
constexpr std::uint8_t kLocate = 32, kPlay = 2;
}

std::uint8_t TQYNCueCommands::Standard() const {
    return getQY_McnStandard(-1);
}

void TQYNCueCommands::LocateFrames(std::int8_t machine, std::uint32_t frames) {
    QYServer_McnCommandWithTCFrms(machine, kLocate, static_cast<std::int32_t>(frames));
}

void TQYNCueCommands::LocateText(std::int8_t machine, const std::string& timecode) {
    QYServer_McnCommandWithTC(machine, kLocate, timecode.c_str());
}

void TQYNCueCommands::Play(std::int8_t machine) {
    QYServer_McnCommand(machine, kPlay);
}

void TQYNCueCommands::Errormess(std::uint8_t n) {
    ReportOperatorError(n);
}

std::uint8_t TQYNCueLoop::LoopCommand() const {
    return getqy_loopcmd();
}

std::uint32_t TQYNCueLoop::LoopIn() const {
    std::uint32_t frames = 0;
    getqy_loopin(&frames);
    return frames;
}

std::uint32_t TQYNCueLoop::LoopOut() const {
    std::uint32_t frames = 0;
    getqy_loopout(&frames);
    return frames;
}

std::array<std::uint8_t, 4> TQYNCueLoop::LoopNumber() const {
    std::array<std::uint8_t, 4> bytes{};
    std::uint8_t* buffer = bytes.data();
    getQY_LoopNumb(&buffer);
    return bytes;
}

std::uint8_t TQYNCueLoop::EditMode() const {
    return getQY_Editmode();
}

std::uint8_t TQYNCueLoop::McnStandard(std::int8_t machine) const {
    return getQY_McnStandard(machine);
}

// Each frame also goes to the trace as "cuelist: xmc <bytes>", for watching a running display.
void TQYNCueLink::XmcCmd(const TCuePacket& packet) {
    if (packet.size() < 2)
        return;
    ::XmcCmd(packet.data());
    std::string line = "cuelist: xmc";
    for (const std::uint8_t b : packet) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        line += hex;
    }
    qy::platform::trace(line);
}

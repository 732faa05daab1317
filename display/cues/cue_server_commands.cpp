#include "display/cues/cue_server_commands.h"

#include "display/master/operator_error.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"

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

// Client command processing: what a CommandWord with its value or data means (a client name, a
// setup-block transfer, a tally echo into the model, a broadcast, a pseudo-machine command or a
// unit command), and the tally echo.
#pragma once

#include "platform/winmsg/handle.h"
#include "server/hub_model.h"
#include "server/server_actions.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qy::server {

// Machine bytes that stand for another machine.
inline constexpr std::uint8_t kAliasMaster1 = 0x40;
inline constexpr std::uint8_t kAliasMaster2 = 0x41;
inline constexpr std::uint8_t kAliasSelected = 0x42;
// Pseudo-machines: 27 and 28 take no unit frame, 29 is the Sony direct channel.
inline constexpr std::int8_t kPseudoMachineA = 27;
inline constexpr std::int8_t kPseudoMachineB = 28;
inline constexpr std::int8_t kSonyMachine = 29;

// The parts of the hub that commands reach: client names and broadcasts.
class HubServices {
public:
    virtual ~HubServices() = default;
    virtual void SetClientName(winmsg::HWND sender, std::string_view name) = 0;
    virtual void BroadcastMachineEvent() = 0;
    virtual void BroadcastCode(std::uint8_t code) = 0;
};

// The TallyCode that a machine command (param) implies; nullopt for commands without one.
std::optional<std::uint8_t> TallyForCommand(std::uint8_t param);

class ClientCommandProcessor {
public:
    ClientCommandProcessor(HubModel& model, ServerActions& actions, HubServices& hub);

    // sender: the sending window for copy-data, 0 for SVM_COMMAND.
    void ProcessClientCommand(winmsg::HWND sender, std::uint32_t word, const CommandArgs& args);
    // Builds the unit frame of a command and queues it on the serial link.
    void BuildUnitCommand(const CommandArgs& args, std::uint8_t cmd, std::uint8_t machine,
                          std::uint8_t param, std::uint8_t fmt);
    // Writes the tally that a machine command implies into the model at once (make master sets
    // the master). A machine outside -1..35 changes nothing.
    void EchoTally(std::int8_t machine, std::uint8_t param);

private:
    HubModel& model_;
    ServerActions& actions_;
    HubServices& hub_;
};

} // namespace qy::server

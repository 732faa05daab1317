// The client command processor: a CommandWord split, its aliases replaced, then a client name,
// transfer, tally echo, broadcast, Sony direct command or unit frame.
#include "server/client_command.h"

#include "qynserver/QYNServer.h"
#include "server/unit_command.h"
#include "server/unit_reply_parser.h"

#include <algorithm>
#include <array>

namespace qy::server {
namespace {

// Kept out of kTallyEchoes because this param moves the master to the addressed machine and leaves
// its tally alone.
constexpr std::uint8_t kMakeMaster = 15;

struct TallyEcho {
    std::uint8_t param;
    std::uint8_t tally;
};
// Each param appears once, so the first match found by TallyForCommand is the only one. A param
// missing here leaves the model's tally as it was.
constexpr std::array<TallyEcho, 10> kTallyEchoes{{
    {1, 2},   // pause
    {2, 3},   // play
    {4, 4},   // reverse play
    {6, 10},  // rewind
    {7, 9},   // fast forward
    {13, 1},  // stop
    {29, 7},  // jog
    {30, 11}, // shuttle
    {31, 13}, // variable speed
    {32, 16}, // locate
}};

// The cmd bytes that start a setup-block transfer. They are matched only when the command came
// without data.
bool startsBlockTransfer(std::uint8_t cmd) {
    using namespace unitcmd;
    return cmd == RequestUnit || cmd == RequestIFace || cmd == RequestTrackMap || cmd == SendUnit ||
           cmd == SendIFace || cmd == SendTrackMap;
}

} // namespace

std::optional<std::uint8_t> TallyForCommand(std::uint8_t param) {
    const auto it = std::ranges::find(kTallyEchoes, param, &TallyEcho::param);
    if (it == kTallyEchoes.end())
        return std::nullopt;
    return it->tally;
}

ClientCommandProcessor::ClientCommandProcessor(HubModel& model, ServerActions& actions,
                                               HubServices& hub)
    : model_(model), actions_(actions), hub_(hub) {}

void ClientCommandProcessor::EchoTally(std::int8_t machine, std::uint8_t param) {
    if (!IsValidMachine(machine))
        return;
    if (param == kMakeMaster) {
        model_.setQY_Master(machine);
        return;
    }
    if (const auto tally = TallyForCommand(param))
        model_.setQY_McnTally(machine, *tally);
}

void ClientCommandProcessor::ProcessClientCommand(winmsg::HWND sender, std::uint32_t word,
                                                  const CommandArgs& args) {
    std::uint8_t cmd = 0, machine = 0, param = 0, fmt = 0;
    SplitCardinal(word, &cmd, &machine, &param, &fmt);

    // An alias replaces the cmd byte as well as the machine, so whatever cmd the client sent with
    // it is lost. With machine 3 selected, machine byte 0x42 becomes 3 and cmd becomes
    // SelectedMcnCommand.
    if (machine == kAliasMaster1 || machine == kAliasMaster2) {
        machine = static_cast<std::uint8_t>(model_.getQY_Master());
        cmd = unitcmd::MasterCommand;
    } else if (machine == kAliasSelected) {
        machine = static_cast<std::uint8_t>(model_.getQY_SelectedMcn());
        cmd = unitcmd::SelectedMcnCommand;
    }
    word = BuildCardinal(cmd, machine, param, fmt);
    // The signed view turns byte 0xFF back into machine -1, which EchoTally accepts.
    const auto mcn = static_cast<std::int8_t>(machine);

    // A command with data skips the transfer, echo and broadcast branches. Unless it is a client
    // name, it goes straight on to the machine checks below.
    if (args.hasData()) {
        if (cmd == unitcmd::ClientName) {
            // The name ends at the first zero byte, or takes all the data when there is none.
            const auto end = std::ranges::find(args.data, std::uint8_t{0});
            hub_.SetClientName(sender,
                               std::string_view(reinterpret_cast<const char*>(args.data.data()),
                                                static_cast<std::size_t>(end - args.data.begin())));
            return;
        }
    } else if (startsBlockTransfer(cmd)) {
        // No return here: the same command must still reach the unit as a frame, since it is what
        // starts the transfer's first run.
        actions_.StartBlockTransfer(word, args.value);
    } else if (cmd == unitcmd::SelectedMcnCommand || cmd == unitcmd::McnCommand ||
               cmd == unitcmd::MasterCommand) {
        EchoTally(mcn, param);
    } else if (cmd == unitcmd::MachineEvent) {
        hub_.BroadcastMachineEvent();
        return;
    } else if (cmd >= 0xF7 && cmd <= 0xF9) {
        // Unlike MachineEvent, these codes go on to the unit after the broadcast.
        hub_.BroadcastCode(cmd);
    }

    // Checked after the echo, so a machine command to 27 or 28 still changes the model's tally
    // though no frame is queued.
    if (mcn == kPseudoMachineA || mcn == kPseudoMachineB)
        return;
    if (mcn == kSonyMachine) {
        actions_.SendSonyCommand(args, cmd, mcn, param);
        return;
    }
    BuildUnitCommand(args, cmd, machine, param, fmt);
}

void ClientCommandProcessor::BuildUnitCommand(const CommandArgs& args, std::uint8_t cmd,
                                              std::uint8_t machine, std::uint8_t param,
                                              std::uint8_t fmt) {
    const auto mcn = static_cast<std::int8_t>(machine);
    // The model is asked only for a valid machine; others build their frame with standard 0.
    const std::uint8_t standard = IsValidMachine(mcn) ? model_.getQY_McnStandard(mcn) : 0;
    const auto frame = BuildUnitFrame(args, cmd, machine, param, fmt, standard);
    if (cmd == unitcmd::RawFrame)
        actions_.SetCaption("XmcCmd");
    // BuildUnitFrame can yield no frame, and then nothing is queued, though a RawFrame has already
    // set the caption.
    if (frame)
        actions_.EnqueueFrame(*frame);
}

} // namespace qy::server

// The 9-pin port's host in the running program: the "s9inid" setting, the master display's machine
// numbers, the model's 9-pin IDs and standards, the server calls and the macro keys.
#include "display/ninepin/nine_pin_host.h"

#include "display/master/master_display_values.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"

// Each override hands its call straight to a global variable or a library function and keeps no
// copy, so the port gets the current value each time it asks. The one piece of state is the macro
// key callback.
TNinePinModelHost::TNinePinModelHost(std::function<void(int)> fireMacroKey)
    : fireMacroKey_(std::move(fireMacroKey)) {}

// Without a settings file the answer is 0, which the port takes as the master. The special values
// 20 and -1 pass through the narrowing unchanged.
std::int8_t TNinePinModelHost::TargetSetting() {
    return SettingsFile ? static_cast<std::int8_t>(SettingsFile->ReadInteger("s9inid")) : 0;
}

std::int8_t TNinePinModelHost::MasterMcn() {
    // The leading :: is needed: inside this member the bare name would mean the member itself, not
    // the global.
    return ::MasterMcn;
}

std::int8_t TNinePinModelHost::SelectedMcn() {
    return ::SelectedMcn;
}

std::uint16_t TNinePinModelHost::SonyID(std::int8_t m) {
    return getQY_McnSonyID(m);
}

std::uint8_t TNinePinModelHost::Standard(std::int8_t m) {
    return getQY_McnStandard(m);
}

bool TNinePinModelHost::InSystem(std::int8_t m) {
    return getQY_McnIsInSystem(m);
}

void TNinePinModelHost::McnCommand(std::int8_t m, std::uint8_t c) {
    QYServer_McnCommand(m, c);
}

void TNinePinModelHost::McnCommandWithByteData(std::int8_t m, std::uint8_t c, std::uint8_t b) {
    QYServer_McnCommandWithByteData(m, c, b);
}

void TNinePinModelHost::MacroCommand(std::uint8_t code, std::uint8_t arg) {
    QYServer_MacroCommand(code, arg);
}

void TNinePinModelHost::FireMacroKey(int index) {
    if (fireMacroKey_)
        fireMacroKey_(index);
}

qy::LinkFrame TNinePinModelHost::ParseSony(const qy::LinkFrame& frame, std::int8_t m) {
    qy::LinkFrame reply;
    // The interpreter writes its answer straight into the reply's record.
    QY_ParseSonyDeferred(frame.record().data(), reply.record().data(), m);
    return reply;
}

void TNinePinModelHost::ForwardPending() {
    QY_SonyForwardPending();
}

// The port's host in the running program: the settings store, the master display's machine
// numbers, the model and server libraries, and the window's macro keys.
#pragma once

#include "display/ninepin/nine_pin_port.h"

#include <functional>

class TNinePinModelHost : public TNinePinHost {
public:
    explicit TNinePinModelHost(std::function<void(int)> fireMacroKey);

    std::int8_t TargetSetting() override;
    std::int8_t MasterMcn() override;
    std::int8_t SelectedMcn() override;
    std::uint16_t SonyID(std::int8_t m) override;
    std::uint8_t Standard(std::int8_t m) override;
    bool InSystem(std::int8_t m) override;
    void McnCommand(std::int8_t m, std::uint8_t c) override;
    void McnCommandWithByteData(std::int8_t m, std::uint8_t c, std::uint8_t b) override;
    void MacroCommand(std::uint8_t code, std::uint8_t arg) override;
    void FireMacroKey(int index) override;
    qy::LinkFrame ParseSony(const qy::LinkFrame& frame, std::int8_t m) override;
    void ForwardPending() override;

private:
    std::function<void(int)> fireMacroKey_;
};

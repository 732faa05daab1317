// Joins the 9-pin input window to the master display and the function dispatcher at start-up, and
// takes it away again.
#include "display/ninepin/nine_pin_wiring.h"

#include "display/functions/sel_function_form.h"
#include "display/master/machine_control_line.h"
#include "display/master/master_display.h"
#include "display/ninepin/nine_pin_window.h"

namespace {

// The output-line countdown of the master display's idle work, for a dispatcher whose master
// display panels are not handed over: the other panel operations do nothing.
class TGpoCountdown : public TMasterPanelsSeam {
public:
    TFrameEdgeRefresh* refresh = nullptr;
    void SetGpoCountdown(std::int32_t ticks) override {
        if (refresh)
            refresh->GpoCountdown = ticks;
    }
};

TGpoCountdown& gpoCountdown() {
    static TGpoCountdown countdown;
    return countdown;
}

} // namespace

void ConnectNinePinWindow(Ts9inf& s9inf, TMasterDisplay& master, TSelFunctionF& functions) {
    TRefreshSeams refreshSeams = master.Refresh().CurrentSeams();
    refreshSeams.gpOutput = &s9inf.OutputLines();
    master.Refresh().SetSeams(refreshSeams);
    TFunctionSeams& seams = functions.Dispatcher().Seams();
    seams.gpOutput = &s9inf.OutputLines();
    seams.ninePin = &s9inf;
    if (!seams.masterPanels) {
        gpoCountdown().refresh = &master.Refresh();
        seams.masterPanels = &gpoCountdown();
    }
    // A macro key fired by the controller reaches the dispatcher with the master display as
    // sender: no key of its own.
    s9inf.OutputCommand = [&functions](std::uint8_t id) { functions.OutputCommand(nullptr, id); };
    // The macro keys are relit with the main window's keys and share its long-press timer.
    TMachineControlLine& line = master.MachineControl();
    line.AddTallyFrame(s9inf.MacroKeyF1);
    QObject::connect(s9inf.MacroKeyF1, &TMacroKeyF::KeyUpdTimer, &line,
                     &TMachineControlLine::ArmFLablekeyUpdTimer);
    s9inf.MasterKeyUp = [&master](QKeyEvent* event) {
        master.HandleKeyUp(event->key(), event->modifiers());
    };
}

void DisconnectNinePinWindow(TMasterDisplay& master, TSelFunctionF& functions) {
    TRefreshSeams refreshSeams = master.Refresh().CurrentSeams();
    refreshSeams.gpOutput = nullptr;
    master.Refresh().SetSeams(refreshSeams);
    TFunctionSeams& seams = functions.Dispatcher().Seams();
    seams.gpOutput = nullptr;
    seams.ninePin = nullptr;
    if (seams.masterPanels == &gpoCountdown())
        seams.masterPanels = nullptr;
    gpoCountdown().refresh = nullptr;
}

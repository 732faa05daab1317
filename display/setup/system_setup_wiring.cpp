// Joins System Setup to System Details at start-up: the setup sequence shows it, its "Refresh" runs
// the sequence again.
#include "display/setup/system_setup_wiring.h"

#include "display/machines/full_display.h"
#include "display/setup/system_setup_form.h"

void ConnectSystemSetup(TSystemSetup& setup, TQYFullDisplay& details) {
    details.Seams.SystemSetupVisible = [&setup] { return setup.isVisible(); };
    details.Seams.SetSystemSetupMachine = [&setup](std::int8_t machine) {
        setup.SetSetupMachine(machine);
    };
    details.Seams.ShowSystemSetupModal = [&setup] { setup.ShowModal(); };
    setup.OnRefresh = [&details] { details.SetupClick(); };
}

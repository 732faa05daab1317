// Resets the master display's shared values when the main window is made.
#include "display/master/master_display_values.h"

void ResetMasterDisplayValues() {
    MasterMcn = 0;
    SelectedMcn = 0;
    LastMasterFrames = 0;
    LastMasterTc = "00:00:00:00";
    ForceMcnRefresh = false;
    TrackMapDownloadPending = false;
}

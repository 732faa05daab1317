// The quick popup's host in the running program: each popup key passed on to the master display,
// System Details, the 9-pin and cue list windows or the track map menu.
#include "display/quick_popup_host.h"

#include "display/cues/cue_list_window.h"
#include "display/machines/full_display.h"
#include "display/ninepin/nine_pin_window.h"
#include "display/setup/track_map.h"
#include "display/vistrel_forms.h"

bool TMasterPopUpHost::DetailsVisible() const {
    return details_.isVisible();
}

void TMasterPopUpHost::Details1Click() {
    details_.Toggle();
}

bool TMasterPopUpHost::NinePinVisible() const {
    return VistrelForms().s9inf && VistrelForms().s9inf->Visible();
}

void TMasterPopUpHost::ToggleNinePin() {
    if (Ts9inf* w = VistrelForms().s9inf)
        w->Toggle();
}

bool TMasterPopUpHost::CueListVisible() const {
    return VistrelForms().cuelistf && VistrelForms().cuelistf->Visible();
}

void TMasterPopUpHost::ToggleCueList() {
    if (Tcuelistf* w = VistrelForms().cuelistf)
        w->Toggle();
}

void TMasterPopUpHost::TrackMapItem(int item) {
    trackMap_.MenuItem(item);
}

void TMasterPopUpHost::OffsetsItem(int item) {
    switch (item) {
    case 0:
        details_.Refresh1Click();
        break;
    case 1:
        details_.Load1Click();
        break;
    case 2:
        details_.SaveClick();
        break;
    case 3:
        details_.Save1Click();
        break;
    default:
        break;
    }
}

// What the quick popup's keys reach in the running program: the master display's part toggles,
// sizes and manuals, System Details and its offset files, the 9-pin and cue list windows, and
// the track map menu.
#pragma once
#include "display/master/master_display.h"
#include "frame/popup_form.h"

class TQYFullDisplay;
class TTrackMapEditor;

class TMasterPopUpHost : public TPopUpHost {
public:
    TMasterPopUpHost(TMasterDisplay& master, TQYFullDisplay& details, TTrackMapEditor& trackMap)
        : master_(master), details_(details), trackMap_(trackMap) {}

    bool DetailsVisible() const override;
    void Details1Click() override;
    bool TrackArmShown() const override { return master_.TrackArmShown(); }
    void TrackArmNew1Click() override { master_.TrackArmNew1Click(); }
    bool MacrosShown() const override { return master_.MacrosShown(); }
    void Macros1Click() override { master_.Macros1Click(); }
    bool LocateShown() const override { return master_.LocateShown(); }
    void Locate1Click() override { master_.Locate1Click(); }
    bool MachineSelectShown() const override { return master_.MachineSelectShown(); }
    void MachineSelect1Click() override { master_.MachineSelect1Click(); }
    bool MachineControlShown() const override { return master_.MachineControlShown(); }
    void MachineControl1Click() override { master_.MachineControl1Click(); }
    bool NinePinVisible() const override;
    void ToggleNinePin() override;
    bool CueListVisible() const override;
    void ToggleCueList() override;
    void Manuals1Click() override { master_.Manuals1Click(); }
    void TrackMapItem(int item) override;
    void OffsetsItem(int item) override;
    int MasterFontSize() const override { return master_.MasterFontSize(); }
    // The hours label is laid out in the window's font size (its font is sized in pixels, so
    // the font itself names no size in points).
    int HrsFontSize() const override { return master_.MasterFontSize(); }
    void SetMasterFontSize(int n) override { master_.SetMasterFontSize(n); }
    void updatefont() override { master_.updatefont(); }
    void tallyupdate() override { master_.tallyupdate(); }

private:
    TMasterDisplay& master_;
    TQYFullDisplay& details_;
    TTrackMapEditor& trackMap_;
};

// TPopUpF: the quick panel of the master display: view toggles of the main window's parts and
// the other windows, display sizes, the track map and offsets file commands, and keys that close
// it with a result the master display acts on (4 Preferences, 5 Desktop Setup, 6 System Setup).
// Every key calls the window's own handler through TPopUpHost; opening it sends nothing.
#pragma once
#include "frame/master_view_toggles.h"
#include "frame/tally_key.h"

#include <QDialog>
#include <QPushButton>

// What the quick panel reaches in the master display and the other windows.
class TPopUpHost : public TMasterViewToggles {
public:
    virtual bool DetailsVisible() const { return false; }
    virtual void Details1Click() {}
    virtual bool NinePinVisible() const { return false; }
    virtual void ToggleNinePin() {}
    virtual bool CueListVisible() const { return false; }
    virtual void ToggleCueList() {}
    virtual void Manuals1Click() {}
    // Track map items: Refresh, Open, Save, Save As, Clear; offsets: Refresh, Open, Save, Save As.
    virtual void TrackMapItem(int) {}
    virtual void OffsetsItem(int) {}
    // The master display's font size, the hours label's, and setting it.
    virtual int MasterFontSize() const { return 40; }
    virtual int HrsFontSize() const { return 40; }
    virtual void SetMasterFontSize(int) {}
    virtual void updatefont() {}
    virtual void tallyupdate() {}
};

class TPopUpF : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResultCueList = 2;
    static constexpr int kResultPreferences = 4;
    static constexpr int kResultDesktop = 5;
    static constexpr int kResultSetup = 6;

    explicit TPopUpF(QWidget* parent = nullptr);

    void SetHost(TPopUpHost* host) { host_ = host ? host : &standIn_; }

    void ShowViewStates();
    void ShowSizeStates();
    void SetSmallFontSize(int n);
    void Bigger();
    void Smaller();

    qy::TQynButton *VDetails, *VTrackArm, *VMacros, *LocateV, *VSelect, *VControl, *Views9in;
    qy::TQynButton *OKKey, *Preferences, *Desktop, *Setup, *BitBtn1, *Cuelist;
    qy::TQynButton *Clear1, *refreshtm, *Open1, *Save1, *QynButton8;
    qy::TQynButton *Refresh, *Open2, *Save2, *SaveAs2;
    qy::TQynButton *QynButton1, *QynButton3, *QynButton2, *QynButton5, *QynButton4;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Size(int small, int master);

    TPopUpHost standIn_;
    TPopUpHost* host_ = &standIn_;
};

// The frame's pop-up windows wired at start-up: record tracks and system record from the
// track-arming row, the track map entry, the quick popup's host and their dispatcher seams.
#include "display/frame_popups.h"

#include "display/functions/sel_function_form.h"
#include "display/machines/full_display.h"
#include "display/master/master_display.h"
#include "display/quick_popup_host.h"
#include "display/setup/track_map.h"
#include "frame/dialog_service.h"
#include "frame/popup_form.h"
#include "frame/popup_place.h"
#include "frame/record_tracks_form.h"
#include "frame/settings_store.h"
#include "frame/sys_rec_form.h"
#include "frame/trk_map_edit.h"

namespace {

// "Auto Of" of the function keys: the record tracks popup's offset setter.
class TRecordTracksOffset : public TRecordTracksSeam {
public:
    explicit TRecordTracksOffset(TRecordTracksF& form) : form_(form) {}
    void SetOffset(std::int8_t machine, std::int32_t frames) override {
        form_.SetOffsetFor(machine, frames);
    }

private:
    TRecordTracksF& form_;
};

// The arm-type functions: the system record dialog's "Track Arm Type" as if clicked.
class TSysRecArmType : public TSysRecSeam {
public:
    explicit TSysRecArmType(TSysRec& form) : form_(form) {}
    int ArmType() const override { return form_.armtype->ItemIndex(); }
    void SetArmType(int v) override {
        form_.armtype->SetItemIndex(v);
        form_.Logic().armtypeClick(v);
    }

private:
    TSysRec& form_;
};

class TQuickPopupShown : public TQuickPopupSeam {
public:
    explicit TQuickPopupShown(TPopUpF& form) : form_(form) {}
    bool Visible() const override { return form_.isVisible(); }
    void SetVisible(bool on) override { form_.setVisible(on); }

private:
    TPopUpF& form_;
};

} // namespace

struct TFramePopups::Impl {
    TMasterDisplay& master;
    TTrkMapEdit& trkMapEdit;
    TRecordTracksF& recordTracks;
    TPopUpF& popup;
    TSysRec& sysRec;
    TTrackMapEditor trackMap;
    TRecordTracksOffset offset{recordTracks};
    TSysRecArmType armType{sysRec};
    TQuickPopupShown popupShown{popup};
    TMasterPopUpHost host;
    TSelFunctionF* functions = nullptr;
    TQYFullDisplay* details = nullptr;
    std::function<void(TQYForm&)> previousSettingsChange;

    Impl(TMasterDisplay& m, TQYFullDisplay& details, TTrkMapEdit& edit, TRecordTracksF& record,
         TPopUpF& pop, TSysRec& sys)
        : master(m), trkMapEdit(edit), recordTracks(record), popup(pop), sysRec(sys),
          trackMap(*m.MachineControl().TrkPanel, [&m] { return m.QYClient().Control().Handle(); }),
          host(m, details, trackMap) {}

    TTrkMapChoice AskEntry(int track, int port) {
        trkMapEdit.setWindowTitle(QString::number(track));
        trkMapEdit.PortSelect->setCurrentIndex(port <= 5 ? port : -1);
        qy::PlaceAtPointer(trkMapEdit);
        const int result = trkMapEdit.exec();
        return {result, trkMapEdit.PortSelect->currentIndex(), trkMapEdit.FromTrack(),
                trkMapEdit.ToTrack()};
    }

    void ShowRecordTracks(int tag) {
        if (tag > 0) {
            recordTracks.SetTag(tag);
            recordTracks.exec();
        } else {
            sysRec.exec();
        }
        // The settings change that follows brings the stored track map back to the unit.
        trackMap.ReadStoredMap();
    }
};

TFramePopups::TFramePopups(TMasterDisplay& master, TQYFullDisplay& details,
                           TSelFunctionF& functions, TTrkMapEdit& trkMapEdit,
                           TRecordTracksF& recordTracks, TPopUpF& popup, TKeypadF& keypad,
                           TSysRec& sysRec)
    : impl_(std::make_unique<Impl>(master, details, trkMapEdit, recordTracks, popup, sysRec)) {
    Impl& d = *impl_;
    d.trackMap.Owner = &master;
    d.trackMap.AskEntry = [&d](int track, int port) { return d.AskEntry(track, port); };
    QObject::connect(master.MachineControl().TrkPanel, &TQYTrackPanel::OnRightClick, &master,
                     [&d](qy::TQynButton* led) { d.trackMap.ChangeMap(led->Tag()); });
    master.MachineControl().ShowRecordTracks = [&d](int tag) { d.ShowRecordTracks(tag); };
    // Every settings change of the main window writes the stored map to the model and the unit.
    d.functions = &functions;
    d.details = &details;
    d.previousSettingsChange = master.OnSettingsChange;
    master.OnSettingsChange = [&d](TQYForm& form) {
        if (d.previousSettingsChange)
            d.previousSettingsChange(form);
        // The system record dialog's arm type follows the setting (shown without sending).
        d.sysRec.armtype->SetItemIndex(TSysRecord::ArmTypeIndex());
        d.trackMap.ReadStoredMap();
    };
    // The "Track Map" menu and the quick popup of the main window.
    master.TrackMapMenu = [&d](int item) { d.trackMap.MenuItem(item); };
    master.ShowQuickPopup = [this] { return ShowQuickPopup(); };
    recordTracks.SetKeypad(&keypad);
    popup.SetHost(&d.host);
    TSysRecord& sys = sysRec.Logic();
    sys.RefreshTracks = [&master] { master.MachineControl().RefreshTracks(); };
    sys.ResizeMasterDisplay = [&master] { master.ResizeMasterDisplay(); };
    TFunctionSeams& seams = functions.Dispatcher().Seams();
    seams.recordTracks = &d.offset;
    seams.sysRec = &d.armType;
    seams.quickPopup = &d.popupShown;
    details.Seams.ShowQuickPopupPanel = [this] { ShowQuickPopup(); };
    details.Seams.MasterPopup = [&master] { master.popup(); };
}

TFramePopups::~TFramePopups() {
    Impl& d = *impl_;
    d.master.OnSettingsChange = d.previousSettingsChange;
    d.master.MachineControl().ShowRecordTracks = nullptr;
    d.master.TrackMapMenu = nullptr;
    d.master.ShowQuickPopup = nullptr;
    TFunctionSeams& seams = d.functions->Dispatcher().Seams();
    seams.recordTracks = nullptr;
    seams.sysRec = nullptr;
    seams.quickPopup = nullptr;
    d.details->Seams.ShowQuickPopupPanel = nullptr;
    d.details->Seams.MasterPopup = nullptr;
}

TTrackMapEditor& TFramePopups::TrackMap() {
    return impl_->trackMap;
}

int TFramePopups::ShowQuickPopup() {
    return impl_->popup.exec();
}

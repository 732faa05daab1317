// The small pop-up windows of the frame (record tracks, track map entry, quick popup, system
// record) joined to the windows that open them: the master display's track-arming row and
// track panel, System Details, the function dispatcher's seams and the track map of the
// "Track Map" menu. Made at start-up after the windows they reach.
#pragma once
#include <memory>

class TMasterDisplay;
class TQYFullDisplay;
class TSelFunctionF;
class TRecordTracksF;
class TTrkMapEdit;
class TPopUpF;
class TSysRec;
class TKeypadF;
class TTrackMapEditor;

class TFramePopups {
public:
    TFramePopups(TMasterDisplay& master, TQYFullDisplay& details, TSelFunctionF& functions,
                 TTrkMapEdit& trkMapEdit, TRecordTracksF& recordTracks, TPopUpF& popup,
                 TKeypadF& keypad, TSysRec& sysRec);
    ~TFramePopups();

    TTrackMapEditor& TrackMap();
    // The quick popup shown modally: its result.
    int ShowQuickPopup();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The paced download of the list (or of the selected cues) to the streamer or the keyboard:
// the clear-list packet at once, then one cue every third idle tick from the fourteenth on, at
// most 256 cues, then the end-of-download packet. The status says whether every cue went out.
#pragma once
#include "display/cues/cue_list.h"

class TCueDownload {
public:
    static constexpr int kMaxCuesPerDownload = 256;

    explicit TCueDownload(TCueList& list) : list_(list) {}

    // The progress counter (the "Send List to Keyboard" key's tag): 0 while no download runs,
    // else the number of the next cue packet.
    int Tag = 0;
    int DownloadDelay = 0;
    int DownloadFirst = 0;
    int DownloadLast = 0;
    int DownloadBase = -1;
    // The lit "Send List to Keyboard" and "Send List to Streamer" keys.
    bool KeyboardLit = false;
    bool StreamerLit = false;

    bool Running() const { return Tag != 0; }
    void download2vsClick() { start(false); }
    void Download2kbdClick() { start(true); }
    void startdownload();
    // One idle tick of a running download.
    void buildxmc();

private:
    void start(bool keyboard);
    void finish();

    TCueList& list_;
    int sent_ = 0;
    bool capped_ = false;
};

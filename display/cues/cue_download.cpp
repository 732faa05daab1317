// The paced download of the cue list to the streamer or the keyboard, one cue every third idle
// tick, and the status it leaves.
#include "display/cues/cue_download.h"

#include <algorithm>

namespace {

// No row of the list holds a name or a time: there is no cue to send.
bool listIsEmpty(const TCueGrid& g) {
    const auto blank = [&](int col, int row) {
        return g.Cell(col, row).find_first_not_of(' ') == std::string::npos;
    };
    for (int r = 1; r < g.RowCount(); ++r)
        if (!blank(cuecol::Name, r) || !blank(cuecol::In, r) || !blank(cuecol::Out, r))
            return false;
    return true;
}

} // namespace

void TCueDownload::start(bool keyboard) {
    if (KeyboardLit || StreamerLit)
        return;
    Tag = 1;
    KeyboardLit = keyboard;
    StreamerLit = !keyboard;
    startdownload();
}

void TCueDownload::startdownload() {
    DownloadDelay = 10;
    const TCueGrid& g = list_.grid;
    if (g.SelTop() == g.SelBottom()) {
        DownloadFirst = list_.options.SendFull ? 1 : g.CurrentRow();
        DownloadLast = CueCount;
    } else {
        DownloadFirst = g.SelTop();
        DownloadLast = g.SelBottom();
    }
    DownloadBase = -1;
    sent_ = 0;
    capped_ = false;
    list_.Status[KeyboardLit ? 3 : 2] = "Downloading";
    list_.Devices().ClearList();
}

void TCueDownload::buildxmc() {
    if (!Running())
        return;
    if (DownloadDelay > 0) {
        --DownloadDelay;
        return;
    }
    DownloadDelay = 2;
    if (DownloadBase < 0) {
        DownloadBase = DownloadFirst;
        return;
    }
    if (Tag == kMaxCuesPerDownload + 1) {
        Tag = DownloadLast + 5;
        capped_ = true;
    }
    if (Tag + DownloadBase < DownloadLast + 2) {
        const int row = Tag + DownloadBase - 1;
        if (list_.Devices().DownloadCue(row, KeyboardLit))
            ++sent_;
        ++Tag;
        return;
    }
    finish();
}

// A download that left cues out (the cap, skipped rows) never reads as complete; one of a list
// without cues says that the list is empty.
void TCueDownload::finish() {
    const int range = std::max(0, DownloadLast - DownloadFirst + 1);
    std::string text;
    if (sent_ == 0 && listIsEmpty(list_.grid)) {
        text = "Download complete: the list is empty";
    } else if (sent_ == range) {
        text = "Download complete: " + std::to_string(sent_) + " cues";
    } else {
        text = "Download incomplete: " + std::to_string(sent_) + " of " + std::to_string(range) +
               " cues sent";
        if (capped_)
            text += ", at most " + std::to_string(kMaxCuesPerDownload) + " a download";
        const int attempted = capped_ ? kMaxCuesPerDownload : range;
        if (sent_ < attempted)
            text += ", " + std::to_string(attempted - sent_) + " skipped";
    }
    list_.Status[KeyboardLit ? 3 : 2] = text;
    Tag = 0;
    KeyboardLit = StreamerLit = false;
    list_.Devices().EndOfDownload();
}

// Conform without a window: the In of one cue is the reference, and a new timecode for it moves
// the In and Out of every cue of the list, or of that cue and those after it, by the difference.
#pragma once
#include "display/cues/cue_list.h"

#include <string>

class TCueConform {
public:
    explicit TCueConform(TCueList& list) : list_(list) {}

    // Coform1Click: the records take the grid's rows, then FormShow.
    void Begin();
    // FormShow: the reference cue is the top row of the grid's selection.
    void FormShow();

    std::string Conf_CurrEdit;
    std::string Conf_CurrTC = "00:00:00:00";
    std::string Conf_NewTC = "00:00:00:00";

    // Conf_OKClick with the new timecode as typed (blanks included) and All or After. True when
    // the dialog may close: the list is shifted (a message names any cue left unmoved for want
    // of a valid In), or the new timecode is the reference. False, with a message and nothing
    // changed, for an incomplete or invalid entry, a reference without a valid In, or a shift
    // that would move a cue before 00:00:00:00 or past the end of the day.
    bool Conf_OKClick(const std::string& newTc, bool all);

private:
    TCueList& list_;
    int reference_ = 0;
};

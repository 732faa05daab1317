// Conform: shifting the In and Out of every cue, or of the reference cue and those after it, by the
// new timecode's difference; an entry that would move a cue before zero is refused.
#include "display/cues/cue_conform.h"

#include "display/cues/cue_timecode.h"
#include "frame/dialog_service.h"

#include <algorithm>
#include <optional>

namespace {

constexpr const char* kZeroTc = "00:00:00:00";

void refuse(const std::string& text) {
    qy::ShowMessageDlg(QString::fromStdString(text));
}

// The shifted text of a valid timecode, or nothing when the shift goes before zero.
std::optional<std::string> shifted(const std::string& tc, long long d, std::uint8_t standard) {
    const long long frames = static_cast<long long>(CueFrames(tc, standard)) + d;
    if (frames < 0)
        return std::nullopt;
    return CueText(static_cast<std::uint32_t>(frames), standard);
}

} // namespace

void TCueConform::Begin() {
    list_.CueListModified = true;
    list_.grid2cuelist();
    FormShow();
}

void TCueConform::FormShow() {
    reference_ = list_.grid.SelTop();
    const bool inList = reference_ >= 1 && reference_ <= CueCount;
    const CueRecord empty{};
    const CueRecord& cue = inList ? Cues[static_cast<std::size_t>(reference_)] : empty;
    Conf_CurrEdit = cue.name.get();
    Conf_CurrTC = cue.in.get();
    Conf_NewTC = Conf_CurrTC;
}

bool TCueConform::Conf_OKClick(const std::string& newTc, bool all) {
    const std::uint8_t standard = list_.Standard();
    if (const auto refusal = TimecodeEntryRefusal(newTc, standard, "new")) {
        refuse(*refusal);
        return false;
    }
    Conf_NewTC = newTc;
    if (Conf_CurrTC == newTc)
        return true;
    if (!IsValidTimecode(Conf_CurrTC, standard)) {
        refuse("Cue " + Conf_CurrEdit + " has no valid In timecode to conform from.");
        return false;
    }
    const long long d = static_cast<long long>(CueFrames(newTc, standard)) -
                        static_cast<long long>(CueFrames(Conf_CurrTC, standard));
    const int first = all ? 1 : std::max(reference_, 1);
    // Only a valid In moves, and its Out with it unless that is empty or zero (no Out).
    const auto movesIn = [&](const CueRecord& cue) {
        return IsValidTimecode(cue.in.get(), standard);
    };
    const auto movesOut = [&](const CueRecord& cue) {
        const std::string out = cue.out.get();
        return movesIn(cue) && out != kZeroTc && IsValidTimecode(out, standard);
    };
    for (int i = first; i <= CueCount; ++i) {
        const CueRecord& cue = Cues[static_cast<std::size_t>(i)];
        const bool in = movesIn(cue) && !shifted(cue.in.get(), d, standard);
        if (in || (movesOut(cue) && !shifted(cue.out.get(), d, standard))) {
            refuse("Conform would move cue " + cue.name.get() + " before 00:00:00:00. " +
                   "Nothing was changed.");
            return false;
        }
    }
    // The selection moves without locating the machines.
    if (all)
        list_.grid.SetRow(1, false);
    for (int i = first; i <= CueCount; ++i) {
        CueRecord& cue = Cues[static_cast<std::size_t>(i)];
        if (!movesIn(cue))
            continue;
        if (movesOut(cue))
            cue.out.set(*shifted(cue.out.get(), d, standard));
        cue.in.set(*shifted(cue.in.get(), d, standard));
    }
    list_.cuelist2grid();
    return true;
}

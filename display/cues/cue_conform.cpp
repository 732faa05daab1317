// Conform: shifting the In and Out of every cue, or of the reference cue and those after it, by the
// new timecode's difference; an entry that would move a cue out of the day is refused, and the
// cues left unmoved for want of a valid In are named.
#include "display/cues/cue_conform.h"

#include "display/cues/cue_naming.h"
#include "display/cues/cue_timecode.h"
#include "frame/dialog_service.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr const char* kZeroTc = "00:00:00:00";

// A message to the operator: why an entry is refused, or what a shift left as it was.
void tell(const std::string& text) {
    qy::ShowMessageDlg(QString::fromStdString(text));
}

// The shifted text of a valid timecode, or nothing when the shift leaves the day: before
// 00:00:00:00, or past its last frame (the text would wrap round to the day's start).
std::optional<std::string> shifted(const std::string& tc, long long d, std::uint8_t standard) {
    const long long frames = static_cast<long long>(CueFrames(tc, standard)) + d;
    if (frames < 0 || frames > UINT32_MAX)
        return std::nullopt;
    std::string text = CueText(static_cast<std::uint32_t>(frames), standard);
    if (CueFrames(text, standard) != frames)
        return std::nullopt;
    return text;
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
        tell(*refusal);
        return false;
    }
    Conf_NewTC = newTc;
    if (Conf_CurrTC == newTc)
        return true;
    if (!IsValidTimecode(Conf_CurrTC, standard)) {
        tell(SentenceStart(NameCue({Conf_CurrEdit, reference_})) +
             " has no valid In timecode to conform from.");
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
            tell("Conform would move " + NameCue({cue.name.get(), i}) + " " +
                 (d < 0 ? "before 00:00:00:00" : "past the end of the day (24 hours)") +
                 ". Nothing was changed.");
            return false;
        }
    }
    // The selection moves without locating the machines.
    if (all)
        list_.grid.SetRow(1, false);
    std::vector<TCueRef> skipped;
    for (int i = first; i <= CueCount; ++i) {
        CueRecord& cue = Cues[static_cast<std::size_t>(i)];
        if (!movesIn(cue)) {
            // A row with neither name nor In (a list's empty last row) is no cue to speak of.
            if (!cue.name.get().empty() || !cue.in.get().empty())
                skipped.push_back({cue.name.get(), i});
            continue;
        }
        if (movesOut(cue))
            cue.out.set(*shifted(cue.out.get(), d, standard));
        cue.in.set(*shifted(cue.in.get(), d, standard));
    }
    list_.cuelist2grid();
    if (!skipped.empty())
        tell("The other cues were moved; " + NameCues(skipped) +
             (skipped.size() == 1 ? " has" : " have") + " no valid In timecode and kept " +
             (skipped.size() == 1 ? "its" : "their") + " times.");
    return true;
}

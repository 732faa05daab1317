// The cue list's add panel, Edit, the unit's loop commands and the footage commands.
#include "display/cues/cue_list.h"

#include "display/cues/cue_timecode.h"
#include "display/master/master_display_values.h"

#include <algorithm>
#include <charconv>

namespace {

// Turns operator entries and the unit's loop commands into cue rows. An add click converts footage
// to timecode when footage entry is on, checks both times, then goes through addCue, which drops
// duplicates and applies the list limit, to addcuerow, which fills the grid row and tells the
// devices. The unit's add command joins this path at addCue, once readLoop has refreshed the loop
// panel. The footage commands rewrite one time column of the grid from the other, using FeetZero
// and FeetFilmRate.
constexpr const char* kZeroTc = "00:00:00:00";
constexpr const char* kZeroFeet = "0000+00";
constexpr std::uint8_t kShowLoop = 152, kUpdateLoop = 153, kAddLoop = 154;

std::string notFootage(const std::string& text) {
    return "'" + text + "' is not a valid footage.";
}

// The first four characters of a timecode followed by "0:00:00": hours and tens of minutes.
std::string tensOfMinutes(const std::string& tc) {
    // "01:23:45:10" keeps "01:2" and becomes "01:20:00:00".
    return tc.substr(0, std::min<std::size_t>(tc.size(), 4)) + "0:00:00";
}

} // namespace

// Mode 0 gives an empty caption, which still counts as a result; modes from 5 up give nothing, and
// dispeditmode then leaves the earlier caption standing.
std::optional<std::string> EditModeCaption(std::uint8_t mode) {
    static constexpr const char* kCaptions[] = {"", "Rhs", "Auto", "Manual", "Review"};
    if (mode >= std::size(kCaptions))
        return std::nullopt;
    return kCaptions[mode];
}

// Bytes outside printable ASCII are dropped wherever they stand, so '1', '2', 0, 0 gives "12" and
// four zero bytes give an empty text.
std::string LoopNumberText(const std::array<std::uint8_t, 4>& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes)
        if (b >= 0x20 && b < 0x7F)
            text += static_cast<char>(b);
    return text;
}

// ---- the add panel

void TCueList::kadd2listClick() {
    // Works on copies, so a refused entry stays in the panel as typed. With ViewOut off, Out is
    // already a timecode and skips the footage conversion.
    std::string in = add.addin;
    std::string out = options.ViewOut ? add.addout : kZeroTc;
    if (add.EnterFeet) {
        const auto inTc = feet2tc(in, Standard(), FeetZero, FeetFilmRate);
        if (!inTc)
            return message(notFootage(in));
        in = *inTc;
        if (options.ViewOut) {
            const auto outTc = feet2tc(out, Standard(), FeetZero, FeetFilmRate);
            if (!outTc)
                return message(notFootage(out));
            out = *outTc;
        }
    }
    for (const auto& [text, which] : {std::pair{&in, "In"}, std::pair{&out, "Out"}})
        if (const auto refusal = TimecodeEntryRefusal(*text, Standard(), which)) {
            message(*refusal);
            return;
        }
    addCue(in, out);
}

// The duplicate check looks at the grid, the working copy, so a cue added since the records
// were last copied is found too.
void TCueList::addCue(const std::string& in, const std::string& out) {
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.Cell(cuecol::In, r) == in && grid.Cell(cuecol::Out, r) == out)
            return;
    // A last row without a name is free and gets reused, so it passes even when the list is full.
    // With the title row alone, the cell read here is the title "Cue", so a row has to be added.
    if (grid.Cell(cuecol::Name, grid.RowCount() - 1).empty() || !listFull())
        addcuerow(in, out);
}

int TCueList::addcuerow(const std::string& in, const std::string& out) {
    CueListModified = true;
    if (!grid.Cell(cuecol::Name, grid.RowCount() - 1).empty())
        grid.SetRowCount(grid.RowCount() + 1);
    const int r = grid.RowCount() - 1;
    // A row past the list gets a clean record: nothing of an earlier cue goes out with it.
    if (r > CueCount && r <= kMaxCues)
        Cues[static_cast<std::size_t>(r)] = CueRecord{};
    if (add.autonumber)
        add.addnumber = cuenumstr(r);
    // Taken after SetRowCount, which may move the rows in memory and would leave an earlier
    // reference dangling. Writes through it do not redraw; the Changed call below does that once.
    TCueGrid::Row& row = grid.RowAt(r);
    row[cuecol::Name] = add.addnumber;
    row[cuecol::In] = in;
    row[cuecol::InFeet] = tc2feet(in);
    row[cuecol::Out] = out;
    row[cuecol::Comment] = add.addcomment;
    row[cuecol::Star] = options.AddStar ? "*" : "";
    row[cuecol::Flag].clear();
    row[cuecol::RowNumber] = std::to_string(r);
    add.addcomment.clear();
    // Prepares the next entry: with ViewOut on, the next cue starts where this one ended;
    // otherwise a timecode In keeps its hours and tens of minutes.
    if (options.ViewOut)
        add.addin = add.addout;
    else if (!add.EnterFeet)
        add.addin = tensOfMinutes(add.addin);
    countrows();
    grid.Changed();
    Devices().KeyboardNewCue(r);
    Devices().StreamerCueUpdate(r);
    return grid.RowCount();
}

void TCueList::autonumberClick(bool on) {
    add.autonumber = on;
    if (on)
        add.addnumber = std::to_string(CueCount + 1);
}

void TCueList::addoutEnter() {
    if (!add.EnterFeet)
        add.addout = tensOfMinutes(add.addin);
}

void TCueList::EnterFeet1Click() {
    add.EnterFeet = !add.EnterFeet;
    // Text in one notation does not fit the other, so both fields restart at zero and what was
    // typed is lost.
    add.addin = add.addout = add.EnterFeet ? kZeroFeet : kZeroTc;
}

// ---- Edit

void TCueList::Edit1Click() {
    if (LastMouseRow < 1 || LastMouseRow >= grid.RowCount())
        return;
    CueListModified = true;
    grid.SetRow(LastMouseRow, false);
    switch (LastMouseCol) {
    case cuecol::In:
        markinRightClick();
        break;
    case cuecol::Out:
        MarkOutRightClick();
        break;
    case cuecol::Comment:
        editComment(LastMouseRow);
        break;
    default:
        break;
    }
    grid2cuelist();
    if (options.SelectWithLoopUpdate)
        adrupdateClick();
}

// ---- the unit's loop commands

void TCueList::doloopcmd() {
    if (!ports_.loops)
        return;
    switch (ports_.loops->LoopCommand()) {
    case kShowLoop:
        disploop();
        break;
    case kUpdateLoop:
        updloop();
        break;
    case kAddLoop:
        addloop();
        break;
    default:
        break;
    }
}

// Callers must test ports_.loops first, as it is dereferenced here unchecked. Both times become
// text in the standard the source gives for MasterMcn, not in Standard().
void TCueList::readLoop() {
    const TCueLoopSource& source = *ports_.loops;
    loop.loopnum = LoopNumberText(source.LoopNumber());
    LoopInFrames = source.LoopIn();
    LoopOutFrames = source.LoopOut();
    const std::uint8_t standard = source.McnStandard(MasterMcn);
    loop.loopin = CueText(LoopInFrames, standard);
    loop.loopout = CueText(LoopOutFrames, standard);
}

void TCueList::disploop() {
    if (!ports_.loops)
        return;
    readLoop();
    dispeditmode();
}

std::optional<int> TCueList::loopnumberRow() const {
    const std::string& text = loop.loopnumber;
    int n = 0;
    // The whole text must be a number: "12" names row 12 if the grid has one, while "12a", " 12"
    // and an empty text give nothing.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size() || n < 1 || n >= grid.RowCount())
        return std::nullopt;
    return n;
}

void TCueList::keepLoopnumberInList() {
    if (!loopnumberRow())
        loop.loopnumber = TCueLoopPanel{}.loopnumber;
}

// Only the cue that the key panel's number names, and only when it is a cue of the list.
void TCueList::updloop() {
    if (!ports_.loops)
        return;
    readLoop();
    const std::optional<int> row = loopnumberRow();
    // The grid can hold rows past the list's records, so a valid grid row is still checked against
    // CueCount.
    if (!row || *row > CueCount)
        return;
    const int n = *row;
    CueRecord& cue = Cues[static_cast<std::size_t>(n)];
    cue.in.set(loop.loopin);
    cue.out.set(loop.loopout);
    setIn(n, loop.loopin);
    grid.SetCell(cuecol::Out, n, loop.loopout);
}

// The loop is read afresh: the unit's add command carries the loop to add.
void TCueList::addloop() {
    if (!ports_.loops)
        return;
    readLoop();
    add.addnumber = loop.loopnum;
    add.addin = loop.loopin;
    add.addout = loop.loopout;
    addCue(loop.loopin, options.ViewOut ? loop.loopout : kZeroTc);
}

void TCueList::dispeditmode() {
    if (!ports_.loops)
        return;
    editmodeTag = ports_.loops->EditMode();
    if (const auto caption = EditModeCaption(static_cast<std::uint8_t>(editmodeTag)))
        editmode = *caption;
}

// ---- footage

void TCueList::feetzero1Click() {
    if (getfeetzero())
        feetzero1 = CueText(FeetZero, Standard());
}

void TCueList::fstdClick(int index) {
    FeetFilmRate = std::clamp(index, 0, 2);
}

void TCueList::TimeFeet1Click() {
    if (FeetZero == 0)
        feetzero1Click();
    for (int r = 1; r < grid.RowCount(); ++r) {
        // A full timecode has 11 characters; a row with a shorter or empty In keeps its footage
        // cell as it is.
        const std::string& in = grid.Cell(cuecol::In, r);
        if (in.size() == 11)
            grid.RowAt(r)[cuecol::InFeet] = tc2feet(in);
    }
    grid.Changed();
}

void TCueList::FeetTime1Click() {
    if (FeetZero == 0)
        feetzero1Click();
    for (int r = 1; r < grid.RowCount(); ++r) {
        const std::string& feet = grid.Cell(cuecol::InFeet, r);
        if (feet.empty())
            continue;
        const auto tc = feet2tc(feet, Standard(), FeetZero, FeetFilmRate);
        // The first bad footage ends the run. Rows above it keep their new In times, so the grid
        // is redrawn before the message.
        if (!tc) {
            grid.Changed();
            return message(notFootage(feet));
        }
        grid.RowAt(r)[cuecol::In] = *tc;
        CueListModified = true;
    }
    grid.Changed();
}

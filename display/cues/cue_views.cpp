// The cue list's View and Options items: their marks and settings keys, the grid layout and add
// panel that follow, and the Prev and Next captions.
#include "display/cues/cue_views.h"

#include <algorithm>

// Maps each menu item to the bool behind it, in the list's options or in view. Checked and Toggle
// both use it, so a mark and its option can't drift apart. CurrentLoop leaves the switch for the
// final return, which gives every path a result.
bool& TCueViews::flag(TCueToggle toggle) {
    TCueOptions& o = list_.options;
    switch (toggle) {
    case TCueToggle::WithGoto:
        return o.WithGoto;
    case TCueToggle::SelectWithLocate:
        return o.SelectWithLocate;
    case TCueToggle::PrevNextStar:
        return o.PrevNextStar;
    case TCueToggle::LoopUpdate:
        return o.SelectWithLoopUpdate;
    case TCueToggle::UsePreroll:
        return o.UsePreroll;
    case TCueToggle::SendFull:
        return o.SendFull;
    case TCueToggle::Timecode:
        return view.Timecode;
    case TCueToggle::Feet:
        return o.ViewFeet;
    case TCueToggle::Out:
        return o.ViewOut;
    case TCueToggle::Star:
        return o.ShowStar;
    case TCueToggle::Flag:
        return view.Flag;
    case TCueToggle::Comment:
        return view.Comment;
    case TCueToggle::Events:
        return view.Events;
    case TCueToggle::Addcue:
        return view.Addcue;
    case TCueToggle::CurrentLoop:
        break;
    }
    return view.CurrentLoop;
}

bool TCueViews::Checked(TCueToggle toggle) const {
    // The cast lets a const method share flag's mapping; the reference is read here and not
    // written.
    return const_cast<TCueViews*>(this)->flag(toggle);
}

// These texts must match the keys read in QYFormSettingsChange: with a different text, a stored
// choice would be lost at the next settings change. Events, Addcue and CurrentLoop reach the
// default, and their empty key tells Toggle to store nothing.
std::string TCueViews::Key(TCueToggle toggle) {
    switch (toggle) {
    case TCueToggle::WithGoto:
        return "withgoto";
    case TCueToggle::SelectWithLocate:
        return "selectwithgoto";
    case TCueToggle::PrevNextStar:
        return "prevnextstar";
    case TCueToggle::LoopUpdate:
        return "loopupdate";
    case TCueToggle::UsePreroll:
        return "usepreroll";
    case TCueToggle::SendFull:
        return "sendfull";
    case TCueToggle::Timecode:
        return "showcuetc";
    case TCueToggle::Feet:
        return "showcuefeet";
    case TCueToggle::Out:
        return "showcueout";
    case TCueToggle::Star:
        return "showstar";
    case TCueToggle::Flag:
        return "showflag";
    case TCueToggle::Comment:
        return "showcomment";
    default:
        return {};
    }
}

void TCueViews::Toggle(TCueToggle toggle) {
    // sendoutClick inverts and stores the option itself, so going on from here would invert it a
    // second time.
    if (toggle == TCueToggle::Out) {
        sendoutClick();
        return;
    }
    bool& on = flag(toggle);
    // The feet zero is asked for while the mark is still off, and just when switching on;
    // switching off needs no position.
    if (toggle == TCueToggle::Feet && !on)
        list_.getfeetzero();
    on = !on;
    if (const std::string key = Key(toggle); !key.empty() && settings_)
        settings_->WriteBool(key, on);
}

// The new value is stored before QYFormSettingsChange reads all keys back; in the other order the
// old value would overwrite the click. Without settings the inverted option simply stays.
void TCueViews::sendoutClick() {
    list_.options.ViewOut = !list_.options.ViewOut;
    if (settings_)
        settings_->WriteBool(Key(TCueToggle::Out), list_.options.ViewOut);
    QYFormSettingsChange();
}

void TCueViews::N41Click(int seconds) {
    // The limited value is what gets stored: 3 becomes 4, and 12 becomes 10.
    list_.options.PreRoll = std::clamp(seconds, kMinPreroll, kMaxPreroll);
    if (settings_)
        settings_->WriteInteger("Preroll", list_.options.PreRoll);
}

void TCueViews::SetFont(int size) {
    // Sizes outside 6 to 32 are pulled to the nearer limit before use and storage.
    view.FontSize = std::clamp(size, kMinFont, kMaxFont);
    if (settings_)
        settings_->WriteInteger("cuefont", view.FontSize);
}

// Every measure except the comment's fixed 120 follows the font size. At size 10 rows are 20 high,
// the name column is 40, narrow columns are 15 and wide ones 80. A width of 0 hides a column.
TCueGridLayout TCueViews::updgrid() const {
    const int s = view.FontSize;
    const int narrow = s + s / 2, wide = 8 * s;
    const bool star = list_.options.ShowStar, feet = list_.options.ViewFeet,
               out = list_.options.ViewOut;
    TCueGridLayout l;
    l.RowHeight = 2 * s;
    auto& w = l.ColumnWidths;
    w[cuecol::Name] = 4 * s;
    w[cuecol::Flag] = view.Flag ? narrow : 0;
    w[cuecol::Star] = star ? narrow : 0;
    w[cuecol::In] = view.Timecode ? wide : 0;
    w[cuecol::InFeet] = feet ? wide : 0;
    w[cuecol::Event] = view.Events ? wide : 0;
    for (int c = cuecol::Mark1; c <= cuecol::Mark4; ++c)
        w[static_cast<std::size_t>(c)] = view.Events ? narrow : 0;
    // The Out column needs both Out and Timecode, while the lit key and the add panel's Out field
    // follow Out alone.
    w[cuecol::Out] = out && view.Timecode ? wide : 0;
    w[cuecol::Comment] = 120;
    l.SendOutLit = out;
    l.AddStarShown = star;
    l.AddInShown = l.LoopInShown = view.Timecode;
    l.AddOutShown = out;
    l.AddCommentShown = l.LoopCommentShown = view.Comment;
    return l;
}

std::array<TAddFieldPlace, 4> AddPanelLayout(const TCueGridLayout& layout, int numberRight,
                                             int starWidth, int inWidth, int outWidth,
                                             int panelWidth) {
    std::array<TAddFieldPlace, 4> places;
    const std::array<bool, 3> shown = {layout.AddStarShown, layout.AddInShown, layout.AddOutShown};
    const std::array<int, 3> widths = {starWidth, inWidth, outWidth};
    // With the number field ending at 40, a star box of 18, In of 90, Out hidden and a panel of
    // 400, the star box starts at 42, In at 62 and the comment at 154, 246 wide.
    int x = numberRight + 2;
    for (std::size_t i = 0; i < 3; ++i) {
        places[i] = {x, widths[i], shown[i]};
        if (shown[i])
            x += widths[i] + 2;
    }
    // The limit at 0 keeps the width from going negative when the shown fields already fill the
    // panel.
    places[3] = {x, std::max(panelWidth - x, 0), layout.AddCommentShown};
    return places;
}

TCueNavCaptions TCueViews::updnavcaptions() const {
    const TCueOptions& o = list_.options;
    TCueNavCaptions c;
    if (o.WithGoto)
        c = {"Go Prv", "Locate Previous cue", "Go Nxt", "Locate next cue", {}};
    else
        c = {"Prev", "Select Previous cue", "Next", "Select next cue", {}};
    // The star is appended after the base texts are chosen, so it works for both pairs: "Go Prv"
    // becomes "Go Prv*".
    if (o.PrevNextStar) {
        c.PrevHint += " *";
        c.NextHint += " *";
        c.PrevCaption += "*";
        c.NextCaption += "*";
    }
    // Filled in last because both assignments above leave this hint empty.
    c.GridHint = o.SelectWithLocate ? "Locate Cue / Menu" : "Select Cue / Menu";
    return c;
}

void TCueViews::QYFormSettingsChange() {
    // Without settings the current values stay, but the last file is still checked below. Events,
    // Addcue and CurrentLoop have no key, so they keep their values here.
    if (settings_) {
        TCueSettings& s = *settings_;
        TCueOptions& o = list_.options;
        o.WithGoto = s.ReadBool("withgoto");
        o.ViewFeet = s.ReadBool("showcuefeet");
        view.Timecode = s.ReadBool("showcuetc");
        o.ViewOut = s.ReadBool("showcueout");
        o.SelectWithLocate = s.ReadBool("selectwithgoto");
        o.PrevNextStar = s.ReadBool("prevnextstar");
        o.ShowStar = s.ReadBool("showstar");
        view.Flag = s.ReadBool("showflag");
        // Stored numbers pass the same limits as clicked ones, so a stored 0 gives font size 6.
        view.FontSize = std::clamp(s.ReadInteger("cuefont"), kMinFont, kMaxFont);
        o.SelectWithLoopUpdate = s.ReadBool("loopupdate");
        o.PreRoll = std::clamp(s.ReadInteger("Preroll"), kMinPreroll, kMaxPreroll);
        o.UsePreroll = s.ReadBool("usepreroll");
        view.Comment = s.ReadBool("showcomment");
        o.SendFull = s.ReadBool("sendfull");
    }
    list_.reopenlastfile();
}

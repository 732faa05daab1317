// The cue list's View and Options menus without a window: which columns and panels show, the
// grid's font size, the options that navigation, locate and download read, the settings keys
// that keep them, the layout that follows from them and the Prev and Next captions.
#pragma once
#include "display/cues/cue_grid.h"
#include "display/cues/cue_list.h"

#include <array>
#include <string>

// The View items that are not options of the list's operations.
struct TCueViewOptions {
    bool Timecode = true;
    bool Flag = false;
    bool Comment = false;
    bool Events = false;      // columns "Event TC" and "1" to "4"; not kept
    bool Addcue = true;       // the add panel; not kept
    bool CurrentLoop = false; // the mark of "Current Loop" (the panel shows at creation); not kept
    int FontSize = 10;        // points, of the grid and the comment memo
};

// What updgrid gives the window: row height, column widths (0: hidden) and what shows.
struct TCueGridLayout {
    int RowHeight = 0;
    std::array<int, cuecol::Shown> ColumnWidths{};
    bool SendOutLit = false; // the "Enable Out" key
    bool AddStarShown = false, AddInShown = false, AddOutShown = false, AddCommentShown = false;
    bool LoopInShown = false, LoopCommentShown = false;
};

// One field of the add panel: its left edge and width; a hidden field takes no room.
struct TAddFieldPlace {
    int Left = 0;
    int Width = 0;
    bool Shown = false;
};

// The add panel from left to right, from the number field's right edge plus 2: star box, In,
// Out, comment; each shown field takes its width plus 2; the comment reaches the right edge.
std::array<TAddFieldPlace, 4> AddPanelLayout(const TCueGridLayout& layout, int numberRight,
                                             int starWidth, int inWidth, int outWidth,
                                             int panelWidth);

// The Prev and Next keys' captions and hints and the grid's hint.
struct TCueNavCaptions {
    std::string PrevCaption, PrevHint, NextCaption, NextHint, GridHint;
};

enum class TCueToggle {
    // Options
    WithGoto,
    SelectWithLocate,
    PrevNextStar,
    LoopUpdate,
    UsePreroll,
    SendFull,
    // View
    Timecode,
    Feet,
    Out,
    Star,
    Flag,
    Comment,
    Events,
    Addcue,
    CurrentLoop,
};

class TCueViews {
public:
    static constexpr int kMinPreroll = 4, kMaxPreroll = 10;
    static constexpr int kMinFont = 6, kMaxFont = 32;

    TCueViews(TCueList& list, TCueSettings* settings) : list_(list), settings_(settings) {}
    void SetSettings(TCueSettings* settings) { settings_ = settings; }

    TCueViewOptions view;

    bool Checked(TCueToggle toggle) const;
    // The settings key of a kept item; empty for one that is not kept.
    static std::string Key(TCueToggle toggle);
    // A menu item clicked: its mark is inverted and a kept one is stored. "Feet" switched on
    // first asks for the feet zero; "Out" then runs the whole settings change.
    void Toggle(TCueToggle toggle);
    // "Enable Out" and View "Out".
    void sendoutClick();
    // Pre-roll items "4" to "10".
    void N41Click(int seconds);
    std::string PrerollCaption() const {
        return "Pre-Roll " + std::to_string(list_.options.PreRoll);
    }
    // The font dialog's size on OK.
    void SetFont(int size);

    TCueGridLayout updgrid() const;
    TCueNavCaptions updnavcaptions() const;

    // Reads every key, within its range, then reopens the last file when it changed.
    void QYFormSettingsChange();

private:
    bool& flag(TCueToggle toggle);

    TCueList& list_;
    TCueSettings* settings_;
};

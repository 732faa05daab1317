// The cue list's logic without a window: the grid and the records, the cue list file commands,
// follow, marking, locate, previous and next, and the editing operations. The window shows the
// grid and these texts and hands its events here.
#pragma once
#include "display/cues/cue_grid.h"
#include "display/cues/cue_import.h"
#include "display/cues/cue_list_ports.h"
#include "display/cues/cue_record.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The view and option items that the list's operations read.
struct TCueOptions {
    bool SelectWithLocate = false;
    bool SelectWithLoopUpdate = false;
    bool WithGoto = false;     // "Prev+Next with Locate"
    bool PrevNextStar = false; // "Prev/Next * Only"
    bool ShowStar = true;      // View "Star"
    bool ViewFeet = false;     // View "Feet"
    bool UsePreroll = false;   // "Locate with Pre-roll"
    int PreRoll = 5;           // seconds
    bool AddStar = false;      // the add panel's star box
    bool ViewOut = false;      // View "Out", which also lights "Enable Out"
    bool SendFull = false;     // "Always send Full list"
};

// The current-loop panel and the key panel's row number.
struct TCueLoopPanel {
    std::string loopnum = "000";
    std::string loopin = "00:00:00:00";
    std::string loopout = "00:00:00:00";
    std::string loopnumber = "0001";
    std::vector<std::string> Loopcomment;
};

// The add panel: the next cue's name, In, Out and comment as typed, and its two switches.
struct TCueAddPanel {
    std::string addnumber = "001";
    std::string addin = "00:00:00:00";
    std::string addout = "00:00:00:00";
    std::string addcomment;
    bool autonumber = true; // "Auto"
    bool EnterFeet = false; // footage entry: "0000+00" in place of "00:00:00:00"
};

// The edit-mode label's caption for the unit's edit mode; nothing for an unknown mode (the
// caption stays).
std::optional<std::string> EditModeCaption(std::uint8_t mode);
// The loop number's 4 bytes as text; bytes that are not printable are left out.
std::string LoopNumberText(const std::array<std::uint8_t, 4>& bytes);

// What a press in the grid leaves for the window to pop up.
enum class TCueMenu { None, Sort, Cue };
enum class TCueButton { Left, Right, Middle };

// The cue number text: 1 gives "001", 12 "012", 123 "123".
std::string cuenumstr(long long n);
// The key of a name or comment for the sort: its first six characters in base 36.
std::uint32_t base36key(const std::string& text);
// The question of Delete for the names of the rows to delete.
// firstRow is the grid row of the first name: a line ends after every sixth row's separator.
std::string DeleteMessage(const std::vector<std::string>& names, int firstRow);
// The name Insert gives the cue after one named name.
std::string InsertName(const std::string& name);

class TCueList {
public:
    static constexpr std::uint8_t kErrorFollowOn = 43; // "! Code Follow On !"

    explicit TCueList(TCuePorts ports = {});

    TCueGrid grid;
    TCueOptions options;
    TCueLoopPanel loop;
    TCueAddPanel add;
    // The edit-mode label: the unit's edit mode and its caption.
    int editmodeTag = 0;
    std::string editmode;
    // The feet-zero label.
    std::string feetzero1 = "00:00:00:00";
    // The current loop's In and Out as last read from the unit.
    std::uint32_t LoopInFrames = 0;
    std::uint32_t LoopOutFrames = 0;
    bool CueListModified = false;
    bool InsertBusy = false;
    bool FollowLit = false;
    std::uint32_t FollowNextIn = 0;
    std::uint32_t FollowPrevIn = 0;
    int LastMouseRow = -1;
    int LastMouseCol = -1;
    std::uint32_t FeetZero = 0;
    int FeetFilmRate = 0;
    // The name that Save uses; empty until a file is opened or saved.
    std::string SaveName;
    // The name that Save uses was made by an import, not chosen by the operator: until a save
    // to it succeeds, Save asks before it replaces a file of that name.
    bool SaveNameFromImport = false;
    std::string Caption = "Cue List";
    std::array<std::string, 5> Status;

    void SetPorts(const TCuePorts& ports) { ports_ = ports; }
    TCueDevices& Devices() { return ports_.devices ? *ports_.devices : noDevices_; }
    // Runs the import of an edit decision list that the last-file setting names.
    std::function<void(const std::string&)> ImportEdl;
    std::uint8_t Standard() const;

    // Records and rows.
    void cleargrid();
    void cue2row(int i, int r);
    void cuelist2grid();
    void countrows();
    void grid2cuelist();
    std::string tc2feet(const std::string& text) const;
    bool getfeetzero();

    // Files. Each returns whether it did what it was asked.
    bool saveqylfile(const std::string& path);
    bool opencuelist(const std::string& path);
    // Asks to save a modified list; false when a save that was asked for failed.
    bool asksave();
    void New1Click();
    void Open1Click();
    bool Save1Click();
    bool saveAs1Click();
    // The window closes (or the program ends): a modified list is offered for saving.
    void QYFormClose();
    // The program ends. Attended (the operator closed the window): a modified list is offered
    // for saving, and when that save fails the operator may stay; otherwise it is kept as a
    // recovery copy. Unattended (a terminate request): nobody is asked, a modified list is kept
    // as a recovery copy at once. False when the program is to stay open.
    bool ProgramClosing(bool attended);
    void reopenlastfile();
    // A modified list that could not be saved is kept as "<stem> recovered.qyl" in the first
    // writable of: beside the list's file, "edldir", then SpareFolders; where that name is
    // taken, "<stem> recovered 2.qyl" and so on, never over an earlier copy. The setting
    // "cuerecovery" names it for the next start. Nobody is asked (the server may be closing).
    void SaveRecoveryCopy();
    // The program's folder and the runtime folder, where a recovery copy goes last.
    std::vector<std::string> SpareFolders;
    // At start-up: says where a recovery copy was kept, once.
    void ReportRecoveryCopy();

    void gridClick();

    // Imports (File > Import): the file is parsed into a scratch list, and the list is replaced
    // only when that succeeded. A refusal is shown and changes nothing; the summary of a
    // successful import is shown unless quiet (then only when something was cut or left out).
    bool ImportCueList(TCueImportKind kind, const std::string& path, bool quiet = false);
    void Import1Click();
    void Text11Click(int layout);
    void GalleryXML1Click();
    TCueImportSummary LastImport;

    // Navigation, follow and marking.
    void followcodeClick();
    void cuefollow(std::uint32_t position);
    void markinClick();
    void MarkOutClick();
    void markinRightClick();
    void MarkOutRightClick();
    void GotoinClick();
    void GotoPrevClick();
    void GotoNextClick();
    void nextrow();
    void prevrow();
    void adrupdateClick();
    TCueMenu gridMouseDown(int row, int col, TCueButton button);
    // A key of the grid by its virtual-key code; false when the grid has no use for it.
    bool gridKeyDown(int key);
    void InsertKClick();
    // Insert; false when the list is full.
    bool InsertCue();

    // The add panel, Edit and the loop commands of the unit.
    void kadd2listClick();
    // Appends the cue as a grid row and sends it; the grid's row count.
    int addcuerow(const std::string& in, const std::string& out);
    void autonumberClick(bool on);
    void addoutEnter();
    void EnterFeet1Click();
    void Edit1Click();
    void doloopcmd();
    void disploop();
    void updloop();
    void addloop();
    void dispeditmode();

    // Footage.
    void feetzero1Click();
    void fstdClick(int index);
    void TimeFeet1Click();
    void FeetTime1Click();

    // Editing.
    void incin();
    void decin();
    void togglestar();
    void StarClick();
    void Renumber1Click();
    void sortcues(bool descending);
    void DeleteCue(bool confirm);

private:
    std::uint32_t InFrames(int row) const;
    // A row's In cell and, from it, its footage cell, whether or not Feet is shown.
    void setIn(int row, const std::string& in);
    void moveIn(bool later);
    // Prev and Next are refused (error 43) while following without locating.
    bool refusedWhileFollowing();
    void locateSelectedMachine(int row);
    // Row's In when it is a timecode of the list's standard, to locate to. An empty In gives
    // nothing; any other text gives nothing and a message that says why (a locate to it would
    // go somewhere else).
    std::optional<std::string> locatableIn(int row);
    void sendCue(int row);
    void numberRows();
    void setCount(int count);
    void clearRecordsFrom(int first);
    bool typedEntry(int col, const char* caption);
    void editComment(int row);
    // A cue from In and Out timecodes, unless one with both exists already.
    void addCue(const std::string& in, const std::string& out);
    // The message for a list that holds its 2048 cues; true when it is full.
    bool listFull();
    // A message over the list's window.
    void message(const std::string& text) const;
    void readLoop();
    // The row that the key panel's number names, when it is a row of the grid.
    std::optional<int> loopnumberRow() const;
    // The key panel's number goes back to "0001" when the list no longer has the row it names.
    void keepLoopnumberInList();
    bool starOnly() const { return options.PrevNextStar && options.ShowStar; }
    void setLastFile(const std::string& path);
    // The question before a save replaces an existing file; true when the save may go on.
    bool mayReplace(const std::string& path);
    void importCommand(TCueImportKind kind, const char* folderKey, const char* filter);

    // The "lastfile" that the list last opened, saved or was told of by a settings change.
    std::string lastFileSeen_;
    // The save question is up: its list's changes are not given up until it is answered.
    bool askingSave_ = false;

    TCuePorts ports_;
    TCueDevices noDevices_;
};

// The cue list's logic: records and grid rows, the cue list file commands and the recovery copy,
// follow, marking, locate, Prev and Next, the grid's mouse and keys, insert, sort and delete.
#include "display/cues/cue_list.h"

#include "display/cues/code_page.h"
#include "display/cues/cue_list_file.h"
#include "display/cues/cue_naming.h"
#include "display/cues/cue_timecode.h"
#include "display/master/master_display_values.h"
#include "frame/dialog_service.h"
#include "tcode/qyntcode.h"
#include "tcode/tc_standard.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char* kZeroTc = "00:00:00:00";
// The last file while it is being reopened at a settings change (start-up).
constexpr const char* kReopeningKey = "cuereopening";
// Windows virtual-key codes, not Qt key values. Plus and minus have two codes each, one for the
// number pad and one for the main keyboard, and gridKeyDown treats both alike.
constexpr int kKeyInsert = 45, kKeyI = 73, kKeyO = 79, kKeyPlus = 107, kKeyEquals = 187,
              kKeyMinus = 109, kKeyDash = 189, kKeyDecimal = 110, kKeyF2 = 113, kKeyF3 = 114;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Star and flag are single bytes in a record, so only the first character of a cell survives. An
// empty cell becomes a space, not a zero byte, and cue2row treats those two differently.
char charOrSpace(const std::string& cell) {
    return cell.empty() ? ' ' : cell[0];
}

// Strips spaces only; tabs and other white space stay. A text of nothing but spaces comes back
// empty, which must be caught first because find_last_not_of would find nothing either.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The first name for a recovery copy in the folder that no file holds yet: "<stem> recovered.qyl",
// then "<stem> recovered 2.qyl" and so on, so that an earlier copy is never written over. Nothing
// when the folder cannot be looked at or every name is taken.
std::optional<std::string> freeRecoveryName(const std::string& folder, const std::string& stem) {
    constexpr int kMaxCopies = 999;
    for (int n = 1; n <= kMaxCopies; ++n) {
        const std::string suffix = n == 1 ? "" : " " + std::to_string(n);
        const fs::path path = fs::path(folder) / (stem + " recovered" + suffix + ".qyl");
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone still counts as a
        // taken name.
        const fs::file_status status = fs::symlink_status(path, ec);
        // Tested before ec, because a missing file may set ec as well. A missing folder also ends
        // here; the write to it then fails and SaveRecoveryCopy tries its next folder.
        if (status.type() == fs::file_type::not_found)
            return path.string();
        if (ec)
            return std::nullopt;
    }
    return std::nullopt;
}

// Restores a flag when the scope ends, on every way out.
class TRestore {
public:
    // Saves the old value before setting the new one. Restores of the same flag may nest:
    // gridMouseDown and GotoinClick both switch FollowLit off, and the inner one puts back false,
    // the outer one the operator's setting. Anything assigned to the flag inside the scope is lost
    // when it ends.
    explicit TRestore(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~TRestore() { flag_ = saved_; }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    bool& flag_;
    bool saved_;
};

} // namespace

// Pads to at least three digits: 7 gives "007", 42 gives "042", 1234 stays "1234". Expects n of 0
// or more, which renumberRefusal ensures for typed numbers.
std::string cuenumstr(long long n) {
    if (n <= 9)
        return "00" + std::to_string(n);
    if (n <= 99)
        return "0" + std::to_string(n);
    return std::to_string(n);
}

// Sort key from the first six characters, read as base 36 digits with upper and lower case alike.
// Missing and other characters count as 0 on the right, so the order is by text and not by number:
// "002" gives 2 * 36^3 = 93312, and "1" gets the same key as "100000". Six such digits fit in 32
// bits.
std::uint32_t base36key(const std::string& text) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const auto c = static_cast<unsigned char>(i < text.size() ? text[i] : 0);
        std::uint32_t d = 0;
        if (c >= '0' && c <= ':')
            d = c - 48u;
        else if (c >= 'A' && c <= '[')
            d = c - 55u;
        else if (c >= 'a' && c <= '{')
            d = c - 87u;
        value = value * 36u + d;
    }
    return value;
}

// Text of the delete question. names[k] belongs to row firstRow + k, and lines break after rows
// whose number divides by 6, not after six names: for rows 5 to 8 the break comes after the second
// name.
std::string DeleteMessage(const std::vector<std::string>& names, int firstRow) {
    std::string text = "Confirm deletion of the following cues:\r";
    for (std::size_t k = 0; k < names.size(); ++k) {
        text += names[k];
        if (k + 1 == names.size())
            break;
        text += ", ";
        if ((firstRow + static_cast<int>(k)) % 6 == 0)
            text += '\r';
    }
    return text + ".";
}

// Name for a cue inserted after the one called name. A final A to D moves on a letter, so "012A"
// gives "012B". Otherwise the last three characters get an A: "012" gives "012A", "0012" gives
// "012A" too, and "012E" gives "12EA". An empty name gives "A".
std::string InsertName(const std::string& name) {
    std::string n = trimmed(name);
    if (!n.empty() && n.back() >= 'A' && n.back() <= 'D') {
        ++n.back();
        return n;
    }
    if (n.size() > 3)
        n = n.substr(n.size() - 3);
    return n + "A";
}

// Both callbacks capture this, so the object must stay at the address where it was built.
// cleargrid then brings records, rows, count and status into step before the first use.
TCueList::TCueList(TCuePorts ports) : ports_(ports) {
    grid.OnSelect = [this] { gridClick(); };
    ImportEdl = [this](const std::string& path) { ImportCueList(TCueImportKind::Edl, path, true); };
    cleargrid();
}

// Falls back to standard 0 while no command port is connected, so timecode conversion still has a
// value to work with.
std::uint8_t TCueList::Standard() const {
    return ports_.commands ? ports_.commands->Standard() : 0;
}

std::uint32_t TCueList::InFrames(int row) const {
    return CueFrames(grid.Cell(cuecol::In, row), Standard());
}

std::string TCueList::tc2feet(const std::string& text) const {
    return ::tc2feet(text, Standard(), FeetZero, FeetFilmRate);
}

// Keeps the feet cell in step with the In cell. A change of In that bypasses this function has to
// set the feet itself, as InsertCue does.
void TCueList::setIn(int row, const std::string& in) {
    grid.SetCell(cuecol::InFeet, row, tc2feet(in));
    grid.SetCell(cuecol::In, row, in);
}

// ---- records and rows

void TCueList::clearRecordsFrom(int first) {
    if (first < 1 || first > kMaxCues)
        return;
    std::memset(static_cast<void*>(&Cues[static_cast<std::size_t>(first)]), 0,
                (kMaxCues + 1 - static_cast<std::size_t>(first)) * kCueRecordSize);
}

// The one place that changes the count, so the status text cannot drift from it. Clamping keeps
// the count inside the record array.
void TCueList::setCount(int count) {
    CueCount = static_cast<std::uint16_t>(std::clamp(count, 0, int{kMaxCues}));
    Status[4] = std::to_string(CueCount);
}

void TCueList::numberRows() {
    for (int r = 1; r < grid.RowCount(); ++r)
        grid.RowAt(r)[cuecol::RowNumber] = std::to_string(r);
}

void TCueList::cleargrid() {
    clearRecordsFrom(1);
    // Going down to the heading row first drops the old cue rows with their cells; the second call
    // then adds one fresh row. CueCount becomes 0 although that blank row exists, until countrows
    // next counts the rows.
    grid.SetRowCount(1);
    grid.SetRowCount(2);
    setCount(0);
    TCueGrid::Row& row = grid.RowAt(1);
    row[cuecol::Star] = " ";
    for (int c = cuecol::Mark1; c <= cuecol::Mark4; ++c)
        row[static_cast<std::size_t>(c)] = " ";
    row[cuecol::RowNumber] = "1";
    grid.SetRow(1, false);
    keepLoopnumberInList();
    grid.Changed();
}

// Copies record i into the existing row r; out-of-range numbers are ignored. It does not redraw,
// so callers that fill many rows call grid.Changed() once at the end.
void TCueList::cue2row(int i, int r) {
    if (i < 0 || i > kMaxCues || r < 1 || r >= grid.RowCount())
        return;
    const CueRecord& cue = Cues[static_cast<std::size_t>(i)];
    TCueGrid::Row& row = grid.RowAt(r);
    row[cuecol::RowNumber] = std::to_string(r);
    row[cuecol::Name] = cue.name.get();
    row[cuecol::In] = cue.in.get();
    // Feet are worked out only while the column is shown; otherwise the cell keeps what it held.
    if (options.ViewFeet)
        row[cuecol::InFeet] = tc2feet(row[cuecol::In]);
    row[cuecol::Out] = cue.out.get();
    row[cuecol::Comment] = cue.comment.get();
    row[cuecol::Star] = cue.star ? std::string(1, cue.star) : std::string();
    // grid2cuelist stores an empty flag cell as a space, so records it wrote do not reach the else
    // branch. A flag of zero shows a blank star and leaves the flag cell alone.
    if (cue.flag)
        row[cuecol::Flag] = std::string(1, cue.flag);
    else
        row[cuecol::Star] = " ";
}

void TCueList::cuelist2grid() {
    grid.SetRowCount(CueCount + 1);
    // cue2row leaves the feet and flag cells untouched in some cases, so the rows are emptied
    // first; otherwise texts of earlier cues would stay behind.
    grid.EmptyCueRows();
    for (int i = 1; i <= CueCount; ++i)
        cue2row(i, i);
    keepLoopnumberInList();
    grid.Changed();
}

void TCueList::countrows() {
    setCount(grid.RowCount() - 1);
}

// The grid leads while the operator edits, and many edits change cells only. This brings the
// records up to date and must run before records are written, moved or sorted. Record fields
// without a column here keep their values, which is why insert, sort and delete move whole
// records.
void TCueList::grid2cuelist() {
    countrows();
    for (int r = 1; r <= CueCount; ++r) {
        TCueGrid::Row& row = grid.RowAt(r);
        row[cuecol::RowNumber] = std::to_string(r);
        CueRecord& cue = Cues[static_cast<std::size_t>(r)];
        cue.name.set(row[cuecol::Name]);
        cue.in.set(row[cuecol::In]);
        cue.out.set(row[cuecol::Out]);
        cue.comment.set(row[cuecol::Comment]);
        cue.star = charOrSpace(row[cuecol::Star]);
        cue.flag = charOrSpace(row[cuecol::Flag]);
    }
}

// Changes FeetZero only when the keypad was confirmed, and reports that. Feet already in the grid
// are not worked out again here.
bool TCueList::getfeetzero() {
    if (!ports_.keypad)
        return false;
    const auto entry = ports_.keypad->EnterTimecode("Enter Feet Zero Timecode",
                                                    CueText(FeetZero, Standard()), Standard());
    if (!entry)
        return false;
    FeetZero = CueFrames(*entry, Standard());
    return true;
}

// ---- files

void TCueList::setLastFile(const std::string& path) {
    lastFileSeen_ = path;
    if (ports_.settings)
        ports_.settings->WriteString("lastfile", path);
}

bool TCueList::saveqylfile(const std::string& path) {
    const std::string target = fs::path(path).replace_extension(".qyl").string();
    grid2cuelist();
    // Cues sit in slots 1 to CueCount, so the span skips slot 0.
    const std::string error = WriteCueListFile(target, std::span(Cues).subspan(1, CueCount));
    if (!error.empty()) {
        // asksave clears the flag before it saves, so a failed write has to set it again or the
        // changes would count as saved. Name, caption and last file change only after a successful
        // write.
        CueListModified = true;
        message(error);
        return false;
    }
    CueListModified = false;
    setLastFile(target);
    SaveName = target;
    SaveNameFromImport = false;
    Caption = target;
    return true;
}

// The file is read completely before anything changes, so an unreadable file leaves the current
// list as it was. It does not ask about unsaved changes; callers such as Open1Click do that first.
bool TCueList::opencuelist(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec))
        return false;
    const TCueListDecode file = ReadCueListFile(path);
    if (!file) {
        message(file.error);
        return false;
    }
    if (ports_.settings)
        ports_.settings->WriteString("edldir", fs::path(path).parent_path().string());
    SaveName = path;
    SaveNameFromImport = false;
    Caption = path;
    setLastFile(path);
    std::copy(file.cues.begin(), file.cues.end(), Cues.begin() + 1);
    // Clears the slots behind the new cues, so a shorter list keeps no records of the longer one
    // before it.
    clearRecordsFrom(static_cast<int>(file.cues.size()) + 1);
    setCount(static_cast<int>(file.cues.size()));
    CueListModified = false;
    cuelist2grid();
    return true;
}

// True means the caller may go on: the changes were saved, or the operator declined and gives them
// up. False means a save was wanted but did not happen, which includes a cancelled file dialog.
// The list counts as unmodified while the question is open, so closing the form meanwhile does not
// ask again.
bool TCueList::asksave() {
    CueListModified = false;
    int answer = qy::mrCancel;
    {
        const TRestore asking(askingSave_, true);
        answer = qy::ShowQueryDlg(ports_.form, "Current file modified, save?", "Save");
    }
    if (answer != qy::mrOk)
        return true;
    if (Save1Click())
        return true;
    CueListModified = true;
    return false;
}

void TCueList::New1Click() {
    if (CueListModified && !asksave())
        return;
    cleargrid();
    Caption = "New";
    SaveName.clear();
    setLastFile("");
}

void TCueList::Open1Click() {
    if (CueListModified && !asksave())
        return;
    if (!ports_.files)
        return;
    const std::string folder = ports_.settings ? ports_.settings->ReadString("edldir") : "";
    if (const auto name = ports_.files->OpenCueFile(folder))
        opencuelist(*name);
}

bool TCueList::mayReplace(const std::string& path) {
    std::error_code ec;
    return !fs::exists(path, ec) ||
           qy::ShowQueryDlg(ports_.form,
                            q(fs::path(path).filename().string() + " Exists Replace ?"),
                            "Replace") == qy::mrOk;
}

bool TCueList::Save1Click() {
    if (SaveName.empty())
        return saveAs1Click();
    // A name that came from an import was not chosen in a save dialog, so an existing file of that
    // name is replaced only after a question. After one successful save the name is the list's own
    // and further saves do not ask.
    if (SaveNameFromImport && !mayReplace(SaveName))
        return false;
    return saveqylfile(SaveName);
}

bool TCueList::saveAs1Click() {
    if (!ports_.files)
        return false;
    const std::string folder = ports_.settings ? ports_.settings->ReadString("edldir") : "";
    const auto chosen = ports_.files->SaveCueFile(folder, SaveName);
    if (!chosen)
        return false;
    // The extension is settled before mayReplace, so the question is about the file that will
    // really be written: choosing "reel.txt" asks about "reel.qyl".
    const fs::path target = fs::path(*chosen).replace_extension(".qyl");
    if (!mayReplace(target.string()) || !saveqylfile(target.string()))
        return false;
    // Only the folder of a list written is where the next dialog looks.
    if (ports_.settings)
        ports_.settings->WriteString("edldir", target.parent_path().string());
    return true;
}

void TCueList::QYFormClose() {
    if (CueListModified)
        asksave();
}

// True lets the program end. False is returned only when someone attends, the save failed and the
// operator chose to stay.
bool TCueList::ProgramClosing(bool attended) {
    // A terminate request while the save question is up: that question goes unanswered, so the
    // changes it asked about are still to be kept, once, however often the end reaches the list
    // before the question closes.
    if (!attended && askingSave_) {
        askingSave_ = false;
        CueListModified = true;
    }
    if (!CueListModified)
        return true;
    if (attended) {
        if (asksave())
            return true; // saved, or not to be saved
        // The save was asked for and failed: the changes are not given up without a word.
        if (qy::ShowQueryDlg(ports_.form,
                             "The cue list could not be saved. OK keeps Vistrel open to save it "
                             "another way; Cancel ends Vistrel and keeps the changes in a "
                             "recovery copy.",
                             "Not Saved") == qy::mrOk)
            return false;
    }
    // Nobody is there to answer (a terminate request), or the operator chose to end: the changes
    // are kept as a recovery copy, as when the server closes.
    SaveRecoveryCopy();
    CueListModified = false; // ending asks no more
    return true;
}

void TCueList::reopenlastfile() {
    if (!ports_.settings)
        return;
    // Only a last file that really changed replaces the list (a settings change or a desktop
    // load that leaves it alone keeps the operator's work).
    const std::string last = ports_.settings->ReadString("lastfile");
    // setLastFile keeps lastFileSeen_ equal to the setting after the list's own saves and opens,
    // so a difference here comes from outside.
    if (last == lastFileSeen_)
        return;
    const std::string ext = fs::path(last).extension().string();
    std::error_code ec;
    if ((ext != ".qyl" && ext != ".edl") || !fs::is_regular_file(last, ec)) {
        // Noted as seen even though it is not opened, so the same unusable name is not examined
        // again at the next settings change.
        lastFileSeen_ = last;
        return;
    }
    if (CueListModified && !asksave())
        return;
    lastFileSeen_ = last;
    // The file being reopened is noted first: should the reopen end the program, the next
    // start skips it once instead of ending again.
    TCueSettings& settings = *ports_.settings;
    // The note is still there only if an earlier reopen never reached its end. Clearing it lets
    // the next start try the file again.
    if (settings.ReadString(kReopeningKey) == last) {
        settings.WriteString(kReopeningKey, "");
        message("The last cue list " + last +
                " was not reopened: the program ended while it was being reopened.");
        return;
    }
    settings.WriteString(kReopeningKey, last);
    try {
        if (ext == ".qyl")
            opencuelist(last);
        else if (ImportEdl)
            ImportEdl(last);
    } catch (const std::exception& e) {
        message("The last cue list " + last + " could not be reopened (" + e.what() + ").");
    }
    settings.WriteString(kReopeningKey, "");
}

// Folders are tried in order: the list's own, then the last dialog folder, then the spare ones.
// The first copy that is written ends the search, and its path is stored for ReportRecoveryCopy.
// The modified flag falls only then, so after a failure everywhere the list still counts as
// changed.
void TCueList::SaveRecoveryCopy() {
    if (!CueListModified || !ports_.settings)
        return;
    const std::string last = ports_.settings->ReadString("lastfile");
    const fs::path list = !SaveName.empty() ? fs::path(SaveName) : fs::path(last);
    // A list that was never saved takes its name from the last file, or is called "cuelist" when
    // there is none either.
    const std::string stem = list.empty() ? "cuelist" : list.stem().string();
    std::vector<std::string> folders;
    if (!list.empty())
        folders.push_back(list.parent_path().string());
    folders.push_back(ports_.settings->ReadString("edldir"));
    folders.insert(folders.end(), SpareFolders.begin(), SpareFolders.end());
    grid2cuelist();
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const std::optional<std::string> path = freeRecoveryName(folder, stem);
        if (!path || !WriteCueListFile(*path, std::span(Cues).subspan(1, CueCount)).empty())
            continue;
        ports_.settings->WriteString("cuerecovery", *path);
        CueListModified = false;
        return;
    }
    message("The changes to the cue list could not be kept: no folder for a recovery copy "
            "could be written.");
}

void TCueList::ReportRecoveryCopy() {
    if (!ports_.settings)
        return;
    const std::string path = ports_.settings->ReadString("cuerecovery");
    if (path.empty())
        return;
    // Cleared before the message is shown, so a copy is reported once.
    ports_.settings->WriteString("cuerecovery", "");
    message("The cue list had changes that were not saved when the program last ended; they "
            "were kept in " +
            path + ".");
}

// Runs when a row is selected. InsertCue raises InsertBusy around its own selection, so adding a
// cue while the tape rolls neither locates the master nor updates the loop panel.
void TCueList::gridClick() {
    if (!InsertBusy) {
        if (options.SelectWithLocate)
            GotoinClick();
        if (options.SelectWithLoopUpdate)
            adrupdateClick();
    }
    InsertBusy = false;
}

// ---- follow, marking, locate

void TCueList::followcodeClick() {
    // Switching on starts at row 1 and catches up with the last known master position at once,
    // without waiting for the next one to arrive.
    FollowLit = !FollowLit;
    if (!FollowLit || grid.RowCount() < 2)
        return;
    grid.SetRow(1);
    FollowNextIn = InFrames(1);
    FollowPrevIn = 0;
    cuefollow(static_cast<std::uint32_t>(LastMasterFrames));
}

void TCueList::cuefollow(std::uint32_t position) {
    if (grid.RowCount() < 2)
        return;
    // Moving the selection can lead to gridClick. With these options on, following would locate
    // the very machine it follows and send a cue update for each row passed, so both stay off
    // until this returns.
    const TRestore loop(options.SelectWithLoopUpdate, false);
    const TRestore locate(options.SelectWithLocate, false);
    const int last = grid.RowCount() - 1;
    FollowNextIn = InFrames(grid.CurrentRow());
    while (position >= FollowNextIn && grid.CurrentRow() != last) {
        grid.SetRow(grid.CurrentRow() + 1);
        FollowPrevIn = FollowNextIn;
        FollowNextIn = InFrames(grid.CurrentRow() + 1);
    }
    while (position < FollowPrevIn && grid.CurrentRow() != 1) {
        grid.SetRow(grid.CurrentRow() - 1);
        FollowNextIn = FollowPrevIn;
        FollowPrevIn = InFrames(grid.CurrentRow());
    }
}

// InsertCue copies the selected cue, so the out point, comment, star and flag inherited from it
// are replaced here. When nothing was inserted it must stop, or it would overwrite the selected
// cue.
void TCueList::markinClick() {
    if (!InsertCue())
        return;
    const int r = grid.CurrentRow();
    grid.SetCell(cuecol::Out, r, kZeroTc);
    grid.SetCell(cuecol::Comment, r, "Keyboard Mark In");
    grid.SetCell(cuecol::Star, r, options.AddStar ? "*" : "");
    grid.SetCell(cuecol::Flag, r, "");
}

void TCueList::MarkOutClick() {
    const int r = grid.CurrentRow();
    if (r < 1)
        return;
    grid.SetCell(cuecol::Out, r, LastMasterTc);
    CueListModified = true;
}

void TCueList::editComment(int row) {
    const std::string current = grid.Cell(cuecol::Comment, row);
    // The cell holds code-page text; the dialog shows and returns characters.
    if (const auto text = qy::QYDlg().AskString(ports_.form, qy::dtDefault, "Comment",
                                                "Edit comment", q(CodePageToUtf8(current)));
        text && ToCodePage(text->toStdString()) != current) {
        grid.SetCell(cuecol::Comment, row, ToCodePage(text->toStdString()));
        CueListModified = true;
    }
}

bool TCueList::typedEntry(int col, const char* caption) {
    const int r = grid.CurrentRow();
    if (r < 1 || !ports_.keypad)
        return false;
    const auto entry = ports_.keypad->EnterTimecode(caption, grid.Cell(col, r), Standard());
    if (!entry)
        return false;
    // In goes through setIn so that its feet follow; Out has no feet column to keep in step.
    if (col == cuecol::In)
        setIn(r, *entry);
    else
        grid.SetCell(col, r, *entry);
    CueListModified = true;
    return true;
}

// A new In acts like a fresh selection, so the locate and panel options apply to it. A new Out
// point does not do this.
void TCueList::markinRightClick() {
    if (typedEntry(cuecol::In, "Set In Point"))
        gridClick();
}

void TCueList::MarkOutRightClick() {
    typedEntry(cuecol::Out, "Set Out Point");
}

// Sends the master to the selected In, less the pre-roll if that is in use. Follow is off
// meanwhile, since a refusal in locatableIn opens a message during which the selection should stay
// put.
void TCueList::GotoinClick() {
    const int r = grid.CurrentRow();
    if (r < 1 || !ports_.commands)
        return;
    const TRestore follow(FollowLit, false);
    const std::optional<std::string> in = locatableIn(r);
    if (!in)
        return;
    const std::uint8_t standard = Standard();
    std::uint32_t frames = CueFrames(*in, standard);
    if (options.UsePreroll)
        frames = adjustsecs(frames, -options.PreRoll, standard);
    ports_.commands->LocateFrames(MasterMcn, frames);
}

// With follow lit and no locating, Prev and Next would only move a selection that following moves
// again. With locating on, the machine itself goes to the cue, so they are allowed.
bool TCueList::refusedWhileFollowing() {
    if (!FollowLit || options.WithGoto)
        return false;
    if (ports_.commands)
        ports_.commands->Errormess(kErrorFollowOn);
    return true;
}

// An empty In gives nothing without a word, as a blank row is normal. A text that is not valid at
// the current standard is reported to the operator instead of being sent to a machine.
std::optional<std::string> TCueList::locatableIn(int row) {
    const std::string& in = grid.Cell(cuecol::In, row);
    if (in.empty())
        return std::nullopt;
    const std::uint8_t standard = Standard();
    if (!IsValidTimecode(in, standard)) {
        message(SentenceStart(NameCue({grid.Cell(cuecol::Name, row), row})) +
                " is not located: its In " + CodePageToUtf8(in) + " is not a timecode at " +
                qy::tcode::standardName(standard) + ".");
        return std::nullopt;
    }
    return in;
}

// Prev and Next with locating send the selected machine to the row's In, without pre-roll.
void TCueList::locateSelectedMachine(int row) {
    if (!options.WithGoto || !ports_.commands)
        return;
    if (const std::optional<std::string> in = locatableIn(row))
        ports_.commands->LocateText(SelectedMcn, *in);
}

void TCueList::GotoPrevClick() {
    if (refusedWhileFollowing())
        return;
    int r = grid.CurrentRow();
    if (r < 1)
        return;
    const auto starred = [this](int row) { return grid.Cell(cuecol::Star, row) == "*"; };
    // From an unstarred row, Prev looks upward for a star: from row 5 with a star on row 3 it
    // tries 4, then 3. The search ends at row 1 even if that has no star, and max covers a start
    // on row 1, where r drops to 0.
    if (starOnly() && !starred(r)) {
        do
            --r;
        while (r > 1 && !starred(r));
        grid.SetRow(std::max(r, 1));
        if (options.WithGoto)
            GotoinClick();
        return;
    }
    // When the master is already past this cue's In, Prev first returns to the start of this cue
    // and keeps the row; stepping to an earlier cue happens once the master is no longer past it.
    if (options.WithGoto && InFrames(r) < static_cast<std::uint32_t>(LastMasterFrames)) {
        GotoinClick();
        return;
    }
    r = std::max(r - 1, 1);
    while (starOnly() && r > 1 && !starred(r))
        --r;
    grid.SetRow(r);
    locateSelectedMachine(r);
}

void TCueList::GotoNextClick() {
    if (refusedWhileFollowing())
        return;
    int r = grid.CurrentRow();
    const int last = grid.RowCount() - 1;
    if (r < 1)
        return;
    // On the last row the selection stays, but the locate below still runs, so Next can be used to
    // go to that cue again. With stars only, the search also ends on the last row whether or not
    // it has a star.
    if (r != last) {
        ++r;
        while (starOnly() && r < last && grid.Cell(cuecol::Star, r) != "*")
            ++r;
        grid.SetRow(r);
    }
    locateSelectedMachine(r);
    loop.loopnumber = grid.Cell(cuecol::RowNumber, r);
}

void TCueList::nextrow() {
    const int r = grid.CurrentRow();
    if (r >= 1 && r < grid.RowCount() - 1)
        grid.SetRow(r + 1);
}

void TCueList::prevrow() {
    const int r = grid.CurrentRow();
    if (r > 1)
        grid.SetRow(r - 1);
}

void TCueList::sendCue(int row) {
    TCueDevices& devices = Devices();
    devices.KeyboardCueUpdate(row);
    devices.StreamerCueUpdate(row);
    devices.StreamerInOut(row);
}

void TCueList::adrupdateClick() {
    const int r = grid.CurrentRow();
    if (r < 1 || grid.Cell(cuecol::In, r).empty())
        return;
    sendCue(r);
    // The panel shows the row as the grid holds it: the records may lag behind.
    const TCueGrid::Row& row = grid.RowAt(r);
    loop.loopnum = row[cuecol::Name];
    loop.loopin = row[cuecol::In];
    loop.loopout = row[cuecol::Out];
    loop.Loopcomment.clear();
    const std::string& comment = row[cuecol::Comment];
    // Splits the comment at "-//-" into panel lines: "Hello -//- there" gives "Hello" and "there".
    // Blank pieces are dropped. The loop allows at to equal the size, which yields one empty
    // piece; beyond that substr would throw.
    for (std::size_t at = 0; at <= comment.size();) {
        std::size_t end = comment.find("-//-", at);
        if (end == std::string::npos)
            end = comment.size();
        if (std::string part = trimmed(comment.substr(at, end - at)); !part.empty())
            loop.Loopcomment.push_back(std::move(part));
        at = end + 4;
    }
    loop.loopnumber = row[cuecol::RowNumber];
    Status[0] = row[cuecol::RowNumber];
    Status[1] = row[cuecol::In];
}

// Handles a click and tells the caller which menu to open. The clicked column is remembered even
// for the heading, because sortcues sorts by LastMouseCol. A click outside the shown cells forgets
// both numbers.
TCueMenu TCueList::gridMouseDown(int row, int col, TCueButton button) {
    if (row < 0 || col < 0 || row >= grid.RowCount() || col >= cuecol::Shown) {
        LastMouseRow = LastMouseCol = -1;
        return TCueMenu::None;
    }
    LastMouseRow = row;
    LastMouseCol = col;
    if (row == 0)
        return TCueMenu::Sort;
    // Selected without notice, since gridClick is called below. Star clicks return before that
    // call and so do not locate or update the panel.
    grid.SetRow(row, false);
    if (col == cuecol::Star) {
        if (button == TCueButton::Left) {
            StarClick();
        } else if (grid.Cell(col, row) == "-") {
            grid.SetCell(col, row, "");
            CueListModified = true;
            if (ports_.devices)
                ports_.devices->StreamerCueUpdate(row);
        } else {
            // A right click on the star cell sets "-" and takes the cue off the streamer; another
            // right click clears the cell and sends the cue again.
            grid.SetCell(col, row, "-");
            CueListModified = true;
            if (ports_.devices)
                ports_.devices->StreamerDelete(row);
        }
        return TCueMenu::None;
    }
    // Marks live only in the grid: grid2cuelist does not store them, so toggling one does not make
    // the list modified.
    if (col >= cuecol::Mark1 && col <= cuecol::Mark4)
        grid.SetCell(col, row, grid.Cell(col, row) == "*" ? " " : "*");
    gridClick();
    if (button != TCueButton::Right)
        return TCueMenu::None;
    TCueMenu menu = TCueMenu::None;
    {
        // The entry dialogs are modal; with follow lit the selection could move to another row
        // while the operator types.
        const TRestore follow(FollowLit, false);
        if (col == cuecol::In) {
            markinRightClick();
        } else if (col == cuecol::Out) {
            MarkOutRightClick();
        } else if (col == cuecol::Comment) {
            editComment(row);
        } else {
            menu = TCueMenu::Cue;
        }
        // gridClick ran before the edit, so the panel is updated again to show the new values.
        if (options.SelectWithLoopUpdate)
            adrupdateClick();
    }
    return menu;
}

// Returns false for keys it does not use, so the caller can pass them on.
bool TCueList::gridKeyDown(int key) {
    switch (key) {
    case kKeyInsert:
        InsertKClick();
        break;
    case kKeyI:
        markinRightClick();
        break;
    case kKeyO:
        MarkOutRightClick();
        break;
    case kKeyPlus:
    case kKeyEquals:
        incin();
        break;
    case kKeyMinus:
    case kKeyDash:
        decin();
        break;
    case kKeyDecimal:
        DeleteCue(true);
        break;
    case kKeyF2:
        GotoinClick();
        break;
    case kKeyF3:
        if (ports_.commands)
            ports_.commands->Play(MasterMcn);
        break;
    default:
        return false;
    }
    return true;
}

void TCueList::message(const std::string& text) const {
    if (ports_.form)
        qy::ShowMessageDlgEx(ports_.form, qy::dtDefault, q(text), QString());
    else
        qy::ShowMessageDlg(q(text));
}

// Counts grid rows, not CueCount, because the count may lag behind the rows. It tells the operator
// itself, so callers just stop.
bool TCueList::listFull() {
    if (grid.RowCount() - 1 < kMaxCues)
        return false;
    message("The cue list is full: it holds " + std::to_string(kMaxCues) +
            " cues, so no cue can be added.");
    return true;
}

bool TCueList::InsertCue() {
    const int c = grid.CurrentRow();
    if (c < 1 || listFull())
        return false;
    InsertBusy = true;
    CueListModified = true;
    // Must come before the records move: edits still only in cells would otherwise be lost or end
    // up with the wrong cue.
    grid2cuelist();
    const int at = c + 1;
    // The records move down with their rows, so every cue keeps its own fields; the new cue
    // starts as a copy of the selected one.
    const auto first = Cues.begin() + at;
    // Source and target overlap by all but one slot, so the copy runs from the end. With 5 cues
    // and row 2 selected, records 3 to 5 go to 4 to 6 and slot 3 takes the copy of 2. listFull has
    // made sure there is a slot for the last one.
    std::copy_backward(first, Cues.begin() + CueCount + 1, Cues.begin() + CueCount + 2);
    Cues[static_cast<std::size_t>(at)] = Cues[static_cast<std::size_t>(c)];
    grid.InsertRow(at);
    cue2row(at, at);
    grid.SetRow(at);
    // A cue added at the end takes its row number as name, so the sixth is "006". One added in
    // between gets a letter after the selected name, so the names below it stay as they are.
    const bool last = at == grid.RowCount() - 1;
    const std::string name =
        last ? cuenumstr(grid.RowCount() - 1) : InsertName(grid.Cell(cuecol::Name, c));
    TCueGrid::Row& row = grid.RowAt(at);
    row[cuecol::Name] = name;
    row[cuecol::In] = LastMasterTc;
    row[cuecol::InFeet] = tc2feet(LastMasterTc);
    // Name and In are so far only in the grid; the new record receives them at the next
    // grid2cuelist. Count and row numbers are renewed because the rows below have moved down.
    countrows();
    numberRows();
    grid.Changed();
    if (ports_.devices) {
        ports_.devices->StreamerCueUpdate(at);
        ports_.devices->StreamerInOut(at);
    }
    InsertBusy = false;
    return true;
}

void TCueList::InsertKClick() {
    InsertCue();
}

// ---- editing

void TCueList::moveIn(bool later) {
    const int r = grid.CurrentRow();
    if (r < 1)
        return;
    const std::string& in = grid.Cell(cuecol::In, r);
    if (in.empty())
        return;
    const std::string moved = later ? IncTimecode(in, Standard()) : DecTimecode(in, Standard());
    setIn(r, moved);
    // The record is updated along with the cell, as sendCue passes only the row number and a
    // device may look at either.
    if (r <= kMaxCues)
        Cues[static_cast<std::size_t>(r)].in.set(moved);
    CueListModified = true;
    sendCue(r);
}

void TCueList::incin() {
    moveIn(true);
}

void TCueList::decin() {
    moveIn(false);
}

void TCueList::togglestar() {
    const int r = grid.CurrentRow();
    if (r < 1)
        return;
    CueListModified = true;
    const std::string cell = grid.Cell(cuecol::Star, r);
    // An empty cell gets a star, a star becomes a space, and anything else, such as the "-" of a
    // cue taken off the streamer, becomes a star.
    if (cell.empty()) {
        grid.SetCell(cuecol::Star, r, "*");
        return;
    }
    grid.SetCell(cuecol::Star, r, cell[0] == '*' ? " " : "*");
    LastMouseRow = r;
}

void TCueList::StarClick() {
    LastMouseRow = grid.CurrentRow();
    togglestar();
}

namespace {

constexpr long long kLargestCueNumber = 999999; // a name holds six characters

// Why a typed starting value cannot renumber rows cues, or nothing when it can (start set).
std::optional<std::string> renumberRefusal(const std::string& typed, int rows, long long& start) {
    const std::string s = trimmed(typed);
    // from_chars reads past all digits even when the number is too large, so such a number passes
    // the whole-number test and is refused further down as too high. start is not set in that
    // case, which is why ec is tested before start is used.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), start);
    if (s.empty() || end != s.data() + s.size())
        return "\"" + typed +
               "\" is not a whole number. Enter the number of the first cue, such "
               "as 001.";
    if (s.front() == '-')
        return "Cue numbers cannot be negative. Enter 0 or more.";
    // The last cue gets start - 1 + rows: with 2 cues a start of 999998 ends at 999999 and is
    // accepted, with 3 cues it is refused.
    if (ec != std::errc{} || start - 1 + rows > kLargestCueNumber)
        return "Starting at " + s + ", the last of the " + std::to_string(rows) +
               " cues would pass " + std::to_string(kLargestCueNumber) +
               ", more than a cue name holds.";
    return std::nullopt;
}

} // namespace

void TCueList::Renumber1Click() {
    const int rows = grid.RowCount() - 1;
    long long start = 0;
    for (;;) {
        const auto text = qy::QYDlg().AskString(ports_.form, qy::dtDefault, "Renumber Edits",
                                                "Enter Starting Value (Numeric Only)", "001");
        if (!text)
            return;
        // Every name must fit its six characters: no negative start, no number past 999999.
        const auto refusal = renumberRefusal(text->toStdString(), rows, start);
        if (!refusal)
            break;
        message(*refusal);
    }
    CueListModified = true;
    // Row r gets start - 1 + r, so a start of 100 names row 3 "102". The records take the names
    // over at the next grid2cuelist.
    for (int r = 1; r <= rows; ++r)
        grid.RowAt(r)[cuecol::Name] = cuenumstr(start - 1 + r);
    grid.Changed();
}

void TCueList::sortcues(bool descending) {
    CueListModified = true;
    grid2cuelist();
    const int current = grid.CurrentRow();
    // Read before the selection and the records change, to find the same cue again after the sort.
    const std::string remembered = current >= 1 && current <= CueCount
                                       ? Cues[static_cast<std::size_t>(current)].name.get()
                                       : std::string();
    grid.SetRow(1);
    if (LastMouseCol == cuecol::InFeet)
        return;
    const int n = CueCount;
    // Slots 1 to n hold the cues and slot n + 1 is the spare one that the sort needs; slot 0 is
    // unused.
    std::vector<std::uint32_t> key(static_cast<std::size_t>(n) + 2);
    std::vector<int> index(static_cast<std::size_t>(n) + 2);
    for (int i = 1; i <= n; ++i) {
        const CueRecord& cue = Cues[static_cast<std::size_t>(i)];
        std::uint32_t k = 0;
        switch (LastMouseCol) {
        case cuecol::Name:
            k = base36key(cue.name.get());
            break;
        case cuecol::Out:
            // Timecodes are converted with the fixed standard 1 whatever the current one is; these
            // keys are only compared with each other.
            k = CueFrames(cue.out.get(), 1);
            break;
        case cuecol::Comment:
            k = base36key(cue.comment.get());
            break;
        default:
            k = CueFrames(cue.in.get(), 1);
            break;
        }
        key[static_cast<std::size_t>(i)] = k;
        index[static_cast<std::size_t>(i)] = i;
    }
    // Selection sort through a moving hole; among equal keys the lowest slot wins.
    std::size_t hole = static_cast<std::size_t>(n) + 1;
    // The entry at pos moves into the hole, the best of the slots behind pos moves to pos, and its
    // old slot is the next hole. Keys 30, 10, 20 put 30 into slot 4, then bring 10, 20 and 30
    // forward, giving index 2, 3, 1. Equal keys need not keep their order: two cues with the same
    // key change places.
    for (std::size_t pos = 1; pos <= static_cast<std::size_t>(n); ++pos) {
        key[hole] = key[pos];
        index[hole] = index[pos];
        std::size_t best = pos + 1;
        for (std::size_t s = pos + 2; s <= static_cast<std::size_t>(n) + 1; ++s)
            if (descending ? key[s] > key[best] : key[s] < key[best])
                best = s;
        key[pos] = key[best];
        index[pos] = index[best];
        hole = best;
    }
    // index refers to the unsorted records, so they are gathered in a second array; writing in
    // place would overwrite records still to be copied.
    std::vector<CueRecord> sorted(static_cast<std::size_t>(n));
    for (int pos = 1; pos <= n; ++pos)
        sorted[static_cast<std::size_t>(pos - 1)] =
            Cues[static_cast<std::size_t>(index[static_cast<std::size_t>(pos)])];
    std::copy(sorted.begin(), sorted.end(), Cues.begin() + 1);
    cuelist2grid();
    // The selection returns by name. If several cues share the name, the topmost of them is
    // selected.
    for (int r = 1; r <= n; ++r)
        if (Cues[static_cast<std::size_t>(r)].name.get() == remembered) {
            grid.SetRow(r);
            break;
        }
}

void TCueList::DeleteCue(bool confirm) {
    const int top = grid.SelTop(), bottom = grid.SelBottom();
    // Refuses a selection that includes the heading or reaches past the last row, so the copies
    // below stay within the cues.
    if (top < 1 || bottom < top || bottom >= grid.RowCount())
        return;
    std::vector<std::string> names;
    for (int r = top; r <= bottom; ++r)
        names.push_back(grid.Cell(cuecol::Name, r));
    if (confirm &&
        qy::ShowQueryDlg(ports_.form, q(DeleteMessage(names, top)), "Delete") != qy::mrOk)
        return;
    // cuelist2grid rebuilds the rows from the records below, so cell edits must be stored first or
    // they would be lost.
    grid2cuelist();
    CueListModified = true;
    const int count = bottom - top + 1;
    if (ports_.devices)
        for (int r = top; r <= bottom; ++r)
            ports_.devices->StreamerDelete(r);
    // Closes the gap: with 10 cues and rows 3 to 5 deleted, records 6 to 10 move to 3 to 7, slots
    // from 8 on are cleared and the count becomes 7. A forward copy is right here, as the target
    // lies before the source.
    std::copy(Cues.begin() + bottom + 1, Cues.begin() + CueCount + 1, Cues.begin() + top);
    clearRecordsFrom(CueCount - count + 1);
    setCount(CueCount - count);
    cuelist2grid();
    // Selects the cue that moved up into the gap, or the new last row if the end was deleted. With
    // no cues left there is no row to select.
    if (grid.RowCount() >= 2)
        grid.SetRow(std::min(top, grid.RowCount() - 1), false);
}

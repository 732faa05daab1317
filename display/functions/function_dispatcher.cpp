// What each selectable function number does: its command to the server or window action, its lit
// rule from the shared model, and the face it gives a key.
#include "display/functions/function_dispatcher.h"

#include "display/master/master_display_values.h"
#include "frame/dialog_service.h"
#include "frame/hint.h"
#include "frame/key_look.h"
#include "frame/keypad_form.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"
#include "tcode/qyntcode.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>

namespace {

using qy::TQYLitState;
using qy::TQynButton;

constexpr TQYLitState kOff = 0;
constexpr TQYLitState kLevel2 = 2;
constexpr TQYLitState kLit = qy::kMaxLitState;

TQYLitState LitIf(bool condition) {
    return condition ? kLit : kOff;
}

// The half-way level has to go through SetLitState, because SetLit can only say fully on or off.
// Any level other than kLevel2 and kLit puts the key out.
void SetLevel(TQynButton& key, TQYLitState level) {
    if (level == kLevel2)
        key.SetLitState(kLevel2);
    else
        key.SetLit(level == kLit);
}

// Machine commands (McnCommandCode) and unit macro codes the functions send.
namespace mcn {
constexpr std::uint8_t Select = 0, Pause = 1, Play = 2, ReversePlay = 4, Rewind = 6,
                       FastForward = 7, RecordOn = 8, RecordOff = 9, Stop = 13, MakeMaster = 15,
                       Chase = 27, RecordEnable = 28, InPoint = 34, OutPoint = 35;
}

} // namespace

TFunctionDispatcher::TFunctionDispatcher(TFunctionSettings& settings, TKeypadF* keypad,
                                         TFunctionSeams seams)
    : settings_(settings), keypad_(keypad), seams_(seams) {
    // ShowFunction reads the cached names without asking for them again, so they are fetched once
    // here, before a key can be given its face.
    GetDesktopNames();
    ForceMcnRefresh = true;
}

// Asks the desktops seam again on each call and replaces the cached list. The reference returned
// is to that cache, so a later call changes what an earlier caller still holds.
const std::vector<std::string>& TFunctionDispatcher::GetDesktopNames() {
    desktopNames_ = Or(seams_.desktops).GetUserList();
    return desktopNames_;
}

// Machine 3 gives "FULL_ShowMCN03". ToggleShowMachine writes the setting under this key and
// LitLevel reads it for function 60, so both must build it here.
std::string TFunctionDispatcher::ShowMachineKey(std::int8_t m) {
    char key[32];
    std::snprintf(key, sizeof key, "FULL_ShowMCN%.2d", int(m));
    return key;
}

// The entry point for a pressed key. Only the low byte of the tag is the number; the rest is
// masked off here and in the other methods that read the tag.
void TFunctionDispatcher::qykeyclick(TQynButton* key) {
    if (key == nullptr)
        return;
    // A number without a function neither acts nor changes its key.
    const int id = key->Tag() & 0xFF;
    if (id >= kFunctionCount && id < kFirstDesktopNumber)
        return;
    // The key lights before the command runs, as immediate feedback. The tally afterwards replaces
    // this with the state read from the model, either for the machine control as a whole or,
    // without that seam, for this key alone.
    key->SetLit(true);
    OutputCommand(key, std::uint8_t(key->Tag() & 0xFF));
    if (seams_.machineControl != nullptr)
        seams_.machineControl->tallyupdate();
    else
        qykeytally(key);
}

// Splits the number range: 161 and up are desktops, numbers below kFunctionCount are functions,
// and those between do nothing. The key may be null, for a command that was not given by a key, so
// the methods called from here test it before use.
void TFunctionDispatcher::OutputCommand(TQynButton* key, std::uint8_t id) {
    if (id >= kFirstDesktopNumber)
        LoadDesktop(key, id - (kFirstDesktopNumber - 1));
    else if (id < kFunctionCount)
        RunFunction(key, id);
}

// The number is an index into the saved names, so key number 163 asks for entry 3. The list is
// read afresh because desktops may have been saved or deleted since the key got its face.
void TFunctionDispatcher::LoadDesktop(TQynButton* key, int number) {
    const auto& names = GetDesktopNames();
    // With three names, entries 0 to 2 exist, so number 3 is refused here before the list is
    // indexed.
    if (number >= int(names.size())) {
        qy::ShowMessageDlg(QString("There is no saved desktop number %1.").arg(number));
        return;
    }
    const std::string& name = names[std::size_t(number)];
    // Deleting a desktop can shift the others to new numbers. The caption still holds the name the
    // key was given, so a mismatch stops the wrong desktop from being loaded. Without a key there
    // is no name to compare and the number alone decides.
    if (key != nullptr && key->Caption().toStdString() != name) {
        qy::ShowMessageDlg(QString("The desktop \"%1\" of this key is no longer saved as desktop "
                                   "number %2. Nothing was loaded.")
                               .arg(key->Caption())
                               .arg(number));
        return;
    }
    Or(seams_.desktops).LoadUser(name);
}

// SelectedMcn is set at once, without waiting for the server, so functions run right after this
// already go to machine n and the selection keys light for it.
void TFunctionDispatcher::SelectMcn(std::int8_t n) {
    SelectedMcn = n;
    QYServer_McnCommand(n, mcn::Select);
}

// Opens the keypad to collect a time for the command. The request is dropped when there is no
// keypad or it is already open modally. The machine handed over is the one selected at this
// moment.
void TFunctionDispatcher::Settc(const QString& caption, std::uint8_t command) {
    if (keypad_ == nullptr || keypad_->ModalOpen())
        return;
    keypad_->ShowForCommand(caption, command, SelectedMcn);
}

// The master is what the others follow, so it can't be set to chase and the press is ignored. For
// another machine the new state is the opposite of the model's, and the model is updated straight
// after sending, so a second press switches back even before the server reports.
void TFunctionDispatcher::ToggleChase(TQynButton* key, std::int8_t machine) {
    if (machine == getQY_Master())
        return;
    const bool on = !getQY_McnIsChasing(machine);
    if (key != nullptr)
        key->SetLit(on);
    QYServer_McnCommandWithByteData(machine, mcn::Chase, on ? 1 : 0);
    setQY_McnIsChasing(machine, on);
}

// Works like ToggleChase but accepts the master too. Here the model is changed before the command
// is sent.
void TFunctionDispatcher::ToggleRecEnable(TQynButton* key, std::int8_t machine) {
    const bool on = !getQY_McnIsRecordEnabled(machine);
    if (key != nullptr)
        key->SetLit(on);
    setQY_McnIsRecordEnabled(machine, on);
    QYServer_McnCommandWithByteData(machine, mcn::RecordEnable, on ? 1 : 0);
}

// The transport state used to light the keys. A chasing machine is shown with the master's tally,
// since it follows the master's transport. Tally 2 is folded into 1 and 14 into 4, so LitLevel
// needs to test only one value for each: a raw 14 lights function 4, just as 4 does.
std::uint8_t TFunctionDispatcher::GetTally() const {
    const std::int8_t m = getQY_McnIsChasing(SelectedMcn) ? MasterMcn : SelectedMcn;
    const std::uint8_t t = getQY_McnTally(m);
    if (t == 2)
        return 1;
    if (t == 14)
        return 4;
    return t;
}

// The stored setting is the state being toggled. It is written before the details seam is told, so
// anything that reads it during the settings change sees the new value.
void TFunctionDispatcher::ToggleShowMachine(std::int8_t m) {
    const std::string key = ShowMachineKey(m);
    const bool show = !settings_.ReadBool(key);
    settings_.WriteBool(key, show);
    TDetailsSeam& details = Or(seams_.details);
    details.SetShowMachine(m, show);
    details.QYFormSettingsChange();
}

// True toggles DTR, false toggles RTS. SetLines takes both lines together, so the other one is
// passed back with its present value to keep it unchanged. With the port closed nothing happens.
void TFunctionDispatcher::ToggleOutputLine(bool dtr) {
    TGpOutputSeam& lines = Or(seams_.gpOutput);
    if (!lines.PortOpen())
        return;
    if (dtr)
        lines.SetLines(!lines.Dtr(), lines.Rts());
    else
        lines.SetLines(lines.Dtr(), !lines.Rts());
    Or(seams_.masterPanels).SetGpoCountdown(2);
}

// Lit means active, not electrically on: with "gpouthigh" set a raised line lights the key,
// otherwise a lowered one does. A closed port gives kOff rather than an empty result, so the key
// is put out instead of keeping its last look.
std::optional<TQYLitState> TFunctionDispatcher::OutputLineLevel(bool dtr) {
    TGpOutputSeam& lines = Or(seams_.gpOutput);
    if (!lines.PortOpen())
        return kOff;
    const bool line = dtr ? lines.Dtr() : lines.Rts();
    return LitIf(settings_.ReadBool("gpouthigh") ? line : !line);
}

// Copies exactly 11 characters, the length of a time such as 01:02:03:04. The buffer is zeroed and
// one byte longer, and that last byte is not copied.
void TFunctionDispatcher::CopyPositionToClipboard(std::int8_t m) {
    char text[12] = {};
    frms2PChar(getQY_McnPosition(m), getQY_McnStandard(m), 1, text);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromLatin1(text, 11));
}

// Runs one function for the machine selected on entry. Windows are reached through Or because a
// seam pointer can be null: TFramePopups, for one, clears recordTracks, sysRec and quickPopup when
// it is destroyed. Numbers without a case, such as 0, do nothing.
void TFunctionDispatcher::RunFunction(TQynButton* key, int id) {
    const std::int8_t s = SelectedMcn;
    TCueListSeam& cues = Or(seams_.cueList);
    TMasterPanelsSeam& panels = Or(seams_.masterPanels);
    // Stores the limit in the model and then sends the macro. LitLevel compares the model's limit
    // with the same numbers, so a limit changed here must be changed there too, or its key no
    // longer lights.
    auto windMax = [](std::uint8_t limit, std::uint8_t macro) {
        setQY_WindMax1(limit);
        QYServer_MacroCommand(macro, 0);
    };
    switch (id) {
    case 1:
        QYServer_McnCommand(s, mcn::Stop);
        break;
    case 2:
        QYServer_McnCommand(s, mcn::Pause);
        break;
    case 3:
        QYServer_McnCommand(s, mcn::Play);
        break;
    case 4:
        QYServer_McnCommand(s, mcn::ReversePlay);
        break;
    case 5:
        QYServer_McnCommand(s, mcn::FastForward);
        break;
    case 6:
        QYServer_McnCommand(s, mcn::Rewind);
        break;
    case 7:
        // Pressed again while the keypad is open for a command, it acts as the keypad's OK.
        if (keypad_ != nullptr && keypad_->CommandOpen())
            keypad_->kokClick();
        else
            Settc("Locate To...", 32);
        break;
    case 8:
        // The machine's current position becomes its In point on the server; the cue list is then
        // told separately, so both record the mark. Function 9 does the same for the Out point.
        QYServer_McnCommandWithTCFrms(s, mcn::InPoint, std::int32_t(getQY_McnPosition(s)));
        cues.markinClick();
        break;
    case 9:
        QYServer_McnCommandWithTCFrms(s, mcn::OutPoint, std::int32_t(getQY_McnPosition(s)));
        cues.MarkOutClick();
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        // Functions 10 to 14 select machines 1 to 5, so 12 gives 12 - 9 = 3. Machine 6 has the
        // separate number 25, outside this run.
        SelectMcn(std::int8_t(id - 9));
        break;
    case 15:
        QYServer_Generic(246, 0, 0, 0, nullptr, 0);
        break;
    case 16:
        cues.GotoinClick();
        break;
    case 17:
        cues.GotoPrevClick();
        break;
    case 18:
        cues.GotoNextClick();
        break;
    case 19:
        CopyPositionToClipboard(s);
        break;
    case 20:
        QYServer_McnCommand(s, mcn::RecordOn);
        break;
    case 21:
        QYServer_McnCommand(s, mcn::RecordOff);
        break;
    case 22:
        Settc("Set In point To...", 34);
        break;
    case 23:
        Settc("Set Out Point To...", 35);
        break;
    case 24:
        Settc("Set Offset To...", 36);
        break;
    case 25:
        SelectMcn(6);
        break;
    case 26:
        QYServer_McnCommand(0, mcn::Select);
        break;
    case 27:
        QYServer_McnCommand(-1, mcn::Select);
        break;
    case 28:
        Settc("Set Generator To...", 37);
        break;
    case 29:
        windMax(54, 136);
        break;
    case 30:
        windMax(56, 135);
        break;
    case 31:
        windMax(78, 202);
        break;
    case 32:
        QYServer_MacroCommand(78, 0);
        break;
    case 33:
        QYServer_MacroCommand(79, 0);
        break;
    case 34:
        QYServer_MacroCommand(76, 0);
        break;
    case 35:
        QYServer_MacroCommand(77, 0);
        break;
    case 36:
        QYServer_MacroCommand(66, 0);
        break;
    case 37:
        QYServer_MacroCommand(121, 0);
        break;
    case 38:
        QYServer_MacroCommand(133, 0);
        break;
    case 39:
        Or(seams_.details).Toggle();
        break;
    case 40:
        panels.TrackArmNew1Click();
        break;
    case 41:
        panels.MachineControl1Click();
        break;
    case 42:
        panels.Macros1Click();
        break;
    case 43:
        // Only opens the setup: while it is visible a press does nothing, unlike function 39,
        // which toggles its window.
        if (!Or(seams_.systemSetup).Visible())
            Or(seams_.details).SetupClick();
        break;
    case 44:
        Or(seams_.desktops).ShowDesktopSetup();
        break;
    case 45:
        panels.popup();
        break;
    case 46:
        panels.Locate1Click();
        break;
    case 47:
        panels.MachineSelect1Click();
        break;
    case 48:
        panels.dominmax();
        break;
    case 49:
        Settc("Set Pre-Roll To...", 38);
        break;
    case 50:
        Settc("Set Loop Delay To...", 39);
        break;
    case 51:
        Settc("Set Post-Roll To...", 40);
        break;
    case 52:
        Settc("Set Tape Begin To...", 41);
        break;
    case 53:
        Settc("Set Tape End To...", 42);
        break;
    case 54:
        QYServer_MacroCommand(137, 0);
        break;
    case 55:
        QYServer_MacroCommand(137, 5);
        break;
    case 56:
        ToggleChase(key, s);
        break;
    case 57:
        ToggleRecEnable(key, s);
        break;
    case 58:
        // Nothing is sent when the machine is already the master. Otherwise the model is set right
        // after the command, so the tally that follows the press finds the new master.
        if (getQY_Master() != s) {
            if (key != nullptr)
                key->SetLit(true);
            QYServer_McnCommand(s, mcn::MakeMaster);
            setQY_Master(s);
        }
        break;
    case 59:
        windMax(58, 134);
        break;
    case 60:
        ToggleShowMachine(s);
        break;
    case 61:
    case 62:
    case 63:
        // The three numbers map to arm types 0 to 2, so 62 gives 1. LitLevel uses the same
        // subtraction to find which of the three keys is lit.
        Or(seams_.sysRec).SetArmType(id - 61);
        break;
    case 64:
        QYServer_MacroCommand(65, 0);
        break;
    case 65:
        QYServer_DownloadData(242, 0, transferWindow_);
        break;
    case 66:
        QYServer_Generic(2, 0, 0, 32, nullptr, 0);
        break;
    case 67:
        QYServer_Generic(0, 0, 0, 32, nullptr, 0);
        break;
    case 68:
        QYServer_Generic(1, 0, 0, 32, nullptr, 0);
        break;
    case 69:
        cues.Toggle();
        break;
    case 70:
        Or(seams_.variSpeed).Toggle();
        break;
    case 71:
        QYServer_MacroCommand(72, 5);
        break;
    case 72:
        QYServer_MacroCommand(72, 0);
        break;
    case 73:
        QYServer_MacroCommand(194, 0);
        break;
    case 74:
        ToggleOutputLine(true);
        break;
    case 75:
        ToggleOutputLine(false);
        break;
    case 76:
        Settc("Set Instant Replay To...", 47);
        break;
    case 77:
        cues.decin1Click();
        break;
    case 78:
        cues.incin1Click();
        break;
    case 79:
        cues.InsertKClick();
        break;
    case 80:
        cues.DeleteCue();
        break;
    case 81:
        QYServer_MacroCommand(75, 0);
        break;
    case 82:
    // Both numbers share one panel. The line is chosen before the toggle so that a panel being
    // opened already has it: 1 for function 82, 2 for 89.
    case 89: {
        TMenuShortcutSeam& panel = Or(seams_.menuShortcut);
        panel.SetLine(id == 82 ? 1 : 2);
        panel.Toggle();
        break;
    }
    case 83:
        Or(seams_.ninePin).Toggle();
        break;
    case 84:
        QYServer_MacroCommand(83, 0);
        break;
    case 85:
        QYServer_MacroCommand(167, 0);
        break;
    case 86:
        // The offset is worked out for the selected machine and sent for it.
        Or(seams_.recordTracks)
            .SetOffset(s,
                       subfrms(getQY_McnPosition(s), getQY_MasterPosition(), getQY_McnStandard(s)));
        break;
    case 87:
        QYServer_MacroCommand(140, 0);
        break;
    case 88:
        QYServer_MacroCommand(175, 0);
        break;
    case 90:
        windMax(52, 195);
        break;
    default:
        break;
    }
}

// Gives a function's lit level from the model, the settings and the windows. An empty result is
// not the same as kOff: it tells qykeytally to leave the key's look alone.
std::optional<TQYLitState> TFunctionDispatcher::LitLevel(int id) {
    const std::int8_t s = SelectedMcn;
    TMasterPanelsSeam& panels = Or(seams_.masterPanels);
    auto tally = [this] { return GetTally(); };
    auto windMax = [] { return getQY_WindMax(); };
    auto editMode = [] { return getQY_Editmode(); };
    switch (id) {
    case 1:
    // Stop and pause share one state after GetTally's folding, so both keys light together on a
    // raw tally of 1 or 2.
    case 2:
        return LitIf(tally() == 1);
    case 3:
        return LitIf(tally() == 3);
    case 4:
        return LitIf(tally() == 4);
    case 5:
        // Two tallies belong to this key: 9 lights it fully and 11 gives the middle level.
        // Function 6 does the same with 10 and 12.
        return tally() == 11 ? kLevel2 : LitIf(tally() == 9);
    case 6:
        return tally() == 12 ? kLevel2 : LitIf(tally() == 10);
    case 7:
    case 16:
        // Both functions send the machine to a position, so both light while it is locating,
        // whichever of them started it.
        return LitIf(getQY_McnIsLocating(s));
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        return LitIf(s == id - 9);
    case 25:
        return LitIf(s == 6);
    case 26:
        return LitIf(s == 0);
    case 27:
        return LitIf(s == -1);
    case 20:
        // Reads the record state of the whole system, not of the selected machine. Functions 20
        // and 21 test opposite conditions, so one of the two is lit at a time.
        return LitIf(getQY_SystemInRecord());
    case 21:
        return LitIf(!getQY_SystemInRecord());
    case 24:
        return LitIf(getQY_McnOffset(s) != 0);
    case 29:
        return LitIf(windMax() == 54);
    case 30:
        return LitIf(windMax() == 56);
    case 31:
        // A stored limit of 0 counts as this function's 78, so this key is lit before another
        // limit has been chosen.
        return LitIf(windMax() == 0 || windMax() == 78);
    case 59:
        return LitIf(windMax() == 58);
    case 90:
        return LitIf(windMax() == 52);
    case 32:
        return LitIf(editMode() == 2);
    case 33:
        return LitIf(editMode() == 3);
    case 34:
        return LitIf(editMode() == 1);
    case 35:
        return LitIf(editMode() == 4);
    case 36:
        return LitIf(editMode() == 7);
    case 39:
        return LitIf(Or(seams_.details).Visible());
    case 40:
        return LitIf(panels.TrackArmShown());
    case 41:
        return LitIf(panels.MachineControlShown());
    case 42:
        return LitIf(panels.MacrosShown());
    case 43:
        return LitIf(Or(seams_.systemSetup).Visible());
    case 45:
        return LitIf(Or(seams_.quickPopup).Visible());
    case 46:
        return LitIf(panels.LocateShown());
    case 47:
        return LitIf(panels.MachineSelectShown());
    case 48:
        // Inverted: the key is lit when the panels are not in full mode.
        return LitIf(!panels.FullMode());
    case 56:
        return LitIf(getQY_McnIsChasing(s));
    case 57:
        return LitIf(getQY_McnIsRecordEnabled(s));
    case 58:
        return LitIf(getQY_Master() == s);
    case 60:
        return LitIf(settings_.ReadBool(ShowMachineKey(s)));
    case 61:
    case 62:
    case 63:
        return LitIf(Or(seams_.sysRec).ArmType() == id - 61);
    case 69:
        return LitIf(Or(seams_.cueList).Visible());
    case 70:
        return LitIf(Or(seams_.variSpeed).Visible());
    case 71:
        return LitIf(getQY_SystemLocal());
    case 72:
        return LitIf(!getQY_SystemLocal());
    case 73:
        // Tests a single bit of the flags, so other bits don't matter: a value of 6 lights the
        // key, 3 does not.
        return LitIf((getQY_macroflag2() & 4) != 0);
    case 74:
        return OutputLineLevel(true);
    case 75:
        return OutputLineLevel(false);
    case 82:
    case 89:
        // Tests only that the panel is visible, not which line it was opened with, so the keys of
        // 82 and 89 light together.
        return LitIf(Or(seams_.menuShortcut).Visible());
    case 83:
        return LitIf(Or(seams_.ninePin).Visible());
    case 0:
    case 28:
    case 37:
    case 38:
    case 44:
    case 85:
    case 86:
    case 87:
    case 88:
        // These functions have no state to show. Function 0 is listed as well, since the default
        // below would otherwise light it.
        return std::nullopt;
    // A function number added to the table needs a case above if its key is to follow a state;
    // without one it lands here and is lit at every tally.
    default:
        // 8, 9, 15, 17 to 19, 22, 23, 49 to 55, 64 to 68, 76 to 81 and 84.
        return kLit;
    }
}

// Refreshes one key without sending anything, so it can be called at any time and as often as
// needed.
void TFunctionDispatcher::qykeytally(TQynButton* key) {
    if (key == nullptr)
        return;
    const int id = key->Tag() & 0xFF;
    if (id >= kFirstDesktopNumber) {
        // A desktop key is matched by its caption, not its number: it lights when the name it
        // shows is the one stored as the last user.
        key->SetLit(key->Caption().toStdString() == settings_.ReadValue("App", "LastUser"));
        return;
    }
    if (id >= kFunctionCount)
        return;
    // An empty level skips the call, so the key keeps whatever state it had, including the light
    // qykeyclick gave it.
    if (const auto level = LitLevel(id))
        SetLevel(*key, *level);
}

// The lit text colour is worked out from the lit fill, so the fill must be set first; ShowFunction
// calls this right after setting it.
void TFunctionDispatcher::SetTextColour(TQynButton* key) {
    if (key == nullptr)
        return;
    key->Colors()->SetColor(qy::TQYColors::Text_Lit,
                            qy::LitTextColour(key->Colors()->GetColor(qy::TQYColors::Fill_Lit)));
}

void TFunctionDispatcher::ShowFunction(TQynButton* key) {
    if (key == nullptr)
        return;
    const int id = key->Tag() & 0xFF;
    if (id >= kFirstDesktopNumber) {
        // Desktops have no table row to take a colour from, so they share a fixed teal fill with
        // white text.
        key->Colors()->SetColor(qy::TQYColors::Fill_Lit, qy::RGBColour(0, 128, 128));
        key->Colors()->SetColor(qy::TQYColors::Text_Lit, qy::RGBColour(255, 255, 255));
        const std::size_t k = std::size_t(id - (kFirstDesktopNumber - 1));
        // Uses the cached names and checks the index first. For a number past the list the key
        // gets the desktop colours but keeps its old caption and hint.
        if (k < desktopNames_.size()) {
            key->SetCaption(QString::fromStdString(desktopNames_[k]));
            qy::SetHint(*key, "Select Desktop");
        }
        return;
    }
    // The table is searched by number because a function's row need not equal its Id. A number
    // without a row leaves the key's face unchanged.
    const auto row = FunctionRow(id);
    if (!row)
        return;
    const FunctionEntry& f = FunctionTable[std::size_t(*row)];
    key->SetCaption(QString::fromLatin1(f.Caption));
    qy::SetHint(*key, QString::fromLatin1(FunctionDescription(id)));
    key->Colors()->SetColor(qy::TQYColors::Fill_Lit, f.Colour);
    SetTextColour(key);
}

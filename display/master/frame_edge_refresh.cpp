// The frame-edge refresh: each status update on the master display and in the other windows, the
// change events, broadcasts and display functions, the first connect, the idle poll.
#include "display/master/frame_edge_refresh.h"

#include "display/master/master_display_values.h"
#include "qynserver/QYNServer.h"
#include "tcode/qyntcode.h"

#include <array>

namespace {

// The stand-ins for windows that are not there.
TDetailsSeam noDetails;
TCueListSeam noCueList;
TTrackStripSeam noTrackStrip;
TMachineControlSeam noMachineControl;
TMidiOutSeam noMidiOut;
TGpOutputSeam noGpOutput;

// Fills each null pointer with the matching do-nothing object above, so the rest of the class
// calls through seams_ without null checks. The struct is taken by value, so the caller's own copy
// keeps its nulls.
TFrameEdgeRefresh::Seams withStandIns(TFrameEdgeRefresh::Seams s) {
    if (!s.details)
        s.details = &noDetails;
    if (!s.cueList)
        s.cueList = &noCueList;
    if (!s.trackStrip)
        s.trackStrip = &noTrackStrip;
    if (!s.machineControl)
        s.machineControl = &noMachineControl;
    if (!s.midiOut)
        s.midiOut = &noMidiOut;
    if (!s.gpOutput)
        s.gpOutput = &noGpOutput;
    return s;
}

// Timecode text "hh:mm:ss:ff" of frames in a standard.
std::string timecodeText(std::int32_t frames, std::uint8_t standard) {
    // frms2str puts the length into text[0] and the characters after it, so 12 bytes hold the 11
    // characters of "hh:mm:ss:ff".
    std::array<std::uint8_t, 12> text{};
    frms2str(static_cast<std::uint32_t>(frames), standard, text.data());
    // The limit of 11 keeps the copy inside the array whatever the length byte says.
    const std::size_t length = std::min<std::size_t>(text[0], text.size() - 1);
    return std::string(reinterpret_cast<const char*>(text.data() + 1), length);
}

// Broadcast codes and the unit's display functions (byte 2 of code 0xF4).
constexpr std::uint8_t kDisplayFunction = 0xF4;
constexpr std::uint8_t kMark = 0xF6;
constexpr std::uint8_t kPrevRow = 0xF8;
constexpr std::uint8_t kNextRow = 0xF9;
constexpr std::uint8_t kServerClosing = 0xFA;
constexpr std::uint8_t kShifted = 5; // byte 3 of a display function given with Shift

// System change events.
constexpr std::uint8_t kEventRecordBank = 250;
constexpr std::uint8_t kEventTrackMap = 252;
constexpr std::uint8_t kEventLogicalArming = 253;
constexpr std::uint8_t kEventLoops = 254;

} // namespace

TFrameEdgeRefresh::TFrameEdgeRefresh(TMasterDisplayFace& face, const TMasterModel& model,
                                     Seams seams, QObject* parent)
    : QObject(parent), face_(face), model_(model), seams_(withStandIns(seams)) {
    timer2_.setInterval(kIdleIntervalMs);
    connect(&timer2_, &QTimer::timeout, this, &TFrameEdgeRefresh::Timer2Timer);
    timer2_.start();
}

TFrameEdgeRefresh::~TFrameEdgeRefresh() = default;

void TFrameEdgeRefresh::SetSeams(const Seams& seams) {
    seams_ = withStandIns(seams);
}

void TFrameEdgeRefresh::Timer2Timer() {
    IdlePoll();
}

// Compares the decoded update and the model with the values last shown and repaints what differs,
// then passes the event byte to the system and machine handlers. The position comes first and the
// tallies near the end, so the tallies are taken after the events have been handled.
void TFrameEdgeRefresh::frameedge(std::uint32_t wParam, std::uint32_t lParam) {
    // From the first update on, the idle work rides on the server's messages.
    timer2_.stop();
    serverUpdates_ = true;
    // Gathers the reasons to rebuild the machine-control line, so UpdateMachineControl is called
    // at most once from here per update.
    bool redraw = false;
    // The first update after a silence shows the error, lock and lamp afresh.
    const bool afterSilence = linkSilent_;
    // Cleared before ShowError lays the window out again; ErrorLineShown() then depends on
    // LastError alone.
    linkSilent_ = false;
    IdlePoll();

    std::int32_t frames = 0;
    std::uint8_t tally = 0;
    QYServer_DecodeFrameEdge_WParam(wParam, &frames, &tally);
    std::uint8_t error = 0, status = 0, event = 0, spare = 0;
    QYServer_DecodeFrameEdge_LParam(lParam, &error, &status, &event, &spare);

    if (frames != LastMasterFrames) {
        try {
            ShowPosition(frames, status & 3);
        } catch (...) {
            // A failing conversion, MIDI output or cue follow costs this update's position only.
        }
    }

    const std::string position = seams_.machineControl->getmcnpozstr(SelectedMcn);
    if (position != face_.TCPosCaption())
        face_.SetTCPosCaption(position);

    // LinkSilent overwrites the error line without changing LastError, so without the second test
    // an unchanged error number would leave the silence text standing.
    if (error != LastError || afterSilence)
        ShowError(error);

    // Locked play of the master outranks the system lock: with both true the state is 2.
    const std::int32_t lock =
        model_.McnInLockedPlay(model_.Master()) ? 2 : (model_.SystemLocked() ? 1 : 0);
    if (lock != LockState || afterSilence) {
        redraw = true;
        ShowLockState(lock);
    }

    const bool lockedPlay = model_.SystemInLockedPlay();
    if (lockedPlay != LastInLockedPlay || afterSilence) {
        redraw = true;
        LastInLockedPlay = lockedPlay;
        face_.SetSysLockLed(lockedPlay);
    }

    const bool inRecord = model_.SystemInRecord();
    if (inRecord != LastInRecord) {
        LastInRecord = inRecord;
        face_.SetSysRecLed(inRecord);
        seams_.trackStrip->SetArmLabelLevel(inRecord ? 3 : 2);
    }

    // MasterOrSelectionChanged has to run on every update, as it also stores the new numbers. A
    // change shows the master's name anyway, so ShowNewName is asked only when nothing changed.
    if (MasterOrSelectionChanged()) {
        redraw = true;
        MarkMasterAndSelection();
    } else if (ShowNewName(event)) {
        redraw = true;
    }

    HandleSystemEvent(event);
    HandleMachineEvent(event);

    if (redraw)
        seams_.machineControl->UpdateMachineControl();
    seams_.machineControl->tallyupdate();
    seams_.details->RefreshPlayingRows();
    // PingCountdown starts at 0, so the first update sends at once. Reloaded with 30, it reaches 0
    // after 30 updates and the 31st sends again.
    if (--PingCountdown < 0)
        SendMidiPing();
}

void TFrameEdgeRefresh::ShowPosition(std::int32_t frames, std::uint8_t standard) {
    // Stored before the steps that can throw, so a frame number that fails is not tried again
    // until the number changes.
    LastMasterFrames = frames;
    LastMasterTc = timecodeText(frames, standard);
    seams_.midiOut->SendHuiTimecode(LastMasterTc);
    const std::string& tc = LastMasterTc;
    const bool showFrames = model_.McnIsSlow(-1) || face_.MasterShowFrames();
    // "01:02:03:04" becomes "01:", "02:", "03." and "04", or two blanks for the last. A text
    // shorter than three characters makes substr throw, which frameedge catches.
    face_.ShowTimecode(tc.substr(0, 2) + ":", tc.substr(3, 2) + ":", tc.substr(6, 2) + ".",
                       showFrames ? tc.substr(9, 2) : "  ");
    if (seams_.cueList->Visible() && seams_.cueList->FollowLit())
        seams_.cueList->cuefollow(frames);
}

void TFrameEdgeRefresh::ShowError(std::uint8_t error) {
    // LastError has to be set before ResizeMasterDisplay, since ErrorLineShown() reads it. Error 5
    // shows as "  5: " followed by the model's text.
    LastError = error;
    face_.SetErrorCaption("  " + std::to_string(error) + ": " + model_.ErrorText());
    face_.ResizeMasterDisplay();
}

void TFrameEdgeRefresh::ShowLockState(std::int32_t state) {
    LockState = state;
    switch (state) {
    case 0:
        SetSlewingDisplay();
        break;
    case 1:
        SetSystemLockedDisplay();
        break;
    default:
        SetFullDisplay();
        break;
    }
}

// Locating is tested before play, so a system doing both reads "Locating...".
void TFrameEdgeRefresh::SetSlewingDisplay() {
    face_.SetTimecodeColour(qy::clGray);
    if (model_.SystemIsLocating())
        face_.SetCaption("Locating...");
    else if (model_.SystemInPlay())
        face_.SetCaption("Parking...");
    else
        face_.SetCaption("Slewing...");
}

void TFrameEdgeRefresh::SetSystemLockedDisplay() {
    face_.SetTimecodeColour(qy::clSilver);
    face_.SetCaption("");
}

void TFrameEdgeRefresh::SetFullDisplay() {
    face_.SetTimecodeColour(face_.LockedColour());
    face_.SetCaption("Locked");
}

// A repeated report of the same silence returns at once, while another reason redraws the line.
// LastError and LockState keep their values; frameedge repaints both through its afterSilence
// test.
void TFrameEdgeRefresh::LinkSilent(TQYLinkSilence silence) {
    const std::string line = silence == TQYLinkSilence::UnitNotAnswering ? "  Unit not answering"
                             : silence == TQYLinkSilence::ServerFull
                                 ? "  QYServer has no free place"
                                 : "  QYServer not answering";
    if (linkSilent_ && line == silentLine_)
        return;
    linkSilent_ = true;
    silentLine_ = line;
    LastInLockedPlay = false;
    face_.SetSysLockLed(false);
    face_.SetTimecodeColour(qy::clGray);
    face_.SetCaption(line.substr(2));
    face_.SetErrorCaption(line);
    face_.ResizeMasterDisplay();
}

bool TFrameEdgeRefresh::MasterOrSelectionChanged() {
    bool changed = ForceMcnRefresh;
    // ForceMcnRefresh is used up here: it makes one call report a change even with the same master
    // and selection.
    ForceMcnRefresh = false;
    const std::int8_t master = model_.Master();
    const std::int8_t selected = model_.SelectedMcn();
    changed = changed || master != MasterMcn || selected != SelectedMcn;
    if (changed) {
        MasterMcn = master;
        SelectedMcn = selected;
    }
    return changed;
}

void TFrameEdgeRefresh::MarkMasterAndSelection() {
    seams_.details->MarkMaster(MasterMcn);
    seams_.details->MarkSelected(SelectedMcn);
    ShowMasterName();
}

bool TFrameEdgeRefresh::ShowNewName(std::uint8_t event) {
    if (event < 1 || event > 247 || event % 8 != 3) // the identity flag of a machine
        return false;
    // An event holds 8 * (machine + 1) + flag: 19 gives 19 / 8 - 1 = 1, machine A, with flag 3.
    const auto m = static_cast<std::int8_t>(event / 8 - 1);
    if (m == MasterMcn)
        ShowMasterName();
    return m == SelectedMcn;
}

void TFrameEdgeRefresh::ShowMasterName() {
    const std::string name = model_.McnIDName(MasterMcn);
    // Machine 1 gets the letter of code 65, so a machine named "Deck" shows as "A:Deck". Numbers
    // of 0 and below show the name alone.
    if (MasterMcn > 0)
        face_.SetMasterName(std::string(1, static_cast<char>(64 + MasterMcn)) + ":" + name);
    else
        face_.SetMasterName(name);
}

void TFrameEdgeRefresh::HandleSystemEvent(std::uint8_t event) {
    // Codes 1 to 247 belong to machines and go to the details rows; the system codes lie above
    // them.
    if (event >= 1 && event <= 247) {
        seams_.details->HandlePanelEvent(event);
        return;
    }
    TTrackStripSeam& strip = *seams_.trackStrip;
    switch (event) {
    case kEventRecordBank:
        seams_.machineControl->SetRecordBank(model_.RecordBank());
        break;
    case kEventTrackMap:
        if (strip.ShowsLogicalTracks())
            strip.RefreshTracks();
        break;
    case kEventLogicalArming:
        if (strip.ShowsLogicalTracks())
            strip.RefreshTally();
        break;
    case kEventLoops:
        seams_.cueList->doloopcmd();
        break;
    default: // none, or a master or selection change that MasterOrSelectionChanged caught
        break;
    }
}

void TFrameEdgeRefresh::HandleMachineEvent(std::uint8_t event) {
    // Events 0 to 7 give -1 and events 8 to 15 give 0, so the range test drops them; 17 gives
    // machine 1 with flag 1.
    const auto m = static_cast<std::int8_t>(event / 8 - 1);
    if (m < 1 || m > model_.MaxMachine())
        return;
    TTrackStripSeam& strip = *seams_.trackStrip;
    switch (event % 8) {
    case 1: // status and transport
        if (strip.HasArmKey(m)) {
            const std::uint8_t state = model_.McnRecordState(m);
            if (state != strip.ArmKeyLevel(m)) {
                strip.SetArmKeyLevel(m, state);
                strip.RefreshTally();
            }
        }
        break;
    case 2: // offsets and arming
        strip.RefreshTally();
        break;
    case 3: // identity and configuration
        strip.RefreshTracks();
        strip.UpdateArmCaption();
        break;
    default:
        break;
    }
}

void TFrameEdgeRefresh::SendMidiPing() {
    PingCountdown = kPingEvery;
    // A MIDI note-on with velocity 0 counts as a note-off, so the message sounds nothing.
    seams_.midiOut->SendToOpenOutputs({0x90, 0, 0});
}

void TFrameEdgeRefresh::QYClientBroadcastMsg(std::uint32_t wParam, std::uint32_t /*lParam*/) {
    std::uint8_t code = 0, byte2 = 0, byte3 = 0, unused = 0;
    SplitCardinal(wParam, &code, &byte2, &byte3, &unused);
    TCueListSeam& cues = *seams_.cueList;
    switch (code) {
    case kDisplayFunction:
        RunDisplayFunction(byte2, byte3);
        break;
    case kMark:
        cues.markinClick();
        break;
    case kPrevRow:
        cues.prevrow();
        break;
    case kNextRow:
        cues.nextrow();
        break;
    case kServerClosing:
        cues.ServerClosing();
        face_.SaveAllFormsAndClose();
        break;
    default:
        break;
    }
}

// Unknown function numbers do nothing. byte3 matters to functions 10 and 19 only, where the Shift
// code picks the other action.
void TFrameEdgeRefresh::RunDisplayFunction(std::uint8_t function, std::uint8_t byte3) {
    TCueListSeam& cues = *seams_.cueList;
    switch (function) {
    case 0:
        seams_.details->Toggle();
        break;
    case 1:
        cues.Toggle();
        break;
    case 2:
        face_.dominmax();
        break;
    case 10:
        if (byte3 == kShifted)
            cues.PrevNextStarClick();
        else
            cues.togglestar();
        break;
    case 11:
        cues.GotoPrevClick();
        break;
    case 12:
        cues.GotoNextClick();
        break;
    case 13:
        cues.GotoinClick();
        break;
    case 14:
        cues.followcodeClick();
        break;
    case 15:
        cues.markinClick();
        break;
    case 16:
        cues.MarkOutClick();
        break;
    case 17:
        cues.incin1Click();
        break;
    case 18:
        cues.decin1Click();
        break;
    case 19:
        if (byte3 == kShifted)
            cues.DeleteCue();
        else
            face_.Errormess(30); // "! Use after Shift "
        break;
    case 20:
        cues.Download2kbdClick();
        break;
    case 21:
        cues.nextrow();
        break;
    case 22:
        cues.prevrow();
        break;
    case 23:
        cues.InsertKClick();
        break;
    default:
        break;
    }
}

void TFrameEdgeRefresh::QYClientConnect() {
    TTrackStripSeam& strip = *seams_.trackStrip;
    const std::int8_t last = model_.MaxMachine();
    // The counter is an int because an int8_t could not pass a last machine of 127, and the loop
    // would not end.
    for (int m = 1; m <= last; ++m) {
        const auto mcn = static_cast<std::int8_t>(m);
        if (strip.HasArmKey(mcn))
            strip.SetArmKeyLevel(mcn, model_.McnRecordState(mcn));
    }
    // Done before UpdateArmCaption, which words the caption by the track type.
    if (face_.ReadInteger("Armtype") == 0)
        strip.SetLogicalTracks();
    strip.RefreshTracks();
    strip.UpdateArmCaption();
}

void TFrameEdgeRefresh::IdlePoll() {
    TCueListSeam& cues = *seams_.cueList;
    // Without a cue list neither a waiting track map nor the output countdown moves on.
    if (!cues.Exists())
        return;
    if (cues.Visible() && cues.DownloadRunning())
        cues.buildxmc();
    // The map reaches the unit through the server, which sends as many bytes as the unit said
    // its map holds: it stays pending until a server update has come and the unit's size is
    // known (a send before either would reach no unit).
    if (TrackMapDownloadPending && serverUpdates_ && model_.LogicalDataSize() != 0) {
        // Cleared first, so one request sends the map once.
        TrackMapDownloadPending = false;
        face_.SendTrackMapToUnit();
        face_.Beep();
    }
    // 0 means no countdown. A value of 4 reaches 0 on the fourth poll, about 200 ms at the timer's
    // pace; after the first server update the pace is that of the updates.
    if (GpoCountdown > 0 && --GpoCountdown == 0)
        UpdateGpiOutputs();
}

void TFrameEdgeRefresh::UpdateGpiOutputs() {
    if (!seams_.gpOutput->PortOpen())
        return;
    // With "gpoutlatch" on, the lines keep their level and only the tallies are refreshed.
    if (!face_.ReadBool("gpoutlatch")) {
        // The rest level is low with "gpouthigh" on, high with it off.
        const bool rest = !face_.ReadBool("gpouthigh");
        seams_.gpOutput->SetLines(rest, rest);
    }
    seams_.machineControl->tallyupdate();
}

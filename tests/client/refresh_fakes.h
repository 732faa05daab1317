/*
 * Lets a test run TFrameEdgeRefresh on plain values and read back what it did. The test sets
 * fields of FakeModel, the refresh reads them through the model interface, and its effects arrive
 * at the face and the six seams. Sharing a single log puts calls to different windows in one
 * sequence, so their order can be checked as well. Some setters of the face store a value without
 * logging it; those are checked through the field. RefreshRig builds the whole set in the order
 * its references need.
 */
#pragma once
// Fakes for the master display's refresh: a model whose values a test sets, a window face and
// the other windows, all writing what they are asked into one log.
#include "display/master/frame_edge_refresh.h"

#include <map>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

// Starts as a system at rest: four machines, machine 0 both master and selected, nothing locked,
// playing or recording. The flags are independent, so a test must set those that belong together,
// such as inPlay and inLockedPlay.
struct FakeModel : TMasterModel {
    std::int8_t master = 0, selected = 0, maxMachine = 4;
    bool generatorSlow = false, masterInLockedPlay = false;
    bool systemLocked = false, locating = false, inPlay = false, inLockedPlay = false,
         inRecord = false;
    std::map<int, std::uint8_t> recordState;
    std::map<int, std::string> names;
    std::string errorText = "System OK";
    std::uint8_t recordBank = 0;
    std::uint8_t logicalDataSize = 192;

    std::int8_t Master() const override { return master; }
    std::int8_t SelectedMcn() const override { return selected; }
    std::int8_t MaxMachine() const override { return maxMachine; }
    // Machine -1 is the generator and the only one that can be slow here; other numbers give false
    // whatever generatorSlow says.
    bool McnIsSlow(std::int8_t m) const override { return m == -1 && generatorSlow; }
    // Answers for the current master alone, so changing master moves the locked play to the new
    // machine.
    bool McnInLockedPlay(std::int8_t m) const override { return m == master && masterInLockedPlay; }
    std::uint8_t McnRecordState(std::int8_t m) const override {
        // find is used because operator[] would insert an entry and cannot be called in a const
        // method. A machine without an entry has record state 0.
        const auto it = recordState.find(m);
        return it == recordState.end() ? 0 : it->second;
    }
    std::string McnIDName(std::int8_t m) const override {
        const auto it = names.find(m);
        // A machine that was given no name returns an empty string.
        return it == names.end() ? "" : it->second;
    }
    bool SystemLocked() const override { return systemLocked; }
    bool SystemIsLocating() const override { return locating; }
    bool SystemInPlay() const override { return inPlay; }
    bool SystemInLockedPlay() const override { return inLockedPlay; }
    bool SystemInRecord() const override { return inRecord; }
    std::string ErrorText() const override { return errorText; }
    std::uint8_t RecordBank() const override { return recordBank; }
    std::uint8_t LogicalDataSize() const override { return logicalDataSize; }
};

// Keeps the last value the refresh gave to each part of the window. The start values let a test
// tell a part that was never written from one that was.
struct FakeFace : TMasterDisplayFace {
    explicit FakeFace(Log& log) : log(log) {}
    // A reference, so the log must outlive the face; all fakes of one rig write to the same one.
    Log& log;
    // The separators belong to the labels: joined, the start values read 00:00:00.00.
    std::array<std::string, 4> labels{"00:", "00:", "00.", "00"};
    qy::TColor colour = 0;
    std::string caption = "Master Display", tcPos, errorCaption, masterName = "Master Name";
    bool lockLed = false, recLed = false, showFrames = false;
    qy::TColor lockedColour = qy::RGBColour(0, 255, 0);
    // A key that is not listed reads as 0, so Armtype is the one setting that starts out on.
    std::map<std::string, int> settings{{"Armtype", 1}};

    void ShowTimecode(const std::string& h, const std::string& m, const std::string& s,
                      const std::string& f) override {
        labels = {h, m, s, f};
        // Logs the call without its text, so a test can count repaints and read the digits from
        // labels.
        log.push_back("labels");
    }
    void SetTimecodeColour(qy::TColor c) override { colour = c; }
    // Stored without a log entry, like the colour, the error caption and the two lamps, which
    // keeps the log down to the calls whose order is of interest.
    void SetCaption(const std::string& c) override { caption = c; }
    std::string TCPosCaption() const override { return tcPos; }
    void SetTCPosCaption(const std::string& c) override {
        tcPos = c;
        log.push_back("TCPos " + c);
    }
    void SetErrorCaption(const std::string& c) override { errorCaption = c; }
    void ResizeMasterDisplay() override { log.push_back("ResizeMasterDisplay"); }
    void SetSysLockLed(bool on) override { lockLed = on; }
    void SetSysRecLed(bool on) override { recLed = on; }
    void SetMasterName(const std::string& c) override {
        masterName = c;
        log.push_back("mastername " + c);
    }
    bool MasterShowFrames() const override { return showFrames; }
    qy::TColor LockedColour() const override { return lockedColour; }
    // One map serves both kinds of setting: Armtype with 1 reads as true, a missing key as false.
    bool ReadBool(const std::string& key) const override { return ReadInteger(key) != 0; }
    int ReadInteger(const std::string& key) const override {
        const auto it = settings.find(key);
        return it == settings.end() ? 0 : it->second;
    }
    void Beep() override { log.push_back("beep"); }
    void SendTrackMapToUnit() override { log.push_back("track map to unit"); }
    void Errormess(std::uint8_t n) override { log.push_back("Errormess " + std::to_string(n)); }
    void dominmax() override { log.push_back("dominmax"); }
    void SaveAllFormsAndClose() override { log.push_back("SaveAllFormsAndClose"); }
};

// Unlike a plain flag, this logs each change of visibility, so a test can see when it came in
// relation to other calls.
struct FakeDetails : TDetailsSeam {
    explicit FakeDetails(Log& log) : log(log) {}
    Log& log;
    bool visible = false;
    bool Visible() const override { return visible; }
    void SetVisible(bool v) override {
        visible = v;
        // Logged even when the value stays the same, so repeated calls show up.
        log.push_back(std::string("details visible ") + (v ? "1" : "0"));
    }
    // Goes through SetVisible, so a toggle from hidden leaves the same entry as showing it
    // directly: "details visible 1".
    void Toggle() override { SetVisible(!visible); }
    // to_string widens the small integer to int, so machine -1 appears as "MarkMaster -1" and not
    // as a character.
    void MarkMaster(std::int8_t m) override { log.push_back("MarkMaster " + std::to_string(m)); }
    void MarkSelected(std::int8_t m) override {
        log.push_back("MarkSelected " + std::to_string(m));
    }
    void HandlePanelEvent(std::uint8_t e) override {
        log.push_back("HandlePanelEvent " + std::to_string(e));
    }
    void RefreshPlayingRows() override { log.push_back("RefreshPlayingRows"); }
};

struct FakeCueList : TCueListSeam {
    explicit FakeCueList(Log& log) : log(log) {}
    Log& log;
    // The list exists but is hidden at the start. Clear exists to play a program without a cue
    // list.
    bool exists = true, visible = false, followLit = false, downloading = false;
    // Puts "cues " before the name of the call, which tells these entries from those of other
    // fakes, such as "cues nextrow".
    void note(const char* what) { log.push_back(std::string("cues ") + what); }

    bool Exists() const override { return exists; }
    bool Visible() const override { return visible; }
    void SetVisible(bool v) override {
        visible = v;
        note(v ? "visible 1" : "visible 0");
    }
    void Toggle() override { SetVisible(!visible); }
    bool FollowLit() const override { return followLit; }
    // Logs its number and does not go through note(), so its entry has no "cues " in front.
    void cuefollow(std::int32_t f) override { log.push_back("cuefollow " + std::to_string(f)); }
    void doloopcmd() override { note("doloopcmd"); }
    bool DownloadRunning() const override { return downloading; }
    void buildxmc() override { note("buildxmc"); }
    void PrevNextStarClick() override { note("PrevNextStarClick"); }
    void togglestar() override { note("togglestar"); }
    void GotoPrevClick() override { note("GotoPrevClick"); }
    void GotoNextClick() override { note("GotoNextClick"); }
    void GotoinClick() override { note("GotoinClick"); }
    void followcodeClick() override { note("followcodeClick"); }
    void markinClick() override { note("markinClick"); }
    void MarkOutClick() override { note("MarkOutClick"); }
    void incin1Click() override { note("incin1Click"); }
    void decin1Click() override { note("decin1Click"); }
    void DeleteCue() override { note("DeleteCue"); }
    void Download2kbdClick() override { note("Download2kbdClick"); }
    void nextrow() override { note("nextrow"); }
    void prevrow() override { note("prevrow"); }
    void InsertKClick() override { note("InsertKClick"); }
};

struct FakeTrackStrip : TTrackStripSeam {
    explicit FakeTrackStrip(Log& log) : log(log) {}
    Log& log;
    // Machines 1 to 4 have an arm key at level 0; erase an entry to test a machine without one.
    std::map<int, std::uint8_t> armKeys{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    bool logical = false;
    std::uint8_t armLabel = 0;

    bool HasArmKey(std::int8_t m) const override { return armKeys.contains(m); }
    // at() throws std::out_of_range for a machine without a key, so a refresh that skips HasArmKey
    // fails the test instead of getting a made-up level.
    std::uint8_t ArmKeyLevel(std::int8_t m) const override { return armKeys.at(m); }
    void SetArmKeyLevel(std::int8_t m, std::uint8_t level) override {
        // Changes an existing key and never adds one. Setting machine 2 to level 1 logs "arm key 2
        // 1".
        armKeys.at(m) = level;
        log.push_back("arm key " + std::to_string(m) + " " + std::to_string(level));
    }
    void SetArmLabelLevel(std::uint8_t level) override {
        armLabel = level;
        log.push_back("Arm label " + std::to_string(level));
    }
    bool ShowsLogicalTracks() const override { return logical; }
    void SetLogicalTracks() override {
        // Stays on once set, since the seam has no call here to turn it off; a test resets the
        // field itself.
        logical = true;
        log.push_back("logical tracks");
    }
    void RefreshTracks() override { log.push_back("RefreshTracks"); }
    void RefreshTally() override { log.push_back("RefreshTally"); }
    void UpdateArmCaption() override { log.push_back("UpdateArmCaption"); }
};

struct FakeMachineControl : TMachineControlSeam {
    explicit FakeMachineControl(Log& log) : log(log) {}
    Log& log;
    std::map<int, std::string> positions;
    // A query, so it leaves no log entry; a machine without a position gives an empty string.
    std::string getmcnpozstr(std::int8_t m) const override {
        const auto it = positions.find(m);
        return it == positions.end() ? "" : it->second;
    }
    void UpdateMachineControl() override { log.push_back("UpdateMachineControl"); }
    void tallyupdate() override { log.push_back("tallyupdate"); }
    void SetRecordBank(std::uint8_t b) override {
        log.push_back("SetRecordBank " + std::to_string(b));
    }
};

struct FakeMidiOut : TMidiOutSeam {
    explicit FakeMidiOut(Log& log) : log(log) {}
    Log& log;
    void SendHuiTimecode(const std::string& tc) override { log.push_back("hui " + tc); }
    void SendToOpenOutputs(const std::array<std::uint8_t, 3>& m) override {
        // The three bytes are written in decimal: 0x90, 60, 127 becomes "midi 144 60 127".
        log.push_back("midi " + std::to_string(m[0]) + " " + std::to_string(m[1]) + " " +
                      std::to_string(m[2]));
    }
};

struct FakeGpOutput : TGpOutputSeam {
    explicit FakeGpOutput(Log& log) : log(log) {}
    Log& log;
    bool open = true;
    bool PortOpen() const override { return open; }
    void SetLines(bool dtr, bool rts) override {
        log.push_back(std::string("lines ") + (dtr ? "1" : "0") + (rts ? "1" : "0"));
    }
};

// Every fake, wired to one refresh.
struct RefreshRig {
    // Must stay the first member: members are built in declaration order, and the fakes below bind
    // a reference to it.
    Log log;
    FakeModel model;
    FakeFace face{log};
    FakeDetails details{log};
    FakeCueList cues{log};
    FakeTrackStrip strip{log};
    FakeMachineControl control{log};
    FakeMidiOut midi{log};
    FakeGpOutput gpo{log};
    // Comes last because it is given the face, the model and the addresses of the six other fakes.
    // Those addresses point into this rig, so use the rig in place and do not copy it.
    TFrameEdgeRefresh refresh{face, model,
                              TRefreshSeams{&details, &cues, &strip, &control, &midi, &gpo}};
};

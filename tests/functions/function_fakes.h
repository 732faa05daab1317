/*
 * Lets a test run the dispatcher or the chooser without real windows or a settings store. The test
 * builds FakeSettings and FakeWindows, passes on the settings and the pointers from Seams,
 * triggers functions and then reads the public members: flags hold the latest state, vectors keep
 * the calls in order and counters add up. The same members serve as input, since a test can set
 * them beforehand to put a window or a setting into a given state.
 */
#pragma once
// Recording stand-ins for the windows and the settings that the function dispatcher reaches.
#include "display/functions/function_seams.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace fntest {

struct FakeSettings : TFunctionSettings {
    // One map holds flags, names and byte lists as text. Reading a missing name adds it as an
    // empty string, which counts as false.
    std::map<std::string, std::string> values;
    bool ReadBool(const std::string& key) override { return values[key] == "1"; }
    void WriteBool(const std::string& key, bool value) override { values[key] = value ? "1" : "0"; }
    std::string ReadValue(const std::string& section, const std::string& key) override {
        return values[section + "/" + key];
    }
    // Bytes that the text does not reach keep what the caller had in them, so the buffer must be
    // filled beforehand. A byte takes three characters, two digits and a comma: from the six
    // characters "zz,74," bytes 0 and 1 are set and byte 2 is left alone.
    void ReadBytes(const std::string& key, std::uint8_t* bytes, std::size_t n) override {
        const std::string& v = values[key];
        for (std::size_t i = 0; i < n && 3 * i + 1 < v.size(); ++i) {
            // As the settings store: a pair that is not hexadecimal reads as 0.
            const std::string pair = v.substr(3 * i, 2);
            char* end = nullptr;
            const unsigned long b = std::strtoul(pair.c_str(), &end, 16);
            // The whole pair has to be consumed to count: "zz" stops strtoul at once and "7,"
            // after one character, so both give 0.
            bytes[i] = end == pair.c_str() + 2 ? std::uint8_t(b) : 0;
        }
    }
    void WriteBytes(const std::string& key, const std::uint8_t* bytes, std::size_t n) override {
        std::string v;
        for (std::size_t i = 0; i < n; ++i) {
            char b[4];
            std::snprintf(b, sizeof b, "%.2X,", bytes[i]);
            v += b;
        }
        values[key] = v;
    }
};

// A window seam that is shown and hidden.
template <typename Seam> struct FakeShown : Seam {
    bool visible = false;
    bool Visible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    void Toggle() override { visible = !visible; }
};
using FakeVariSpeed = FakeShown<TVariSpeedSeam>;
using FakeNinePin = FakeShown<TNinePinSeam>;
struct FakeMenuShortcut : FakeShown<TMenuShortcutSeam> {
    int line = 0;
    void SetLine(int l) override { line = l; }
};
struct FakeDetails : FakeShown<TDetailsSeam> {
    std::vector<std::string> calls;
    void SetupClick() override { calls.push_back("SetupClick"); }
    void SetShowMachine(std::int8_t m, bool show) override {
        // to_string gets the machine as an int, so -1 is written as digits and not as a character.
        calls.push_back("SetShowMachine " + std::to_string(m) + (show ? " 1" : " 0"));
    }
    void QYFormSettingsChange() override { calls.push_back("QYFormSettingsChange"); }
};
struct FakeCueList : FakeShown<TCueListSeam> {
    std::vector<std::string> calls;
    void markinClick() override { calls.push_back("markin"); }
    void MarkOutClick() override { calls.push_back("markout"); }
    void GotoinClick() override { calls.push_back("locate"); }
    void GotoPrevClick() override { calls.push_back("prev"); }
    void GotoNextClick() override { calls.push_back("next"); }
    void decin1Click() override { calls.push_back("decin"); }
    void incin1Click() override { calls.push_back("incin"); }
    void InsertKClick() override { calls.push_back("insert"); }
    void DeleteCue() override { calls.push_back("delete"); }
};
struct FakeGpOutput : TGpOutputSeam {
    bool open = false, dtr = false, rts = false;
    bool PortOpen() const override { return open; }
    bool Dtr() const override { return dtr; }
    bool Rts() const override { return rts; }
    // Both lines are set together, so a caller that toggles one has to pass the other's present
    // state.
    void SetLines(bool d, bool r) override { dtr = d, rts = r; }
};
struct FakeSysRec : TSysRecSeam {
    int armType = -1;
    int ArmType() const override { return armType; }
    void SetArmType(int t) override { armType = t; }
};
struct FakeRecordTracks : TRecordTracksSeam {
    std::vector<std::pair<int, int>> offsets;
    void SetOffset(std::int8_t m, std::int32_t f) override { offsets.emplace_back(m, f); }
};
struct FakePanels : TMasterPanelsSeam {
    bool trackArm = false, fullMode = true;
    int countdown = 0, popups = 0;
    bool TrackArmShown() const override { return trackArm; }
    void TrackArmNew1Click() override { trackArm = !trackArm; }
    bool FullMode() const override { return fullMode; }
    void dominmax() override { fullMode = !fullMode; }
    void popup() override { ++popups; }
    void SetGpoCountdown(std::int32_t n) override { countdown = n; }
};
struct FakeDesktops : TDesktopSeam {
    // Entry 0 is not offered as a desktop: key number 161 stands for entry 1 and 162 for entry 2.
    std::vector<std::string> names{"<FACTORY DEFAULT>", "Studio A", "Mix B"};
    std::vector<std::string> loaded;
    int setups = 0;
    std::vector<std::string> GetUserList() override { return names; }
    void LoadUser(const std::string& name) override { loaded.push_back(name); }
    void ShowDesktopSetup() override { ++setups; }
};

// Every stand-in, handed to the dispatcher as its seams.
struct FakeWindows {
    FakeDetails details;
    FakeCueList cueList;
    FakeGpOutput gpOutput;
    FakeVariSpeed variSpeed;
    FakeMenuShortcut menuShortcut;
    FakeNinePin ninePin;
    FakeSysRec sysRec;
    FakeRecordTracks recordTracks;
    FakePanels panels;
    FakeDesktops desktops;

    // The pointers lead into this object, so it must stay in place and outlive whoever holds the
    // seams.
    TFunctionSeams Seams() {
        TFunctionSeams s;
        s.details = &details;
        s.cueList = &cueList;
        s.gpOutput = &gpOutput;
        s.variSpeed = &variSpeed;
        s.menuShortcut = &menuShortcut;
        s.ninePin = &ninePin;
        s.sysRec = &sysRec;
        s.recordTracks = &recordTracks;
        s.masterPanels = &panels;
        s.desktops = &desktops;
        return s;
    }
};

} // namespace fntest

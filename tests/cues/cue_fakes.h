/*
 * Lets a test drive the cue list without hardware, dialogs or stored settings. A test queues the
 * answers it wants, hands the fakes to the list through its ports, runs an operation and then
 * reads what was logged. The keypad and the file dialogs use up one queued answer a call, first in
 * first out, and report a cancel once the queue is empty.
 */
#pragma once
// Recording stand-ins for what the cue list reaches: devices, keypad, file dialogs, settings.
#include "display/cues/cue_list.h"
#include "display/cues/cue_timecode.h"
#include "display/master/master_display_values.h"
#include "frame/fake_dialog_service.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

// One log serves both the keyboard and the streamer, so the order of the calls between them can be
// checked too.
struct FakeDevices : TCueDevices {
    std::vector<std::string> sent;
    void KeyboardCueUpdate(int row) override { sent.push_back("kbd " + std::to_string(row)); }
    void KeyboardNewCue(int row) override { sent.push_back("kbdnew " + std::to_string(row)); }
    void StreamerCueUpdate(int row) override { sent.push_back("str " + std::to_string(row)); }
    void StreamerInOut(int row) override { sent.push_back("inout " + std::to_string(row)); }
    void StreamerDelete(int row) override { sent.push_back("del " + std::to_string(row)); }
};

struct FakeKeypad : TCueKeypad {
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> captions;
    std::optional<std::string> EnterTimecode(const std::string& caption, const std::string&,
                                             std::uint8_t) override {
        captions.push_back(caption);
        // An empty queue acts like a cancel, so an unexpected question changes nothing, yet its
        // caption is still logged.
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

struct FakeFiles : TCueFileDialogs {
    std::deque<std::optional<std::string>> answers;
    int asked = 0;
    std::vector<std::string> startedIn; // the folder each dialog started in, or its proposed file
    std::optional<std::string> next() {
        ++asked;
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> OpenCueFile(const std::string& folder) override {
        startedIn.push_back(folder);
        return next();
    }
    std::optional<std::string> SaveCueFile(const std::string& folder,
                                           const std::string& name) override {
        // A proposed name takes precedence over the folder, so each dialog leaves exactly one
        // entry.
        startedIn.push_back(name.empty() ? folder : name);
        return next();
    }
};

struct FakeSettings : TCueSettings {
    std::map<std::string, std::string> values;
    // Reading a missing key gives an empty text and also adds that key to the map.
    std::string ReadString(const std::string& key) override { return values[key]; }
    void WriteString(const std::string& key, const std::string& value) override {
        values[key] = value;
    }
};

/*
 * Lets key widgets run against scripted answers and records what they ask for. SetUp installs
 * RecordingKeys with SetFunctionKeys, so calls from the widgets land in its vectors, while
 * assignTag, tally and keypadAnswer are what a test sets to steer the replies. The settings store,
 * the dispatcher pointer, the selected and master machine and the machine count are process-wide,
 * so SetUp sets them again for each test. A derived fixture calls KeysFixture::SetUp before it
 * makes widgets and destroys them before KeysFixture::TearDown.
 */
#pragma once
// A settings store on a copy of the shipped defaults file, a recording server window and a
// dispatcher that records what the keys ask of it.
#include "display/functions/function_keys.h"
#include "display/master/master_display_values.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "tests/client/qt_app.h"
#include "tests/frame/qt_app.h"
#include "tests/qynserver/recording_server.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

class RecordingKeys : public TFunctionKeys {
public:
    void qykeyclick(qy::TQynButton* key) override { clicked.push_back(key); }
    void qykeytally(qy::TQynButton* key) override { tallied.push_back(key); }
    // The caption shows the tag, so a test can read from a key's face which function it holds: tag
    // 39 shows as F39.
    void ShowFunction(qy::TQynButton* key) override {
        key->SetCaption("F" + QString::number(key->Tag()));
    }
    void AssignFunction(qy::TQynButton* key) override {
        assigned.push_back(key);
        key->SetTag(assignTag);
    }
    std::uint8_t GetTally() override { return tally; }
    void SelectMcn(std::uint8_t n) override { selected.push_back(n); }
    void DoShortcut(int key, Qt::KeyboardModifiers) override { shortcuts.push_back(key); }
    // The index is the function number and the value is its key code; entries left at 0 have none.
    std::array<std::uint8_t, 100> ShortcutTable() const override {
        std::array<std::uint8_t, 100> t{};
        t[3] = 0x70; // F1 plays
        return t;
    }
    std::optional<std::string> EnterTimecode(const std::string& caption,
                                             const std::string& timecode) override {
        keypadCaption = caption;
        keypadGiven = timecode;
        return keypadAnswer;
    }

    std::vector<qy::TQynButton*> clicked, tallied, assigned;
    std::vector<std::uint8_t> selected;
    std::vector<int> shortcuts;
    std::uint8_t tally = 0;
    int assignTag = 0;
    std::string keypadCaption, keypadGiven;
    std::optional<std::string> keypadAnswer;
};

class KeysFixture : public recording::RecordingServer {
protected:
    void SetUp() override {
        qytest::App();
        RecordingServer::SetUp();
        ASSERT_TRUE(dir.isValid());
        const std::filesystem::path folder = dir.path().toStdString();
        std::filesystem::copy_file(std::filesystem::path(std::getenv("QY_BIN_DIR")) / "Vistrel.def",
                                   folder / "Vistrel.def");
        // The callback keeps a pointer to this fixture, so the store must be released before the
        // fixture is destroyed.
        SettingsFile = std::make_unique<TQYSettingsFile>(
            folder / "Vistrel", [this](const std::string& m) { messages.push_back(m); },
            "https://example.test");
        SetFunctionKeys(&keys);
        setQY_MaxMachine(4);
        SelectedMcn = 1;
        MasterMcn = 1;
    }
    // Undoes SetUp in reverse: the dispatcher pointer goes first because keys dies with the
    // fixture, and the store is released while its temporary folder still exists.
    void TearDown() override {
        SetFunctionKeys(nullptr);
        ReleaseSettingsFile();
        RecordingServer::TearDown();
    }

    QTemporaryDir dir;
    RecordingKeys keys;
    std::vector<std::string> messages;
};

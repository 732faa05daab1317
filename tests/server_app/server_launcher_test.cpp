/*
 * Drives the client launcher and the display line keys through callbacks that answer from test
 * variables, so no process starts and no hardware is touched. The launcher tests change the
 * settings record after the launcher was built on it, then call the launcher and check both the
 * record and what the callbacks noted. The display line test needs no fixture: its two callbacks
 * collect the applied states and the saved polarities.
 */
#include "server/client_launcher.h"
#include "server/display_lines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace qy::server;

namespace {

class Launcher : public ::testing::Test {
protected:
    Launcher()
        : record(DefaultSettings("/opt/qy/")),
          launcher(record, {
                               [this](const std::string& p) { return existing.count(p) > 0; },
                               [this](const std::string& p, std::string& error) {
                                   // The attempt is noted before the result is known, so started
                                   // also counts starts that fail. The error text is filled in on
                                   // success too, and must then not be shown.
                                   started.push_back(p);
                                   error = "cannot start " + p;
                                   return startWorks;
                               },
                               [this](const std::string& t) { messages.push_back(t); },
                               [this] { return answerYes; },
                               [this] { ++refreshes; },
                               [this](std::size_t slot) { lit.push_back(slot); },
                           }) {}

    SettingsRecord record;
    std::set<std::string> existing;
    std::vector<std::string> started;
    std::vector<std::string> messages;
    std::vector<std::size_t> lit;
    bool startWorks = true;
    bool answerYes = true;
    int refreshes = 0;
    // Declared last, so that it is built after the record and the lists its callbacks use.
    ClientLauncher launcher;
};

} // namespace

TEST_F(Launcher, RunsAnExistingProgramAndReportsAMissingOne) {
    record.setFileName(2, "Vistrel");
    existing.insert("/opt/qy/Vistrel");
    EXPECT_TRUE(launcher.RunClientProgram(2));
    EXPECT_EQ(started, std::vector<std::string>{"/opt/qy/Vistrel"});
    EXPECT_EQ(lit, std::vector<std::size_t>{2});

    record.setFileName(3, "gone");
    EXPECT_FALSE(launcher.RunClientProgram(3));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "File /opt/qy/gonenot found");

    // An empty slot names only its folder, which is no program.
    EXPECT_FALSE(launcher.RunClientProgram(4));
    EXPECT_EQ(messages.back(), "File /opt/qy/not found");
    EXPECT_FALSE(launcher.RunClientProgram(8)) << "slot 8 has no key";
    // None of the three refusals above got as far as the start callback.
    EXPECT_EQ(started.size(), 1u);

    // The file still exists, so the message now comes from the error text the start callback
    // wrote.
    startWorks = false;
    EXPECT_FALSE(launcher.RunClientProgram(2));
    EXPECT_EQ(messages.back(), "cannot start /opt/qy/Vistrel");
}

TEST_F(Launcher, AutoStartLaunchesTheFlaggedSlotsZeroToFive) {
    // Every slot first gets a program that exists, so a slot stays unstarted only because of its
    // flag or its number.
    for (std::size_t slot = 0; slot < 8; ++slot) {
        record.setFileName(slot, "p" + std::to_string(slot));
        existing.insert("/opt/qy/p" + std::to_string(slot));
    }
    for (std::size_t slot : {1, 5, 6, 7})
        record.setAutoStartFlag(slot, true);
    // Slot 3 lies between two slots that start: its message must not keep slot 5 from being
    // reached.
    record.setFileName(3, "missing");
    record.setAutoStartFlag(3, true);
    launcher.AutoStart();
    EXPECT_EQ(started, (std::vector<std::string>{"/opt/qy/p1", "/opt/qy/p5"}));
    EXPECT_EQ(messages, std::vector<std::string>{"File /opt/qy/missingnot found"});
}

TEST_F(Launcher, RemoveAsksAndEmptiesTheSlot) {
    record.setFileName(1, "prog");
    answerYes = false;
    launcher.RemoveClient(1);
    EXPECT_EQ(record.fileName(1), "prog");
    EXPECT_EQ(refreshes, 0);

    answerYes = true;
    launcher.RemoveClient(1);
    EXPECT_EQ(record.fileName(1), "");
    // The folder goes with the name, so nothing of the old path is left in the slot.
    EXPECT_EQ(record.folder(1), "");
    EXPECT_EQ(refreshes, 1);

    launcher.RemoveClient(1); // a key without a caption asks nothing
    EXPECT_EQ(refreshes, 1);
}

TEST_F(Launcher, BrowseStoresTheChosenFile) {
    // The path is cut after its last slash. The folder keeps that slash, so folder and name joined
    // give the path again.
    launcher.BrowseChosen(0, "/usr/local/bin/Vistrel");
    EXPECT_EQ(record.folder(0), "/usr/local/bin/");
    EXPECT_EQ(record.fileName(0), "Vistrel");
    EXPECT_EQ(refreshes, 1);

    launcher.BrowseChosen(0, ""); // cancelled: unchanged, refreshed anyway
    EXPECT_EQ(record.fileName(0), "Vistrel");
    EXPECT_EQ(refreshes, 2);

    // The folder "/opt/" fits, so the 65-character name alone causes the refusal.
    launcher.BrowseChosen(0, "/opt/" + std::string(65, 'n'));
    EXPECT_EQ(record.fileName(0), "Vistrel") << "a name that does not fit is refused";
    // Here the name "x" fits and the folder has 262 characters: 260 and two slashes.
    launcher.BrowseChosen(0, "/" + std::string(260, 'd') + "/x");
    EXPECT_EQ(record.folder(0), "/usr/local/bin/") << "a folder that does not fit is refused";
    // One message for each refusal; the cancelled choice adds none.
    EXPECT_EQ(messages.size(), 2u);

    // The flag can be set on slot 7 although AutoStart passes over it.
    launcher.SetAutoStart(7, true);
    EXPECT_TRUE(record.autoStartFlag(7));
}

TEST(DisplayLineKeys, KeysDriveTheLinesWhileHeld) {
    std::vector<DisplayLineState> applied;
    std::vector<bool> saved;
    DisplayLines lines([&](const DisplayLineState& s) { applied.push_back(s); },
                       [&](bool low) { saved.push_back(low); });
    struct Step {
        void (DisplayLines::*action)();
        bool dim, bright;
    };
    const Step steps[] = {
        {&DisplayLines::DimKeyDown, true, false},    {&DisplayLines::KeyUp, false, false},
        {&DisplayLines::BrightKeyDown, false, true}, {&DisplayLines::KeyUp, false, false},
        {&DisplayLines::BothKeyDown, true, true},    {&DisplayLines::KeyUp, false, false},
    };
    // Each step expects another state than the one before it, so a key that applied nothing would
    // leave the old state at the back and fail.
    for (const Step& step : steps) {
        (lines.*step.action)();
        ASSERT_FALSE(applied.empty());
        EXPECT_EQ(applied.back().dimLit, step.dim);
        EXPECT_EQ(applied.back().brightLit, step.bright);
    }
    EXPECT_TRUE(saved.empty()) << "held keys save nothing";
    EXPECT_EQ(lines.PolarityCaption(), "Active High");

    // The click turns the polarity over, applies it and saves it, true meaning low.
    lines.PolarityClick();
    EXPECT_TRUE(applied.back().activeLow);
    EXPECT_EQ(lines.PolarityCaption(), "Active Low");
    EXPECT_EQ(saved, std::vector<bool>{true});

    lines.SetPolarity(false); // start-up shows the stored polarity and saves nothing
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_FALSE(lines.state().activeLow);
}

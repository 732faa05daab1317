// The cue list's commands as the server receives them, through the client library to a
// recording server window: locate with pre-roll, Prev and Next refused with error 43 while
// following, Next with locating and F3.
#include "cue_fakes.h"

#include "display/cues/cue_server_commands.h"
#include "model/QYNModelU.h"
#include "tests/qynserver/recording_server.h"

using namespace recording;

namespace {

// The list talks through the real command class, so received holds what arrives at the server's
// window. The other services are null, as these commands manage without them.
class CueCommandsTest : public RecordingServer {
protected:
    qy::TQYFakeDialogs dialogs;
    TQYNCueCommands commands;
    TCueList list{{&commands, nullptr, nullptr, nullptr, nullptr}};

    void SetUp() override {
        RecordingServer::SetUp();
        // The machine numbers are globals that outlive a test, so each test starts from the same
        // ones.
        MasterMcn = -1;
        SelectedMcn = 2;
        LastMasterFrames = 0;
        list.grid.SetRowCount(4);
        const char* ins[] = {"01:00:10:00", "01:00:20:00", "01:00:30:00"};
        for (int r = 1; r <= 3; ++r) {
            list.grid.SetCell(cuecol::Name, r, cuenumstr(r));
            list.grid.SetCell(cuecol::In, r, ins[r - 1]);
            list.grid.SetCell(cuecol::RowNumber, r, std::to_string(r));
        }
        list.grid.SetRow(1, false);
    }
};

// Counts without dropped frames: 01:00:05:00 is 3605 seconds, and times 25 that makes 90125.
constexpr std::uint32_t frames(int h, int m, int s, int f) {
    return static_cast<std::uint32_t>(((h * 60 + m) * 60 + s) * 25 + f);
}

} // namespace

TEST_F(CueCommandsTest, LocateWithPreRollGoesToTheMaster) {
    ASSERT_EQ(getQY_McnStandard(-1), 0); // 25 frames a second
    list.options.UsePreroll = true;
    list.options.PreRoll = 5;
    // The cue's In is 01:00:10:00; a pre-roll of 5 seconds sends 01:00:05:00, and the same click
    // without it sends the In itself.
    list.GotoinClick();
    list.options.UsePreroll = false;
    list.GotoinClick();
    EXPECT_EQ(received, (std::vector<Received>{command(0x8BFF3000, frames(1, 0, 5, 0)),
                                               command(0x8BFF3000, frames(1, 0, 10, 0))}));
}

TEST_F(CueCommandsTest, PrevAndNextWhileFollowingReportError43) {
    list.FollowLit = true;
    list.GotoPrevClick();
    list.GotoNextClick();
    EXPECT_EQ(received, (std::vector<Received>{command(0x90002B40, 0), command(0x90002B40, 0)}));
    // Each refused key reports once and leaves the selection where it was.
    EXPECT_EQ(list.grid.CurrentRow(), 1);
}

TEST_F(CueCommandsTest, NextWithLocateGoesToTheSelectedMachineAndF3PlaysTheMaster) {
    list.options.WithGoto = true;
    list.GotoNextClick();
    // The master is set between the two steps, so the play must go to machine 3 while the locate
    // went to machine 2, the selected one.
    MasterMcn = 3;
    list.gridKeyDown(114);
    EXPECT_EQ(received, (std::vector<Received>{copyData(0x8B025000, textBytes("01:00:20:00")),
                                               command(0x8B030200, 0)}));
}

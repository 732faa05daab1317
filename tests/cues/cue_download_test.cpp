// The list download through the real packet sender: pacing from the click, the cap of 256 cues,
// the range, skipped rows and the status texts, and the single-cue packets of the sender.
#include "cue_fakes.h"

#include "display/cues/cue_download.h"
#include "display/cues/cue_sender.h"

#include <gtest/gtest.h>

namespace {

// Keeps a copy of each packet in the order the sender hands it over, so a test can check the
// number of packets as well as their exact bytes.
struct FakeLink : TCueLink {
    std::vector<TCuePacket> frames;
    void XmcCmd(const TCuePacket& packet) override { frames.push_back(packet); }
};

class CueDownloadTest : public ::testing::Test {
protected:
    qy::TQYFakeDialogs dialogs;
    FakeLink link;
    TCueList list;
    // Members are constructed in the order they are declared, so the list and the link have to
    // stand above the sender and the download that are built on them.
    TCueSender sender{list, link};
    TCueDownload download{list};

    void SetUp() override {
        // The sender is built on the list, and the list in turn needs the sender as its device
        // port. The ports are therefore set here, once both exist.
        TCuePorts ports;
        ports.devices = &sender;
        list.SetPorts(ports);
    }
    // n cues named 001.., In one second apart from 01:00:00:00.
    void fill(int n) {
        // Row 0 is the header, hence n + 1 rows for n cues. At 25 frames a second 90000 is
        // 01:00:00:00, so row 1 gets 90025, which is 01:00:01:00.
        list.grid.SetRowCount(n + 1);
        for (int r = 1; r <= n; ++r) {
            list.grid.SetCell(cuecol::Name, r, cuenumstr(r));
            list.grid.SetCell(cuecol::In, r, CueText(90000 + 25u * r, 0));
        }
        list.grid2cuelist();
        // With one row chosen a download starts at the current row, so row 1 makes the whole list
        // go unless a test moves it.
        list.grid.SetRow(1, false);
    }
    // Ticks until the download ends; the tick (from 1) of every frame sent.
    std::vector<int> runToEnd() {
        // The clear-list packet goes out during the click, before this loop, and so has no tick in
        // the result. The bound of 10000 lets a download that does not finish fail its test
        // instead of hanging it.
        std::vector<int> at;
        for (int tick = 1; download.Running() && tick < 10000; ++tick) {
            const std::size_t before = link.frames.size();
            download.buildxmc();
            for (std::size_t i = before; i < link.frames.size(); ++i)
                at.push_back(tick);
        }
        return at;
    }
    std::uint8_t kind(std::size_t i) const { return link.frames.at(i).at(2); }
};

} // namespace

TEST_F(CueDownloadTest, ThreeHundredCuesGoAsClearListTwoHundredFiftySixCuesAndTheEnd) {
    fill(300);
    download.download2vsClick();
    ASSERT_EQ(link.frames.size(), 1u) << "the clear-list packet goes at once";
    EXPECT_EQ(link.frames[0], (TCuePacket{0x01, 0xA3, 0xC2}));
    EXPECT_TRUE(download.StreamerLit);
    EXPECT_EQ(download.Tag, 1);

    // The first cue goes on tick 14 and cue 256 on 14 + 255 * 3 = 779, so the end packet follows
    // on tick 782. That makes 257 ticks for 258 frames, as the click sent the first one.
    const std::vector<int> ticks = runToEnd();
    ASSERT_EQ(link.frames.size(), 1u + 256u + 1u);
    ASSERT_EQ(ticks.size(), 257u);
    EXPECT_EQ(ticks.front(), 14) << "the first cue on the fourteenth tick";
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i] - ticks[i - 1], 3) << "one packet every third tick, at " << i;
    for (std::size_t i = 1; i <= 256; ++i)
        EXPECT_EQ(kind(i), 0xDF) << i;
    // Bytes 3 to 6 of a streamer cue hold the name, filled up with a space to four characters.
    // Frame 0 is the clear-list packet, so frame i carries cue i.
    EXPECT_EQ(std::string(link.frames[1].begin() + 3, link.frames[1].begin() + 7), "001 ");
    EXPECT_EQ(std::string(link.frames[256].begin() + 3, link.frames[256].begin() + 7), "256 ");
    EXPECT_EQ(link.frames.back(), (TCuePacket{0x01, 0xA0, 0xE1}));
    EXPECT_FALSE(download.Running());
    EXPECT_FALSE(download.StreamerLit || download.KeyboardLit);
    EXPECT_EQ(list.Status[2], "Download incomplete: 256 of 300 cues sent, at most 256 a download");
}

TEST_F(CueDownloadTest, RangeSkippedRowsAndTheStatus) {
    fill(6);
    // Row 2 lies before the first range tested, so its "-" matters only once the full list is
    // sent. Row 4 gets an In too short to be a timecode and is skipped whenever the range covers
    // it.
    list.grid.SetCell(cuecol::Star, 2, "-");
    list.grid.SetCell(cuecol::In, 4, "10:00");
    list.grid.SetRow(3, false);

    // One row chosen: from the current row to the end.
    download.download2vsClick();
    runToEnd();
    std::vector<std::string> names;
    // Leaves out the clear-list packet in front and the end packet behind. Writing i + 1 < size()
    // avoids the wrap of size() - 1 should no frame have been sent.
    for (std::size_t i = 1; i + 1 < link.frames.size(); ++i)
        names.emplace_back(link.frames[i].begin() + 3, link.frames[i].begin() + 7);
    EXPECT_EQ(names, (std::vector<std::string>{"003 ", "005 ", "006 "}));
    // The total counts the rows of the range, not of the list: rows 3 to 6 are 4 cues, and row 4
    // is the one skipped.
    EXPECT_EQ(list.Status[2], "Download incomplete: 3 of 4 cues sent, 1 skipped");

    // "Always send Full list", to the keyboard: the "-" cue goes, the bad In does not.
    link.frames.clear();
    list.options.SendFull = true;
    download.Download2kbdClick();
    runToEnd();
    EXPECT_EQ(link.frames.size(), 1u + 5u + 1u);
    EXPECT_EQ(kind(1), 0xE3);
    EXPECT_EQ(list.Status[3], "Download incomplete: 5 of 6 cues sent, 1 skipped");

    // Several rows chosen: exactly those, and a complete download says so.
    link.frames.clear();
    // SendFull is still on from the step before, so this also shows that a selection of several
    // rows takes precedence over it.
    list.grid.SetSelection(5, 6);
    download.download2vsClick();
    runToEnd();
    EXPECT_EQ(link.frames.size(), 1u + 2u + 1u);
    EXPECT_EQ(list.Status[2], "Download complete: 2 cues");
}

// An empty list (one empty row, counted or not) clears the device's list and says it was empty.
TEST_F(CueDownloadTest, AnEmptyListSaysSo) {
    for (const bool counted : {false, true}) {
        for (const bool keyboard : {false, true}) {
            SCOPED_TRACE(std::to_string(counted) + std::to_string(keyboard));
            list.cleargrid();
            // Counting the grid turns the single empty row into a record; without it the list has
            // just been cleared. Both states must be reported as empty, not as one skipped cue.
            if (counted)
                list.grid2cuelist();
            link.frames.clear();
            keyboard ? download.Download2kbdClick() : download.download2vsClick();
            runToEnd();
            ASSERT_EQ(link.frames.size(), 2u) << "the clear-list and end-of-download packets";
            EXPECT_EQ(link.frames[0], ClearListPacket());
            EXPECT_EQ(link.frames[1], EndOfDownloadPacket());
            EXPECT_EQ(list.Status[keyboard ? 3 : 2], "Download complete: the list is empty");
        }
    }
}

TEST_F(CueDownloadTest, ARunningDownloadIgnoresBothKeysAndRowsPastTheEndSendNothing) {
    fill(4);
    // The first click wins: the two after it must neither send another clear-list packet nor light
    // the other key.
    download.Download2kbdClick();
    download.download2vsClick();
    download.Download2kbdClick();
    EXPECT_EQ(link.frames.size(), 1u) << "a running download cannot be restarted";
    EXPECT_TRUE(download.KeyboardLit);
    EXPECT_FALSE(download.StreamerLit);
    // Two rows go while the download runs; their ticks still pass.
    list.grid.SetRowCount(3);
    const std::vector<int> ticks = runToEnd();
    EXPECT_EQ(link.frames.size(), 1u + 2u + 1u);
    // If row 2 goes on tick t, row 3 uses t + 3, row 4 uses t + 6 and the end packet goes on t +
    // 9.
    EXPECT_EQ(ticks.back() - ticks[ticks.size() - 2], 9) << "rows 3 and 4 used their ticks";
    EXPECT_EQ(list.Status[3], "Download incomplete: 2 of 4 cues sent, 2 skipped");
}

TEST_F(CueDownloadTest, SingleCuePacketsAndTheirStatus) {
    fill(2);
    list.grid.SetCell(cuecol::Name, 1, "7");
    list.grid.SetCell(cuecol::In, 1, "01:02:03:04");
    list.grid.SetCell(cuecol::Out, 1, "01:02:05:00");
    Cues[1].keyboardBytes = {0xAB, 0xCD};

    sender.KeyboardCueUpdate(1);
    sender.StreamerCueUpdate(1);
    // The keyboard takes the In as a frame count, high byte first: 01:02:03:04 is 3723 * 25 + 4 =
    // 93079, or 0x016B97. Its name is filled with zeros to "007", and the record's two keyboard
    // bytes close the packet.
    EXPECT_EQ(link.frames.at(0), (TCuePacket{0x0D, 0xA0, 0xE2, 0x01, 0x6B, 0x97, 0, 0, 0, '0', '0',
                                             '7', ' ', 0xAB, 0xCD}))
        << "without View Out the keyboard's Out is zero";
    // The streamer takes the same In as four bytes for hours, minutes, seconds and frames, and its
    // name is filled with spaces on the left instead of zeros.
    EXPECT_EQ(link.frames.at(1),
              (TCuePacket{0x0D, 0xA3, 0xE0, ' ', ' ', '7', ' ', 1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(list.Status[2], "0da3 E0   7  01:02:03:04");
    EXPECT_EQ(list.Status[3], "0da0 E2 007  01:02:03:04 00:00:00:00");

    link.frames.clear();
    list.options.ViewOut = true;
    sender.StreamerCueUpdate(1);
    sender.StreamerInOut(1);
    sender.StreamerDelete(1);
    // The list has two cues, so row 3 sends nothing. The four frames are one update, two for the
    // In and Out, and one delete.
    sender.StreamerDelete(3);
    ASSERT_EQ(link.frames.size(), 4u);
    EXPECT_EQ(link.frames[0][11], 0x01) << "with View Out the streamer's Out is the cue's";
    EXPECT_EQ(link.frames[1], (TCuePacket{0x05, 0xA3, 0x04, 1, 2, 3, 4}));
    EXPECT_EQ(link.frames[2], (TCuePacket{0x05, 0xA3, 0x05, 1, 2, 5, 0}));
    EXPECT_EQ(link.frames[3], (TCuePacket{0x05, 0xA3, 0xDE, ' ', ' ', '7', ' '}));
}

TEST_F(CueDownloadTest, AddOnAnEmptyListSendsANewKeyboardCueAndAStreamerUpdate) {
    list.add.addin = "01:02:03:04";
    list.kadd2listClick();
    EXPECT_EQ(list.grid.Cell(cuecol::Name, 1), "001");
    ASSERT_EQ(link.frames.size(), 2u);
    // A new cue goes to the keyboard as 0xE3, where the update of an existing one uses 0xE2. The
    // Out is zero because it is not shown, and a fresh record has zero keyboard bytes.
    EXPECT_EQ(link.frames[0],
              (TCuePacket{0x0D, 0xA0, 0xE3, 0x01, 0x6B, 0x97, 0, 0, 0, '0', '0', '1', ' ', 0, 0}));
    EXPECT_EQ(link.frames[1],
              (TCuePacket{0x0D, 0xA3, 0xE0, '0', '0', '1', ' ', 1, 2, 3, 4, 0, 0, 0, 0}));
}

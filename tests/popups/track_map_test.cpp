// The track map: the entry on the logical strip, the update step with its download at the next
// idle tick, and the track map files of the menu (192 bytes exactly, refused whole otherwise).
#include "display/setup/track_map.h"
#include "display/setup/track_map_file.h"
#include "frame/track_panel.h"
#include "tests/client/refresh_fakes.h"
#include "tests/popups/popup_fixture.h"

#include <fstream>
#include <sys/stat.h>

namespace {

using recording::Received;
using Sent = std::vector<Received>;
using track_map_file::TTrackMap;

// An arbitrary handle. The editor's window callback and DownloadingFace both pass it on, so the
// expected commands can be compared down to their last field.
constexpr std::uint32_t kWindow = 0x1234;

// A face whose track map download goes to the server as the master display's does.
struct DownloadingFace : FakeFace {
    using FakeFace::FakeFace;
    void SendTrackMapToUnit() override { QYServer_DownloadData(242, 0, kWindow); }
};

// Reads the model's whole map of 192 bytes, which is 96 entries of a port byte followed by a track
// byte. The getter takes the address of a pointer, hence the local p aimed at the array it fills.
TTrackMap ModelMap() {
    TTrackMap map{};
    std::uint8_t* p = map.data();
    getQY_TrackMap(&p, 0, 0, 192);
    return map;
}

void PutModelMap(const TTrackMap& map) {
    const std::uint8_t* p = map.data();
    setQY_TrackMap(&p, 0, 0, 192);
}

// The setting is text with two hex digits and a comma for each byte, so byte i starts at character
// 3 * i. An unset value comes back as an empty string.
std::string StoredMap() {
    return SettingsFile->ReadValue(qy::settings::CurrentSection, "trackmap", "");
}

class TrackMap : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        // The model is reached through free functions and is not rebuilt with the fixture, so what
        // an earlier test put there has to be cleared.
        PutModelMap({});
        setQY_SystemRdyLength(0);
        setQY_RdyKeyLength(8); // one bank of 8 logical tracks on the strip
        panelHolder = std::make_unique<TQYTrackPanel>();
        editorHolder = std::make_unique<TTrackMapEditor>(*panelHolder, [] { return kWindow; });
        panel().SetPanelType(TQYTrkPanelType::tptLogical);
        panel().SetLabelType(TQYTrkLabelType::tltMap);
        // The panel keeps its own copy of the map beside the model's. Both start at zero so that
        // neither can supply a value the test did not enter.
        panel().TrackMapCopy().fill(0);
        // Stands in for the entry dialog: it notes the track and present port it was asked with,
        // then returns whatever the test put in answer.
        editorHolder->AskEntry = [this](int track, int port) {
            asked.emplace_back(track, port);
            return answer;
        };
    }
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // Made once the application is.
    std::unique_ptr<TQYTrackPanel> panelHolder;
    // Declared after the panel it is built on, so that it is destroyed before it.
    std::unique_ptr<TTrackMapEditor> editorHolder;
    TQYTrackPanel& panel() { return *panelHolder; }
    // Read in order: how the dialog ended (1 accepts, 2 cancels, 9 resets the map), the port, the
    // first track and the last track.
    TTrkMapChoice answer;
    std::vector<std::pair<int, int>> asked;
};

TEST_F(TrackMap, AnEntryGoesToTheModelTheSettingAndTheUnitAtTheNextServerUpdate) {
    answer = {1, 2, 1, 4}; // port "B", tracks 1 to 4
    editorHolder->ChangeMap(5);
    ASSERT_EQ(asked, (std::vector<std::pair<int, int>>{{5, 0}}));

    const TTrackMap map = ModelMap();
    // Tags count from 1, so tag 5 is entry 4 and starts at byte 2 * 4 = 8. Tracks 1 to 4 fill four
    // entries, bytes 8 to 15, each with port 2.
    EXPECT_EQ(std::vector<std::uint8_t>(map.begin() + 8, map.begin() + 16),
              (std::vector<std::uint8_t>{2, 1, 2, 2, 2, 3, 2, 4}));
    // Byte 8 begins at character 3 * 8 = 24, and eight bytes take 24 characters.
    EXPECT_EQ(StoredMap().substr(24, 24), "02,01,02,02,02,03,02,04,");
    ASSERT_NE(panel().Led(5), nullptr);
    // Led counts from 0 here, unlike the tag: index 5 is the second entry of the range, with port
    // 2 and track 2, hence B2 and not B1.
    EXPECT_EQ(panel().Led(5)->Caption(), "B2");
    // The change only leaves a download pending; sending it is the refresh's work.
    EXPECT_TRUE(received.empty());

    Log log;
    DownloadingFace face{log};
    FakeModel model;
    TFrameEdgeRefresh refresh{face, model, TRefreshSeams{}};
    refresh.IdlePoll();
    EXPECT_TRUE(received.empty()) << "no server update yet: the map waits for a server";
    refresh.frameedge(0, 0);
    EXPECT_EQ(received, Sent{Command(242, 0, 0, kWindow)});
    received.clear();
    // The first update used up the pending download, so a second one must not send the map again.
    refresh.frameedge(0, 0);
    EXPECT_TRUE(received.empty());
}

TEST_F(TrackMap, EntryRanges) {
    struct Case {
        const char* what;
        int tag;
        TTrkMapChoice choice;
        std::vector<std::pair<int, std::pair<int, int>>> entries; // index, (port, track)
        bool changed;
    };
    // Tag 3 writes from entry 2. With tracks 9 to 4 only track 9 is written and entry 3 stays
    // zero. From tag 95 the range 1 to 8 has room for two tracks, in entries 94 and 95. In the
    // last four cases the expected entry is zero as it was before, so the changed flag is what
    // separates clearing an entry from leaving it alone.
    const std::vector<Case> cases{
        {"one track", 3, {1, 1, 7, 0}, {{2, {1, 7}}}, true},
        {"to below from is one track", 3, {1, 3, 9, 4}, {{2, {3, 9}}, {3, {0, 0}}}, true},
        {"a range stops at the last entry", 95, {1, 4, 1, 8}, {{94, {4, 1}}, {95, {4, 2}}}, true},
        {"port None clears", 2, {1, 0, 1, 0}, {{1, {0, 0}}}, true},
        {"start 0 changes nothing", 2, {1, 2, 0, 5}, {{1, {0, 0}}}, false},
        {"no port changes nothing", 2, {1, -1, 1, 5}, {{1, {0, 0}}}, false},
        {"cancel changes nothing", 2, {2, 2, 1, 5}, {{1, {0, 0}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel().TrackMapCopy().fill(0);
        PutModelMap({});
        // A flag left set by the case before would pass for a change made by this one.
        TrackMapDownloadPending = false;
        answer = c.choice;
        editorHolder->ChangeMap(c.tag);
        const TTrackMap map = ModelMap();
        for (auto [i, entry] : c.entries) {
            EXPECT_EQ(map[2 * std::size_t(i)], entry.first) << i;
            EXPECT_EQ(map[2 * std::size_t(i) + 1], entry.second) << i;
        }
        EXPECT_EQ(TrackMapDownloadPending, c.changed);
    }
}

TEST_F(TrackMap, LedsOutsideTheMapAndPhysicalTracksAskNothing) {
    // Valid tags run from 1 to 96, so 0 and 97 are the nearest ones outside on either side.
    for (int tag : {0, 97, 255, -1})
        editorHolder->ChangeMap(tag);
    // Tag 5 is valid on the logical strip, so here the panel type alone keeps the question from
    // being asked.
    panel().SetPanelType(TQYTrkPanelType::tptPhysical);
    editorHolder->ChangeMap(5);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(TrackMapDownloadPending);
}

TEST_F(TrackMap, ResetClearsTheWholeMap) {
    // The panel's copy and the setting start out filled with 3, so the zeros expected in the
    // setting must come from the reset.
    panel().TrackMapCopy().fill(3);
    SettingsFile->WriteBytes("trackmap", panel().TrackMapCopy());
    answer = {9, 0, 0, 0};
    editorHolder->ChangeMap(1);
    EXPECT_EQ(ModelMap(), TTrackMap{});
    std::string zeros;
    for (int i = 0; i < 192; ++i)
        zeros += "00,";
    EXPECT_EQ(StoredMap(), zeros);
    EXPECT_EQ(StoredMap().size(), 576u);
    EXPECT_TRUE(TrackMapDownloadPending);
}

TEST_F(TrackMap, SaveWritesTheModelsMapAndOpenLoadsItEverywhere) {
    TTrackMap map{};
    // The first and the last entry are set, so a shifted or shortened copy would show at one end.
    // Port 5 is also the highest one these tests load from a file.
    map[0] = 5;
    map[1] = 12;
    map[190] = 1;
    map[191] = 96;
    PutModelMap(map);
    dialogs.Answer(qy::mrOk, QString::fromStdString(Path("room.qyl")));
    editorHolder->Save1Click(); // no file yet: Save As
    ASSERT_EQ(std::filesystem::file_size(folder / "room.qyl"), 192u);
    EXPECT_EQ(SettingsFile->ReadValue(qy::settings::CurrentSection, "trackmapfile", ""),
              Path("room.qyl"));
    EXPECT_EQ(SettingsFile->ReadPath("filepath"), folder.string() + "/");
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].page, qy::TQYDlgPage::SaveFile);

    // Saved as into a folder that is not there: said, and neither the file nor its folder is
    // taken for the next time.
    dialogs.Answer(qy::mrOk, QString::fromStdString(Path("gone/room.qyl")));
    editorHolder->SaveAs1Click();
    ASSERT_EQ(dialogs.Requests().size(), 3u); // the save dialog and the message
    EXPECT_EQ(SettingsFile->ReadPath("filepath"), folder.string() + "/");
    EXPECT_EQ(SettingsFile->ReadValue(qy::settings::CurrentSection, "trackmapfile", ""),
              Path("room.qyl"));

    // Saved as through a link to what is no regular file: refused with words that say so, and
    // nothing replaced.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    // The target is relative and resolves from the link's own folder, so piped.qyl leads to the
    // pipe made just above.
    std::filesystem::create_symlink("pipe", folder / "piped.qyl");
    dialogs.Answer(qy::mrOk, QString::fromStdString(Path("piped.qyl")));
    editorHolder->SaveAs1Click();
    ASSERT_EQ(dialogs.Requests().size(), 5u);
    // The message names what the link leads to, not the link that was chosen.
    EXPECT_TRUE(dialogs.Requests().back().text.endsWith("pipe is a FIFO, not a regular file"))
        << dialogs.Requests().back().text.toStdString();
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "piped.qyl"));
    EXPECT_EQ(SettingsFile->ReadValue(qy::settings::CurrentSection, "trackmapfile", ""),
              Path("room.qyl"));

    // Emptying the model first means the map found after Refresh can only have been read from the
    // file.
    PutModelMap({});
    editorHolder->Refresh1Click();
    EXPECT_EQ(ModelMap(), map);
    EXPECT_EQ(panel().TrackMapCopy(), map);
    EXPECT_EQ(StoredMap().substr(0, 6), "05,0C,");
    // Refresh sends the download itself, with no server update in between, unlike an entry made on
    // the strip. A single command also shows that the saves before it sent nothing.
    EXPECT_EQ(received, Sent{Command(242, 0, 0, kWindow)});

    editorHolder->Clear1Click();
    EXPECT_EQ(SettingsFile->ReadValue(qy::settings::CurrentSection, "trackmapfile", ""), "");
    received.clear();
    editorHolder->Refresh1Click(); // no file: nothing
    EXPECT_TRUE(received.empty());
}

TEST_F(TrackMap, AFileThatIsNotATrackMapIsRefusedWhole) {
    std::vector<std::uint8_t> good(192, 0);
    good[0] = 2;
    good[1] = 1;
    // Copies the good map and changes one byte, so that byte alone is the reason for a refusal.
    auto withByte = [&good](std::size_t i, std::uint8_t v) {
        auto b = good;
        b[i] = v;
        return b;
    };
    // Bytes 10 and 11 are the port and track of entry 5: one file gives it port 6, the other gives
    // it track 4 while its port stays 0.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> files{
        {"short.qyl", std::vector<std::uint8_t>(191, 0)},
        {"long.qyl", std::vector<std::uint8_t>(439, 0)},
        {"empty.qyl", {}},
        {"port6.qyl", withByte(10, 6)},
        {"trackwithoutport.qyl", withByte(11, 4)},
    };
    // A map that is not zero, so a refused file that was partly loaded or that cleared the model
    // would be noticed.
    TTrackMap before{};
    before[4] = 3;
    before[5] = 3;
    PutModelMap(before);
    SettingsFile->WriteString("trackmapfile", Path("current.qyl"));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        WriteFile(name, bytes);
        // The fake dialogs keep every request made so far, so each round compares against the
        // count at its start.
        const std::size_t shown = dialogs.Requests().size();
        dialogs.Answer(qy::mrOk, QString::fromStdString(Path(name)));
        editorHolder->Open1Click();
        EXPECT_EQ(ModelMap(), before);
        EXPECT_TRUE(received.empty());
        ASSERT_EQ(dialogs.Requests().size(), shown + 2); // the open dialog and the message
        EXPECT_TRUE(dialogs.Requests().back().text.contains(QString::fromStdString(name)));
        // The refused file does not become the current one, so Save cannot write over it.
        EXPECT_EQ(SettingsFile->ReadValue(qy::settings::CurrentSection, "trackmapfile", ""),
                  Path("current.qyl"));
        editorHolder->Save1Click();
        EXPECT_EQ(std::filesystem::file_size(folder / name), bytes.size());
    }
    // The same steps with a valid file succeed, which ties the refusals above to the files'
    // contents.
    WriteFile("good.qyl", good);
    std::string error;
    EXPECT_TRUE(track_map_file::Read(Path("good.qyl"), error)) << error;
    dialogs.Answer(qy::mrOk, QString::fromStdString(Path("good.qyl")));
    editorHolder->Open1Click();
    EXPECT_EQ(SettingsFile->ReadValue(qy::settings::CurrentSection, "trackmapfile", ""),
              Path("good.qyl"));
}

TEST_F(TrackMap, ACancelledDialogChangesNothing) {
    // No answer is queued for either dialog, and both must then leave the settings and the unit as
    // they were.
    editorHolder->SaveAs1Click();
    editorHolder->Open1Click();
    EXPECT_EQ(SettingsFile->ReadValue(qy::settings::CurrentSection, "trackmapfile", ""), "");
    EXPECT_TRUE(std::filesystem::is_empty(folder / "Vistrel.def") == false);
    EXPECT_TRUE(received.empty());
}

TEST_F(TrackMap, TheMenuItemsAreTheEditorsActions) {
    // Refresh needs a file it can load; the one command received is the sign that it ran.
    WriteFile("a.qyl", std::vector<std::uint8_t>(192, 0));
    SettingsFile->WriteString("trackmapfile", Path("a.qyl"));
    editorHolder->MenuItem(0); // Refresh
    EXPECT_EQ(received.size(), 1u);
    editorHolder->MenuItem(4); // Clear
    EXPECT_EQ(SettingsFile->ReadValue(qy::settings::CurrentSection, "trackmapfile", ""), "");
}

} // namespace

// The track-arming strip: its LED layout from the model, the tally levels, drag arming across a
// row and the arming it sends to the server.
#include "frame/track_panel.h"
#include "frame/track_panel_state.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"
#include "tests/client/qt_app.h"
#include "tests/frame/qt_app.h"
#include "tests/qynserver/recording_server.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using recording::copyData;
using Type = TQYTrkPanelType;

// The physical panels, the arming bytes and the expected 0x83 message use this one machine, so the
// values written to the model and those the panel reads belong together.
constexpr std::int8_t kMachine = 2;

// Takes the vector by value and pads it with zeros to 15 bytes, so a test names just the leading
// bytes and the others are cleared in the model.
void setArming(std::int8_t m, std::vector<std::uint8_t> bytes) {
    bytes.resize(15);
    const std::uint8_t* p = bytes.data();
    setQY_McnTrackArmingP(m, &p, 0, 0, 15);
}

// The map holds two bytes per track, the port and then the track number, so 192 bytes cover 96
// tracks. Pairs that a test leaves out become zero, which means no port.
void setTrackMap(std::vector<std::uint8_t> map) {
    map.resize(192);
    const std::uint8_t* p = map.data();
    setQY_TrackMap(&p, 0, 0, 192);
}

// A physical panel of machine 2 with a record-tracks byte and an analogue setting.
TQYTrackPanelState physical(std::uint8_t config, std::uint8_t analogue = 0, int maxRows = 3) {
    // The model has to be filled before ReadLayout, which takes the layout from it. A later change
    // to the model does not show in the returned state until it is read again.
    setQY_MaxMachine(4);
    setQY_McnRecordTracks(kMachine, config);
    setQY_McnStatus4(kMachine, analogue);
    TQYTrackPanelState s;
    s.McnRef = kMachine;
    s.MaxRows = static_cast<std::uint16_t>(maxRows);
    s.ReadLayout();
    return s;
}

// A logical panel with banks and tracks per bank.
TQYTrackPanelState logical(std::uint8_t banks, std::uint8_t tracksPerBank,
                           TQYTrkLabelType labels = TQYTrkLabelType::tltName) {
    // The model keeps the bank count less one, so 2 banks are stored as 1. Passing 0 banks would
    // wrap to 255.
    setQY_SystemRdyLength(static_cast<std::uint8_t>(banks - 1));
    setQY_RdyKeyLength(tracksPerBank);
    TQYTrackPanelState s;
    s.PanelType = Type::tptLogical;
    s.LabelType = labels;
    // Zero means no cut, so just the panel's own limit of twelve rows applies.
    s.MaxRows = 0;
    s.ReadLayout();
    return s;
}

// Both vectors grow together: captions[i] and tags[i] belong to the same visible LED.
struct Shown {
    std::vector<std::string> captions;
    std::vector<int> tags;
};

// Hidden LEDs are left out, so a position in the result is not an LED index. With config 0x21, Asm
// is LED 5 with tag 6 but comes fourth in the result.
Shown shown(const TQYTrackPanelState& s) {
    Shown out;
    for (int i = 0; i < s.LedCount(); ++i) {
        const TQYTrackLed led = s.Label(i);
        if (led.Visible) {
            out.captions.push_back(led.Caption);
            out.tags.push_back(led.Tag);
        }
    }
    return out;
}

// Both ends are included, and the result is empty when from is greater than to.
std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

std::vector<std::string> numbers(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i)
        v.push_back(std::to_string(i));
    return v;
}

template <typename T> std::vector<T> join(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(TrackPanelLayout, PhysicalConfigurationsGiveTheirRowsCaptionsAndTags) {
    struct Case {
        // The low four bits of config are the bank count and the bits above them the arm type:
        // 0x23 is 3 banks with arm type 2.
        std::uint8_t config, analogue;
        bool specialRow;
        int rows;
        std::vector<std::string> captions;
        // A tag is the LED's index plus one and follows the arming bit, not the row on screen.
        // Track 1 is byte 1, bit 0, thus index 8 and tag 9, even when the special row is not
        // shown.
        std::vector<int> tags;
    };
    const Case cases[] = {
        // 3 banks, arm type 0: special row with V, then tracks 1-16.
        {0x03, 0, true, 3, join<std::string>({"A1", "A2", "TC", "V", "Asm"}, numbers(1, 16)),
         join<int>({1, 2, 3, 5, 6}, range(9, 24))},
        // 3 banks, arm type 2: no special row; tracks 1-16 from byte 1.
        {0x23, 0, false, 2, numbers(1, 16), range(9, 24)},
        // 1 bank, arm type 2: the special row only, without V.
        {0x21, 0, true, 1, {"A1", "A2", "TC", "Asm"}, {1, 2, 3, 6}},
        // An analogue setting shows the special row.
        {0x23, 1, true, 3, join<std::string>({"A1", "A2", "TC", "Asm"}, numbers(1, 16)),
         join<int>({1, 2, 3, 6}, range(9, 24))},
    };
    for (const Case& c : cases) {
        // The casts to int make the values print as numbers, since a uint8_t would be streamed as
        // a character.
        SCOPED_TRACE(testing::Message()
                     << "config " << int(c.config) << " analogue " << int(c.analogue));
        const TQYTrackPanelState s = physical(c.config, c.analogue);
        EXPECT_EQ(s.SpecialRow, c.specialRow);
        EXPECT_EQ(s.Rows(), c.rows);
        const Shown leds = shown(s);
        EXPECT_EQ(leds.captions, c.captions);
        EXPECT_EQ(leds.tags, c.tags);
    }
}

TEST(TrackPanelLayout, RowsAreCutToMaxRowsAndNeverPastTwelve) {
    EXPECT_EQ(physical(0x05, 0, 3).Rows(), 3);
    EXPECT_EQ(physical(0x05, 0, 0).Rows(), 5) << "MaxRows 0: no cut";
    // Fifteen banks ask for 15 rows; the panel holds 12, whatever MaxRows says.
    EXPECT_EQ(physical(0x0F, 0, 0).Rows(), 12);
    EXPECT_EQ(physical(0x0F, 0, 14).Rows(), 12);
    // Six banks of 48 tracks ask for 36 logical rows.
    EXPECT_EQ(logical(6, 48).Rows(), 12);
    // 2 banks of 16 tracks make 32 LEDs, at eight to a row 4 rows, which is under the limit.
    EXPECT_EQ(logical(2, 16).Rows(), 4);
}

TEST(TrackPanelLayout, LogicalCaptionsFollowTheTrackMap) {
    std::vector<std::uint8_t> map(192);
    map[0] = 2, map[1] = 12; // track 1: port B, track 12
    map[2] = 0, map[3] = 7;  // track 2: no port
    map[4] = 5, map[5] = 1;  // track 3: port E
    map[6] = 6, map[7] = 3;  // track 4: a port past E names nothing
    setTrackMap(map);
    const TQYTrackPanelState s = logical(1, 8, TQYTrkLabelType::tltMap);
    const std::vector<std::string> want = {"B12", "", "E1", "", "", "", "", ""};
    EXPECT_EQ(shown(s).captions, want);
    // An empty caption does not hide its LED: all eight are still visible and keep their tags.
    EXPECT_EQ(shown(s).tags, range(1, 8));
    EXPECT_EQ(shown(logical(1, 8)).captions, numbers(1, 8)) << "tltName";
}

TEST(TrackPanelTally, LevelsFromArmedAndRecordingBits) {
    TQYTrackPanelState s;
    // LED n uses byte n / 8 and bit n % 8, so byte 1 covers LEDs 8 to 15. Here LEDs 8 and 9 are
    // armed, and 9 and 10 are recording.
    s.Armed[1] = 0b011;
    s.Recording[1] = 0b110;
    EXPECT_EQ(s.Level(8), 1) << "armed only";
    EXPECT_EQ(s.Level(9), 3) << "both";
    EXPECT_EQ(s.Level(10), 1) << "recording only";
    EXPECT_EQ(s.Level(11), 0);
    EXPECT_EQ(s.Level(200), 0) << "past the arming bytes";
}

TEST(TrackPanelTally, AStatusUpdateDuringADragChangesNothing) {
    TQYTrackPanelState s = logical(1, 8);
    // The press opens a drag that is not released, and while it lasts ReadTally must return false
    // and leave Armed alone.
    s.Press(0);
    const std::uint8_t before = s.Armed[0];
    std::vector<std::uint8_t> ready = {0xFF};
    ready.resize(12);
    const std::uint8_t* p = ready.data();
    setQY_LogicalReady(&p, 0, 0, 12);
    EXPECT_FALSE(s.ReadTally());
    EXPECT_EQ(s.Armed[0], before);
}

TEST(TrackPanelDrag, LogicalDragFromTrackFiveStaysInItsRow) {
    TQYTrackPanelState s = logical(2, 16);
    s.ReadTally();
    // The model is shared between tests, so the arming just read is cleared to start the drag from
    // known bits.
    s.Armed = {};
    // Press flips the LED's bit and returns the LEDs whose state changed. Bit 5 gives 0x20.
    EXPECT_EQ(s.Press(5), std::vector<int>{5});
    EXPECT_EQ(s.Armed[0], 0x20);
    // Move takes a column offset from the pressed LED, not an LED index: 5 + 1 is LED 6. It gets
    // the value that the press set.
    EXPECT_EQ(s.Move(1), std::vector<int>{6});
    EXPECT_EQ(s.Move(2), std::vector<int>{7});
    EXPECT_TRUE(s.Move(3).empty()) << "bit 8 is outside the pressed byte";
    EXPECT_EQ(s.Armed[0], 0xE0);
    EXPECT_EQ(s.Armed[1], 0);
    // Back over column 2: the bit left behind takes the opposite value.
    EXPECT_EQ(s.Move(1), std::vector<int>{7});
    // 0xE0 without bit 7 (0x80) is 0x60. Bit 6, which the pointer is now over, stays armed.
    EXPECT_EQ(s.Armed[0], 0x60);
    s.Dragging = false;

    // A jump from column 0 straight to column 2 sets bit 7 only.
    TQYTrackPanelState j = logical(2, 16);
    j.Armed = {};
    j.Press(5);
    j.Move(2);
    // LED 5 gives 0x20 and LED 5 + 2 gives 0x80. Bit 6 (0x40) stays clear because no move stopped
    // there.
    EXPECT_EQ(j.Armed[0], 0xA0);
}

TEST(TrackPanelDrag, ADragNeverArmsAHiddenLed) {
    // 1 bank, arm type 2: LEDs 3, 4 (V), 6 and 7 of the special row are hidden.
    TQYTrackPanelState s = physical(0x21);
    s.Armed = {};
    s.Press(2); // TC
    s.Move(1);
    s.Move(2);
    // Offset 3 from LED 2 is LED 5, Asm. The two moves before it landed on hidden LEDs 3 and 4 and
    // set nothing.
    s.Move(3);
    EXPECT_EQ(s.Armed[0], 0b100100) << "TC and Asm only";
    s.Move(5);
    EXPECT_EQ(s.Armed[0], 0b100100) << "LEDs 6 and 7 are hidden too";
    EXPECT_TRUE(s.Press(3).empty() && s.Armed[0] == 0b100100) << "a hidden LED takes no press";
}

class TrackPanelSend : public recording::RecordingServer {
protected:
    void SetUp() override {
        // Qt needs its application object before a widget is made, and one of the tests below
        // builds a real panel.
        qytest::App();
        RecordingServer::SetUp();
    }
};

TEST_F(TrackPanelSend, PhysicalSendsElevenBytesAndLogicalTwelve) {
    TQYTrackPanelState s = physical(0x03);
    setArming(kMachine, {0x01, 0x80});
    // Loads the machine's arming into the state. The message carries the whole array, so bits that
    // the press does not touch must already be there.
    s.ReadTally();
    s.Press(8); // track 1: byte 1, bit 0
    EXPECT_FALSE(s.Release()) << "not record enabled: nothing relit until the model says so";
    // The press adds bit 0 to 0x80 in byte 1, giving 0x81, while byte 0 goes out as it was read.
    std::vector<std::uint8_t> physicalBytes = {0x01, 0x81};
    physicalBytes.resize(11);

    TQYTrackPanelState l = logical(1, 8);
    l.ReadTally();
    l.Armed = {};
    l.Press(3);
    // A logical panel returns true: its LEDs can be relit at once from its own arming, without
    // waiting for the model.
    EXPECT_TRUE(l.Release());
    std::vector<std::uint8_t> logicalBytes = {0x08};
    logicalBytes.resize(12);

    // An ASSERT, because the next lines index the vector and must not run when a message is
    // missing.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], copyData(BuildCardinal(0x83, kMachine, 0, 0x16), physicalBytes));
    EXPECT_EQ(received[1], copyData(BuildCardinal(0x84, 0, 0, 0), logicalBytes));
}

TEST_F(TrackPanelSend, TheWidgetArmsADraggedRowAndSendsItOnRelease) {
    setQY_SystemRdyLength(0);
    setQY_RdyKeyLength(8);
    // Clears the ready bytes that an earlier test may have left in the model, so the panel starts
    // with no LED armed.
    std::vector<std::uint8_t> none(12);
    const std::uint8_t* p = none.data();
    setQY_LogicalReady(&p, 0, 0, 12);
    TQYTrackPanel panel;
    panel.SetMaxRows(12);
    panel.SetPanelType(TQYTrkPanelType::tptLogical);
    panel.show();
    ASSERT_EQ(panel.State().LedCount(), 8);
    qy::TQynButton* first = panel.Led(1);
    // The distance between the left edges of neighbouring LEDs, so two pitches to the right is the
    // same spot two columns on.
    const int pitch = panel.LedWidth() + panel.LedSpacing();
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(2, 2));
    // The event goes to the pressed button with a position beyond its edge, as Qt delivers moves
    // while a button is held. A move names no button of its own; the held one is in the buttons
    // argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(2 + 2 * pitch, 2), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first, &move);
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(2 + 2 * pitch, 2));
    // Nothing here writes the new arming to the model, so the lit LEDs show what the panel itself
    // holds.
    EXPECT_EQ(panel.Led(1)->LitState(), 1);
    EXPECT_EQ(panel.Led(2)->LitState(), 0) << "a jump to column 2 arms that column only";
    EXPECT_EQ(panel.Led(3)->LitState(), 1);
    // LEDs 1 and 3 give 0x02 + 0x08 = 0x0A.
    std::vector<std::uint8_t> bytes = {0x0A};
    bytes.resize(12);
    // One message for the whole drag: the press and the move send nothing by themselves.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], copyData(BuildCardinal(0x84, 0, 0, 0), bytes));
}

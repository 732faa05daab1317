// The key frames: set-up and layout of their keys, function numbers kept in the settings, and
// the locate keys' capture, keypad entry and locate command.
#include "display/functions/macro_key_frame.h"
#include "qynserver/QYNServer.h"
#include "tcode/qyntcode.h"
#include "tests/keys/keys_fixture.h"

#include <QTest>
#include <array>

namespace {

using recording::copyData;
using recording::textBytes;

std::array<std::uint8_t, 24> savedBytes(const std::string& key) {
    std::array<std::uint8_t, 24> bytes{};
    SettingsFile->ReadBytes(key, bytes);
    return bytes;
}

class KeyFrame : public KeysFixture {
protected:
    std::unique_ptr<TMacroKeyF> frame(const char* name, int columns, int rows, std::uint8_t mode) {
        auto f = std::make_unique<TMacroKeyF>(name);
        f->resize(300, 100);
        f->SetupKeys(columns, rows, mode);
        return f;
    }
};

} // namespace

TEST_F(KeyFrame, SetsUpItsKeysAndHidesTheSurplusOfALargerSetUp) {
    auto f = frame("Syskey", 6, 4, TMacroKeyF::kShortcut);
    EXPECT_EQ(f->Count(), 24);
    ASSERT_NE(f->Key(24), nullptr);
    EXPECT_EQ(f->Key(1), f->MKey) << "the template is key 1";
    f->SetupKeys(0, 0, TMacroKeyF::kShortcut);
    EXPECT_EQ(f->Columns(), 5);
    EXPECT_EQ(f->Rows(), 1);
    EXPECT_TRUE(f->Key(6)->isHidden());
    EXPECT_EQ(f->Key(2)->geometry(), QRect(3 + 59, 3, 57, f->Key(2)->height()));
    // The shipped system keys carry their functions' faces.
    EXPECT_EQ(f->Key(1)->Tag(), 0x27);
    EXPECT_EQ(f->Key(1)->Caption(), "F39");
    f->FreeKeys();
    EXPECT_EQ(f->Key(1), nullptr);
}

// Six keys to a row leave narrow keys: a caption of seven letters is drawn smaller until it fits
// between the key's edges, never cut.
TEST_F(KeyFrame, LongCaptionsFitTheirKeys) {
    auto f = frame("MacroKey", 6, 1, TMacroKeyF::kMacro);
    QFont arial("Arial");
    arial.setPointSize(8);
    f->setFont(arial);
    f->resize(250, 100);
    f->show();
    for (const char* caption : {"MFollow", "TMap Wr", "ClrOfst", "Desktop"}) {
        qy::TQynButton& key = *f->Key(3);
        key.SetCaption(caption);
        const QImage picture = key.grab().toImage();
        const QColor fill = qy::QYColour(key.Colors()->GetColor(qy::TQYColors::Fill_Off));
        const QRect text = key.rect().adjusted(4, 4, -4, -4); // inside the key's ring
        auto inked = [&](int x) {
            for (int y = text.top(); y <= text.bottom(); ++y)
                if (picture.pixelColor(x, y) != fill)
                    return true;
            return false;
        };
        EXPECT_FALSE(inked(text.left())) << caption << ": cut on the left";
        EXPECT_FALSE(inked(text.right())) << caption << ": cut on the right";
        EXPECT_TRUE(inked(text.center().x())) << caption << ": shown";
    }
}

TEST_F(KeyFrame, AssigningAFunctionSavesTheFrameAndTheShortcutTable) {
    auto f = frame("MacroKey", 5, 1, TMacroKeyF::kMacro);
    QTest::mouseClick(f->Key(2), Qt::LeftButton);
    EXPECT_EQ(keys.clicked, std::vector<qy::TQynButton*>{f->Key(2)});
    keys.assignTag = 3;
    QTest::mouseClick(f->Key(2), Qt::RightButton);
    EXPECT_EQ(keys.assigned, std::vector<qy::TQynButton*>{f->Key(2)});
    const auto saved = savedBytes("MacroKey");
    EXPECT_EQ(saved[1], 3);
    EXPECT_EQ(saved[0], 0);
    std::array<std::uint8_t, 100> shortcuts{};
    SettingsFile->ReadBytes("shortcuts", shortcuts);
    EXPECT_EQ(shortcuts[3], 0x70);
    f->UpdTallies();
    EXPECT_EQ(keys.tallied.size(), 5u);
}

TEST_F(KeyFrame, LocateKeysCaptureTheFullPositionAndSendOnlyValidTimecodes) {
    SettingsFile->WriteInteger("Locatelock", 1);
    SettingsFile->WriteInteger("LKCol", 5);
    SelectedMcn = 2;
    setQY_McnStatus4(2, 0); // 25 frames a second
    setQY_McnPosition(2, ((1 * 60 + 2) * 60 + 3) * 25 + 4);
    auto f = frame("LocateKey", 5, 2, TMacroKeyF::kLocate);
    EXPECT_EQ(f->Key(6)->Caption(), "") << "no point stored";

    // Key 6 is past the keypad row: a right click captures the position, frames included.
    QTest::mouseClick(f->Key(6), Qt::RightButton);
    EXPECT_EQ(f->Key(6)->Caption(), "01:02:03:04");
    EXPECT_EQ(SettingsFile->ReadString("Locate6"), "01:02:03:04");
    QTest::mouseClick(f->Key(6), Qt::LeftButton);

    // Keys of the keypad row open the keypad, or do nothing while they are locked.
    keys.keypadAnswer = "00:01:00:00";
    QTest::mouseClick(f->Key(2), Qt::RightButton);
    EXPECT_EQ(keys.keypadCaption, "Enter Locate Point");
    EXPECT_EQ(f->Key(2)->Caption(), "00:01:00:00");
    SettingsFile->WriteBool("gotolock", true);
    keys.keypadAnswer = "00:02:00:00";
    QTest::mouseClick(f->Key(2), Qt::RightButton);
    EXPECT_EQ(f->Key(2)->Caption(), "00:01:00:00");
    EXPECT_EQ(SettingsFile->ReadString("Locate2"), "00:01:00:00");

    // Nothing goes out for a blank or invalid point.
    for (const char* bad : {"", "00:00:00:25", "24:00:00:00", "00:60:00:00", "1:2:3:4"}) {
        f->Key(3)->SetCaption(bad);
        QTest::mouseClick(f->Key(3), Qt::LeftButton);
    }
    ASSERT_EQ(received.size(), 1u) << received.back();
    EXPECT_EQ(received[0], copyData(BuildCardinal(0x8B, 2, 32 + 48, 0), textBytes("01:02:03:04")));

    // A reload shows the stored points; locate keys are never relit.
    f->LoadKeys();
    EXPECT_EQ(f->Key(6)->Caption(), "01:02:03:04");
    f->UpdTallies();
    EXPECT_TRUE(keys.tallied.empty());
}

TEST_F(KeyFrame, AnEmbeddedFrameOfFourByTwoKeepsItsOwnNumbers) {
    QWidget window;
    auto* f = new TMacroKeyF("MacroKeyF1", &window);
    f->resize(200, 60);
    f->SetupKeys(4, 2, TMacroKeyF::kMacro);
    EXPECT_EQ(f->Count(), 8);
    keys.assignTag = 58;
    QTest::mouseClick(f->Key(8), Qt::RightButton);
    EXPECT_EQ(savedBytes("MacroKeyF1")[7], 58);
    EXPECT_EQ(savedBytes("MacroKey")[7], 0) << "other frames untouched";
}

TEST_F(KeyFrame, EveryKeyAFrameReadsHasAFactoryValue) {
    for (const char* name : {"MacroKey", "Syskey", "LocateKey", "MacroKeyF1"})
        for (std::uint8_t mode : {TMacroKeyF::kMacro, TMacroKeyF::kLocate})
            frame(name, 6, 4, mode);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(SettingsFile->ReadString("Locate24"), "") << "no locate point ships";
}

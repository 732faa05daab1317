// The 9-pin input window over a fake serial port and the shipped defaults: its menus and the
// settings they keep, opening and closing the port (and saying when it cannot be opened), and
// frames answered through the real model and settings, macro keys included.
#include "display/ninepin/nine_pin_window.h"
#include "frame/settingsstore.h"
#include "model/QYNModelU.h"
#include "platform/fake_serial_port.h"
#include "tests/client/qt_app.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class NinePinWindow : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        ASSERT_TRUE(dir.isValid());
        const std::filesystem::path folder = dir.path().toStdString();
        std::filesystem::copy_file(std::filesystem::path(std::getenv("QY_BIN_DIR")) / "Vistrel.def",
                                   folder / "Vistrel.def");
        SettingsFile = std::make_unique<TQYSettingsFile>(
            folder / "Vistrel", [](const std::string&) {}, "https://example.test");
        auto port = std::make_unique<qy::platform::FakeSerialPort>();
        serial = port.get();
        window = std::make_unique<Ts9inf>(std::move(port));
    }
    void TearDown() override {
        window.reset();
        ReleaseSettingsFile();
    }
    QAction* item(const QString& caption) {
        for (QAction* a : window->CmdMcnItems)
            if (a->text() == caption)
                return a;
        return nullptr;
    }

    QTemporaryDir dir;
    qy::platform::FakeSerialPort* serial = nullptr;
    std::unique_ptr<Ts9inf> window;
};

TEST_F(NinePinWindow, MenusKeepTheirSettingsAndShowThem) {
    window->QYFormShow();
    EXPECT_EQ(window->com1->text(), "Com0");
    EXPECT_TRUE(item("Master")->isChecked()) << "factory s9inid 0";
    EXPECT_TRUE(window->Mom1->isChecked());
    EXPECT_TRUE(window->Low1->isChecked());

    window->FollowDisp1Click(item("Selected Mcn"));
    EXPECT_EQ(SettingsFile->ReadInteger("s9inid"), 20);
    window->FollowDisp1Click(item("QY"));
    EXPECT_EQ(SettingsFile->ReadInteger("s9inid"), -1);
    window->FollowDisp1Click(item("C"));
    window->QYFormShow();
    EXPECT_TRUE(item("C")->isChecked());
    EXPECT_FALSE(item("QY")->isChecked());
    EXPECT_EQ(window->CmdMcnTag, 3);

    window->Latch1Click();
    window->High1Click();
    EXPECT_TRUE(SettingsFile->ReadBool("gpoutlatch"));
    EXPECT_TRUE(SettingsFile->ReadBool("gpouthigh"));
    EXPECT_TRUE(window->Latch1->isChecked());
    EXPECT_FALSE(window->Mom1->isChecked());
    EXPECT_TRUE(window->High1->isChecked());
    EXPECT_FALSE(window->Low1->isChecked());
    window->Mom1Click();
    window->Low1Click();
    EXPECT_FALSE(SettingsFile->ReadBool("gpoutlatch"));
    EXPECT_FALSE(SettingsFile->ReadBool("gpouthigh"));
}

TEST_F(NinePinWindow, PortOpensFromTheSettingsAndTheOpenKeyTogglesIt) {
    SettingsFile->WriteBool("s9inopen", true);
    SettingsFile->WriteInteger("S9inport", 5);
    window->OpenPortFromSettings();
    EXPECT_TRUE(serial->isOpen());
    EXPECT_EQ(window->com1->text(), "Com5");
    EXPECT_TRUE(window->comopen->Lit());
    EXPECT_FALSE(window->com1->isEnabled());
    EXPECT_FALSE(window->portstate->isVisibleTo(window.get()));
    EXPECT_EQ(serial->dtr, std::vector<bool>{true}) << "active-low lines rest high";

    window->comopenClick();
    EXPECT_FALSE(serial->isOpen());
    EXPECT_FALSE(SettingsFile->ReadBool("s9inopen"));
    EXPECT_TRUE(window->com1->isEnabled());
    window->comopenClick();
    EXPECT_TRUE(serial->isOpen());
    EXPECT_TRUE(SettingsFile->ReadBool("s9inopen"));
}

TEST_F(NinePinWindow, APortThatCannotBeOpenedSaysSoAndIsNotKeptOpen) {
    SettingsFile->WriteBool("s9inopen", true);
    SettingsFile->WriteInteger("S9inport", 5);
    serial->failOpen = true;
    window->OpenPortFromSettings();
    EXPECT_FALSE(serial->isOpen());
    EXPECT_FALSE(SettingsFile->ReadBool("s9inopen"));
    EXPECT_TRUE(window->portstate->isVisibleTo(window.get()));
    EXPECT_EQ(window->portstate->text(), "COM5 cannot be opened");
    EXPECT_FALSE(window->comopen->Lit());

    serial->failOpen = false;
    window->comopenClick();
    EXPECT_TRUE(serial->isOpen());
    EXPECT_FALSE(window->portstate->isVisibleTo(window.get()));
}

TEST_F(NinePinWindow, FramesAreAnsweredFromTheModelAndFireTheMacroKeys) {
    SettingsFile->WriteInteger("s9inid", 1);
    const std::uint8_t numbers[24] = {0, 0, 0, 42};
    SettingsFile->WriteBytes("MacroKeyF1", numbers);
    window->MacroKeyF1->LoadKeys();
    std::vector<int> fired;
    window->MacroKeyF1->OutputCommand = [&](QObject*, std::uint8_t id) { fired.push_back(id); };
    setQY_MaxMachine(4);
    setQY_McnSonyID(1, 0x2030);
    setQY_McnStatus4(1, 0); // 25 frames
    SettingsFile->WriteBool("s9inopen", true);
    SettingsFile->WriteInteger("S9inport", 5);
    window->OpenPortFromSettings();
    ASSERT_TRUE(serial->isOpen());

    serial->deliver({0x00, 0x11, 0x11, 0x02, 0xCB, 0xF3, 0x00, 0xC0});
    ASSERT_EQ(serial->written.size(), 2u);
    EXPECT_EQ(serial->written[0], (std::vector<std::uint8_t>{0x12, 0x11, 0x21, 0x30, 0x74}));
    EXPECT_EQ(serial->written[1], (std::vector<std::uint8_t>{0x10, 0x01, 0x11}));
    EXPECT_EQ(fired, std::vector<int>{42}) << "key D carries function 42";
}

} // namespace

/*
 * Checks how the text of a port entry becomes a number, where a window is placed at the cursor,
 * and how the link window reacts when a port opens, fails to open or fails to write. The window
 * tests run on a fake serial port: FormCreate opens it, show() closes it, and B_OKClick opens the
 * one picked in the list. Messages are collected in a list for the tests to compare.
 */
#include "server/port_selection.h"
#include "server/serial_link_window.h"

#include "platform/fake_serial_port.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace qy;

// 0 means the entry names no usable port. Blanks before the digits are accepted, but a sign, text
// after the digits or a number as large as 300 turns the whole entry into 0: COM3x is not read as
// 3.
TEST(PortSelection, PortNumberFromEntry) {
    struct Case {
        const char* entry;
        int number;
    };
    for (auto c : {Case{"COM12", 12}, Case{"COM1", 1}, Case{"COM  7", 7}, Case{"ttyUSB0", 0},
                   Case{"COMx", 0}, Case{"COM", 0}, Case{"COM3x", 0}, Case{"COM-3", 0},
                   Case{"COM300", 0}, Case{"", 0}})
        EXPECT_EQ(server::portNumberFromEntry(c.entry), c.number) << c.entry;
}

// In the second case the window would end at x 2100, so it moves left to 1920 - 200 = 1720; it
// would end at y 1100, so it moves up to 1080 - 30 - 100 = 950.
TEST(PortSelection, PlacedAtCursorKeptOnDesktop) {
    const QRect desktop(0, 0, 1920, 1080);
    const QSize window(200, 100);
    EXPECT_EQ(server::placeAtCursor({100, 100}, window, desktop), QPoint(100, 100));
    // Bottom edge 30 pixels above the desktop's bottom; right edge on the desktop.
    EXPECT_EQ(server::placeAtCursor({1900, 1000}, window, desktop), QPoint(1720, 950));
}

struct S9fFixture : ::testing::Test {
    // Declared before the window, which is built on it and so has to be destroyed first.
    platform::FakeSerialPort port;
    server::Ts9f window{port, {}};
    QStringList messages;
    void SetUp() override {
        window.setShowMessage([this](const QString& m) { messages << m; });
    }
    // Opens port 2 and fails writing a queued frame.
    void failAWrite() {
        // The port is opened first because a closed one refuses frames. The frame that fails stays
        // queued, so a later tick tries it again.
        window.FormCreate(2, {});
        window.link().EnqueueFrame(LinkFrame(0, 0xA0));
        port.failWrite = true;
        window.link().tick();
    }
};

TEST_F(S9fFixture, OkOpensTheChosenPortAndHides) {
    window.FormCreate(2, {});
    window.show();
    EXPECT_FALSE(port.isOpen()); // the shown window closes the port
    window.portList()->addItem("COM12");
    window.portList()->setCurrentText("COM12");
    window.B_OKClick();
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 12);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(S9fFixture, OkWithoutSelectionKeepsTheOldNumberAndAFailedOpenIsReported) {
    window.FormCreate(2, {});
    window.show();
    window.portList()->setCurrentIndex(-1);
    window.B_OKClick();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 2);

    window.show();
    port.failOpen = true;
    window.portList()->addItem("COM4");
    window.portList()->setCurrentText("COM4");
    window.B_OKClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Cannot open COM4");
}

TEST_F(S9fFixture, DisabledByWriteErrorAndEnabledByTheNextWrite) {
    failAWrite();
    EXPECT_FALSE(window.isEnabled());
    port.failWrite = false;
    window.link().tick();
    EXPECT_TRUE(window.isEnabled());
}

// Writes fail on the port: the operator must still be able to choose another one. Showing the
// window closes the port, so no write could enable it again while it is shown.
TEST_F(S9fFixture, WindowShownAfterAWriteErrorCanChooseAnotherPort) {
    failAWrite();
    ASSERT_FALSE(window.isEnabled());
    window.show();
    EXPECT_TRUE(window.isEnabled());
    port.failWrite = false;
    window.portList()->addItem("COM5");
    window.portList()->setCurrentText("COM5");
    window.B_OKClick();
    EXPECT_EQ(port.portNumber(), 5);
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(S9fFixture, StartUpAppliesDisplayLinesAfterOpening) {
    // Starts as false, so the test also fails if the callback is never run.
    bool openWhenApplied = false;
    window.FormCreate(2, [&] { openWhenApplied = port.isOpen(); });
    EXPECT_TRUE(openWhenApplied);
}

TEST_F(S9fFixture, MissingDriverInstallerIsNamedWithItsFullPath) {
    // Relies on there being no CDM_Setup.exe in the test program's own directory.
    window.InstallTavlinkDriver1Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QCoreApplication::applicationDirPath() + "/CDM_Setup.exe  Not Found");
}

int main(int argc, char** argv) {
    // The fixtures create widgets while the tests run, so the application object has to exist
    // before them.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

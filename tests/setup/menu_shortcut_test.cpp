// The menu shortcut panel and the System Setup window over the model and a recording server:
// a line of "shortcuts.txt" as one choice group, a choice sent at once, showing that sends
// nothing and hiding that sends the close command.
#include "display/setup/menu_shortcut_form.h"
#include "display/setup/system_setup_form.h"
#include "frame/fake_dialog_service.h"
#include "frame/settings_store.h"
#include "tests/frame/qt_app.h"
#include "tests/setup/setup_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>

using recording::command;
using recording::copyData;

namespace {

class SetupWindows : public SetupFixture {
protected:
    void SetUp() override {
        qytest::App();
        SetupFixture::SetUp();
        std::filesystem::copy_file(std::filesystem::path(std::getenv("QY_BIN_DIR")) / "Vistrel.def",
                                   dir / "Vistrel.def");
        SettingsFile = std::make_unique<TQYSettingsFile>(
            dir / "Vistrel", [](const std::string&) {}, "https://example.test");
        panel = std::make_unique<TMushortcutf>();
        panel->ShortcutFileName = file("shortcuts.txt", "20;4;Off;Port 1;Port 2;Port 3;RK-7 Port\n"
                                                        "12;3;25;30;24;Gen Std\n");
    }
    void TearDown() override {
        panel.reset();
        ReleaseSettingsFile();
        SetupFixture::TearDown();
    }
    void click(TRadioGroup& group, int item) {
        ASSERT_NE(group.Button(item), nullptr);
        group.Button(item)->click();
    }
    std::unique_ptr<TMushortcutf> panel;
};

} // namespace

TEST_F(SetupWindows, ShortcutPanelShowsItsLineAndSendsAChoice) {
    setUnitByte(12, 1);
    panel->SetLine(2); // function 89
    panel->SetVisible(true);
    EXPECT_EQ(panel->RG->Items(), (QStringList{"25", "30", "24"}));
    EXPECT_EQ(panel->RG->Columns(), 3);
    EXPECT_EQ(panel->RG->Caption(), " Gen Std ");
    EXPECT_EQ(panel->RG->Tag, 12);
    EXPECT_EQ(panel->RG->ItemIndex(), 1);
    EXPECT_TRUE(received.empty()); // showing sends nothing

    click(*panel->RG, 2);
    EXPECT_EQ(unitByte(12), 2);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], copyData(word(128, 0, 12, 0), {2}));

    panel->SetVisible(false); // the function again
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], command(word(143, 0, 0, 32), 0));

    // Line 1 (function 82); a value as large as the count selects nothing.
    setUnitByte(20, 4);
    panel->SetLine(1);
    panel->SetVisible(true);
    EXPECT_EQ(panel->RG->Caption(), " RK-7 Port ");
    EXPECT_EQ(panel->RG->ItemIndex(), -1);
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(SetupWindows, ShortcutPanelSaysWhatIsWrongWithItsFile) {
    qy::TQYFakeDialogs dialogs;
    struct Case {
        std::string text; // nothing: no file
        int line;
        QString caption;
        int items;
    } cases[] = {
        {"", 1, "shortcuts.txt Not Found", 0},
        {"12;3;25;30;24;Gen Std\n", 2, " Gen Std ", 3}, // a short file gives its last line
        {"12;3;25;30;24;Gen Std\n200;2;a;b;Bad\n", 2,
         " shortcuts.txt line 2: the byte index 200 is not one of 0 to 127: \"200;2;a;b;Bad\" ", 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(panel->ShortcutFileName);
        if (!c.text.empty())
            file("shortcuts.txt", c.text);
        panel->SetLine(c.line);
        panel->show();
        EXPECT_EQ(panel->RG->Caption(), c.caption);
        EXPECT_EQ(panel->RG->Items().size(), c.items);
        panel->hide();
    }
    EXPECT_TRUE(dialogs.Requests().empty()); // the caption says it all
    // Only the close commands went out.
    for (const auto& r : received)
        EXPECT_EQ(r, command(word(143, 0, 0, 32), 0));
}

TEST_F(SetupWindows, SystemSetupWindowFollowsItsPages) {
    qy::TQYFakeDialogs dialogs;
    const std::string description =
        file("unitconfig.qyf", "Unit\nunitrecord:\n3;2;Off;On;Record Mode\n4;4;a;b;c;d;Four\n"
                               "5;2;x;y;Five\n6;2;x;y;Six\n7;2;x;y;Seven\n8;2;x;y;Eight\nend:\n");
    TSystemSetup window(nullptr, description);
    window.SetSetupMachine(2);
    setUnitByte(4, 3);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Setup | Unit1 | Record");
    EXPECT_EQ(window.statusPanels[0]->text(), "Unit");
    EXPECT_TRUE(window.Groups[0]->isVisible());
    EXPECT_EQ(window.Groups[0]->Caption(), " Record Mode ");
    EXPECT_EQ(window.Groups[1]->ItemIndex(), 3);
    EXPECT_EQ(window.Groups[1]->Columns(), 4);
    EXPECT_EQ(window.ScrollBar1->maximum(), 5);
    EXPECT_EQ(window.ScrollBar1->pageStep(), 5);
    EXPECT_TRUE(window.SectionKeys[0]->Lit());
    EXPECT_TRUE(received.empty());

    click(*window.Groups[0], 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], copyData(word(128, 0, 3, 0), {1}));

    // The second group's byte is sent again when the focus leaves it with a choice made.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    window.Groups[1]->Button(3)->setFocus();
    window.Groups[0]->Button(0)->setFocus();
    qytest::WaitFor([&] { return received.size() >= 2; }, 2000);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], copyData(word(128, 0, 4, 0), {3}));
    received.pop_back();

    window.ScrollBar1->setValue(5); // the scroll bar pages too
    EXPECT_EQ(window.Groups[0]->Caption(), " Eight ");
    EXPECT_TRUE(window.Groups[0]->Button(1)->isVisible()); // refilled while shown
    EXPECT_FALSE(window.Groups[1]->isVisible());

    // The groups share the page area below the key row; seven keys share the width.
    window.resize(760, 400);
    qytest::WaitFor([&] { return window.Groups[0]->width() == window.Panel2->width() - 12; });
    EXPECT_EQ(window.SectionKeys[0]->geometry(), QRect(4, 4, (760 - 60) / 7, 20));

    window.hide();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], command(word(143, 0, 0, 32), 0));
    EXPECT_TRUE(dialogs.Requests().empty());
}

// The 9-pin input window over a fake serial port and the shipped defaults: its menus and the
// settings they keep, opening and closing the port (and saying when it cannot be opened), and
// frames answered through the real model and settings, macro keys included; in the running
// program's place, the macro keys' assignment, faces, relight and long press.
#include "display/functions/function_keys.h"
#include "display/functions/sel_function_form.h"
#include "display/machines/full_display.h"
#include "display/machines/full_display_seams.h"
#include "display/master/machine_control_line.h"
#include "display/master/master_display.h"
#include "display/ninepin/nine_pin_window.h"
#include "display/ninepin/nine_pin_wiring.h"
#include "display/vistrel_forms.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "platform/fake_serial_port.h"
#include "tests/frame/qt_app.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

class NinePinWindow : public ::testing::Test {
protected:
    void SetUp() override {
        qytest::App();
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

// The controller's letters: A to D over the top row of macro keys, E to H over the bottom row
// (between the two rows), each over its own key.
TEST_F(NinePinWindow, EachLetterStandsOverItsMacroKey) {
    window->show();
    auto letter = [&](QChar c) -> QLabel* {
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->text() == c)
                return label;
        return nullptr;
    };
    const QString letters = QStringLiteral("ABCDEFGH");
    for (int n = 1; n <= 8; ++n) {
        QLabel* label = letter(letters[n - 1]);
        ASSERT_NE(label, nullptr) << n;
        const QRect shown(label->mapTo(window.get(), QPoint(0, 0)), label->size());
        const qy::TQynButton* key = window->MacroKeyF1->Key(n);
        const QRect keyRect(key->mapTo(window.get(), QPoint(0, 0)), key->size());
        EXPECT_LE(shown.bottom(), keyRect.top()) << letters[n - 1].toLatin1();
        EXPECT_EQ(shown.center().x(), keyRect.center().x()) << letters[n - 1].toLatin1();
        if (n > 4) {
            const qy::TQynButton* above = window->MacroKeyF1->Key(n - 4);
            EXPECT_GT(shown.top(), above->mapTo(window.get(), QPoint(0, above->height())).y())
                << letters[n - 1].toLatin1();
        }
    }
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
    serial->openFailureReason = "it is in use by another program";
    window->OpenPortFromSettings();
    EXPECT_FALSE(serial->isOpen());
    EXPECT_FALSE(SettingsFile->ReadBool("s9inopen"));
    EXPECT_TRUE(window->portstate->isVisibleTo(window.get()));
    EXPECT_EQ(window->portstate->text(), "COM5 cannot be opened (it is in use by another program)");
    EXPECT_FALSE(window->comopen->Lit());

    serial->failOpen = false;
    window->comopenClick();
    EXPECT_TRUE(serial->isOpen());
    EXPECT_FALSE(window->portstate->isVisibleTo(window.get()));
}

// A port whose device goes away shows closed with the reason; while "s9inopen" stays on it is
// tried again every few seconds until it opens. A click on the (unlit) key opens it; when that
// fails, "s9inopen" goes off and the tries stop.
TEST_F(NinePinWindow, AVanishedPortShowsClosedAndIsReopened) {
    SettingsFile->WriteBool("s9inopen", true);
    SettingsFile->WriteInteger("S9inport", 5);
    window->OpenPortFromSettings();
    ASSERT_TRUE(window->comopen->Lit());
    serial->failOpen = true;
    serial->vanish("Input/output error");
    EXPECT_FALSE(window->comopen->Lit());
    EXPECT_TRUE(window->com1->isEnabled());
    EXPECT_TRUE(window->portstate->isVisibleTo(window.get()));
    EXPECT_EQ(window->portstate->text(),
              "COM5 went away (Input/output error); trying to reopen it");
    const int attempts = serial->openAttempts;
    for (int i = 0; i < 30; ++i)
        window->ReopenTick();
    EXPECT_GT(serial->openAttempts, attempts + 1) << "tried again and again";
    EXPECT_LT(serial->openAttempts, attempts + 15) << "not at every tick";
    EXPECT_TRUE(SettingsFile->ReadBool("s9inopen"));

    serial->failOpen = false;
    const auto rests = serial->dtr.size();
    for (int i = 0; i < 30 && !serial->isOpen(); ++i)
        window->ReopenTick();
    EXPECT_TRUE(serial->isOpen());
    EXPECT_EQ(serial->portNumber(), 5);
    EXPECT_TRUE(window->comopen->Lit());
    EXPECT_FALSE(window->com1->isEnabled());
    EXPECT_FALSE(window->portstate->isVisibleTo(window.get()));
    EXPECT_EQ(serial->dtr.size(), rests + 1) << "the output lines rest again";

    serial->vanish("Input/output error");
    serial->failOpen = true;
    window->comopenClick();
    EXPECT_FALSE(SettingsFile->ReadBool("s9inopen"));
    EXPECT_EQ(window->portstate->text(), "COM5 cannot be opened");
    const int afterClick = serial->openAttempts;
    serial->failOpen = false;
    for (int i = 0; i < 30; ++i)
        window->ReopenTick();
    EXPECT_EQ(serial->openAttempts, afterClick) << "no more tries once switched off";
    EXPECT_FALSE(serial->isOpen());
}

// What the controller sent while the port was closed is stale: however the port opens (at
// start-up, through the Com prompt, with the Open key, or by itself after its device went away),
// it is discarded, never answered nor carried out; what comes after is answered.
TEST_F(NinePinWindow, CommandsWaitingAtTheClosedPortAreDiscardedAtEveryOpen) {
    struct Path {
        const char* name;
        std::function<void()> closeFirst;
        std::function<void()> open;
    };
    serial->prompt = [] { return 5; };
    const Path paths[] = {
        {"start-up",
         [&] {
             SettingsFile->WriteBool("s9inopen", true);
             SettingsFile->WriteInteger("S9inport", 5);
         },
         [&] { window->OpenPortFromSettings(); }},
        {"Com prompt", [] {}, [&] { window->com1Click(); }},
        {"Open key", [] {}, [&] { window->comopenClick(); }},
        {"reopened after the device went away",
         [&] {
             window->comopenClick();
             serial->vanish("the line hung up");
         },
         [&] {
             for (int i = 0; i < 30 && !serial->isOpen(); ++i)
                 window->ReopenTick();
         }},
    };
    const std::vector<std::uint8_t> play{0x20, 0x01, 0x21}, deviceType{0x00, 0x11, 0x11};
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        if (serial->isOpen())
            window->comopenClick();
        path.closeFirst();
        ASSERT_FALSE(serial->isOpen());
        serial->deliver(play);
        serial->deliver(deviceType);
        serial->written.clear();
        path.open();
        ASSERT_TRUE(serial->isOpen());
        EXPECT_EQ(serial->inputWaiting(), 0u);
        serial->deliver(deviceType);
        EXPECT_EQ(serial->written.size(), 1u) << "only the command sent after the open";
    }
}

TEST_F(NinePinWindow, FramesAreAnsweredFromTheModelAndFireTheMacroKeys) {
    SettingsFile->WriteInteger("s9inid", 1);
    const std::uint8_t numbers[24] = {0, 0, 0, 42};
    SettingsFile->WriteBytes("MacroKeyF1", numbers);
    window->MacroKeyF1->LoadKeys();
    std::vector<int> fired;
    window->OutputCommand = [&](std::uint8_t id) { fired.push_back(id); };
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

// The dispatcher's key operations as the keys ask for them: faces name the function number,
// the chooser answers with a chosen number.
class ChooserKeys : public TFunctionKeys {
public:
    void qykeyclick(qy::TQynButton* key) override { clicked.push_back(key); }
    void qykeytally(qy::TQynButton* key) override { tallied.push_back(key); }
    void ShowFunction(qy::TQynButton* key) override {
        key->SetCaption("F" + QString::number(key->Tag()));
    }
    void AssignFunction(qy::TQynButton* key) override { key->SetTag(chosen); }
    std::array<std::uint8_t, 100> ShortcutTable() const override {
        std::array<std::uint8_t, 100> t{};
        t[58] = 0x71;
        return t;
    }
    std::uint8_t GetTally() override {
        released.push_back(Qt::Key_Space);
        return 0;
    }
    void DoShortcut(int key, Qt::KeyboardModifiers) override { released.push_back(key); }
    std::vector<qy::TQynButton*> clicked, tallied;
    int chosen = 0;
    // Keys that reached the main window's key handling (the space bar asks for the tally).
    std::vector<int> released;
};

// The window wired into a master display and dispatcher as start-up does.
class NinePinWindowInTheProgram : public NinePinWindow {
protected:
    void SetUp() override {
        NinePinWindow::SetUp();
        master = std::make_unique<TMasterDisplay>();
        TQYForm::SetMainForm(master.get());
        functions = std::make_unique<TSelFunctionF>();
        SetFunctionKeys(&keys);
        VistrelForms().s9inf = window.get();
        ConnectNinePinWindow(*window, *master, *functions);
    }
    void TearDown() override {
        DisconnectNinePinWindow(*master, *functions);
        SetFunctionKeys(nullptr);
        VistrelForms() = TVistrelForms{};
        window.reset();
        functions.reset();
        master.reset();
        TQYForm::SetMainForm(nullptr);
        NinePinWindow::TearDown();
    }
    std::vector<qy::TQynButton*> macroKeys() const {
        std::vector<qy::TQynButton*> k;
        for (int n = 1; n <= 8; ++n)
            k.push_back(window->MacroKeyF1->Key(n));
        return k;
    }
    std::size_t tallied(qy::TQynButton* key) const {
        return std::size_t(std::count(keys.tallied.begin(), keys.tallied.end(), key));
    }

    ChooserKeys keys;
    std::unique_ptr<TMasterDisplay> master;
    std::unique_ptr<TSelFunctionF> functions;
};

TEST_F(NinePinWindowInTheProgram, MacroKeysAreEightFunctionKeysAssignedByARightClick) {
    TMacroKeyF& frame = *window->MacroKeyF1;
    EXPECT_EQ(frame.Columns(), 4);
    EXPECT_EQ(frame.Rows(), 2);
    EXPECT_EQ(frame.Mode(), TMacroKeyF::kMacro);
    EXPECT_EQ(frame.Count(), 8);

    // Faces come from the dispatcher once the keys are loaded (the settings change does it).
    const std::uint8_t numbers[24] = {5, 0, 0, 42};
    SettingsFile->WriteBytes("MacroKeyF1", numbers);
    master->OnSettingsChange(*master);
    EXPECT_EQ(frame.Key(1)->Caption(), "F5");
    EXPECT_EQ(frame.Key(4)->Caption(), "F42");

    // A right click opens the chooser; the choice is kept with the shortcut table at once.
    keys.chosen = 58;
    emit frame.Key(8)->OnRightClick(frame.Key(8));
    std::array<std::uint8_t, 24> saved{};
    SettingsFile->ReadBytes("MacroKeyF1", saved);
    EXPECT_EQ(saved[7], 58);
    EXPECT_EQ(saved[3], 42) << "the other keys keep theirs";
    std::array<std::uint8_t, 100> shortcuts{};
    SettingsFile->ReadBytes("shortcuts", shortcuts);
    EXPECT_EQ(shortcuts[58], 0x71);

    // A click goes the keys' way (light, dispatch, relight); the controller fires key H's new
    // function through the dispatcher.
    emit frame.Key(2)->OnClick(frame.Key(2));
    EXPECT_EQ(keys.clicked, std::vector<qy::TQynButton*>{frame.Key(2)});
    std::vector<int> fired;
    window->OutputCommand = [&](std::uint8_t id) { fired.push_back(id); };
    window->FireMacroKey(7);
    window->FireMacroKey(8);
    window->FireMacroKey(-1);
    EXPECT_EQ(fired, std::vector<int>{58}) << "only keys A to H fire";
}

TEST_F(NinePinWindowInTheProgram, MacroKeysAreRelitWhileShownAndShareTheLongPressTimer) {
    master->tallyupdate();
    for (qy::TQynButton* key : macroKeys())
        EXPECT_EQ(tallied(key), 0u) << "a hidden window's keys are left alone";

    window->show();
    keys.tallied.clear();
    master->tallyupdate();
    for (qy::TQynButton* key : macroKeys())
        EXPECT_EQ(tallied(key), 1u);

    // A long press runs on the main window's timer: let go early it is a click, held past the
    // timer it assigns the key as a right click would.
    QTimer& timer = master->MachineControl().Timer1;
    qy::TQynButton* key = window->MacroKeyF1->Key(3);
    const auto mouse = [key](QEvent::Type type) {
        qytest::SendMouse(*key, type, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton);
    };
    mouse(QEvent::MouseButtonPress);
    EXPECT_TRUE(timer.isActive());
    mouse(QEvent::MouseButtonRelease);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(keys.clicked, std::vector<qy::TQynButton*>{key});
    keys.chosen = 9;
    mouse(QEvent::MouseButtonPress);
    master->MachineControl().Timer1Timer();
    std::array<std::uint8_t, 24> saved{};
    SettingsFile->ReadBytes("MacroKeyF1", saved);
    EXPECT_EQ(saved[2], 9);
    mouse(QEvent::MouseButtonRelease);
    EXPECT_EQ(keys.clicked.size(), 1u) << "a long press is no click";
    window->hide();
}

// Keys released in System Details and in this window reach the main window's key handling
// before the control with the focus sees them, so a focused button keeps the space bar's release
// from nobody.
TEST_F(NinePinWindowInTheProgram, KeysReleasedInSystemDetailsAndHereReachTheMainWindow) {
    TQYFullDisplay details;
    VistrelForms().QYFullDisplay = &details;
    InstallFullDisplaySeams(details, *master);
    details.show();
    window->show();
    struct Case {
        QWidget* control;
        int key;
    };
    for (const Case& c :
         {Case{details.FocusSink, Qt::Key_F5}, Case{details.FocusSink, Qt::Key_Space},
          Case{window->MacroKeyF1->Key(1), Qt::Key_F5},
          Case{window->MacroKeyF1->Key(1), Qt::Key_Space}}) {
        keys.released.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(c.control, &press);
        QCoreApplication::sendEvent(c.control, &release);
        EXPECT_EQ(keys.released, std::vector<int>{c.key})
            << c.control->window()->objectName().toStdString() << " " << c.key;
    }
    details.hide();
    window->hide();
}

} // namespace

// The keys that show and hide a window, under a window manager (openbox) on a private X server:
// a window the window manager minimised comes back restored and in front at the key's press,
// and System Details, minimised with its title hidden, stays minimised until it is brought back.
#include "display/cues/cue_list_window.h"
#include "display/functions/function_dispatcher.h"
#include "display/machines/full_display.h"
#include "display/ninepin/nine_pin_window.h"
#include "display/options/varispeed_form.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "platform/fake_serial_port.h"
#include "tests/xwindows/managed_settings.h"
#include "tests/xwindows/x_app.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kWithdrawnState = 0;
constexpr int kNormalState = 1;
constexpr int kIconicState = 3;

class WindowToggles : public ManagedSettingsTest {
protected:
    void SetUp() override {
        ManagedSettingsTest::SetUp();
        setQY_MaxMachine(4);
    }

    // In front of the operator: shown in the normal state for the program and the window manager.
    static bool inFront(const QWidget& w) {
        return w.isVisible() && !w.isMinimized() &&
               qytest::WindowManagerState(w.winId()) == kNormalState;
    }
    static bool minimised(const QWidget& w) {
        return w.isMinimized() && qytest::WindowManagerState(w.winId()) == kIconicState;
    }
    static bool hidden(const QWidget& w) {
        return !w.isVisible() && qytest::WindowManagerState(w.winId()) == kWithdrawnState;
    }
    // The window lies above every other window of the window manager's stack.
    static bool onTop(const QWidget& w) {
        const std::vector<unsigned long> stack = qytest::StackingOrder();
        return !stack.empty() && stack.back() == w.winId();
    }
};

} // namespace

// Each window's key, as the function keys, the quick panel, the View menu and the unit's display
// functions press it: the press hides a window in front of the operator; a window the window
// manager minimised it brings back restored and on top, where a press used to hide it and the
// next show it minimised again.
TEST_F(WindowToggles, AKeyBringsBackTheWindowTheWindowManagerMinimised) {
    Tcuelistf cues;
    TQYFullDisplay details;
    Ts9inf ninePin(std::make_unique<qy::platform::FakeSerialPort>());
    TVariSpeedF variSpeed;
    TFunctionSeams seams;
    seams.cueList = &cues;
    seams.details = &details;
    seams.ninePin = &ninePin;
    seams.variSpeed = &variSpeed;
    TFunctionDispatcher functions(StoreFunctionSettings(), nullptr, seams);
    struct Case {
        const char* name;
        std::uint8_t function;
        QWidget& window;
    };
    const std::vector<Case> cases{{"cue list", 69, cues},
                                  {"System Details", 39, details},
                                  {"9-pin window", 83, ninePin},
                                  {"varispeed calculator", 70, variSpeed}};
    int place = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget& w = c.window;
        w.move(60 + 40 * place, 60 + 40 * place);
        ++place;
        const auto press = [&] { functions.OutputCommand(nullptr, c.function); };
        press();
        ASSERT_TRUE(qytest::RunUntil([&] { return inFront(w); }));
        // Minimised once the window manager has it in hand, as the operator would.
        ASSERT_TRUE(qytest::WindowManagerCaughtUp());
        qytest::MinimiseByWindowManager(w.winId());
        ASSERT_TRUE(qytest::RunUntil([&] { return minimised(w); }));

        press();
        EXPECT_TRUE(qytest::RunUntil([&] { return inFront(w) && onTop(w); }))
            << "the window manager's state " << qytest::WindowManagerState(w.winId());
        press();
        EXPECT_TRUE(qytest::RunUntil([&] { return hidden(w); })) << "in front: the press hides it";
        press();
        EXPECT_TRUE(qytest::RunUntil([&] { return inFront(w); }));
        w.hide();
        ASSERT_TRUE(qytest::RunUntil([&] { return hidden(w); }));
    }
}

// A list stored minimised comes back minimised at start; its key brings it back, where a press
// used to hide it.
TEST_F(WindowToggles, AKeyBringsBackAWindowStoredMinimised) {
    SettingsFile->WriteInteger("<FORM>cuelistf_FState", 2);
    SettingsFile->WriteInteger("<FORM>cuelistf_FVisible", 1);
    Tcuelistf cues;
    TFunctionSeams seams;
    seams.cueList = &cues;
    TFunctionDispatcher functions(StoreFunctionSettings(), nullptr, seams);
    ApplyFormSettings(cues);
    ASSERT_TRUE(qytest::RunUntil([&] { return minimised(cues); }));
    functions.OutputCommand(nullptr, 69);
    EXPECT_TRUE(qytest::RunUntil([&] { return inFront(cues); }))
        << "the window manager's state " << qytest::WindowManagerState(cues.winId());
}

// System Details minimised by the window manager while its title is hidden stays minimised: its
// title stays as it was (a new frame would map the window anew). Brought back, its title still
// hides and shows, and a title shown lies on the screen.
TEST_F(WindowToggles, SystemDetailsMinimisedWithItsTitleHiddenStaysMinimised) {
    TQYFullDisplay details;
    details.AutoShowInactiveTitleBar = true; // whichever window the window manager made active
    details.move(200, 6);
    details.show();
    ASSERT_TRUE(details.TitleHidden());
    ASSERT_TRUE(qytest::RunUntil([&] { return inFront(details); }));
    ASSERT_TRUE(qytest::WindowManagerCaughtUp());
    qytest::WatchUnmaps(details.winId());
    qytest::MinimiseByWindowManager(details.winId());
    ASSERT_TRUE(qytest::RunUntil([&] { return minimised(details); }));
    const int unmaps = qytest::Unmaps(details.winId());
    // Whatever the program asked of the window system on the minimise, it has been done.
    ASSERT_TRUE(qytest::WindowManagerCaughtUp());
    ASSERT_TRUE(qytest::WindowManagerCaughtUp());
    EXPECT_TRUE(minimised(details))
        << "the window manager's state " << qytest::WindowManagerState(details.winId());
    EXPECT_EQ(qytest::Unmaps(details.winId()), unmaps) << "mapped anew and put away again";
    EXPECT_TRUE(details.TitleHidden());
    EXPECT_TRUE(details.windowFlags().testFlag(Qt::FramelessWindowHint));

    details.Toggle();
    ASSERT_TRUE(qytest::RunUntil([&] { return inFront(details); }));
    EXPECT_TRUE(details.TitleHidden());
    // The top edge brings the title back, on the screen above the rows.
    const QPoint topEdge = details.geometry().topLeft() + QPoint(100, 1);
    details.PointerAt(topEdge);
    ASSERT_FALSE(details.TitleHidden());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto frameTop = [&] {
        return details.geometry().top() - details.windowHandle()->frameMargins().top();
    };
    EXPECT_TRUE(qytest::RunUntil([&] {
        return inFront(details) && details.windowHandle()->frameMargins().top() > 0 &&
               frameTop() >= screen.top();
    })) << "frame top "
        << frameTop();
    // The pointer working in the rows hides it again.
    const QPoint inRows = details.geometry().center();
    details.PointerAt(inRows);
    details.PointerAt(inRows);
    EXPECT_TRUE(details.TitleHidden());
}

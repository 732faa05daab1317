// Settings-aware windows restored under a window manager (openbox): those restored at start come
// up above the main window, a track-arming window above the window it belongs to too, and a
// window stored minimised comes back minimised, from where the operator can bring it back.
#include "frame/base_form.h"
#include "frame/settings_store.h"
#include "tests/xwindows/managed_settings.h"
#include "tests/xwindows/x_app.h"

#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr int kNormalState = 1;
constexpr int kIconicState = 3;

class Form : public TQYForm {
public:
    explicit Form(const QString& name, QWidget* owner = nullptr,
                  BorderStyle border = BorderStyle::Sizeable)
        : TQYForm(name, owner) {
        SetFormBorderStyle(border);
        resize(300, 200);
        Loaded();
    }
};

class RestoredWindows : public ManagedSettingsTest {
protected:
    static void store(const std::string& form, int left, int top, int state, int visible) {
        const std::string key = "<FORM>" + form;
        SettingsFile->WriteInteger(key + "_FLeft", left);
        SettingsFile->WriteInteger(key + "_FTop", top);
        SettingsFile->WriteInteger(key + "_FState", state);
        SettingsFile->WriteInteger(key + "_FVisible", visible);
    }
};

// Where each window lies in the window manager's stack, from the bottom; -1 when it is not there.
std::vector<int> stackPlaces(std::initializer_list<const QWidget*> windows) {
    const std::vector<unsigned long> stack = qytest::StackingOrder();
    std::vector<int> places;
    for (const QWidget* w : windows) {
        const auto at = std::find(stack.begin(), stack.end(), w->winId());
        places.push_back(at == stack.end() ? -1 : int(at - stack.begin()));
    }
    return places;
}

} // namespace

// As at start-up: the track-arming window opens while its owner is made, every form's settings
// are applied, and the main window shows last. The restored windows come up above the main
// window, and the arming window above the window it belongs to.
TEST_F(RestoredWindows, WindowsRestoredAtStartComeUpAboveTheMainWindow) {
    store("Main", 100, 100, 1, 1);
    store("Details", 300, 120, 1, 1);
    store("Arm", 150, 150, 1, 1);
    Form main("Main");
    TQYForm::SetMainForm(&main);
    Form details("Details");
    Form arm("Arm", &details, TQYForm::BorderStyle::SizeableToolWindow);
    SettingsFile->RestoreForm(arm);
    arm.show();
    ApplyAllSettings();
    main.show();
    RaiseShownForms();

    const auto places = [&] { return stackPlaces({&main, &details, &arm}); };
    EXPECT_TRUE(qytest::RunUntil([&] {
        const std::vector<int> at = places();
        return at[0] >= 0 && at[0] < at[1] && at[1] < at[2];
    })) << "main, details, arm at "
        << places()[0] << ", " << places()[1] << ", " << places()[2];
}

// A window stored minimised and shown comes back minimised, though it was laid out anew while
// hidden (showing it then gives the window system a new size); the window manager's list of
// windows brings it back, and the program sees it back.
TEST_F(RestoredWindows, AWindowStoredMinimisedComesBackMinimised) {
    store("Cue", 200, 150, 2, 1);
    Form cue("Cue");
    cue.winId();
    cue.resize(480, 320);
    ApplyFormSettings(cue);
    EXPECT_TRUE(qytest::RunUntil([&] {
        return qytest::WindowManagerState(cue.winId()) == kIconicState && cue.isMinimized();
    })) << "the window manager's state "
        << qytest::WindowManagerState(cue.winId());

    // Laid out anew while minimised, as a window is when the unit's data change it, it stays
    // minimised, for the window manager and for the program once it has heard what the window
    // manager did.
    cue.resize(520, 340);
    ASSERT_TRUE(qytest::WindowManagerCaughtUp());
    EXPECT_EQ(qytest::WindowManagerState(cue.winId()), kIconicState);
    EXPECT_TRUE(cue.isMinimized());

    qytest::ActivateByWindowManager(cue.winId());
    EXPECT_TRUE(qytest::RunUntil([&] {
        return qytest::WindowManagerState(cue.winId()) == kNormalState && !cue.isMinimized() &&
               cue.isVisible();
    }));
}

// Settings-aware windows restored under a window manager (openbox): a window stored minimised
// comes back minimised, from where the operator can bring it back.
#include "frame/base_form.h"
#include "frame/settings_store.h"
#include "tests/machines/settings_fixture.h"
#include "tests/xwindows/x_app.h"

#include <QTemporaryDir>
#include <QWidget>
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

class RestoredWindows : public ::testing::Test {
protected:
    void SetUp() override {
        qytest::XApp();
        if (!qytest::HaveWindowManager())
            GTEST_SKIP() << "needs Xvfb and openbox";
        ASSERT_TRUE(dir.isValid());
        makeTestSettings(dir);
    }
    void TearDown() override {
        TQYForm::SetMainForm(nullptr);
        ReleaseSettingsFile();
    }
    static void store(const std::string& form, int left, int top, int state, int visible) {
        const std::string key = "<FORM>" + form;
        SettingsFile->WriteInteger(key + "_FLeft", left);
        SettingsFile->WriteInteger(key + "_FTop", top);
        SettingsFile->WriteInteger(key + "_FState", state);
        SettingsFile->WriteInteger(key + "_FVisible", visible);
    }

    QTemporaryDir dir;
};

} // namespace

// A window stored minimised and shown comes back minimised, though it was laid out anew while
// hidden (showing it then gives the window system a new size); the window manager's list of
// windows brings it back, and the program sees it back.
TEST_F(RestoredWindows, AWindowStoredMinimisedComesBackMinimised) {
    store("Cue", 200, 150, 2, 1);
    Form cue("Cue");
    cue.winId();
    cue.resize(480, 320);
    ApplyFormSettings(cue);
    EXPECT_TRUE(qytest::RunUntil(
        [&] {
            return qytest::WindowManagerState(cue.winId()) == kIconicState && cue.isMinimized();
        },
        5000))
        << "the window manager's state " << qytest::WindowManagerState(cue.winId());

    // Laid out anew while minimised, as a window is when the unit's data change it, it stays
    // minimised. The window manager handles requests in order: once it has minimised another
    // window, it has seen whatever the new size asked of it.
    cue.resize(520, 340);
    QWidget marker;
    marker.show();
    ASSERT_TRUE(qytest::RunUntil(
        [&] { return qytest::WindowManagerState(marker.winId()) == kNormalState; }));
    qytest::MinimiseByWindowManager(marker.winId());
    ASSERT_TRUE(qytest::RunUntil(
        [&] { return qytest::WindowManagerState(marker.winId()) == kIconicState; }));
    EXPECT_EQ(qytest::WindowManagerState(cue.winId()), kIconicState);
    EXPECT_TRUE(cue.isMinimized());

    qytest::ActivateByWindowManager(cue.winId());
    EXPECT_TRUE(qytest::RunUntil([&] {
        return qytest::WindowManagerState(cue.winId()) == kNormalState && !cue.isMinimized() &&
               cue.isVisible();
    }));
}

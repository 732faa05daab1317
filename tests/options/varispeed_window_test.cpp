// The varispeed calculator window offscreen: its presets come from and go to the settings
// store, function 70 shows and hides it, the "<" keys take positions from the model, and the
// operator's typing reaches the calculation.
#include "display/functions/function_dispatcher.h"
#include "display/master/master_display_values.h"
#include "display/options/varispeed_form.h"
#include "frame/keypad_form.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "tests/frame/qt_app.h"
#include "tests/functions/function_fakes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class VariSpeedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        qytest::App();
        ASSERT_TRUE(dir.isValid());
        const fs::path folder = dir.path().toStdString();
        fs::copy_file(fs::path(std::getenv("QY_BIN_DIR")) / "Vistrel.def", folder / "Vistrel.def");
        SettingsFile = std::make_unique<TQYSettingsFile>(
            folder / "Vistrel", [](const std::string&) {}, "https://example.test");
        MasterMcn = -1;
        SelectedMcn = 1;
        setQY_McnStatus4(-1, 0);     // 25 frames per second
        setQY_McnStatus4(1, 2 << 2); // 24 frames per second
        setQY_McnIDNamePChar(-1, "GEN");
        setQY_McnIDNamePChar(1, "VTR1");
        window = std::make_unique<TVariSpeedF>();
        window->OnSettingsChange(*window);
    }
    void TearDown() override {
        window.reset();
        ReleaseSettingsFile();
    }
    std::string stored(const char* key) {
        return SettingsFile->ReadValue(qy::settings::CurrentSection, key, "none");
    }
    void typeAndEnter(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
    }
    // Typing goes to the active window's focused edit.
    void typeWithoutEnter(QLineEdit* edit, const QString& text) {
        window->show();
        window->activateWindow();
        for (int i = 0; i < 100 && !window->isActiveWindow(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        edit->setFocus();
        edit->setText(text);
        QCoreApplication::processEvents();
        ASSERT_TRUE(edit->hasFocus());
    }

    QTemporaryDir dir;
    std::unique_ptr<TVariSpeedF> window;
};

TEST_F(VariSpeedWindow, FunctionSeventyShowsAndHidesIt) {
    fntest::FakeSettings settings;
    TKeypadF keypad;
    TFunctionSeams seams;
    seams.variSpeed = window.get();
    TFunctionDispatcher functions{settings, &keypad, seams};
    functions.OutputCommand(nullptr, 70);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->MasterName->text(), "GEN");
    EXPECT_EQ(window->SlaveName->text(), "A:VTR1");
    EXPECT_EQ(window->MasterStd->text(), "Pal");
    EXPECT_EQ(window->SlaveStd->text(), "Film");
    functions.OutputCommand(nullptr, 70);
    EXPECT_FALSE(window->isVisible());
    window->Toggle();
    EXPECT_TRUE(window->isVisible());
}

// The window is as large as its contents, also where the settings hold the size a window never
// shown was saved with (older files hold 640 by 480).
TEST_F(VariSpeedWindow, OpensAsLargeAsItsContents) {
    SettingsFile->SaveForm(*window); // never shown, as at the end of a session
    for (bool olderFile : {false, true}) {
        if (olderFile) {
            SettingsFile->WriteInteger("<FORM>VariSpeedF_FWidth", 640);
            SettingsFile->WriteInteger("<FORM>VariSpeedF_FHeight", 480);
        }
        TVariSpeedF again;
        ApplyFormSettings(again);
        again.show();
        EXPECT_EQ(again.size(), again.sizeHint()) << "older file: " << olderFile;
    }
}

TEST_F(VariSpeedWindow, UserPresetsComeFromAndGoToTheSettings) {
    window->show();
    // Never saved: the preset reads as not set and the window says so.
    window->varispeedr->button(5)->click();
    EXPECT_TRUE(window->note->text().contains("not set"));
    EXPECT_EQ(window->vsedit->text(), "0.0000");
    EXPECT_FALSE(window->vsname->isReadOnly());

    // Unfixed, the typed percentage is applied to the spans; Apply keeps it with its name.
    window->fixed->OnClick(window->fixed);
    EXPECT_TRUE(window->vsedit->isEnabled());
    EXPECT_TRUE(window->incdec->isVisible());
    typeAndEnter(window->vsedit, "4.1667");
    EXPECT_EQ(window->vsedit->text(), "4.1667");
    typeAndEnter(window->vsname, "Film");
    EXPECT_EQ(window->varispeedr->button(5)->text(), "Film");
    window->vsapply->OnClick(window->vsapply);
    EXPECT_TRUE(window->vsapply->Lit());
    EXPECT_EQ(stored("vsuname1"), "Film");
    EXPECT_EQ(stored("vsuser1"), "$010AAAB042"); // R(1.041667 x 2^32)

    // Ratio 1 is stored as "$0100000000"; a comma is refused, whatever the locale.
    window->fixed->OnClick(window->fixed);
    typeAndEnter(window->vsedit, "0,5");
    EXPECT_FALSE(window->note->text().isEmpty());
    EXPECT_EQ(window->vsedit->text(), "4.1667");
    typeAndEnter(window->vsedit, "0");
    window->vsok->OnClick(window->vsok);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored("vsuser1"), "$0100000000");

    // A desktop that holds other presets is read at the settings change.
    SettingsFile->WriteString("vsuname2", "Pull");
    SettingsFile->WriteInt64("vsuser2", 4294967296LL * 1001 / 1000);
    window->OnSettingsChange(*window);
    EXPECT_EQ(window->varispeedr->button(6)->text(), "Pull");
    window->varispeedr->button(6)->click();
    EXPECT_EQ(window->vsedit->text(), "0.1000");
}

TEST_F(VariSpeedWindow, ApplyAndOkTakeWhatTheFieldsShowFirst) {
    window->show();
    window->varispeedr->button(5)->click();

    // Apply takes the typed ratio before it keeps it, and the ratio is fixed afterwards: the
    // edit's own exit, when the focus leaves it later, changes nothing.
    window->fixed->OnClick(window->fixed);
    typeWithoutEnter(window->vsedit, "0.5");
    window->vsapply->OnClick(window->vsapply);
    EXPECT_EQ(stored("vsuser1"), "$010147AE14"); // R(1.005 x 2^32)
    EXPECT_TRUE(window->fixed->Lit());
    EXPECT_FALSE(window->vsedit->isEnabled());
    EXPECT_EQ(window->vsedit->text().toStdString(), "0.5000");
    window->masterstart->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->fixed->Lit());
    EXPECT_FALSE(window->vsedit->isEnabled());
    EXPECT_EQ(window->vsedit->text().toStdString(), "0.5000");

    // OK does the same with every field: a typed master finish counts before the window closes.
    window->fixed->OnClick(window->fixed);
    typeWithoutEnter(window->vsedit, "-0.1");
    window->vsok->OnClick(window->vsok);
    EXPECT_EQ(stored("vsuser1"), "$00FFBE76C9"); // R(0.999 x 2^32)
    EXPECT_FALSE(window->isVisible());
    typeWithoutEnter(window->masterfinish, "03:00:00:00");
    window->vsok->OnClick(window->vsok);
    // Two hours of frames at 25 times 0.999, from 01:00:00:00 at 24.
    EXPECT_EQ(window->slavefinish->text().toStdString(), "03:04:52:12");
}

TEST_F(VariSpeedWindow, ApplyAndOkRefuseAnInvalidTypedRatioAsTheTabKeyDoes) {
    window->show();
    window->varispeedr->button(7)->click(); // User-3, never saved
    window->fixed->OnClick(window->fixed);
    const std::string before = stored("vsuser3");
    for (const QString typed : {"-150", "abc", "1e9"}) {
        for (qy::TQynButton* key : {window->vsapply, window->vsok}) {
            SCOPED_TRACE(typed.toStdString() + " " + key->objectName().toStdString());
            // What leaving the edit with Tab says.
            typeWithoutEnter(window->vsedit, typed);
            QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(window->vsedit, &tab);
            const QString tabSays = window->note->text();
            ASSERT_FALSE(tabSays.isEmpty());

            typeWithoutEnter(window->vsedit, typed);
            key->OnClick(key);
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(window->note->text(), tabSays);
            EXPECT_TRUE(window->vsedit->hasFocus());
            EXPECT_TRUE(window->vsedit->isEnabled()) << "the ratio stays editable";
            EXPECT_FALSE(window->vsapply->Lit());
            EXPECT_EQ(stored("vsuser3"), before);
            EXPECT_EQ(stored("vsuname3"), "none");
        }
    }
    // A valid ratio typed then goes through.
    typeWithoutEnter(window->vsedit, "-50");
    window->vsok->OnClick(window->vsok);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored("vsuser3"), "$0080000000");
}

TEST_F(VariSpeedWindow, TheLessThanKeysTakeModelPositionsInTheMachinesStandards) {
    setQY_McnPosition(-1, 90000 + 25 * 60);    // 01:01:00:00 at 25
    setQY_McnPosition(1, 86400 + 24 * 30 + 5); // 01:00:30:05 at 24
    window->show();
    window->Cmstart->click();
    EXPECT_EQ(window->masterstart->text(), "01:01:00:00");
    EXPECT_EQ(window->slavestart->text(), "01:01:00:00") << "not yet entered: copied";
    window->csstart->click();
    EXPECT_EQ(window->slavestart->text(), "01:00:30:05");
    window->fdur->OnClick(window->fdur);
    EXPECT_EQ(window->fdur->Caption(), "Duration");
    EXPECT_FALSE(window->finishdiff->isVisible());
    EXPECT_FALSE(window->cmfinish->isVisible());
    EXPECT_EQ(window->masterfinish->text(), "00:59:00:00");
}

} // namespace

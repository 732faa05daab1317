// The password and alias form offscreen over a settings file: the password accepted on its last
// key, every way around the gate refused, and the alias entry reaching the model through System
// Details' popup.
#include "display/machines/full_display.h"
#include "display/options/password_form.h"
#include "frame/fake_dialog_service.h"
#include "frame/password_hash.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "tests/client/qt_app.h"
#include "tests/machines/settings_fixture.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class PasswordForm : public ::testing::Test {
protected:
    void SetUp() override {
        machinesApp();
        ASSERT_TRUE(dir.isValid());
        makeTestSettings(dir);
        setStored(qy::StorePassword("abc").toStdString());
        SettingsFile->WriteBool("Password", true);
        form = std::make_unique<TPasswordF>(options::SettingsOptionsPassword());
    }
    void TearDown() override {
        form.reset();
        ReleaseSettingsFile();
    }
    static void setStored(const std::string& value) {
        SettingsFile->WriteValue(qy::settings::AppSection, options::OptionsPasswordSetting, value);
    }
    static std::string stored() {
        return SettingsFile->ReadValue(qy::settings::AppSection, options::OptionsPasswordSetting,
                                       "");
    }
    // Runs `attempt` on the form while the gate shows it modally; whatever is left open is
    // then cancelled. The gate's answer.
    bool gateWith(const std::function<void(TPasswordF&)>& attempt) {
        QTimer::singleShot(0, form.get(), [this, attempt] {
            attempt(*form);
            if (form->isVisible())
                form->reject();
        });
        return form->AskOptionsPassword();
    }
    void typeKeyByKey(const QString& text) {
        for (const QChar c : text)
            form->Edit1->insert(QString(c));
    }

    QTemporaryDir dir;
    std::unique_ptr<TPasswordF> form;
};

} // namespace

TEST_F(PasswordForm, ThePasswordTypedKeyByKeyClosesTheFormOnItsLastKey) {
    form->Tag = 0;
    form->show();
    EXPECT_EQ(form->windowTitle(), "password");
    EXPECT_FALSE(form->kok->isVisible());
    EXPECT_EQ(form->Edit1->echoMode(), QLineEdit::Password);
    for (const char* part : {"a", "b"}) {
        typeKeyByKey(part);
        EXPECT_TRUE(form->isVisible()) << form->Edit1->text().toStdString();
        EXPECT_EQ(form->Tag, 0);
    }
    typeKeyByKey("c");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Tag, TPasswordF::PasswordAccepted);
    EXPECT_EQ(form->result(), TPasswordF::ResultYes);
    EXPECT_TRUE(gateWith([this](TPasswordF&) { typeKeyByKey("abc"); }));
}

// In either mode the form is wide enough for a title bar to show its caption whole beside the
// bar's icon and three buttons (each about as wide as the bar is high).
TEST_F(PasswordForm, TheFormIsWideEnoughForItsCaption) {
    QFont bold = form->font();
    bold.setBold(true);
    const int bar = form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form.get());
    for (int tag : {0, TPasswordF::AliasMode}) {
        form->Tag = tag;
        form->show();
        QCoreApplication::processEvents(); // the layout settles on the mode's keys
        SCOPED_TRACE(form->windowTitle().toStdString());
        EXPECT_GE(form->width(),
                  QFontMetrics(bold).horizontalAdvance(form->windowTitle()) + 4 * bar);
        form->reject();
    }
}

TEST_F(PasswordForm, EveryWayAroundTheGateIsRefused) {
    struct Bypass {
        const char* name;
        std::function<void()> before;
        std::function<void(TPasswordF&)> attempt;
    };
    const std::vector<Bypass> bypasses{
        {"OK in password mode",
         {},
         [](TPasswordF& f) {
             f.kokClick();
             emit f.kok->OnClick(f.kok);
         }},
        {"Return and Enter on the form",
         {},
         [](TPasswordF& f) {
             for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
                 QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                 QCoreApplication::sendEvent(f.Edit1, &press);
                 QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier);
                 QCoreApplication::sendEvent(&f, &again);
             }
         }},
        {"accepted state left from an earlier showing",
         [this] {
             form->Tag = 0;
             form->show();
             typeKeyByKey("abc"); // accepted once
         },
         [](TPasswordF&) {}},
        {"a wrong password then Cancel",
         {},
         [](TPasswordF& f) {
             f.Edit1->setText("abd");
             emit f.kcancel->OnClick(f.kcancel);
         }},
        {"the stored text itself typed",
         {},
         [](TPasswordF& f) { f.Edit1->setText(QString::fromStdString(stored())); }},
        {"an older scrambled value's scrambled text typed",
         [] { setStored(qy::ScramblePassword("abc").toStdString()); },
         [](TPasswordF& f) { f.Edit1->setText(qy::ScramblePassword("abc")); }},
        {"the password typed in alias mode, then the gate",
         [this] {
             form->Tag = TPasswordF::AliasMode;
             form->show();
             form->Edit1->setText("abc");
             form->reject();
         },
         [](TPasswordF&) {}},
    };
    for (const Bypass& b : bypasses) {
        setStored(qy::StorePassword("abc").toStdString());
        if (b.before)
            b.before();
        EXPECT_FALSE(gateWith(b.attempt)) << b.name;
        EXPECT_NE(form->Tag, TPasswordF::PasswordAccepted) << b.name;
    }

    // A stale accepted Tag is cleared by the showing itself.
    form->Tag = TPasswordF::PasswordAccepted;
    form->show();
    EXPECT_EQ(form->Tag, 0);
    form->reject();
    EXPECT_EQ(form->Tag, 0);

    // Refreshing the factory desktop leaves protection on.
    SettingsFile->RefreshFactoryDefaults();
    EXPECT_TRUE(SettingsFile->ReadBool("Password"));
}

TEST_F(PasswordForm, NoPasswordSetOpensTheGateAndProtectionOffSkipsTheForm) {
    setStored("");
    EXPECT_TRUE(gateWith([](TPasswordF&) {}));
    setStored(qy::StorePassword("abc").toStdString());
    SettingsFile->WriteBool("Password", false);
    bool shown = false;
    EXPECT_TRUE(gateWith([&shown](TPasswordF& f) { shown = f.isVisible(); }));
    EXPECT_FALSE(shown);
}

TEST_F(PasswordForm, AnOlderScrambledPasswordIsReplacedByAHashWhenTyped) {
    setStored(qy::ScramblePassword("abc").toStdString());
    EXPECT_TRUE(gateWith([this](TPasswordF&) { typeKeyByKey("abc"); }));
    EXPECT_TRUE(qy::IsPasswordHash(QString::fromStdString(stored())));
    EXPECT_TRUE(gateWith([this](TPasswordF&) { typeKeyByKey("abc"); }));
}

TEST_F(PasswordForm, AliasEntryOkCancelAndTheModelKeepsSixCharacters) {
    setQY_MaxMachine(4);
    setQY_McnIDNamePChar(2, "VTR2");
    setQY_McnAlias(2, "");
    TQYFullDisplay details;
    details.Seams.EnterAlias = [this](const QString& present) { return form->AskAlias(present); };
    constexpr int kSetAlias = 4;

    // Cancel changes nothing; the caller's text was offered.
    QString offered;
    QTimer::singleShot(0, form.get(), [this, &offered] {
        offered = form->Edit1->text();
        EXPECT_EQ(form->windowTitle(), "Alias");
        EXPECT_TRUE(form->kok->isVisible());
        form->Edit1->setText("OTHER");
        emit form->kcancel->OnClick(form->kcancel);
    });
    details.PopupCommand(2, kSetAlias);
    EXPECT_EQ(offered, "VTR2");
    EXPECT_EQ(form->Tag, TPasswordF::AliasMode);
    char name[16] = {};
    getQY_McnIDNamePChar(2, name);
    EXPECT_STREQ(name, "VTR2");

    QTimer::singleShot(0, form.get(), [this] {
        form->Edit1->setText("VTR1234");
        emit form->kok->OnClick(form->kok);
    });
    details.PopupCommand(2, kSetAlias);
    getQY_McnIDNamePChar(2, name);
    EXPECT_STREQ(name, "VTR123");
}

// An alias is kept in the code page of the cue texts and shown back as typed in the row;
// characters the code page lacks are refused with a message while the form stays for another
// entry.
TEST_F(PasswordForm, AliasCharactersGoThroughTheCodePageOrAreRefused) {
    setQY_MaxMachine(4);
    setQY_McnIDNamePChar(2, "VTR2");
    TQYFullDisplay details;
    details.Seams.EnterAlias = [this](const QString& present) { return form->AskAlias(present); };
    constexpr int kSetAlias = 4;
    qy::TQYFakeDialogs dialogs;
    struct Case {
        QString typed;
        std::string stored; // the model's bytes; empty: refused
        QString shown;      // the row's name; refused: what the message names
    };
    const Case cases[] = {
        {"\u00C4\u20ACxyz", "\xC4\x80xyz", "\u00C4\u20ACxyz"},
        {"\u00C4\u20AC\u65E5\U0001F600xyz", "", "\u65E5 (U+65E5), \U0001F600 (U+1F600)"},
        {"VTR\u0301", "", "U+0301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        setQY_McnAlias(2, "OLD");
        const std::size_t asked = dialogs.Requests().size();
        bool stayed = false;
        QTimer::singleShot(0, form.get(), [&] {
            form->Edit1->setText(c.typed);
            emit form->kok->OnClick(form->kok);
            stayed = form->isVisible();
            if (stayed)
                emit form->kcancel->OnClick(form->kcancel);
        });
        details.PopupCommand(2, kSetAlias);
        char name[16] = {};
        getQY_McnIDNamePChar(2, name);
        if (c.stored.empty()) {
            EXPECT_TRUE(stayed);
            EXPECT_STREQ(name, "OLD");
            ASSERT_EQ(dialogs.Requests().size(), asked + 1);
            EXPECT_EQ(dialogs.Requests().back().text,
                      "An alias cannot hold these characters: " + c.shown);
            continue;
        }
        EXPECT_FALSE(stayed);
        EXPECT_EQ(dialogs.Requests().size(), asked);
        EXPECT_EQ(std::string(name), c.stored);
        EXPECT_EQ(details.Row(2).McnName->text(), c.shown);
    }
    // The entry offers the present alias as it was typed.
    QString offered;
    QTimer::singleShot(0, form.get(), [&] {
        offered = form->Edit1->text();
        emit form->kcancel->OnClick(form->kcancel);
    });
    setQY_McnAlias(2, "\xC4\x80xyz");
    details.PopupCommand(2, kSetAlias);
    EXPECT_EQ(offered, "\u00C4\u20ACxyz");
}

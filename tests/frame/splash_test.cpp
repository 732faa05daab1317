/*
 * Checks the window that serves as both splash screen and About box, chosen by the first
 * constructor argument. The tests build a version source in a temporary folder, make the form from
 * it, and read its labels or run it modally with clicks sent from inside its event loop. The
 * result of exec tells how it closed: 1 for continue, 2 for quit. Left alone, the splash continues
 * when its timer ends.
 */
#include "frame/splash_form.h"
#include "frame/tally_key.h"
#include "qt_app.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace qy;

namespace {

struct Splash : testing::Test {
    Splash() { qytest::App(); }

    // A program file in a folder of its own, with or without a credits file beside it.
    TQYVersionSource program(const QString& name, const QByteArray& credits = QByteArray()) {
        // A null array means no credits file; an empty one that is not null would still create the
        // file.
        if (!credits.isNull()) {
            QFile file(
                folder.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".crd")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(credits);
        }
        return {folder.filePath(name), QStringLiteral("Vistrel"), QStringLiteral("2.4.1")};
    }

    QTemporaryDir folder;
};

// Runs the form modally; the action runs once it is up. A form that never closes is ended
// with a result no key gives, so that the test fails instead of hanging.
int runModal(TQYApp& form, const std::function<void()>& action, int guardMs = 15000) {
    // Queued before exec, which blocks, so it runs from the form's event loop. A failed ASSERT
    // leaves only this lambda: the action is then skipped and the guard ends the form.
    QTimer::singleShot(0, &form, [&] {
        ASSERT_TRUE(qytest::WaitFor([&] { return form.isVisible(); }));
        action();
    });
    // Tied to the form, so it can't fire once the form is destroyed. The guard must outlast the
    // 3000 ms continue timer, or a splash left alone would end with 99.
    QTimer::singleShot(guardMs, &form, [&] { form.done(99); });
    return form.exec();
}

} // namespace

TEST_F(Splash, VersionInformationAndItsAbsence) {
    const TQYVersionInfo info = LoadVersionInfo(program(QStringLiteral("Vistrel")));
    EXPECT_EQ(info.productName, QStringLiteral("Vistrel"));
    EXPECT_EQ(info.versionText, QStringLiteral("v2.4.1"));
    EXPECT_EQ(info.programName, QStringLiteral("Vistrel"));
    EXPECT_EQ(info.programFolder, QDir::toNativeSeparators(folder.path()) + QDir::separator());

    const TQYVersionInfo missing = LoadVersionInfo({folder.filePath(QStringLiteral("x")), {}, {}});
    EXPECT_EQ(missing.productName, QStringLiteral("No Name!"));
    EXPECT_EQ(missing.versionText, QStringLiteral("No Version!"));
    TQYApp form(true, {folder.filePath(QStringLiteral("x")), {}, {}});
    EXPECT_EQ(form.AppName->text(), QStringLiteral("No Name!"));
    EXPECT_EQ(form.AppVersion->text(), QStringLiteral("No Version!"));
}

TEST_F(Splash, CreditsFileIsLookedForUnderTheProgramsOwnName) {
    TQYApp withCredits(true, program(QStringLiteral("Renamed.bin"), "Thanks to the crew."));
    EXPECT_EQ(withCredits.VersionInfo().CreditsFile(),
              QDir::toNativeSeparators(folder.filePath(QStringLiteral("Renamed.crd"))));
    // Asks isHidden because the form is not shown here, and isVisible would be false for the
    // button either way.
    EXPECT_FALSE(withCredits.B_Credits->isHidden());

    TQYApp without(true, program(QStringLiteral("Other")));
    EXPECT_TRUE(without.B_Credits->isHidden());
}

TEST_F(Splash, ContinueAndQuitResults) {
    TQYApp cont(true, program(QStringLiteral("Vistrel")));
    EXPECT_EQ(runModal(cont, [&] { qytest::Click(*cont.B_Continue); }), 1);
    TQYApp quit(true, program(QStringLiteral("Vistrel")));
    EXPECT_EQ(runModal(quit, [&] { qytest::Click(*quit.QynButton5); }), 2);
    TQYApp about(false, program(QStringLiteral("Vistrel")));
    EXPECT_EQ(runModal(about, [&] { qytest::Click(*about.QynButton5); }), 2);
}

TEST_F(Splash, ContinueTimerRunsOnlyOnTheStatusPageOfTheSplash) {
    TQYApp form(true, program(QStringLiteral("Vistrel"), "<h1>Crew</h1><p>Everyone</p>"));
    EXPECT_EQ(form.ContinueTimer->interval(), 3000);
    EXPECT_FALSE(form.ContinueTimer->isActive()) << "disabled when the window is made";
    const int result = runModal(form, [&] {
        EXPECT_TRUE(form.ContinueTimer->isActive());
        qytest::Click(*form.B_Credits);
        EXPECT_FALSE(form.ContinueTimer->isActive());
        EXPECT_EQ(form.PageControl->currentWidget(), form.CreditTab);
        EXPECT_EQ(form.Credits->toPlainText(), QStringLiteral("Crew\nEveryone")) << "as HTML";
        qytest::Click(*form.B_Cancel);
        EXPECT_EQ(form.PageControl->currentWidget(), form.StatusTab);
        EXPECT_TRUE(form.ContinueTimer->isActive()) << "Back starts the clock again";
        qytest::Click(*form.B_Continue);
    });
    EXPECT_EQ(result, 1);

    // The tag-like word and the ampersand must come through unchanged, as plain text and not as
    // HTML.
    TQYApp about(false, program(QStringLiteral("Vistrel"), "Plain <credits> & more"));
    runModal(about, [&] {
        EXPECT_FALSE(about.ContinueTimer->isActive()) << "the About box never closes by itself";
        qytest::Click(*about.B_Credits);
        EXPECT_EQ(about.Credits->toPlainText(), QStringLiteral("Plain <credits> & more"));
        qytest::Click(*about.B_Cancel);
        EXPECT_FALSE(about.ContinueTimer->isActive());
        // No timer closes the About box, so the test ends it.
        about.done(1);
    });
}

TEST_F(Splash, LeftAloneItContinuesByItself) {
    TQYApp form(true, program(QStringLiteral("Vistrel")));
    // The empty action leaves the timer to close the form after 3 seconds, with the same result as
    // a click on Continue.
    EXPECT_EQ(runModal(form, [] {}), 1);
}

namespace {

// Q_OBJECT in a source file needs the splash_test.moc include at the end, and open must stay a
// slot because the URL handler calls it by name.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

TEST_F(Splash, LinkOpensTheProductWebAddress) {
    UrlCatcher catcher;
    const QString scheme = QUrl(ProductWebAddress()).scheme();
    // Takes over the scheme, so the address lands in the catcher and no browser opens.
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    TQYApp form(false, program(QStringLiteral("Vistrel")));
    EXPECT_TRUE(form.Label3->text().contains(ProductWebAddress()));
    emit form.Label3->linkActivated(ProductWebAddress());
    // Comes before the ASSERT, which can leave the test early: the handler must be gone before the
    // catcher is destroyed.
    QDesktopServices::unsetUrlHandler(scheme);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.front(), QUrl(ProductWebAddress()));
}

#include "splash_test.moc"

/*
 * Tests the dialog procedures at three depths. The first tests put a TQYFakeDialogs in place,
 * queue its answers, call procedures such as ShowQueryDlg, and read back the requests the fake
 * recorded. The next ones check the placement and height arithmetic as plain functions. The last
 * ones drive the real TQYDlg: some call Prepare and read the widgets without opening the window,
 * others schedule an action with whenShown and then block in a Show call until that action closes
 * the window. A main form set through SetApplicationMainForm outlasts a single test, so tests that
 * set it clear it again.
 */
#include "frame/dialog_service.h"
#include "frame/dialog_window.h"
#include "frame/emblems.h"
#include "frame/fake_dialog_service.h"
#include "frame/password_hash.h"
#include "frame/tally_key.h"
#include "qt_app.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace qy;

namespace {

struct Fixture : testing::Test {
    Fixture() { qytest::App(); }
};

} // namespace

using DialogProcedures = Fixture;

// A message without a form takes the registered main form, or null while none is registered, and
// ShowMessageDlgEx passes on the form it is given. The first call therefore has to come before
// SetApplicationMainForm.
TEST_F(DialogProcedures, MessagesGoOverTheMainFormOrThePointer) {
    TQYFakeDialogs dialogs;
    ShowMessageDlg(QStringLiteral("before the main form"));
    QWidget main;
    SetApplicationMainForm(&main);
    ShowMessageDlg(QStringLiteral("with it"));
    QWidget other;
    ShowMessageDlgEx(&other, dtNoEntry, QStringLiteral("refused"), QStringLiteral("Cues"));
    // main is a local widget, so its registration is withdrawn before it goes out of scope. This
    // happens ahead of the ASSERT below, which on failure would leave the function early and skip
    // it.
    SetApplicationMainForm(nullptr);

    ASSERT_EQ(dialogs.Requests().size(), 3u);
    const auto& first = dialogs.Requests()[0];
    EXPECT_EQ(first.page, TQYDlgPage::Standard);
    EXPECT_EQ(first.form, nullptr);
    EXPECT_EQ(first.iconType, dtDefault);
    EXPECT_EQ(first.caption, QString());
    EXPECT_EQ(first.text, QStringLiteral("before the main form"));
    EXPECT_EQ(dialogs.Requests()[1].form, &main);
    const auto& ex = dialogs.Requests()[2];
    EXPECT_EQ(ex.form, &other);
    EXPECT_EQ(ex.iconType, dtNoEntry);
    EXPECT_EQ(ex.caption, QStringLiteral("Cues"));
    EXPECT_EQ(ex.text, QStringLiteral("refused"));
}

TEST_F(DialogProcedures, QueryAndStringResultsPerAnswer) {
    struct Case {
        int modalResult;
        int query;
        QString string;
    };
    // OK gives the edited text; Cancel, closing by the system or any other result the default.
    const std::vector<Case> cases = {{mrOk, mrOk, QStringLiteral("edited")},
                                     {mrCancel, mrCancel, QStringLiteral("default")},
                                     {mrAbort, mrAbort, QStringLiteral("default")},
                                     {mrNone, mrNone, QStringLiteral("default")}};
    for (const Case& c : cases) {
        TQYFakeDialogs dialogs;
        dialogs.Answer(c.modalResult);
        // Answers are used up in the order queued: the first goes to the query, the second to the
        // prompt. With mrCancel the prompt still receives the edited text and has to drop it for
        // the default.
        dialogs.Answer(c.modalResult, QStringLiteral("edited"));
        EXPECT_EQ(ShowQueryDlg(nullptr, QStringLiteral("Delete?"), QStringLiteral("Cue")), c.query);
        EXPECT_EQ(ShowStringDlg(nullptr, dtDefault, QStringLiteral("Name"), QStringLiteral("Cue"),
                                QStringLiteral("default")),
                  c.string)
            << "result " << c.modalResult;
        ASSERT_EQ(dialogs.Requests().size(), 2u);
        EXPECT_EQ(dialogs.Requests()[0].page, TQYDlgPage::Query);
        EXPECT_EQ(dialogs.Requests()[0].iconType, dtDefault);
        EXPECT_EQ(dialogs.Requests()[1].page, TQYDlgPage::StringEntry);
        EXPECT_EQ(dialogs.Requests()[1].defaultText, QStringLiteral("default"));
    }
}

TEST_F(DialogProcedures, AskPasswordGivesTheEntryOrItsStoredForm) {
    TQYFakeDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("secret"));
    dialogs.Answer(mrOk, QStringLiteral("secret"));
    dialogs.Answer(mrCancel, QStringLiteral("typed then cancelled"));
    EXPECT_EQ(AskPasswordDlg(nullptr, QStringLiteral("Desktop password"), false),
              QStringLiteral("secret"));
    const QString stored = AskPasswordDlg(nullptr, QStringLiteral("Desktop password"), true);
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("secret"), stored));
    // Cancelling gives an empty string even when the stored form is asked for: neither the typed
    // text nor a hash of it comes back.
    EXPECT_EQ(AskPasswordDlg(nullptr, QStringLiteral("Desktop password"), true), QString());

    for (const TQYDialogRequest& r : dialogs.Requests()) {
        EXPECT_EQ(r.page, TQYDlgPage::StringEntry);
        EXPECT_EQ(r.iconType, dtLock);
        EXPECT_EQ(r.caption, QStringLiteral("Enter Password"));
        EXPECT_EQ(r.defaultText, QString());
    }
}

// Three kinds of stored value are covered: a hash, a value from ScramblePassword, and an empty
// string for no password. Cancelling counts as an empty entry, so it fails against a hash even
// with abc typed, yet passes when there is no password, where x with OK fails.
TEST_F(DialogProcedures, CheckPasswordPerAnswerAndStoredForm) {
    const QString hash = StorePassword(QStringLiteral("abc"));
    struct Case {
        const char* what;
        QString stored;
        int modalResult;
        QString entry;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"right entry, hash", hash, mrOk, QStringLiteral("abc"), true},
        {"wrong entry, hash", hash, mrOk, QStringLiteral("abd"), false},
        {"cancel, hash", hash, mrCancel, QStringLiteral("abc"), false},
        {"right entry, older value", ScramblePassword(QStringLiteral("abc")), mrOk,
         QStringLiteral("abc"), true},
        {"wrong entry, older value", ScramblePassword(QStringLiteral("abc")), mrOk,
         QStringLiteral("ab"), false},
        {"no password, cancel", QString(), mrCancel, QStringLiteral("x"), true},
        {"no password, empty entry", QString(), mrOk, QString(), true},
        {"no password, an entry", QString(), mrOk, QStringLiteral("x"), false},
    };
    QWidget form;
    for (const Case& c : cases) {
        TQYFakeDialogs dialogs;
        dialogs.Answer(c.modalResult, c.entry);
        // Answers the refusal message that follows a wrong entry. An accepted entry opens no
        // second dialog, and this answer is then left unused.
        dialogs.Answer(mrOk);
        EXPECT_EQ(CheckPasswordDlg(&form, QStringLiteral("Password for desktop"),
                                   QStringLiteral("Load Desktop"), c.stored),
                  c.accepted)
            << c.what;
        const auto& asked = dialogs.Requests();
        ASSERT_EQ(asked.size(), c.accepted ? 1u : 2u) << c.what;
        EXPECT_EQ(asked[0].iconType, dtLock);
        EXPECT_EQ(asked[0].caption, QStringLiteral("Load Desktop"));
        EXPECT_EQ(asked[0].text, QStringLiteral("Password for desktop"));
        if (!c.accepted) {
            EXPECT_EQ(asked[1].page, TQYDlgPage::Standard);
            EXPECT_EQ(asked[1].form, &form);
            EXPECT_EQ(asked[1].iconType, dtNoEntry);
            EXPECT_EQ(asked[1].text, QStringLiteral("Incorrect Password"));
            EXPECT_EQ(asked[1].caption, QStringLiteral("Load Desktop"));
        }
    }
}

// Centres a dialog on the form's rectangle, or on the pointer when there is no form. In the first
// case x is 100 + 400/2 - 200/2 = 200 and y is 50 + 300/2 - 100/2 = 150; at the pointer, 500 -
// 201/2 gives 400. Only plain values are involved, so these tests do without the application
// fixture.
TEST(DialogArithmetic, PlacementOverTheFormOrAtThePointer) {
    struct Case {
        std::optional<QRect> form;
        QPoint pointer;
        QSize dialog;
        QPoint expected;
    };
    const std::vector<Case> cases = {
        {QRect(100, 50, 400, 300), {}, {200, 100}, {200, 150}},
        // a dialog wider than its form: the halves truncate toward zero
        {QRect(0, 0, 100, 100), {}, {201, 101}, {-50, 0}},
        {std::nullopt, {500, 400}, {201, 101}, {400, 350}},
        // not limited to the screen
        {std::nullopt, {10, 5}, {100, 100}, {-40, -45}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceDialogPosition(c.form, c.pointer, c.dialog), c.expected);
    }
}

TEST(DialogArithmetic, PageHeights) {
    using namespace QYDlgLayout;
    // The height is the label height plus 42, but at least 92: 41 gives 83 and is raised to 92, 50
    // gives exactly 92, and 51 is the first to exceed it with 93.
    EXPECT_EQ(MessagePagesHeight(41), 92) << "never below 92";
    EXPECT_EQ(MessagePagesHeight(50), 92);
    EXPECT_EQ(MessagePagesHeight(51), 93);
    EXPECT_EQ(MessagePagesHeight(80), 122);
    // The edit starts 13 below the label and the page ends 42 below the edit: 15 + 13 = 28, and 28
    // + 22 + 42 = 92. With a label 45 high the same sums give 58 and 122.
    const StringEntry oneLine = StringEntryLayout(15, 22);
    EXPECT_EQ(oneLine.editTop, 28);
    EXPECT_EQ(oneLine.pagesHeight, 92);
    const StringEntry threeLines = StringEntryLayout(45, 22);
    EXPECT_EQ(threeLines.editTop, 58);
    EXPECT_EQ(threeLines.pagesHeight, 122);
}

using DialogWindow = Fixture;

TEST_F(DialogWindow, ThreeLinePromptMovesTheEditAndGrowsTheWindow) {
    TQYDlg dlg;
    dlg.Prepare({TQYDlgPage::StringEntry, nullptr, dtDefault, QStringLiteral("Name"),
                 QStringLiteral("One line"), QStringLiteral("x")});
    const int oneLineEditTop = dlg.STR_Edit->y();
    const int oneLineHeight = dlg.height();
    EXPECT_EQ(dlg.STR_Edit->text(), QStringLiteral("x"));

    dlg.Prepare({TQYDlgPage::StringEntry, nullptr, dtDefault, QStringLiteral("Name"),
                 QStringLiteral("First line\nSecond line\nThird line"), QString()});
    EXPECT_EQ(dlg.Pages->currentWidget(), dlg.P_STRINGENTRY);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Name"));
    EXPECT_EQ(dlg.STR_Edit->y(), dlg.STR_Text->height() + 13);
    EXPECT_GT(dlg.STR_Edit->y(), oneLineEditTop);
    EXPECT_GE(dlg.STR_Edit->y(), dlg.STR_Text->geometry().bottom());
    EXPECT_GT(dlg.STR_OK->y(), dlg.STR_Edit->geometry().bottom()) << "keys below the edit";
    EXPECT_EQ(dlg.Pages->height(), dlg.STR_Edit->y() + dlg.STR_Edit->height() + 42);
    EXPECT_GT(dlg.height(), oneLineHeight);
}

TEST_F(DialogWindow, LongMessageWrapsWithinTheLabelWidth) {
    TQYDlg dlg;
    const QString longText = QString(QStringLiteral("word ")).repeated(80);
    dlg.Prepare({TQYDlgPage::Query, nullptr, dtDefault, QString(), longText, QString()});
    EXPECT_EQ(dlg.Pages->currentWidget(), dlg.P_QUERY);
    EXPECT_EQ(dlg.QRY_Text->width(), QYDlgLayout::kTextWidth);
    EXPECT_GT(dlg.QRY_Text->height(), 41);
    EXPECT_EQ(dlg.Pages->height(), dlg.QRY_Text->height() + 42);
    EXPECT_GT(dlg.QRY_OK->y(), dlg.QRY_Text->geometry().bottom());

    // The window is used again after the long text, so this also shows that the sizes shrink back:
    // the label to its least height of 41, and the pages to 92, as 41 + 42 falls short of that.
    dlg.Prepare(
        {TQYDlgPage::Standard, nullptr, dtDefault, QString(), QStringLiteral("Short"), QString()});
    EXPECT_EQ(dlg.STD_Text->height(), 41) << "at least 41 high";
    EXPECT_EQ(dlg.Pages->height(), 92);
}

TEST_F(DialogWindow, ACarriageReturnInATextBreaksTheLine) {
    TQYDlg dlg;
    const auto heightOf = [&](const char* text) {
        dlg.Prepare({TQYDlgPage::Query, nullptr, dtDefault, QString(), QString::fromLatin1(text),
                     QString()});
        return dlg.QRY_Text->heightForWidth(QYDlgLayout::kTextWidth);
    };
    const int threeLines = heightOf("Cues:\n001, \n002.");
    EXPECT_GT(threeLines, heightOf("Cues: 001, 002."));
    // A lone carriage return and a CR LF pair must each make one break. If both characters of a
    // pair broke the line, the text would have five lines and be taller than threeLines.
    for (const char* text : {"Cues:\r001, \r002.", "Cues:\r\n001, \r\n002."})
        EXPECT_EQ(heightOf(text), threeLines) << text;
    EXPECT_FALSE(dlg.QRY_Text->text().contains('\r'));
}

TEST_F(DialogWindow, LockIconMasksTheEntryAndOtherIconTypesKeepTheLastImage) {
    TQYDlg dlg;
    dlg.Prepare({TQYDlgPage::StringEntry, nullptr, dtLock, QString(), QStringLiteral("Password"),
                 QString()});
    EXPECT_EQ(dlg.STR_Edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.STR_Edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                               dlg.STR_Edit),
              '*');
    EXPECT_EQ(dlg.STR_Image->pixmap().toImage(), DialogIcon(dtLock).toImage());

    // Same window, another icon type: the prompt has to undo the masking, and its picture changes
    // from the lock to the default one although dtNoEntry was asked for.
    dlg.Prepare({TQYDlgPage::StringEntry, nullptr, dtNoEntry, QString(), QStringLiteral("Name"),
                 QString()});
    EXPECT_EQ(dlg.STR_Edit->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(dlg.STR_Image->pixmap().toImage(), DialogIcon(dtDefault).toImage());

    dlg.Prepare(
        {TQYDlgPage::Standard, nullptr, dtNoEntry, QString(), QStringLiteral("No"), QString()});
    // Type 7 brings no picture of its own here, so the no-entry icon set by the call before stays
    // on the message page.
    dlg.Prepare(
        {TQYDlgPage::Standard, nullptr, 7, QString(), QStringLiteral("Still no"), QString()});
    EXPECT_EQ(dlg.STD_Image->pixmap().toImage(), DialogIcon(dtNoEntry).toImage());
}

// A question shows the question icon where a message and a prompt show the default one; a type
// that names another icon shows that one.
TEST_F(DialogWindow, QuestionsShowTheQuestionIcon) {
    // One window serves all cases, so each Prepare must replace what an earlier case left. The
    // first and last case share QRY_image, where the no-entry icon has to displace the question
    // icon.
    TQYDlg dlg;
    struct Case {
        TQYDlgPage page;
        int iconType;
        QLabel* TQYDlg::*image;
        QImage shown;
    };
    const std::vector<Case> cases = {
        {TQYDlgPage::Query, dtDefault, &TQYDlg::QRY_image, QuestionIcon().toImage()},
        {TQYDlgPage::Standard, dtDefault, &TQYDlg::STD_Image, DialogIcon(dtDefault).toImage()},
        {TQYDlgPage::StringEntry, dtDefault, &TQYDlg::STR_Image, DialogIcon(dtDefault).toImage()},
        {TQYDlgPage::Query, dtNoEntry, &TQYDlg::QRY_image, DialogIcon(dtNoEntry).toImage()},
    };
    // Without this check the table could pass with both icons being the same picture.
    EXPECT_NE(QuestionIcon().toImage(), DialogIcon(dtDefault).toImage());
    for (const Case& c : cases) {
        dlg.Prepare({c.page, nullptr, c.iconType, QString(), QStringLiteral("Sure?"), QString()});
        EXPECT_EQ((dlg.*c.image)->pixmap().toImage(), c.shown)
            << "page " << int(c.page) << ", icon " << c.iconType;
    }
}

namespace {

// Runs an action once the program's dialog window is up (inside its modal loop).
void whenShown(std::function<void(TQYDlg&)> action) {
    // Call whenShown before the blocking Show call: the zero timer fires only once an event loop
    // runs, which is then the dialog's own. The action is captured by value because whenShown has
    // returned by that time. It must close the dialog, or the Show call does not return.
    QTimer::singleShot(0, [action] {
        TQYDlg& dlg = TQYDlg::Instance();
        // ASSERT leaves only this lambda: if the window does not appear, the test is marked as
        // failed and the action is not run.
        ASSERT_TRUE(qytest::WaitFor([&] { return dlg.isVisible(); }));
        action(dlg);
    });
}

} // namespace

TEST_F(DialogWindow, ModalAnswersOfTheRealWindow) {
    QWidget* focused = nullptr;
    whenShown([&](TQYDlg& dlg) {
        focused = dlg.focusWidget();
        dlg.STR_Edit->setText(QStringLiteral("typed"));
        qytest::Click(*dlg.STR_OK);
    });
    EXPECT_EQ(
        ShowStringDlg(nullptr, dtDefault, QStringLiteral("Name"), QString(), QStringLiteral("old")),
        QStringLiteral("typed"));
    EXPECT_EQ(focused, TQYDlg::Instance().STR_Edit);

    whenShown([](TQYDlg& dlg) {
        dlg.STR_Edit->setText(QStringLiteral("entered"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(dlg.STR_Edit, &enter);
    });
    EXPECT_EQ(
        ShowStringDlg(nullptr, dtDefault, QStringLiteral("Name"), QString(), QStringLiteral("old")),
        QStringLiteral("entered"));

    whenShown([](TQYDlg& dlg) {
        dlg.STR_Edit->setText(QStringLiteral("dropped"));
        dlg.close(); // closed by the system
    });
    EXPECT_EQ(
        ShowStringDlg(nullptr, dtDefault, QStringLiteral("Name"), QString(), QStringLiteral("old")),
        QStringLiteral("old"));

    whenShown([&](TQYDlg& dlg) {
        focused = dlg.focusWidget();
        qytest::Click(*dlg.QRY_Cancel);
    });
    EXPECT_EQ(ShowQueryDlg(nullptr, QStringLiteral("Sure?"), QString()), mrCancel);
    EXPECT_EQ(focused, TQYDlg::Instance().QRY_OK);

    whenShown([](TQYDlg& dlg) { qytest::Click(*dlg.QRY_OK); });
    EXPECT_EQ(ShowQueryDlg(nullptr, QStringLiteral("Sure?"), QString()), mrOk);
}

// The dialog opens centred over the window the operator works in: the asking form; the modal
// window that is open when the asking form lies outside it; the main form when the asking form
// is not shown; at the pointer when no form is given, modal window or not.
TEST_F(DialogWindow, PlacedOverTheGivenForm) {
    // The three forms and the pointer have centres far more than 2 pixels apart, so a dialog
    // placed over the wrong one cannot pass.
    QWidget main, asking, modal;
    main.setGeometry(20, 20, 300, 200);
    asking.setGeometry(420, 40, 300, 200);
    modal.setGeometry(250, 330, 300, 200);
    modal.setWindowModality(Qt::ApplicationModal);
    main.show();
    SetApplicationMainForm(&main);
    const QPoint pointer(400, 300);
    QCursor::setPos(pointer);
    // Returns a function instead of a point, since the frame is to be measured after the case's
    // windows have been shown and not when the table is built.
    const auto centreOf = [](const QWidget* w) {
        return [w] { return w->frameGeometry().center(); };
    };
    struct Case {
        const char* what;
        QWidget* form;
        bool askingShown, modalShown;
        std::function<QPoint()> centre;
    };
    const std::vector<Case> cases = {
        {"the asking form", &asking, true, false, centreOf(&asking)},
        {"a modal window holds the asking form", &asking, true, true, centreOf(&modal)},
        {"a modal window holds the main form", &main, true, true, centreOf(&modal)},
        {"within the modal window", &modal, true, true, centreOf(&modal)},
        {"the asking form is hidden", &asking, false, false, centreOf(&main)},
        {"no form", nullptr, true, false, [&] { return pointer; }},
        {"no form, a modal window", nullptr, true, true, [&] { return pointer; }},
    };
    for (const Case& c : cases) {
        asking.setVisible(c.askingShown);
        modal.setVisible(c.modalShown);
        // Waits until Qt's active modal window agrees with the case, in both directions: modal
        // must be active when it is shown and no longer active when it is hidden.
        ASSERT_TRUE(qytest::WaitFor(
            [&] { return (QApplication::activeModalWidget() == &modal) == c.modalShown; }));
        QPoint seen;
        whenShown([&](TQYDlg& dlg) {
            seen = dlg.frameGeometry().center();
            dlg.done(mrOk);
        });
        ShowMessageDlgEx(c.form, dtDefault, QStringLiteral("Invalid name"), QString());
        // Halving odd sizes may shift the centre by a pixel each way. The limit is on the sum of
        // both distances: 1 and 1 passes, 2 and 1 fails.
        EXPECT_LE((seen - c.centre()).manhattanLength(), 2)
            << c.what << ": " << seen.x() << "," << seen.y();
    }
    // The windows are locals, so modal is taken down and main unregistered before they are
    // destroyed.
    modal.hide();
    SetApplicationMainForm(nullptr);
}

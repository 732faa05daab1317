// The dialog window: its message, query and string-entry pages, each sized to its text, and the
// platform's open and save dialogs for the file pages.
#include "frame/dialog_window.h"

#include "frame/emblems.h"
#include "frame/file_dialog.h"
#include "frame/tally_key.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QWindow>
#include <algorithm>

namespace qy {
namespace {

using namespace QYDlgLayout;

constexpr int kKeyWidth = 75;
constexpr int kKeyHeight = 25;
constexpr int kTextLeft = kBorder + kIconSize + kBorder;
constexpr int kPagesWidth = kTextLeft + kEditWidth + kBorder;

TQynButton* makeKey(QWidget* page, const QString& caption) {
    auto* key = new TQynButton(page);
    key->SetCaption(caption);
    key->resize(kKeyWidth, kKeyHeight);
    for (int level = 0; level < 4; ++level) {
        key->Colors()->SetColor(TQYColors::Ring_Off + level, clNavy);
        key->Colors()->SetColor(TQYColors::Text_Off + level, clNavy);
    }
    return key;
}

QLabel* makeImage(QWidget* page) {
    auto* image = new QLabel(page);
    image->setGeometry(kBorder, kBorder, kIconSize, kIconSize);
    return image;
}

QLabel* makeText(QWidget* page) {
    auto* text = new QLabel(page);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->move(kTextLeft, kBorder);
    return text;
}

} // namespace

TQYDlg::TQYDlg() : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("QYDlg"));
    setModal(true);
    Pages = new QStackedWidget(this);
    Pages->move(kBorder, kBorder);

    P_STRINGENTRY = new QWidget;
    STR_Image = makeImage(P_STRINGENTRY);
    STR_Text = makeText(P_STRINGENTRY);
    STR_Edit = new QLineEdit(P_STRINGENTRY);
    STR_Edit->setFixedWidth(kEditWidth);
    STR_Edit->move(kTextLeft, kBorder);
    STR_Cancel = makeKey(P_STRINGENTRY, QStringLiteral("Cancel"));
    STR_OK = makeKey(P_STRINGENTRY, QStringLiteral("OK"));

    P_Standard = new QWidget;
    STD_Image = makeImage(P_Standard);
    STD_Text = makeText(P_Standard);
    STD_OK = makeKey(P_Standard, QStringLiteral("OK"));

    P_QUERY = new QWidget;
    QRY_image = makeImage(P_QUERY);
    QRY_Text = makeText(P_QUERY);
    QRY_Cancel = makeKey(P_QUERY, QStringLiteral("Cancel"));
    QRY_OK = makeKey(P_QUERY, QStringLiteral("OK"));

    Pages->addWidget(P_STRINGENTRY);
    Pages->addWidget(P_Standard);
    Pages->addWidget(P_QUERY);

    for (TQynButton* ok : {STR_OK, STD_OK, QRY_OK}) {
        connect(ok, &TQynButton::OnClick, this, [this] { done(mrOk); });
    }
    for (TQynButton* cancel : {STR_Cancel, QRY_Cancel}) {
        connect(cancel, &TQynButton::OnClick, this, [this] { done(mrCancel); });
    }
    // Enter in the edit acts as OK.
    connect(STR_Edit, &QLineEdit::returnPressed, this, [this] { done(mrOk); });
    // Shows a masked entry with "*".
    STR_Edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    layoutPage(P_Standard, kMinPagesHeight, STD_OK, nullptr);
}

TQYDlg& TQYDlg::Instance() {
    static QPointer<TQYDlg> instance;
    if (!instance) {
        instance = new TQYDlg;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                         [] { delete instance.data(); });
    }
    return *instance;
}

void TQYDlg::reject() {
    done(mrCancel);
}

int TQYDlg::textHeight(QLabel* label) const {
    const int wrapped = label->heightForWidth(kTextWidth);
    return wrapped > 0 ? wrapped : label->sizeHint().height();
}

void TQYDlg::layoutPage(QWidget* page, int pagesHeight, TQynButton* ok, TQynButton* cancel) {
    ok->move(kPagesWidth - kBorder - kKeyWidth, pagesHeight - kBorder - kKeyHeight);
    if (cancel) {
        cancel->move(ok->x() - 6 - kKeyWidth, ok->y());
    }
    page->resize(kPagesWidth, pagesHeight);
    Pages->setFixedSize(kPagesWidth, pagesHeight);
    setFixedSize(kPagesWidth + 2 * kBorder, pagesHeight + 2 * kBorder);
}

QWidget* TQYDlg::OpenModalWindow() const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != this && modal->isVisible() ? modal : nullptr;
}

void TQYDlg::PlaceDialog(QWidget* form) {
    // A modal window that is open holds the form and every other window: the operator works
    // there, so the dialog opens over it. A form that is not shown is no place to open over: the
    // main form is while it is shown.
    if (form) {
        QWidget* main = ApplicationMainForm();
        if (QWidget* modal = OpenModalWindow())
            form = modal;
        else if (!form->isVisible() && main && main->isVisible())
            form = main;
    }
    PlaceOverForm(*this, form);
}

void TQYDlg::Prepare(const TQYDialogRequest& request) {
    PlaceDialog(request.form);
    // The window system shows the application's name in place of an empty caption; a blank
    // one shows nothing.
    setWindowTitle(request.caption.isEmpty() ? QStringLiteral(" ") : request.caption);

    QLabel* image = nullptr;
    QLabel* text = nullptr;
    switch (request.page) {
    case TQYDlgPage::Standard:
        Pages->setCurrentWidget(P_Standard);
        image = STD_Image;
        text = STD_Text;
        break;
    case TQYDlgPage::Query:
        Pages->setCurrentWidget(P_QUERY);
        image = QRY_image;
        text = QRY_Text;
        break;
    case TQYDlgPage::StringEntry:
    case TQYDlgPage::OpenFile:
    case TQYDlgPage::SaveFile:
        Pages->setCurrentWidget(P_STRINGENTRY);
        image = STR_Image;
        text = STR_Text;
        break;
    }

    if (request.page == TQYDlgPage::StringEntry) {
        const bool lock = request.iconType == dtLock;
        image->setPixmap(DialogIcon(lock ? dtLock : dtDefault));
        STR_Edit->setEchoMode(lock ? QLineEdit::Password : QLineEdit::Normal);
    } else if (request.page == TQYDlgPage::Query && request.iconType == dtDefault) {
        image->setPixmap(QuestionIcon());
    } else if (request.iconType >= dtDefault && request.iconType <= dtLock) {
        image->setPixmap(DialogIcon(request.iconType));
    }

    // Texts end their lines with a carriage return, alone or before a line feed.
    text->setText(QString(request.text).replace("\r\n", "\n").replace('\r', '\n'));
    if (request.page == TQYDlgPage::StringEntry) {
        const int promptHeight = textHeight(text);
        text->resize(kTextWidth, promptHeight);
        const int editHeight = STR_Edit->sizeHint().height();
        const StringEntry layout = StringEntryLayout(promptHeight, editHeight);
        STR_Edit->setGeometry(kTextLeft, layout.editTop, kEditWidth, editHeight);
        layoutPage(P_STRINGENTRY, layout.pagesHeight, STR_OK, STR_Cancel);
        STR_Edit->setText(request.defaultText);
    } else {
        const int height = std::max(kMinTextHeight, textHeight(text));
        text->resize(kTextWidth, height);
        if (request.page == TQYDlgPage::Standard) {
            layoutPage(P_Standard, MessagePagesHeight(height), STD_OK, nullptr);
        } else {
            layoutPage(P_QUERY, MessagePagesHeight(height), QRY_OK, QRY_Cancel);
        }
    }
}

TQYDialogAnswer TQYDlg::Execute(const TQYDialogRequest& request) {
    if (request.page == TQYDlgPage::OpenFile || request.page == TQYDlgPage::SaveFile)
        return ExecuteFileDialog(request);
    StandOver(request.form);
    Prepare(request);
    const int result = exec();
    return {result, STR_Edit->text()};
}

// The dialog holds the whole program until answered, so it must never open behind one of the
// program's windows, out of the operator's sight. The window manager is told it belongs to the
// modal window that is open (Desktop Setup, Preferences: a window manager keeps those over the
// rest of the program), else to the asking window, else to the active one; and while any window
// of the program is kept on top, the dialog is kept on top too.
void TQYDlg::StandOver(QWidget* form) {
    const auto shown = [this](QWidget* w) { return w && w != this && w->isVisible(); };
    QWidget* owner = OpenModalWindow();
    if (!shown(owner))
        owner = form ? form->window() : nullptr;
    if (!shown(owner))
        owner = QApplication::activeWindow();
    if (!shown(owner))
        owner = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool onTop = std::any_of(windows.begin(), windows.end(), [&](QWidget* w) {
        return shown(w) && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    winId();
    if (QWindow* window = windowHandle())
        window->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

TQYDialogAnswer TQYDlg::ExecuteFileDialog(const TQYDialogRequest& request) {
    const bool save = request.page == TQYDlgPage::SaveFile;
    TQYFileDialog dialog(request.form, request.caption, request.text, request.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {mrCancel, QString()};
    return {mrOk, dialog.selectedFiles().front()};
}

void TQYDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QWidget* page = Pages->currentWidget();
    if (page == P_STRINGENTRY) {
        STR_Edit->setFocus();
    } else if (page == P_Standard) {
        STD_OK->setFocus();
    } else {
        QRY_OK->setFocus();
    }
}

} // namespace qy

// The dialog service's calls, the message, question, string and password helpers over it, the
// service in use, and where the dialog window is placed.
#include "frame/dialog_service.h"

#include "frame/dialog_window.h"
#include "frame/password_hash.h"
#include "frame/popup_place.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace qy {
namespace {

// Turns each kind of prompt into a TQYDialogRequest, hands it to the virtual Execute and reduces
// the answer to what the caller needs. The free helpers go through QYDlg(), which picks the
// installed service or the program's dialog window, so replacing g_service redirects them all at
// once. The placing functions at the end work on widgets and screen coordinates and do not consult
// the installed service. The pointer is not owned: an installed service must outlive its use here.
TQYDialogService* g_service = nullptr;
// A QPointer turns null when the widget is destroyed, so a closed main form reads as none instead
// of dangling.
QPointer<QWidget> g_mainForm;

} // namespace

void TQYDialogService::ShowStandard(QWidget* form, int iconType, const QString& caption,
                                    const QString& text) {
    Execute({TQYDlgPage::Standard, form, iconType, caption, text, QString()});
}

int TQYDialogService::ShowQuery(QWidget* form, int iconType, const QString& caption,
                                const QString& text) {
    return Execute({TQYDlgPage::Query, form, iconType, caption, text, QString()}).modalResult;
}

// The default stands in only when the answer is not OK; an entry emptied and confirmed with OK
// comes back empty.
QString TQYDialogService::ShowStringEntry(QWidget* form, int iconType, const QString& caption,
                                          const QString& prompt, const QString& defaultText) {
    return AskString(form, iconType, caption, prompt, defaultText).value_or(defaultText);
}

std::optional<QString> TQYDialogService::AskString(QWidget* form, int iconType,
                                                   const QString& caption, const QString& prompt,
                                                   const QString& defaultText) {
    const TQYDialogAnswer answer =
        Execute({TQYDlgPage::StringEntry, form, iconType, caption, prompt, defaultText});
    // The result decides, not the text: TQYDlg::Execute returns the edit's content after a Cancel
    // too.
    if (answer.modalResult != mrOk)
        return std::nullopt;
    return answer.text;
}

namespace {

// An OK without a file name counts as cancelled, so callers never receive an empty path.
std::optional<QString> askFile(const TQYDialogAnswer& answer) {
    if (answer.modalResult != mrOk || answer.text.isEmpty())
        return std::nullopt;
    return answer.text;
}

} // namespace

std::optional<QString> TQYDialogService::AskOpenFile(QWidget* form, const QString& caption,
                                                     const QString& proposed, const QString& filter,
                                                     const QString& defaultExt) {
    // The request is filled by position: proposed lands in text, and the empty QString holds the
    // place of defaultText ahead of filter.
    return askFile(Execute(
        {TQYDlgPage::OpenFile, form, dtDefault, caption, proposed, QString(), filter, defaultExt}));
}

std::optional<QString> TQYDialogService::AskSaveFile(QWidget* form, const QString& caption,
                                                     const QString& proposed, const QString& filter,
                                                     const QString& defaultExt) {
    return askFile(Execute(
        {TQYDlgPage::SaveFile, form, dtDefault, caption, proposed, QString(), filter, defaultExt}));
}

TQYDialogService& QYDlg() {
    if (g_service) {
        return *g_service;
    }
    // The fallback is not stored in g_service, so SetDialogService reports it as nullptr, and
    // passing that back restores it.
    return TQYDlg::Instance();
}

TQYDialogService* SetDialogService(TQYDialogService* service) {
    TQYDialogService* previous = g_service;
    g_service = service;
    return previous;
}

void SetApplicationMainForm(QWidget* form) {
    g_mainForm = form;
}

QWidget* ApplicationMainForm() {
    return g_mainForm.data();
}

QWidget* ActiveForm() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return ApplicationMainForm();
}

void ShowMessageDlg(const QString& text) {
    QYDlg().ShowStandard(ApplicationMainForm(), dtDefault, QString(), text);
}

// Text comes before caption here but after it in the service; both are QString, so the compiler
// would not notice a swap.
void ShowMessageDlgEx(QWidget* form, int iconType, const QString& text, const QString& caption) {
    QYDlg().ShowStandard(form, iconType, caption, text);
}

int ShowQueryDlg(QWidget* form, const QString& text, const QString& caption) {
    return QYDlg().ShowQuery(form, dtDefault, caption, text);
}

QString ShowStringDlg(QWidget* form, int iconType, const QString& prompt, const QString& caption,
                      const QString& defaultText) {
    return QYDlg().ShowStringEntry(form, iconType, caption, prompt, defaultText);
}

QString AskPasswordDlg(QWidget* form, const QString& prompt, bool store) {
    const QString entry =
        QYDlg().ShowStringEntry(form, dtLock, QStringLiteral("Enter Password"), prompt, QString());
    return store ? StorePassword(entry) : entry;
}

bool CheckPasswordDlg(QWidget* form, const QString& prompt, const QString& caption,
                      const QString& stored) {
    const QString entry = QYDlg().ShowStringEntry(form, dtLock, caption, prompt, QString());
    if (PasswordMatches(entry, stored)) {
        return true;
    }
    ShowMessageDlgEx(form, dtNoEntry, QStringLiteral("Incorrect Password"), caption);
    return false;
}

void PlaceDialog(QWidget* form) {
    // Goes to the program's window even while another service is installed, and creates it if need
    // be.
    TQYDlg::Instance().PlaceDialog(form);
}

QPoint PlaceDialogPosition(const std::optional<QRect>& formFrame, QPoint pointer,
                           QSize dialogSize) {
    if (formFrame) {
        // With left 100, width 401 and a dialog 300 wide, 101 / 2 gives 50 and x is 150. A dialog
        // wider than the form gives a negative offset and overhangs on both sides.
        return {formFrame->left() + (formFrame->width() - dialogSize.width()) / 2,
                formFrame->top() + (formFrame->height() - dialogSize.height()) / 2};
    }
    return {pointer.x() - dialogSize.width() / 2, pointer.y() - dialogSize.height() / 2};
}

// The form must not be null. A child's geometry is relative to its parent, so its corner is mapped
// to the screen instead.
QRect FormFrame(const QWidget* form) {
    if (form->isWindow()) {
        return form->frameGeometry();
    }
    return {form->mapToGlobal(QPoint(0, 0)), form->size()};
}

void PlaceOverForm(QWidget& window, const QWidget* form) {
    std::optional<QRect> frame;
    if (form) {
        frame = FormFrame(form);
    }
    // Read once, so the position and the choice of screen rest on the same point even if the
    // pointer moves.
    const QPoint pointer = QCursor::pos();
    PlaceOnScreen(
        window, [frame, pointer](QSize size) { return PlaceDialogPosition(frame, pointer, size); },
        frame ? frame->center() : pointer);
}

} // namespace qy

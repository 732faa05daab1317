// The dialog service: the one way a window shows a message, asks a question, a text or a password,
// or picks a file, so that tests can answer in its place.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace qy {

// Modal results as the windows hand them back.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrYes = 6;

// Icon types of the dialog pages; any other number keeps the icon of the last use.
inline constexpr int dtDefault = 0; // information, questions, plain prompts
inline constexpr int dtNoEntry = 1; // refusals
inline constexpr int dtLock = 2;    // password prompts (masks a string entry)

enum class TQYDlgPage { Standard, Query, StringEntry, OpenFile, SaveFile };

// One use of the dialog: which page, over which form (none: at the pointer), and its texts.
struct TQYDialogRequest {
    TQYDlgPage page = TQYDlgPage::Standard;
    QWidget* form = nullptr;
    int iconType = dtDefault;
    QString caption;
    QString text; // message or prompt
    QString defaultText;
    // File pages: the proposed file is text (its folder is where the dialog starts), the
    // filter as "Track Map Files (*.qyl *.QYL)" and the extension added to a bare name.
    QString filter;
    QString defaultExt;
};

struct TQYDialogAnswer {
    int modalResult = mrCancel;
    QString text; // the string entry's text
};

// The one way a window shows a message or asks a question. The program's dialog window
// implements it; tests install a scripted one.
class TQYDialogService {
public:
    virtual ~TQYDialogService() = default;

    void ShowStandard(QWidget* form, int iconType, const QString& caption, const QString& text);
    int ShowQuery(QWidget* form, int iconType, const QString& caption, const QString& text);
    // OK gives the edited text, any other result the default.
    QString ShowStringEntry(QWidget* form, int iconType, const QString& caption,
                            const QString& prompt, const QString& defaultText);
    // The string entry that tells a Cancel apart: nothing unless OK.
    std::optional<QString> AskString(QWidget* form, int iconType, const QString& caption,
                                     const QString& prompt, const QString& defaultText);
    // The open dialog (the file must exist) and the save dialog (which asks before replacing a
    // file): the chosen file, nothing when cancelled.
    std::optional<QString> AskOpenFile(QWidget* form, const QString& caption,
                                       const QString& proposed, const QString& filter,
                                       const QString& defaultExt);
    std::optional<QString> AskSaveFile(QWidget* form, const QString& caption,
                                       const QString& proposed, const QString& filter,
                                       const QString& defaultExt);

protected:
    virtual TQYDialogAnswer Execute(const TQYDialogRequest& request) = 0;
};

// The service in use: the installed one, else the program's dialog window (made on first use).
TQYDialogService& QYDlg();
// Installs a service (nullptr: the program's dialog window again); gives the one it replaces.
TQYDialogService* SetDialogService(TQYDialogService* service);

// The application's main form, over which ShowMessageDlg centres (none: at the pointer).
void SetApplicationMainForm(QWidget* form);
QWidget* ApplicationMainForm();
// The active form: the program's window that the operator works in (the active window, else the
// modal window that is open), else the main form.
QWidget* ActiveForm();

void ShowMessageDlg(const QString& text);
void ShowMessageDlgEx(QWidget* form, int iconType, const QString& text, const QString& caption);
int ShowQueryDlg(QWidget* form, const QString& text, const QString& caption);
QString ShowStringDlg(QWidget* form, int iconType, const QString& prompt, const QString& caption,
                      const QString& defaultText);
// The entry; with store set, the form in which a password is kept (see StorePassword).
QString AskPasswordDlg(QWidget* form, const QString& prompt, bool store);
// Asks for a password and tests it against the stored text; a wrong one is reported.
bool CheckPasswordDlg(QWidget* form, const QString& prompt, const QString& caption,
                      const QString& stored);

// Positions the program's dialog window over the form (over the modal window that is open, when
// the form lies outside it), or at the pointer without one.
void PlaceDialog(QWidget* form);
// The arithmetic of PlaceDialog: centred over the form's frame, else on the pointer; division
// truncates toward zero and the result is not limited to the screen.
QPoint PlaceDialogPosition(const std::optional<QRect>& formFrame, QPoint pointer, QSize dialogSize);
// The frame of a form in screen coordinates.
QRect FormFrame(const QWidget* form);
// Centres a window by its frame over the form's frame (as the window manager draws it), or on the
// pointer without a form, wholly on the screen that holds that point.
void PlaceOverForm(QWidget& window, const QWidget* form);

} // namespace qy

// TQYDlg: the program's one dialog window behind the dialog service, with a page for messages,
// questions and text prompts, and the arithmetic of the pages' heights.
#pragma once
#include "frame/dialog_service.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace qy {

class TQynButton;

// The heights of the dialog pages: a page is as tall as its text (or prompt and edit) plus
// room for the keys, never below the minimum.
namespace QYDlgLayout {
inline constexpr int kBorder = 8;
inline constexpr int kMinPagesHeight = 92;
inline constexpr int kTextWidth = 241;
inline constexpr int kMinTextHeight = 41;
inline constexpr int kEditWidth = 246;
inline constexpr int kIconSize = 49;

inline int MessagePagesHeight(int textHeight) {
    return std::max(kMinPagesHeight, textHeight + 42);
}

struct StringEntry {
    int editTop;
    int pagesHeight;
};
inline StringEntry StringEntryLayout(int promptHeight, int editHeight) {
    const int editTop = promptHeight + 13;
    return {editTop, std::max(kMinPagesHeight, editTop + editHeight + 42)};
}
} // namespace QYDlgLayout

// The program's one dialog window for messages, questions and text prompts. It keeps its
// last size, caption, icons and texts between uses.
class TQYDlg : public QDialog, public TQYDialogService {
    Q_OBJECT
public:
    TQYDlg();

    // The program's instance, made on first use and freed when the application quits.
    static TQYDlg& Instance();

    void PlaceDialog(QWidget* form);

    // Fills the page of a request (caption, icon, texts, heights) without showing it.
    void Prepare(const TQYDialogRequest& request);

    QStackedWidget* Pages;
    QWidget* P_STRINGENTRY;
    QWidget* P_Standard;
    QWidget* P_QUERY;
    QLabel* STR_Image;
    QLabel* STR_Text;
    QLineEdit* STR_Edit;
    TQynButton* STR_Cancel;
    TQynButton* STR_OK;
    QLabel* STD_Image;
    QLabel* STD_Text;
    TQynButton* STD_OK;
    QLabel* QRY_image;
    QLabel* QRY_Text;
    TQynButton* QRY_Cancel;
    TQynButton* QRY_OK;

public slots:
    void reject() override;

protected:
    TQYDialogAnswer Execute(const TQYDialogRequest& request) override;
    void showEvent(QShowEvent* event) override;

private:
    // The platform's open or save dialog for a file page.
    static TQYDialogAnswer ExecuteFileDialog(const TQYDialogRequest& request);
    void layoutPage(QWidget* page, int pagesHeight, TQynButton* ok, TQynButton* cancel);
    // Ties the dialog to the window that asks for it, so that it never opens behind that window.
    void StandOver(QWidget* form);
    // The modal window of the program that is open besides this one, if any.
    QWidget* OpenModalWindow() const;
    int textHeight(QLabel* label) const;
};

} // namespace qy

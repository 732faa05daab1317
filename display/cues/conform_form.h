// The conform dialog "Conform Cues": the reference cue's name and In, the new timecode, All or
// After, OK and Cancel. A thin form over TCueConform; made once at start-up and shown modally
// from the cue list's Tools > "Coform".
#pragma once
#include "display/cues/cue_conform.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

class TConform : public QDialog {
    Q_OBJECT
public:
    explicit TConform(QWidget* parent = nullptr);
    ~TConform() override;

    // Coform1Click: fills the dialog from the list's selected cue and shows it modally over the
    // list's window; the modal result (1 OK, 2 Cancel).
    int Execute(TCueList& list, QWidget* listWindow = nullptr);
    // Fills the dialog from the list without showing it (the window's FormShow).
    void Prepare(TCueList& list);
    void Conf_OKClick();

    QLabel* Conf_CurrEdit = nullptr;
    QLineEdit* Conf_CurrTC = nullptr;
    QLineEdit* Conf_NewTC = nullptr;
    QRadioButton* Conf_All = nullptr;
    QRadioButton* Conf_After = nullptr;
    QPushButton* Conf_OK = nullptr;
    QPushButton* Conf_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TCueConform> conform_;
};

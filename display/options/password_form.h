// TPasswordF: the small modal form with one edit line that asks for the options password
// (password mode) or a machine's alias (alias mode). The mode goes in through Tag (1 alias,
// anything else password) and the answer comes out through it: PasswordAccepted when the
// password was typed or, in alias mode, OK was pressed. The form alone sets that answer: every
// password-mode showing starts from "not accepted", and OK does nothing in password mode.
#pragma once
#include "display/options/options_password.h"
#include "frame/tally_key.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <optional>

class TPasswordF : public QDialog {
    Q_OBJECT
public:
    static constexpr int PasswordAccepted = 0x2A5;
    static constexpr int AliasMode = 1;
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    static constexpr int ResultYes = 6;

    explicit TPasswordF(options::TOptionsPassword password, QWidget* parent = nullptr);

    int Tag = 0;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    qy::TQynButton* kok = nullptr;
    qy::TQynButton* kcancel = nullptr;

    void FormShow();
    void Edit1Change();
    void kokClick();

    // The password gate: true when no protection is asked for, or the options password was
    // typed on the form shown modally.
    bool AskOptionsPassword();
    // Alias entry on the form shown modally: the new alias (cut as the model keeps it), or
    // nothing when the operator cancelled.
    std::optional<std::string> AskAlias(const QString& present);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool aliasMode() const { return Tag == AliasMode; }
    options::TOptionsPassword password_;
};

// The progress dialog of setup-block transfers: a borderless, always-on-top box centred on the
// screen with a comment, a bar and a "Cancel" key. The transfer logic drives it; Cancel closes
// the dialog and then fires OnCancel. A transfer that failed leaves it up with the reason in
// place of the comment and the bar, and the key reads "Close".
#pragma once

#include "server/block_transfer.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

namespace qy {
class TQynButton;
}

namespace qy::server {

class TProgressDlg7 : public QDialog, public TransferProgressView {
public:
    explicit TProgressDlg7(QWidget* parent = nullptr);

    void SetBarMax(std::uint8_t max);
    void SetBarPosition(std::uint8_t position) override;
    void SetComment(const QString& text);
    std::function<void()> OnCancel;

    // The transfer's view.
    void ShowProgress(std::string_view comment, std::uint8_t barMax) override;
    void CloseProgress() override;
    void ShowFailure(std::string_view text) override;

    void B_CancelClick();

    QLabel* CommentLabel;
    QProgressBar* PBar;
    TQynButton* B_Cancel;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace qy::server

// The setup-block transfer progress dialog: its comment, bar and "Cancel" key, centred on the
// screen and kept on top.
#include "server/progress_dialog.h"

#include "frame/tally_key.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>

namespace qy::server {

namespace {
// Keeps one small fixed-size box in two layouts that share a label and a key: a comment above a
// bar while a transfer runs, and a wrapped reason with the bar hidden after a failure.
// ShowProgress() and ShowFailure() each set every property the other changes, so they can follow
// one another in any order. When the hidden box is shown, showEvent() zeroes the bar and centres
// the box.
constexpr QRect kCommentPlace(48, 6, 210, 16);
constexpr QRect kReasonPlace(48, 3, 212, 36); // two lines over the comment's and the bar's places
} // namespace

TProgressDlg7::TProgressDlg7(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName("ProgressDlg7");
    setFixedSize(268, 64);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(0, 0, 268, 64);
    auto* icon = new QLabel(panel);
    icon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    icon->setGeometry(8, 16, 32, 32);
    CommentLabel = new QLabel(panel);
    CommentLabel->setObjectName("CommentLabel");
    CommentLabel->setGeometry(kCommentPlace);
    PBar = new QProgressBar(panel);
    PBar->setObjectName("PBar");
    PBar->setRange(0, 100);
    PBar->setTextVisible(false);
    PBar->setGeometry(48, 26, 210, 12);
    B_Cancel = new TQynButton(panel);
    B_Cancel->setObjectName("B_Cancel");
    B_Cancel->SetCaption("Cancel");
    B_Cancel->SetLit(true);
    // Gives the ring one colour at every lit level; this relies on the ring colour indexes
    // following Ring_Off without a gap.
    for (int level = 0; level <= int(kMaxLitState); ++level)
        B_Cancel->Colors()->SetColor(TQYColors::Ring_Off + level, clNavy);
    B_Cancel->setGeometry(178, 40, 80, 20);
    connect(B_Cancel, &TQynButton::OnClick, this, [this] { B_CancelClick(); });
}

void TProgressDlg7::SetBarMax(std::uint8_t max) {
    PBar->setMaximum(max);
}

void TProgressDlg7::SetBarPosition(std::uint8_t position) {
    // QProgressBar ignores a value above its maximum, so the maximum has to be set first.
    PBar->setValue(position);
}

void TProgressDlg7::SetComment(const QString& text) {
    CommentLabel->setText(text);
}

void TProgressDlg7::ShowProgress(std::string_view comment, std::uint8_t barMax) {
    CommentLabel->setGeometry(kCommentPlace);
    CommentLabel->setWordWrap(false);
    PBar->show();
    B_Cancel->SetCaption("Cancel");
    SetComment(QString::fromUtf8(comment.data(), qsizetype(comment.size())));
    SetBarMax(barMax);
    show();
}

void TProgressDlg7::ShowFailure(std::string_view text) {
    PBar->hide();
    CommentLabel->setGeometry(kReasonPlace);
    CommentLabel->setWordWrap(true);
    SetComment(QString::fromUtf8(text.data(), qsizetype(text.size())));
    B_Cancel->SetCaption("Close");
    show();
    // A box that is already visible gets no show event, so showEvent() would not raise it here.
    raise();
}

void TProgressDlg7::CloseProgress() {
    hide();
}

void TProgressDlg7::B_CancelClick() {
    // Hidden before the callback, so a dialog that OnCancel shows again stays up.
    hide();
    if (OnCancel)
        OnCancel();
}

void TProgressDlg7::showEvent(QShowEvent* event) {
    PBar->setValue(0);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    raise();
    QDialog::showEvent(event);
}

} // namespace qy::server

// The password and alias form: its edit line, the password check on every key in password mode, and
// the alias asked for a machine.
#include "display/options/password_form.h"

#include "frame/dialog_service.h"
#include "frame/popup_place.h"
#include "frame/settings_store.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kPasswordCaption = QStringLiteral("password");
const QString kAliasCaption = QStringLiteral("Alias");

// The width a window needs for either caption in its title bar: the caption in bold, and room
// for the bar's icon and its three buttons with a little to spare, each about as wide as the bar
// is high.
int CaptionWidth(const QWidget& form) {
    QFont bold = form.font();
    bold.setBold(true);
    const QFontMetrics title(bold);
    const int bar = form.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &form);
    return std::max(title.horizontalAdvance(kPasswordCaption),
                    title.horizontalAdvance(kAliasCaption)) +
           5 * bar;
}

} // namespace

TPasswordF::TPasswordF(options::TOptionsPassword password, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      password_(std::move(password)) {
    setObjectName("PasswordF");
    setWindowTitle("Password");
    setModal(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    Label1 = new QLabel("Enter Password", this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    column->addWidget(Label1);
    auto* row = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setFixedWidth(70);
    Edit1->setEchoMode(QLineEdit::Password);
    row->addWidget(Edit1);
    kok = new qy::TQynButton(this);
    kok->SetCaption("OK");
    kok->setFixedSize(50, 25);
    kcancel = new qy::TQynButton(this);
    kcancel->SetCaption("Cancel");
    kcancel->setFixedSize(50, 25);
    row->addWidget(kok);
    row->addWidget(kcancel);
    column->addLayout(row);
    // The form is sized to its content, and no narrower than its caption needs, so that a title
    // bar never cuts the caption.
    const QMargins margins = column->contentsMargins();
    Label1->setMinimumWidth(CaptionWidth(*this) - margins.left() - margins.right());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(kok, &qy::TQynButton::OnClick, this, [this] { kokClick(); });
    connect(kcancel, &qy::TQynButton::OnClick, this, [this] { done(ResultCancel); });
}

void TPasswordF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPasswordF::FormShow() {
    qy::PlaceAtPointer(*this, 10, qy::PointerEdge::Flip);
    setResult(0);
    Edit1->setFocus();
    if (aliasMode()) {
        Label1->setText("Enter Alias");
        setWindowTitle(kAliasCaption);
        kok->show();
        Edit1->setEchoMode(QLineEdit::Normal);
        return;
    }
    // A result left from an earlier showing never passes.
    Tag = 0;
    Label1->setText("Enter Password");
    setWindowTitle(kPasswordCaption);
    kok->hide();
    Edit1->setEchoMode(QLineEdit::Password);
    {
        const QSignalBlocker quiet(Edit1);
        Edit1->clear();
    }
    if (!password_.IsSet()) {
        Tag = PasswordAccepted;
        // Closed once the showing has finished, so a modal loop ends at once.
        QTimer::singleShot(0, this, [this] { done(ResultYes); });
    }
}

void TPasswordF::Edit1Change() {
    // Only password mode checks: an alias is shown on the displays, so a password typed there
    // is taken as an alias, not as the password.
    if (aliasMode() || !isVisible() || !password_.IsSet() || !password_.Check(Edit1->text()))
        return;
    Tag = PasswordAccepted;
    done(ResultYes);
}

void TPasswordF::kokClick() {
    // Only the alias has an OK; a password is accepted by typing it.
    if (!aliasMode() || !isVisible())
        return;
    // An alias the displays could not show is refused; the form stays for another entry.
    if (const QString refused = options::AliasText(Edit1->text()).refused; !refused.isEmpty()) {
        qy::ShowMessageDlgEx(this, qy::dtNoEntry, options::AliasRefusal(refused), "Alias");
        Edit1->setFocus();
        return;
    }
    Tag = PasswordAccepted;
    done(ResultOk);
}

void TPasswordF::reject() {
    done(ResultCancel);
}

bool TPasswordF::AskOptionsPassword() {
    if (!SettingsFile || !SettingsFile->ReadBool("Password"))
        return true;
    Tag = 0;
    exec();
    return Tag == PasswordAccepted;
}

std::optional<std::string> TPasswordF::AskAlias(const QString& present) {
    Tag = AliasMode;
    Edit1->setText(present);
    exec();
    if (Tag != PasswordAccepted)
        return std::nullopt;
    return options::AliasText(Edit1->text()).text;
}

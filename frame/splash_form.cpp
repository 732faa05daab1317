// The splash and About form: the version read from the program file's build, the status and credits
// pages, the link to the product's web address, and the splash mode's three-second continue.
#include "frame/splash_form.h"

#include "frame/colours.h"
#include "frame/emblems.h"
#include "frame/popup_place.h"
#include "frame/tally_key.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace qy {
namespace {

constexpr int kContinueMs = 3000;

// The strip across the bottom of the form with its one-line tagline.
class TaglineStrip : public QWidget {
public:
    explicit TaglineStrip(QWidget* parent) : QWidget(parent) { setFixedHeight(28); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, QYColour(clNavy));
        gradient.setColorAt(1, QColor(40, 90, 170));
        p.fillRect(rect(), gradient);
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Every machine in the room, locked to one timecode."));
    }
};

// The parent owns the key; the caller still has to put it into a layout.
TQynButton* makeKey(QWidget* parent, const QString& caption) {
    auto* key = new TQynButton(parent);
    key->SetCaption(caption);
    key->setFixedSize(80, 25);
    return key;
}

} // namespace

// The path comes from the application object, which must exist before this runs. That includes
// calls that rely on it as a default argument, such as ShowSplash().
TQYVersionSource BuildVersionSource() {
    return {QCoreApplication::applicationFilePath(), QStringLiteral(QY_PRODUCT_NAME),
            QStringLiteral(QY_PRODUCT_VERSION)};
}

// Splits the program path into the parts the form needs. On a system with "/" separators,
// "/opt/demo/show.exe" gives the folder "/opt/demo/" and the name "show", so CreditsFile() is
// "/opt/demo/show.crd". Only the last extension is cut: "show.2.exe" keeps "show.2".
TQYVersionInfo LoadVersionInfo(const TQYVersionSource& source) {
    const QFileInfo program(source.programFile);
    TQYVersionInfo info;
    info.programFolder = QDir::toNativeSeparators(program.absolutePath());
    // A root folder already ends in a separator, so one is added only where it is missing.
    // CreditsFile joins folder and name without adding its own.
    if (!info.programFolder.endsWith(QDir::separator())) {
        info.programFolder += QDir::separator();
    }
    info.programName = program.completeBaseName();
    info.productName =
        source.productName.isEmpty() ? QStringLiteral("No Name!") : source.productName;
    info.versionText = source.fileVersion.isEmpty() ? QStringLiteral("No Version!")
                                                    : QStringLiteral("v") + source.fileVersion;
    return info;
}

QString ProductWebAddress() {
    return QStringLiteral(QY_PRODUCT_WEB_ADDRESS);
}

void OpenProductWebAddress() {
    QDesktopServices::openUrl(QUrl(ProductWebAddress()));
}

// Builds both pages and all connections, then fills in the texts through FormCreate, which needs
// the labels and the Credits key to exist. Nothing is timed yet: the timer first starts from
// showEvent.
TQYApp::TQYApp(bool splash, const TQYVersionSource& source, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_splash(splash),
      m_info(LoadVersionInfo(source)) {
    setModal(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* emblem = new QLabel(this);
    emblem->setPixmap(ProductEmblem());
    emblem->setFixedSize(32, 32);
    AppName = new QLabel(this);
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setPointSize(20);
    nameFont.setBold(true);
    AppName->setFont(nameFont);
    AppVersion = new QLabel(this);
    Label3 = new QLabel(this);
    // Both places marked %1 receive the escaped address. The label does not open links by itself;
    // it emits linkActivated, which leads to Label3Click.
    Label3->setText(
        QStringLiteral("<a href=\"%1\">%1</a>").arg(ProductWebAddress().toHtmlEscaped()));
    Label3->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(Label3, &QLabel::linkActivated, this, [this] { Label3Click(); });

    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(AppName);
    names->addWidget(AppVersion);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 6);
    header->addWidget(emblem, 0, Qt::AlignTop);
    header->addSpacing(8);
    header->addLayout(names);
    header->addStretch(1);
    header->addSpacing(24);
    header->addWidget(Label3, 0, Qt::AlignTop);

    PageControl = new QStackedWidget(this);
    StatusTab = new QWidget;
    B_Continue = makeKey(StatusTab, QStringLiteral("Continue"));
    QynButton5 = makeKey(StatusTab, QStringLiteral("Quit"));
    B_Credits = makeKey(StatusTab, QStringLiteral("Credits"));
    auto* statusKeys = new QHBoxLayout(StatusTab);
    statusKeys->setContentsMargins(12, 12, 12, 12);
    statusKeys->addStretch(1);
    statusKeys->addWidget(B_Credits);
    statusKeys->addWidget(QynButton5);
    statusKeys->addWidget(B_Continue);

    CreditTab = new QWidget;
    Credits = new QTextBrowser(CreditTab);
    Credits->setReadOnly(true);
    // A click on a link in the credits must not replace the page being read.
    Credits->setOpenLinks(false);
    Credits->setMinimumSize(440, 220);
    B_Cancel = makeKey(CreditTab, QStringLiteral("Back"));
    auto* creditLayout = new QVBoxLayout(CreditTab);
    creditLayout->setContentsMargins(12, 6, 12, 12);
    creditLayout->addWidget(Credits, 1);
    creditLayout->addWidget(B_Cancel, 0, Qt::AlignRight);

    PageControl->addWidget(StatusTab);
    PageControl->addWidget(CreditTab);
    ShowPage(StatusTab);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    // Ties the form's size to the layout's size hint, so a change of page in ShowPage resizes the
    // form.
    form->setSizeConstraint(QLayout::SetFixedSize);
    form->addLayout(header);
    form->addWidget(PageControl);
    form->addWidget(new TaglineStrip(this));

    ContinueTimer = new QTimer(this);
    ContinueTimer->setInterval(kContinueMs);
    ContinueTimer->setSingleShot(true);
    // The timeout takes the same path as the Continue key, so the caller gets the same result from
    // both.
    connect(ContinueTimer, &QTimer::timeout, this, [this] { B_ContinueClick(); });
    connect(B_Continue, &TQynButton::OnClick, this, [this] { B_ContinueClick(); });
    connect(QynButton5, &TQynButton::OnClick, this, [this] { QynButton5Click(); });
    connect(B_Credits, &TQynButton::OnClick, this, [this] { B_CreditsClick(); });
    connect(B_Cancel, &TQynButton::OnClick, this, [this] { B_CancelClick(); });

    FormCreate();
}

void TQYApp::FormCreate() {
    AppName->setText(m_info.productName);
    AppVersion->setText(m_info.versionText);
    setWindowTitle(m_info.productName);
    // Without a credits file the page would be empty, so its key is not offered.
    B_Credits->setVisible(QFileInfo::exists(m_info.CreditsFile()));
}

void TQYApp::ShowPage(QWidget* page) {
    // The form is sized to the page it shows: the hidden page does not count.
    for (QWidget* each : {StatusTab, CreditTab}) {
        // The stack takes its size hint from the largest page, and a page with the Ignored policy
        // adds nothing to it.
        const auto policy = each == page ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        each->setSizePolicy(policy, policy);
    }
    PageControl->setCurrentWidget(page);
    PageControl->updateGeometry();
    // The constructor also calls this, before the form has been shown; centring waits for the
    // first showEvent.
    if (m_shown)
        Centre();
}

void TQYApp::Centre() {
    // The layout sizes the form to its page now, not when it next gets round to it.
    layout()->activate();
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    PlaceOnScreen(
        *this,
        [area](QSize size) {
            // Gives the top left corner for a form of this size. In an area of 1920 by 1080 at the
            // origin the centre is (959, 539), so a form of 400 by 200 goes to (760, 440), with
            // equal margins on opposite sides.
            return area.center() - QPoint((size.width() - 1) / 2, (size.height() - 1) / 2);
        },
        area.center());
}

// Coming back from the credits in splash mode starts the full three seconds again. The About box
// never starts the timer.
void TQYApp::ShowStatusPage() {
    ShowPage(StatusTab);
    if (m_splash) {
        ContinueTimer->start();
    }
}

void TQYApp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing sets up the page. A later show event leaves the chosen page, the
    // position and the timer alone.
    if (m_shown) {
        return;
    }
    // Set before the call below, because ShowPage centres the form only when this is true.
    m_shown = true;
    ShowStatusPage(); // sized to it and centred
}

// Ends the form with 1, the one result ShowSplash reads as going on. The timer is stopped first so
// that it cannot fire after the form has closed.
void TQYApp::B_ContinueClick() {
    ContinueTimer->stop();
    done(1);
}

void TQYApp::QynButton5Click() {
    ContinueTimer->stop();
    done(2);
}

// QDialog calls this for Escape and for a close request, so both count as Quit and end with 2
// instead of the base class's 0.
void TQYApp::reject() {
    QynButton5Click();
}

void TQYApp::B_CreditsClick() {
    // The splash must not continue by itself while the credits are being read; ShowStatusPage
    // starts the timer again.
    ContinueTimer->stop();
    QFile file(m_info.CreditsFile());
    QString text;
    // A file that cannot be opened leaves the text empty, and the page is still shown.
    if (file.open(QIODevice::ReadOnly)) {
        text = QString::fromUtf8(file.readAll());
    }
    // The credits may be plain text or HTML. Qt judges which from the text itself, not from the
    // file name.
    if (Qt::mightBeRichText(text)) {
        Credits->setHtml(text);
    } else {
        Credits->setPlainText(text);
    }
    ShowPage(CreditTab);
}

void TQYApp::B_CancelClick() {
    ShowStatusPage();
}

void TQYApp::Label3Click() {
    OpenProductWebAddress();
}

// Runs until done() is called and compares its code: 1 from Continue or the timer gives true, 2
// from Quit gives false.
bool ShowSplash(const TQYVersionSource& source) {
    TQYApp splash(true, source);
    return splash.exec() == 1;
}

// The result is dropped, so Continue and Quit both just close the box.
void ShowAbout(QWidget* parent, const TQYVersionSource& source) {
    TQYApp about(false, source, parent);
    about.exec();
}

} // namespace qy

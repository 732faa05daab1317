// The splash form, also the About box of both programs: the program's name and version, its credits
// file beside the program, and the product's web address.
#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QStackedWidget;
class QTextBrowser;
class QTimer;

namespace qy {

class TQynButton;

// Where the splash form takes the program's name and version from.
struct TQYVersionSource {
    QString programFile; // full path of the program file
    QString productName; // empty: none recorded
    QString fileVersion; // empty: none recorded
};

// The running program with the product name and version of the build.
TQYVersionSource BuildVersionSource();

struct TQYVersionInfo {
    QString programFolder; // with a trailing separator
    QString programName;   // file name without folder and extension
    QString productName;   // "No Name!" when none is recorded
    QString versionText;   // "v" and the version, "No Version!" when none is recorded

    // The credits file beside the program, named after it.
    QString CreditsFile() const { return programFolder + programName + QStringLiteral(".crd"); }
};

TQYVersionInfo LoadVersionInfo(const TQYVersionSource& source);

// The product's web address, a build setting.
QString ProductWebAddress();
// Opens the product's web address in the desktop's browser; a failure is not reported.
void OpenProductWebAddress();

// The splash form, which also serves as the About box. In splash mode it continues by itself
// after three seconds on its status page.
class TQYApp : public QDialog {
    Q_OBJECT
public:
    explicit TQYApp(bool splash, const TQYVersionSource& source = BuildVersionSource(),
                    QWidget* parent = nullptr);

    const TQYVersionInfo& VersionInfo() const { return m_info; }
    bool SplashMode() const { return m_splash; }

    QLabel* AppName;
    QLabel* AppVersion;
    QLabel* Label3; // the link to the product's web address
    QStackedWidget* PageControl;
    QWidget* StatusTab;
    QWidget* CreditTab;
    TQynButton* B_Continue;
    TQynButton* QynButton5; // Quit
    TQynButton* B_Credits;
    QTextBrowser* Credits;
    TQynButton* B_Cancel; // Back
    QTimer* ContinueTimer;

    void B_ContinueClick();
    void QynButton5Click();
    void B_CreditsClick();
    void B_CancelClick();
    void Label3Click();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void ShowStatusPage();
    void ShowPage(QWidget* page);
    // Sized to the page it shows and centred on the screen.
    void Centre();

    bool m_splash;
    TQYVersionInfo m_info;
    bool m_shown = false;
};

// Shows the splash form modally; false when the operator chose Quit (the caller then ends the
// program at once, before anything else is made).
bool ShowSplash(const TQYVersionSource& source = BuildVersionSource());

// Shows the About box modally over the given window.
void ShowAbout(QWidget* parent = nullptr, const TQYVersionSource& source = BuildVersionSource());

} // namespace qy

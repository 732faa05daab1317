// The master display's menus, its quick panel, the screen capture and the mouse on its parts.
#include "display/master/master_display.h"

#include "display/master/screen_image.h"
#include "frame/dialog_service.h"
#include "frame/file_dialog.h"
#include "frame/settings_store.h"
#include "frame/splash_form.h"
#include "frame/window_drag.h"
#include "model/QYNModelU.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>
#include <filesystem>

using namespace master_layout;

namespace {

constexpr int kPxMachines = 5;
// Time for the windows that a closed menu uncovers to be drawn again.
constexpr int kScreenSettleMs = 300;
const QString kSupportTelephone = QStringLiteral("(the number given with your support agreement)");

// Modal results of the quick panel that open windows.
constexpr int kPopupPreferences = 4;
constexpr int kPopupDesktops = 5;
constexpr int kPopupSetup = 6;

// Window 0 stands for the whole screen, here the primary one. Without a screen the result is a
// null image, which the caller has to cope with.
QImage grabDesktop() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

// Callers append a bare file name to the result, so the path must end in a separator; the fallback
// for a settings store that does not exist yet adds it.
std::string programFolder() {
    if (SettingsFile)
        return SettingsFile->ProgramFolder();
    return QCoreApplication::applicationDirPath().toStdString() + "/";
}

} // namespace

// Besides the menus this installs the default OpenDocument, StartProgram, GrabScreen and
// ChooseManual. A replacement for one of these must be assigned after this call, or it is
// overwritten. ShowPreferences and TrackMapMenu are not set here.
void TMasterDisplay::BuildMenus() {
    MainMenu = new QMenuBar(this);
    // Keeps the bar inside the window on platforms that would move it to a global menu bar; the
    // layout counts on its height above the parts.
    MainMenu->setNativeMenuBar(false);
    QPalette p = MainMenu->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    MainMenu->setPalette(p);
    MainMenu->setAutoFillBackground(true);

    Opt1 = MainMenu->addMenu("Opt");
    // The hook is tested when the item is chosen, not when the menu is built, so it can be
    // assigned at any later time.
    Opt1->addAction("Preferences", this, [this] {
        if (ShowPreferences)
            ShowPreferences(0);
    });
    Opt1->addAction("Desktop Settings", this, [] {
        if (SettingsFile)
            SettingsFile->ShowDesktopSetup();
    });
    Opt1->addAction("System Setup", this, [this] { Details().SetupClick(); });
    Opt1->addAction("Save Screen Image", this, &TMasterDisplay::SaveScreenImage1Click);

    View1 = MainMenu->addMenu("View");
    // Qt flips the mark of a checkable item before it calls the handler. The handlers take no
    // checked argument, so they must work out the new state themselves.
    auto checkable = [this](const char* caption, void (TMasterDisplay::*handler)()) {
        QAction* a = View1->addAction(caption, this, handler);
        a->setCheckable(true);
        return a;
    };
    Details1 = checkable("Details", &TMasterDisplay::Details1Click);
    // The mark follows System Details however it was shown or hidden (keys, the quick panel).
    connect(View1, &QMenu::aboutToShow, this,
            [this] { Details1->setChecked(Details().Visible()); });
    TrackArm1 = checkable("Track Arm", &TMasterDisplay::TrackArmNew1Click);
    MacrosItem = checkable("Macros", &TMasterDisplay::Macros1Click);
    LocateItem = checkable("Locate", &TMasterDisplay::Locate1Click);
    MachineSelectItem = checkable("Machine Select", &TMasterDisplay::MachineSelect1Click);
    MachineControlItem = checkable("Machine Control", &TMasterDisplay::MachineControl1Click);
    SystemItem = checkable("System", &TMasterDisplay::System1Click);
    QMenu* size = View1->addMenu("Size");
    QAction* smaller = size->addAction("Smaller Font", this, &TMasterDisplay::SmallerFont1Click);
    smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QAction* bigger = size->addAction("Bigger Font", this, &TMasterDisplay::BiggerFont1Click);
    bigger->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    // Adding the two actions to the window as well ties their shortcuts to it, not just to the
    // submenu.
    addAction(smaller);
    addAction(bigger);
    Horizontal1 = checkable("Horizontal", &TMasterDisplay::Horizontal1Click);
    View1->addAction("Set PX4", this, &TMasterDisplay::SetPX41Click);

    TrackMap1 = MainMenu->addMenu("Track Map");
    int index = 0;
    // The position in this list is the item number given to TrackMapMenu, from 0 for Refresh to 4
    // for Clear. The capture copies index as it is at that moment, so every item keeps its own
    // number; reordering the captions changes what the receiver is told.
    for (const char* caption : {"Refresh", "Open", "Save", "Save As", "Clear"})
        TrackMap1->addAction(caption, this, [this, item = index++] {
            if (TrackMapMenu)
                TrackMapMenu(item);
        });

    Help1 = MainMenu->addMenu("Help");
    Help1->addAction("About", this, [this] { qy::ShowAbout(this); });
    QMenu* manual = Help1->addMenu("QYServer Manual");
    manual->addAction("English", this, [this] { openfile("qyserver.pdf"); });
    manual->addAction("French", this, [this] { openfile("qyserver_fr.pdf"); });
    Help1->addAction("All Manuals", this, &TMasterDisplay::Manuals1Click);
    Help1->addAction("Online Support", this, &TMasterDisplay::OnlineSupport1Click);

    OpenDocument = [](const std::string& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    };
    // The program runs detached, so it outlives the display, and it starts with its own folder as
    // the working directory.
    StartProgram = [](const std::string& path) {
        return QProcess::startDetached(QString::fromStdString(path), {},
                                       QFileInfo(QString::fromStdString(path)).absolutePath());
    };
    GrabScreen = grabDesktop;
    ChooseManual = [this](const QString& folder) {
        return qy::GetOpenFileName(this, "All Manuals", folder + "/QYServer.pdf",
                                   "PDF Manuals (*.pdf *.PDF)");
    };
}

void TMasterDisplay::SetPX41Click() {
    setQY_MaxMachine(kPxMachines);
}

// The picture is taken once the menus are closed and the windows under them are drawn again.
void TMasterDisplay::SaveScreenImage1Click() {
    // Closing one popup can make the menu beneath it the active one, so the loop asks again after
    // each close. The limit of 8 ends it even if a popup refuses to close.
    for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open)
        QApplication::activePopupWidget()->close();
    // A timer is used because the uncovered windows are repainted by the event loop, which has to
    // run first. With this window as its context, the call is dropped if the window is destroyed
    // in the meantime.
    QTimer::singleShot(kScreenSettleMs, this, &TMasterDisplay::SaveScreenImage);
}

void TMasterDisplay::SaveScreenImage() {
    const QImage image = GrabScreen ? GrabScreen() : QImage();
    const std::string folder = SettingsFile ? SettingsFile->ReadString("filepath") : std::string();
    // An empty string means the picture was saved; other text is shown to the user as it stands. A
    // missing GrabScreen leads here with a null image.
    const std::string error =
        screen_image::SaveJpeg(image, screen_image::ImagePath(folder, programFolder()));
    if (!error.empty())
        qy::ShowMessageDlg(QString::fromStdString(error));
}

void TMasterDisplay::openfile(const std::string& name) {
    const std::string path = programFolder() + name;
    // The error_code form makes a failed file check count as "not a file" where the other form
    // would throw.
    std::error_code ec;
    if (!name.empty() && std::filesystem::is_regular_file(path, ec) && OpenDocument &&
        OpenDocument(path))
        return;
    if (name.empty() || !std::filesystem::is_regular_file(path, ec))
        qy::ShowMessageDlg(QString::fromStdString(name + "  Not Found"));
}

void TMasterDisplay::Manuals1Click() {
    if (!ChooseManual)
        return;
    const QString chosen = ChooseManual(QString::fromStdString(programFolder()));
    // An empty choice ends the action without a message.
    if (!chosen.isEmpty())
        openfile(QFileInfo(chosen).fileName().toStdString());
}

void TMasterDisplay::OnlineSupport1Click() {
    const QString text =
        "Online Support is only available by prior agreement\nTelephone " + kSupportTelephone;
    // Any answer other than mrCancel goes on to look for the support program.
    if (qy::ShowQueryDlg(this, text, "OnLine Support") == qy::mrCancel)
        return;
    const std::string path = programFolder() + "qyhelp.exe";
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        if (StartProgram)
            StartProgram(path);
        return;
    }
    qy::ShowMessageDlg(QString::fromStdString(programFolder() + "qyhelp.exe  Not Found"));
}

// The case values are the quick panel's modal results and must stay equal to what it returns.
// Without a ShowQuickPopup hook the result is mrNone, which falls to the default and does nothing.
// The three cases do the same as the first three items of the Opt menu.
void TMasterDisplay::popup() {
    switch (ShowQuickPopup ? ShowQuickPopup() : qy::mrNone) {
    case kPopupPreferences:
        if (ShowPreferences)
            ShowPreferences(0);
        break;
    case kPopupDesktops:
        if (SettingsFile)
            SettingsFile->ShowDesktopSetup();
        break;
    case kPopupSetup:
        Details().SetupClick();
        break;
    default:
        break;
    }
}

// The order matters: System Details is raised first, so that activating this window afterwards
// leaves the keyboard focus here.
void TMasterDisplay::HrsClick() {
    if (Details().Visible())
        Details().Raise();
    activateWindow();
}

void TMasterDisplay::ErrorDisplay1Click() {
    Errormess(0);
    activateWindow();
}

// Shared by the event filter, for the labels and lamps, and by mousePressEvent, for the window's
// own surface. Other buttons are ignored.
void TMasterDisplay::HrsMouseDown(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        popup();
    } else if (event->button() == Qt::LeftButton) {
        // Screen coordinates are needed, because a position relative to the window would shift as
        // the window moves.
        drag_->Start(event->globalPosition().toPoint());
    }
}

// Returning true ends the event here. Otherwise a label that ignores the mouse would let it travel
// up to the window's own handlers, and a single double-click could be acted on twice.
bool TMasterDisplay::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Objects that are not widgets, and widgets of other windows, are left to the base class.
    if (!widget || widget->window() != this)
        return TQYForm::eventFilter(watched, event);
    // Mouse-down on the timecode, the titles and the master name drags the window or opens the
    // quick panel; a click brings the windows forward; the error line clears the error.
    const bool timecode = widget == Hrs || widget == Mins || widget == Secs || widget == Frms;
    // line_ is dereferenced here, so the machine-control line must exist before mouse events of
    // this window's widgets reach the filter.
    const bool caption = timecode || widget == tcpanel || widget == SysLockLed ||
                         widget == SysRecLed || widget == mastername || widget == line_->Mlable ||
                         widget == line_->TrackArmLable;
    if (!caption && widget != ErrorDisplay)
        return TQYForm::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press on the error line is consumed whatever the button, so it starts no drag and
        // opens no quick panel.
        if (widget == ErrorDisplay) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                ErrorDisplay1Click();
            return true;
        }
        HrsMouseDown(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        if (widget != ErrorDisplay && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            HrsClick();
        return widget != ErrorDisplay;
    // Qt sends this in place of the second press, after the first press and release. A
    // double-click on the timecode therefore runs HrsClick, then Details1Click, then HrsClick
    // again on the last release. On the error line it is swallowed.
    case QEvent::MouseButtonDblClick:
        if (timecode)
            Details1Click();
        else if (widget != ErrorDisplay)
            TrackArmNew1Click();
        return true;
    default:
        return TQYForm::eventFilter(watched, event);
    }
}

void TMasterDisplay::mousePressEvent(QMouseEvent* event) {
    HrsMouseDown(event);
}

void TMasterDisplay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        HrsClick();
}

// Bare window surface behaves like the titles: a double-click toggles the track-arm strip.
void TMasterDisplay::mouseDoubleClickEvent(QMouseEvent*) {
    TrackArmNew1Click();
}

bool TMasterDisplay::event(QEvent* event) {
    // The status bar shows the hint of the part under the pointer.
    if (event->type() == QEvent::StatusTip) {
        // An empty tip, which Qt sends when the pointer leaves a part, clears the message.
        // StatusBarx must already exist when the first tip arrives.
        StatusBarx->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return TQYForm::event(event);
}

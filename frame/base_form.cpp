// The settings-aware base window: the list of such windows and the main one, geometry saved and
// restored through the store, and the title bar hidden and shown by the pointer.
#include "frame/base_form.h"

#include "frame/dialog_service.h"
#include "frame/popup_place.h"
#include "frame/settings_store.h"
#include "platform/qt/window_place.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>

using namespace qy::settings;

namespace {

std::vector<TQYForm*>& registry() {
    static std::vector<TQYForm*> forms;
    return forms;
}

TQYForm*& mainForm() {
    static TQYForm* form = nullptr;
    return form;
}

// A window that names the keys of its title bar offers maximising only with the maximise key.
bool offersMaximise(Qt::WindowFlags flags) {
    constexpr Qt::WindowFlags keys = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                     Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    return !(flags & keys) || flags.testFlag(Qt::WindowMaximizeButtonHint);
}

FormState stateOf(Qt::WindowStates s) {
    if (s & Qt::WindowMinimized)
        return FormState::Minimised;
    if (s & Qt::WindowMaximized)
        return FormState::Maximised;
    return FormState::Normal;
}

// The desktop that restored windows are kept on: the whole virtual desktop with MultiDisplay,
// else the primary screen with room for a caption above its top.
Desktop restoreDesktop(bool multiDisplay) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, -40, 0, 0};
    if (multiDisplay) {
        const QRect v = screen->virtualGeometry();
        return {v.x(), v.y(), v.width(), v.height()};
    }
    return {0, -40, screen->size().width(), screen->size().height()};
}

void saveSnapshot(TQYSettingsFile& store, TQYForm& form, const FormSnapshot& snapshot) {
    SaveFormKeys(store, form.objectName().toStdString(), snapshot);
}

// Changes the window's decoration and puts its client area at top, height high.
void setFrameless(TQYForm& form, bool frameless, int top, int height) {
    const QRect g = form.geometry();
    const bool wasVisible = form.isVisible();
    form.setWindowFlag(Qt::FramelessWindowHint, frameless);
    form.setGeometry(g.x(), top, g.width(), std::max(1, height));
    if (wasVisible)
        form.show();
}

// The top of the working area of the screen that holds the top of the window's client area.
int screenTop(const QRect& client) {
    return qy::ScreenAreaAt(QPoint(client.center().x(), client.top())).top();
}

} // namespace

TQYForm::TQYForm(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    if (!mainForm() && !SettingsFile)
        CreateSettingsFile();
    registry().push_back(this);
    pointerTimer_.setInterval(100);
    connect(&pointerTimer_, &QTimer::timeout, this, &TQYForm::pollPointer);
}

TQYForm::~TQYForm() {
    std::erase(registry(), this);
    if (mainForm() == this)
        mainForm() = nullptr;
}

const std::vector<TQYForm*>& TQYForm::AllForms() {
    return registry();
}
TQYForm* TQYForm::MainForm() {
    return mainForm();
}
// The main form is also the window over which the dialog service centres its messages.
void TQYForm::SetMainForm(TQYForm* form) {
    mainForm() = form;
    qy::SetApplicationMainForm(form);
}

void TQYForm::Loaded() {
    loaded_ = true;
    if (OnLoaded)
        OnLoaded(*this);
    if (autoHideTitleBar_) {
        autoHideTitleBar_ = false;
        SetAutoHideTitleBar(true);
    }
}

void TQYForm::SetMainMenu(QMenuBar* menu) {
    mainMenu_ = menu;
}

void TQYForm::SetFormBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    setWindowFlag(Qt::FramelessWindowHint, style == BorderStyle::None);
    setWindowFlag(Qt::Tool,
                  style == BorderStyle::ToolWindow || style == BorderStyle::SizeableToolWindow);
}

void TQYForm::SetAutoHideTitleBar(bool value) {
    if (value == autoHideTitleBar_)
        return;
    autoHideTitleBar_ = value;
    if (!loaded_)
        return;
    if (value) {
        HideTitleBar(*this);
        pointerTimer_.start();
    } else {
        ShowTitleBar(*this);
        pointerTimer_.stop();
    }
}

TQYForm::HitArea TQYForm::HitTest(HitArea result) {
    switch (result) {
    case HitArea::Nowhere:
    case HitArea::Client:
        if (!titleHidden_ && autoHideTitleBar_) {
            if (hitCount_ >= 3) {
                hitCount_ = 0;
                HideTitleBar(*this);
                keepReachableWithoutTitle();
            } else {
                ++hitCount_;
            }
        }
        return result;
    case HitArea::Left:
    case HitArea::Right:
    case HitArea::Bottom:
    case HitArea::BottomLeft:
    case HitArea::BottomRight:
        return BorderStopResize ? HitArea::Client : result;
    case HitArea::Top:
    case HitArea::TopLeft:
    case HitArea::TopRight:
    case HitArea::Border:
        if (titleHidden_) {
            if (AutoShowInactiveTitleBar || isActiveWindow())
                ShowTitleBar(*this);
            return HitArea::Client;
        }
        HideTitleBar(*this);
        return result;
    default:
        return result;
    }
}

// The window manager hides the hit tests of a window's frame, so the pointer is sampled: each
// move over the window is one hit test, passed through the rule twice as the hook does.
void TQYForm::pollPointer() {
    if (!isVisible() || isMinimized())
        return;
    if (syncTicks_ > 0) {
        --syncTicks_;
        syncPlace();
    }
    if (titleCheckPending_)
        keepTitleOnScreen();
    const QPoint p = QCursor::pos();
    if (p == lastPointer_)
        return;
    lastPointer_ = p;
    // A button held is a drag or a click under way (the program's, or the window manager's move
    // by the title), not a pointer working in the window: where a drag leaves the pointer counts
    // once the pointer moves on.
    if (!buttonHeld())
        PointerAt(p);
}

void TQYForm::PointerAt(QPoint p) {
    // While a menu is open the pointer works in the menu, not in the window.
    if (QApplication::activePopupWidget())
        return;
    auto classify = [&]() -> std::optional<HitArea> {
        const QRect client = geometry();
        constexpr int edge = 3;
        const QRect outer = titleHidden_ ? client : frameGeometry();
        if (!outer.contains(p))
            return std::nullopt;
        // The top edge brings a hidden title back; a shown title's top edge is part of the title.
        // The top of the screen stands in for a top edge above it (a window taller than the
        // screen, dragged up by its header).
        if (titleHidden_ && p.y() < std::max(outer.top(), qy::ScreenAreaAt(p).top()) + edge)
            return HitArea::Top;
        // The main menu belongs to the title: the pointer anywhere across the menu bar's row (not
        // only over its items) counts as over the caption.
        bool onMenu = false;
        if (mainMenu_ && mainMenu_->isVisible()) {
            const int menuTop = mainMenu_->mapToGlobal(QPoint(0, 0)).y();
            onMenu = p.y() >= menuTop && p.y() < menuTop + mainMenu_->height();
        }
        return client.contains(p) && !onMenu ? HitArea::Client : HitArea::Caption;
    };
    for (int pass = 0; pass < 2; ++pass)
        if (const auto area = classify())
            HitTest(*area);
}

// A hidden title is worked out, not shown: showing it changes the window's frame, which maps a
// minimised window anew.
qy::settings::FormSnapshot TQYForm::SnapshotWithTitle() const {
    FormSnapshot s = Snapshot();
    if (titleHidden_) {
        const int menuHeight = rememberedMenu_ ? rememberedMenu_->sizeHint().height() : 0;
        s.bounds.left -= frameLeft_;
        s.bounds.top -= titleHeight_ + menuHeight;
        s.bounds.height += menuHeight;
    }
    return s;
}

qy::settings::FormSnapshot TQYForm::Snapshot() const {
    FormSnapshot s;
    s.bounds = {x(), y(), width(), height()};
    s.state = stateOf(windowState());
    s.border = borderStyle_;
    s.fontSize = font().pointSize() > 0 ? font().pointSize() : QFontInfo(font()).pointSize();
    s.fontName = font().family().toStdString();
    s.visible = isVisible();
    s.autoHideTitleBar = autoHideTitleBar_;
    s.maximisable = offersMaximise(windowFlags());
    return s;
}

void TQYForm::ApplyRestorePlan(const qy::settings::RestorePlan& plan) {
    // A state set here is no operator's minimise or maximise: nothing is saved for it.
    const QScopedValueRollback guard(applyingState_, true);
    if (plan.font) {
        QFont f = font();
        f.setPointSize(plan.font->size);
        if (plan.font->name)
            f.setFamily(QString::fromStdString(*plan.font->name));
        setFont(f);
    }
    const Bounds& b = plan.bounds;
    auto placeWindow = [&] {
        move(b.left, b.top);
        resize(b.width, b.height);
    };
    if (!plan.state) {
        placeWindow();
    } else if (*plan.state == FormState::Normal) {
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        placeWindow();
    } else if (*plan.state == FormState::Minimised) {
        if (!minimise()) {
            setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            placeWindow();
        }
    } else {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    }
    if (plan.visible)
        setVisible(*plan.visible);
    // Kept for KeepRestoredPlace while the plan places the window.
    restoredPlan_.reset();
    if (!plan.state || *plan.state == FormState::Normal)
        restoredPlan_ = plan;
}

void TQYForm::KeepRestoredPlace() {
    if (!restoredPlan_ || isMinimized() || isMaximized())
        return;
    // The plan's bounds are those of the form with its title and menu shown.
    const int menuHeight =
        titleHidden_ && rememberedMenu_ ? rememberedMenu_->sizeHint().height() : 0;
    const Bounds was = restoredPlan_->bounds;
    const Bounds now = BoundsAtSize(*restoredPlan_, width(), height() + menuHeight);
    restoredPlan_.reset();
    // A hidden title leaves the client area where it stood: it moves as the frame would.
    const QPoint place = titleHidden_ ? pos() + QPoint(now.left - was.left, now.top - was.top)
                                      : QPoint(now.left, now.top);
    qy::KeepReachable(*this, place);
}

// The program ends with its main form. Every other open window then gets its close handling
// (a window may still write its settings), but none can keep the program running: the message
// loop (with every nested one) is ended outright, where a quit request would be refused by a
// window that stays open.
void TQYForm::closeEvent(QCloseEvent* event) {
    if (this != mainForm()) {
        QWidget::closeEvent(event);
        return;
    }
    CloseSettingsFile();
    QWidget::closeEvent(event);
    std::vector<QPointer<QWidget>> others;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            others.emplace_back(w);
    for (const QPointer<QWidget>& w : others)
        if (w)
            w->close();
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

// Minimising or maximising saves the geometry the window had before. The title keeps its state
// while the window is minimised; a title shown when the window comes back is kept on the screen.
void TQYForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if ((before & Qt::WindowMinimized) && !isMinimized() && !titleHidden_)
        titleCheckPending_ = true;
    // The minimised state asked of the window manager is no operator's minimise.
    if (minimiseAsked_ && isMinimized()) {
        minimiseAsked_ = false;
        return;
    }
    if (!SettingsFile || applyingState_)
        return;
    const Qt::WindowStates now = windowState();
    const bool minimising = (now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized);
    const bool maximising = (now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized);
    if (!minimising && !maximising)
        return;
    if (titleHidden_)
        ShowTitleBar(*this);
    FormSnapshot s = SnapshotWithTitle();
    s.state = stateOf(before);
    if (s.state == FormState::Normal && maximising) {
        const QRect normal = normalGeometry();
        const QPoint frameOffset = geometry().topLeft() - pos();
        s.bounds = {normal.x() - frameOffset.x(), normal.y() - frameOffset.y(), normal.width(),
                    normal.height()};
    }
    saveSnapshot(*SettingsFile, *this, s);
}

// Qt's X plugin takes every later size or place given to a window that the program minimised
// for a return to the normal state, and a window is sized anew as it shows and as it lays itself
// out: the window manager is asked instead, and the window system reports the state it gives.
// Without a window manager nothing could bring an iconified window back: the window stays a
// normal one (false).
bool TQYForm::minimise() {
    winId();
    if (QWindow* window = windowHandle()) {
        switch (qy::platform::AskToMinimise(*window)) {
        case qy::platform::MinimiseRequest::Asked:
            minimiseAsked_ = true;
            return true;
        case qy::platform::MinimiseRequest::NoWindowManager:
            return false;
        case qy::platform::MinimiseRequest::NoWindowSystem:
            break;
        }
    }
    setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    return true;
}

// Qt's X plugin takes a new size or place that the program gives a minimised window for a
// return to the normal state: the window manager is asked again to keep it minimised. A change
// that comes from the window system is left alone.
void TQYForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!event->spontaneous() && isVisible() && isMinimized())
        minimise();
}

void TQYForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (!event->spontaneous() && isVisible() && isMinimized())
        minimise();
}

namespace {
// A minimised window keeps its title as it is: a new frame would map it anew, back on the screen.
bool minimised(const TQYForm& form) {
    return form.isMinimized() || form.MinimiseAsked();
}
} // namespace

void HideTitleBar(TQYForm& form) {
    if (!form.autoHideTitleBar_ || form.borderStyle_ == TQYForm::BorderStyle::None ||
        form.isMaximized() || minimised(form) || form.titleHidden_)
        return;
    form.noteTitleHeight();
    int menuHeight = 0;
    // A form not shown yet takes its menu away too, so that it first shows without it.
    if (form.mainMenu_ && !form.mainMenu_->isHidden()) {
        form.rememberedMenu_ = form.mainMenu_;
        menuHeight = form.mainMenu_->sizeHint().height();
        form.mainMenu_->hide();
    }
    const QRect g = form.geometry();
    setFrameless(form, true, g.y() + menuHeight, g.height() - menuHeight);
    form.syncTicks_ = TQYForm::kSyncTicks;
    form.titleHidden_ = true;
    form.titleCheckPending_ = false;
}

void ShowTitleBar(TQYForm& form) {
    if (form.borderStyle_ == TQYForm::BorderStyle::None || !form.titleHidden_ || minimised(form))
        return;
    int menuHeight = 0;
    if (form.rememberedMenu_) {
        menuHeight = form.rememberedMenu_->sizeHint().height();
        form.rememberedMenu_->show();
    }
    // The window grows upwards by the menu, and the title above it, but never past the top of
    // the screen: there the client area moves down instead, so that title and menu can be
    // reached.
    const QRect g = form.geometry();
    const int top = std::max(g.y() - menuHeight, screenTop(g) + form.titleHeight_);
    setFrameless(form, false, top, g.height() + menuHeight);
    form.syncTicks_ = TQYForm::kSyncTicks;
    form.rememberedMenu_ = nullptr;
    form.titleHidden_ = false;
    form.titleCheckPending_ = true;
    form.keepTitleOnScreen();
}

// A window manager that frames a window anew may leave Qt's record of its place behind (read
// while the new frame still stood at the corner of the screen), and the pointer would then be
// looked for in the wrong place: for a while after the window is shown or its title changes, the
// place is read back from the window system.
void TQYForm::syncPlace() {
    const QWindow* window = windowHandle();
    if (!window)
        return;
    const std::optional<QPoint> real = qy::platform::WindowSystemPosition(*window);
    // A place still changing is the window manager at work, not a record left behind.
    const bool steady = real && real == lastRealPlace_;
    lastRealPlace_ = real;
    if (steady && *real != geometry().topLeft() && !buttonHeld())
        setGeometry(QRect(*real, size()));
}

void TQYForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncTicks_ = kSyncTicks;
}

// The frame above the client area as the window manager announces it, else as Qt knows it.
int TQYForm::frameAbove() const {
    if (const QWindow* window = windowHandle())
        if (const std::optional<int> top = qy::platform::WindowSystemFrameTop(*window))
            return *top;
    return geometry().top() - frameGeometry().top();
}

void TQYForm::noteTitleHeight() {
    const int above = frameAbove();
    if (!titleHidden_ && above > 0) {
        titleHeight_ = above;
        frameLeft_ = geometry().left() - frameGeometry().left();
    }
}

// A button is held: the program's own drag or click, or a window manager's move by the title,
// which holds the pointer so that the program sees no button.
bool TQYForm::buttonHeld() const {
    if (const QWindow* window = windowHandle())
        if (const std::optional<bool> held = qy::platform::PointerButtonHeld(*window))
            return *held;
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

// A window whose title the pointer hid can be moved only by the part that drags it from then on:
// where the window manager left it (moved by its title), it is kept where the operator reaches
// it, wholly on the screen when it fits there.
void TQYForm::keepReachableWithoutTitle() {
    // Without a frame the window's place is that of its client area.
    if (titleHidden_ && isVisible())
        qy::KeepReachable(*this, geometry().topLeft());
}

// The title's height is known only once the window manager has framed the window: a title shown
// before that is checked again then and moved down when it lies above the screen.
void TQYForm::keepTitleOnScreen() {
    if (titleHidden_ || isMaximized() || isMinimized()) {
        titleCheckPending_ = false;
        return;
    }
    const int above = frameAbove();
    if (above <= 0)
        return; // not framed yet
    titleCheckPending_ = false;
    titleHeight_ = above;
    const QRect client = geometry();
    const int lowest = screenTop(client) + above;
    if (client.top() < lowest)
        setGeometry(client.translated(0, lowest - client.top()));
}

namespace {
// The form's keys as it stands with its caption shown, since the saved place includes it.
std::vector<qy::IniFile::Entry> formKeys(TQYForm& form) {
    if (form.TitleHidden())
        ShowTitleBar(form);
    auto keys = FormKeys(form.objectName().toStdString(), form.Snapshot());
    if (form.AutoHideTitleBar())
        HideTitleBar(form);
    return keys;
}
} // namespace

void TQYSettingsFile::SaveForm(TQYForm& form) {
    WriteValues(formKeys(form));
}

void TQYSettingsFile::RestoreForm(TQYForm& form) {
    if (form.TitleHidden())
        ShowTitleBar(form);
    const bool mayChangeVisibility =
        form.objectName() != "QYSettingsForm" && &form != TQYForm::MainForm();
    RestorePlan plan = PlanRestore(*this, form.objectName().toStdString(), form.Snapshot(),
                                   restoreDesktop(multiDisplay_), mayChangeVisibility);
    // The title goes before the window shows: changing the frame of a shown window hides and
    // shows it again, and a window manager may lose a window shown, hidden and shown at once.
    const std::optional<bool> visible = plan.visible;
    plan.visible.reset();
    form.ApplyRestorePlan(plan);
    if (form.AutoHideTitleBar())
        HideTitleBar(form);
    // Wherever the keys put it, the operator must be able to reach the window's title bar (its
    // top edge while the title is hidden).
    if (!plan.state || *plan.state == FormState::Normal)
        qy::KeepReachable(form, form.TitleHidden() ? form.pos()
                                                   : QPoint(plan.bounds.left, plan.bounds.top));
    if (visible)
        form.setVisible(*visible);
}

namespace {
// A handler may make or free forms while all forms are walked.
std::vector<QPointer<TQYForm>> formsNow() {
    return {TQYForm::AllForms().begin(), TQYForm::AllForms().end()};
}
} // namespace

// Every form's keys in one replacement of the settings file.
void TQYSettingsFile::SaveAllForms() {
    std::vector<qy::IniFile::Entry> keys;
    for (const auto& form : formsNow())
        if (form)
            std::ranges::move(formKeys(*form), std::back_inserter(keys));
    WriteValues(keys);
}

void TQYSettingsFile::ApplyAllForms() {
    for (const auto& form : formsNow())
        if (form)
            ApplyFormSettings(*form);
}

void ApplyFormSettings(TQYForm& form) {
    if (SettingsFile)
        SettingsFile->RestoreForm(form);
    if (form.OnSettingsChange)
        form.OnSettingsChange(form);
    // A form sized by its settings (the master display's layout, System Details' rows) takes its
    // size only now, or as the restore shows it: its place is bounded by that size, not by the
    // one the stored keys gave it (a desktop loaded over another layout is placed as a start with
    // its settings places it).
    if (SettingsFile)
        form.KeepRestoredPlace();
}

void ApplyAllSettings() {
    if (SettingsFile)
        SettingsFile->ApplyAllForms();
}

// The main window shows last at start-up, above every window restored before it: those come up
// above it again, in creation order, so that a window also stands above the window it belongs to
// (a track-arming window above System Details). A minimised window stays where it is.
void RaiseShownForms() {
    for (const auto& form : formsNow())
        if (form && form != TQYForm::MainForm() && form->isVisible() && !form->isMinimized() &&
            !form->MinimiseAsked())
            form->raise();
}

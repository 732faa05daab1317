// TQYForm: the base of every settings-aware window. It creates the settings store while the
// first window loads, saves and restores its geometry, state, font and visibility under
// "<FORM>"+name keys, fires OnSettingsChange after a restore, and can hide its title bar while
// the pointer works in the window.
#pragma once
#include "frame/form_geometry.h"

#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include <QMenuBar>

class TQYForm : public QWidget {
    Q_OBJECT
public:
    using BorderStyle = qy::settings::BorderStyle;

    // Pointer regions of a window, as a hit test names them.
    enum class HitArea {
        Nowhere,
        Client,
        Caption,
        Left,
        Right,
        Top,
        TopLeft,
        TopRight,
        Bottom,
        BottomLeft,
        BottomRight,
        Border,
        Other
    };

    // name is the window's component name, the middle of its "<FORM>" keys. The first form made
    // while no main form exists creates the settings store (and may throw StartupAbort).
    explicit TQYForm(const QString& name, QWidget* parent = nullptr);
    ~TQYForm() override;

    std::function<void(TQYForm&)> OnLoaded;
    std::function<void(TQYForm&)> OnSettingsChange;

    bool AutoHideTitleBar() const { return autoHideTitleBar_; }
    void SetAutoHideTitleBar(bool value);
    bool AutoShowInactiveTitleBar = false;
    bool BorderStopResize = false;
    bool TitleHidden() const { return titleHidden_; }

    BorderStyle FormBorderStyle() const { return borderStyle_; }
    void SetFormBorderStyle(BorderStyle style);
    // The main menu that HideTitleBar takes away with the caption.
    void SetMainMenu(QMenuBar* menu);

    // The hit-test rule: counts client hits to hide the title bar, brings it back at the top
    // edge, and turns border hits into client hits where the form forbids resizing there.
    HitArea HitTest(HitArea defaultResult);
    // One sample of the pointer at a screen position, passed through the hit-test rule.
    void PointerAt(QPoint global);

    // The window manager was asked to minimise the window and has not reported it minimised yet.
    bool MinimiseAsked() const { return minimiseAsked_; }

    qy::settings::FormSnapshot Snapshot() const;
    // The snapshot with the title shown, as the window's keys keep it.
    qy::settings::FormSnapshot SnapshotWithTitle() const;
    void ApplyRestorePlan(const qy::settings::RestorePlan& plan);
    // Puts the form where its last restore plan puts a form of the size it has now: a form that
    // lays itself out from its settings takes its size only after the restore.
    void KeepRestoredPlace();

    // Every settings-aware form that exists, in creation order.
    static const std::vector<TQYForm*>& AllForms();
    static TQYForm* MainForm();
    static void SetMainForm(TQYForm* form);

    friend void HideTitleBar(TQYForm& form);
    friend void ShowTitleBar(TQYForm& form);

protected:
    // Subclasses call this at the end of their constructor: fires OnLoaded and hides the title
    // bar when the form was made with AutoHideTitleBar set.
    void Loaded();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Minimises the window; false when it stays a normal window.
    bool minimise();
    void pollPointer();
    // Remembers the height of the title (and frame) above the client area while it is shown.
    void noteTitleHeight();
    int frameAbove() const;
    void keepTitleOnScreen();
    void keepReachableWithoutTitle();
    bool buttonHeld() const;
    void syncPlace();

    // Pointer samples during which the window's place is read back after it was shown or framed.
    static constexpr int kSyncTicks = 30;

    bool autoHideTitleBar_ = false;
    bool loaded_ = false;
    bool titleHidden_ = false;
    int hitCount_ = 0;
    BorderStyle borderStyle_ = BorderStyle::Sizeable;
    QPointer<QMenuBar> mainMenu_;
    QPointer<QMenuBar> rememberedMenu_;
    QTimer pointerTimer_;
    QPoint lastPointer_;
    bool applyingState_ = false;
    bool minimiseAsked_ = false;
    int titleHeight_ = 0;
    int frameLeft_ = 0;
    bool titleCheckPending_ = false;
    int syncTicks_ = 0;
    std::optional<QPoint> lastRealPlace_;
    std::optional<qy::settings::RestorePlan> restoredPlan_;
};

// Remove or restore the caption (and main menu) while keeping the client area where it is.
void HideTitleBar(TQYForm& form);
void ShowTitleBar(TQYForm& form);
// RestoreForm, then the form's OnSettingsChange.
void ApplyFormSettings(TQYForm& form);
// Restores every settings-aware form: run once every form exists.
void ApplyAllSettings();
// Brings every shown settings-aware window but the main one above the main window.
void RaiseShownForms();

// The cue list window: a thin form over TCueList. It shows the grid, the current-loop panel, the
// keys and the status bar, turns the operator's mouse, keys and menus into list operations, and
// is the cue list that the master display's refresh and broadcasts reach.
#pragma once
#include "display/cues/cue_download.h"
#include "display/cues/cue_grid_model.h"
#include "display/cues/cue_keypad.h"
#include "display/cues/cue_list.h"
#include "display/cues/cue_server_commands.h"
#include "display/cues/cue_views.h"
#include "display/master/master_display_seams.h"
#include "frame/base_form.h"
#include "frame/tally_key.h"
#include "frame/window_toggle.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <array>
#include <map>
#include <memory>

// The add panel's widgets, as the panel's builder hands them over; the View menu shows, hides
// and places them (null ones are left alone).
struct TCueAddPanelWidgets {
    QWidget* panel = nullptr;
    QWidget* number = nullptr;
    QWidget* star = nullptr;
    QWidget* in = nullptr;
    QWidget* out = nullptr;
    QWidget* comment = nullptr;
};

class Tcuelistf : public TQYForm, public TCueListSeam {
    Q_OBJECT
public:
    explicit Tcuelistf(QWidget* parent = nullptr);
    ~Tcuelistf() override;

    TCueList& List() { return list_; }
    TCueDownload& Download() { return download_; }
    // The keypad for typed In and Out and the feet zero (none: those entries change nothing).
    void SetKeypad(TKeypadF* keypad);
    // The streamer and keyboard (by default the server's raw frames).
    void SetDevices(TCueDevices* devices);
    // Watches the main window: closing the program offers a modified list for saving.
    void WatchMainForm(QWidget* mainForm);
    // A terminate request came: a modified list, or one whose save question is up, is kept as a
    // recovery copy at once, with nobody asked.
    void TerminateRequested();

    // The seam of the master display.
    bool Exists() const override { return true; }
    bool Visible() const override { return isVisible(); }
    void SetVisible(bool visible) override { setVisible(visible); }
    void Toggle() override { qy::ToggleInFront(*this); }
    bool FollowLit() const override { return list_.FollowLit; }
    void cuefollow(std::int32_t position) override;
    void PrevNextStarClick() override;
    void togglestar() override;
    void GotoPrevClick() override;
    void GotoNextClick() override;
    void GotoinClick() override;
    void followcodeClick() override;
    void markinClick() override;
    void MarkOutClick() override;
    void incin1Click() override;
    void decin1Click() override;
    void DeleteCue() override;
    void nextrow() override;
    void prevrow() override;
    void InsertKClick() override;
    void ServerClosing() override;
    void doloopcmd() override;
    bool DownloadRunning() const override { return download_.Running(); }
    void buildxmc() override;
    void Download2kbdClick() override;
    void download2vsClick();
    void kadd2listClick();
    void EnterFeet1Click();
    void Edit1Click();
    void InOut1Click();

    TCueViews& Views() { return views_; }
    void SetAddPanel(const TCueAddPanelWidgets& widgets);
    // The View and Options menus.
    void ToggleClick(TCueToggle toggle);
    void sendoutClick();
    void N41Click(int seconds);
    void Font1Click();
    void EventDef1Click();
    void Coform1Click();
    // Column widths, row height, the panels' fields and the Prev and Next captions.
    void ApplyView();
    void FormResize();

    std::map<TCueToggle, QAction*> ViewItems;
    QAction* PreRoll = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* OptionsMenu = nullptr;
    qy::TQynButton* GotoPrev = nullptr;
    qy::TQynButton* GotoNext = nullptr;
    qy::TQynButton* sendout = nullptr;
    QWidget* LoopPanel = nullptr;

    QTableView* grid = nullptr;
    qy::TQynButton* followcode = nullptr;
    qy::TQynButton* in = nullptr;
    qy::TQynButton* out = nullptr;
    QAction* InOut1 = nullptr;
    QLabel* loopnum = nullptr;
    QLabel* loopin = nullptr;
    QLabel* loopout = nullptr;
    QLabel* loopnumber = nullptr;
    QPlainTextEdit* Loopcomment = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The add panel.
    QLineEdit* addnumber = nullptr;
    QCheckBox* addstar = nullptr;
    QLineEdit* addin = nullptr;
    QLineEdit* addout = nullptr;
    QLineEdit* addcomment = nullptr;
    QCheckBox* autonumber = nullptr;
    qy::TQynButton* kadd2list = nullptr;
    qy::TQynButton* enterfeet = nullptr;
    qy::TQynButton* download2vs = nullptr;
    qy::TQynButton* Download2kbd = nullptr;
    QAction* EnterFeet1 = nullptr;
    // The current-loop and key panels.
    QLabel* editmode = nullptr;
    QLabel* feetzero1 = nullptr;
    std::array<QRadioButton*, 3> fstd{};

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void BuildMenus(QMenuBar* bar);
    void QYFormSettingsChange();
    // Runs a list operation, then shows what it changed.
    template <class F> void run(F&& operation);
    void ShowState();
    void ShowSelection();
    void TraceGrid() const;
    // True when the view should see the press too.
    bool gridMouseDown(QMouseEvent* event);
    void gridSelectionChanged();
    QWidget* BuildAddPanel();
    // The add panel's fields into the list before an operation, and back after it.
    void PullAddPanel();
    void ShowAddPanel();
    bool addinKeyDown(QKeyEvent* event);

    TCueList list_;
    TCueViews views_{list_, nullptr};
    TCueAddPanelWidgets addPanel_;
    TCuePorts ports_;
    TQYNCueCommands commands_;
    TQYNCueLoop loops_;
    TQYNCueLink link_;
    TCueSender sender_{list_, link_};
    TCueDownload download_{list_};
    std::unique_ptr<TCueFileDialogs> files_;
    std::unique_ptr<TCueSettings> settings_;
    std::unique_ptr<TCueKeypad> keypad_;
    TCueGridModel* model_ = nullptr;
    QMenu* sortMenu_ = nullptr;
    QMenu* cueMenu_ = nullptr;
    std::array<QLabel*, 5> panels_{};
    bool settingSelection_ = false;
    QPointer<QWidget> mainForm_;
};

/*
 * Builds the cue list window and turns clicks, keys and menu items into calls on list_, which
 * holds the rows, the status texts and the current loop's texts. Most calls go through run, which
 * performs the operation and then copies the list's state to the widgets with ShowState. Changes
 * to the rows take a second path: list_.grid.OnChange refreshes model_, and a model reset restores
 * the selection and traces the rows. The constructor sets the ports, builds the widgets and then
 * connects these callbacks, as they use the widgets. The destructor undoes the callbacks, filters
 * and model before the members they use are gone.
 */
#include "display/cues/cuelistu.h"

#include "display/master/MasterDisplayValues.h"
#include "frame/settingsstore.h"
#include "platform/trace.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

const QString kQtFilter = "QYL Files (*.qyl *.QYL)";

// Puts the Qt file dialogs behind the list's dialog interface. Qt reports a cancelled dialog as an
// empty name, which becomes an empty optional here.
class TQtCueFileDialogs : public TCueFileDialogs {
public:
    // The constructor of the form passes itself while still being built, so the pointer is merely
    // stored here and first used when a dialog opens.
    explicit TQtCueFileDialogs(QWidget* owner) : owner_(owner) {}
    std::optional<std::string> OpenCueFile(const std::string& folder) override {
        const QString name =
            QFileDialog::getOpenFileName(owner_, "Open", QString::fromStdString(folder), kQtFilter);
        if (name.isEmpty())
            return std::nullopt;
        return name.toStdString();
    }
    std::optional<std::string> SaveCueFile(const std::string& folder,
                                           const std::string& name) override {
        // A known file name is where the dialog starts; the folder serves for a list that has no
        // name yet.
        const QString start =
            name.empty() ? QString::fromStdString(folder) : QString::fromStdString(name);
        // The list asks before it replaces a file, under the name it will really write.
        const QString chosen = QFileDialog::getSaveFileName(
            owner_, "Save As", start, kQtFilter, nullptr, QFileDialog::DontConfirmOverwrite);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen.toStdString();
    }

private:
    // Parent of the dialogs, not owned.
    QWidget* owner_;
};

// Reads and writes the list's settings through the global SettingsFile. Each call tests the
// pointer again, so without a store reads give an empty text and writes are dropped.
class TStoreCueSettings : public TCueSettings {
public:
    // The cue list's keys have no factory value: a missing one is empty (no file), and the
    // folder of the file dialogs is the program's folder until one is chosen.
    std::string ReadString(const std::string& key) override {
        if (!SettingsFile)
            return {};
        // The folder key is read as a path; the others are read as plain text with an empty
        // default.
        if (key == "edldir")
            return SettingsFile->ReadPath(key);
        return SettingsFile->ReadValue(qy::settings::CurrentSection, key, "");
    }
    void WriteString(const std::string& key, const std::string& value) override {
        if (SettingsFile)
            SettingsFile->WriteValue(qy::settings::CurrentSection, key, value);
    }
};

// The virtual-key codes of the keys the grid handles.
int virtualKey(const QKeyEvent& e) {
    // Plus, minus and the decimal key have separate codes on the number pad: plus there is 107, on
    // the main keys 187.
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    switch (e.key()) {
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_I:
        return 73;
    case Qt::Key_O:
        return 79;
    case Qt::Key_Plus:
        return keypad ? 107 : 187;
    case Qt::Key_Equal:
        // Plus and equals share a key on many keyboards, so both give 187 and Shift makes no
        // difference.
        return 187;
    case Qt::Key_Minus:
        return keypad ? 109 : 189;
    // The pad's decimal key can arrive as Delete, depending on Num Lock, so both names are
    // accepted from the pad. On the main keys they give 0 and keep their usual handling.
    case Qt::Key_Period:
    case Qt::Key_Delete:
        return keypad ? 110 : 0;
    case Qt::Key_F2:
        return 113;
    case Qt::Key_F3:
        return 114;
    default:
        // 0 means the key is not one of the grid's; callers then leave the event to others.
        return 0;
    }
}

// A sunken, centred text field. The parent widget owns it, so callers needn't delete it.
QLabel* panelLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The minimum size keeps short captions such as "In" as easy to hit as longer ones.
qy::TQynButton* key(const QString& caption, QWidget* parent) {
    auto* k = new qy::TQynButton(parent);
    k->SetCaption(caption);
    k->setMinimumSize(56, 28);
    return k;
}

} // namespace

// The order matters: BuildWindow creates the widgets that the callbacks and ShowState use, so it
// must run before them.
Tcuelistf::Tcuelistf(QWidget* parent)
    : TQYForm("cuelistf", parent), files_(std::make_unique<TQtCueFileDialogs>(this)),
      settings_(std::make_unique<TStoreCueSettings>()) {
    setWindowTitle("Cue List");
    // No keypad or devices are connected yet; SetKeypad and SetDevices add them later and pass the
    // ports on again.
    ports_ = {&commands_, nullptr, nullptr, files_.get(), settings_.get()};
    list_.SetPorts(ports_);
    BuildWindow();
    // Set after BuildWindow because the callback uses model_, which is created there.
    list_.grid.OnChange = [this] { model_->Refresh(); };
    // A new, empty list must not count as modified, or closing it could ask for saving.
    list_.CueListModified = false;
    OnSettingsChange = [this](TQYForm&) { QYFormSettingsChange(); };
    ShowState();
    Loaded();
}

Tcuelistf::~Tcuelistf() {
    // From here on a change to the rows must not reach model_, which is deleted below.
    list_.grid.OnChange = nullptr;
    // The window's base closes it while it is taken apart: the filters must not see that.
    for (QObject* watched : std::initializer_list<QObject*>{grid, grid->viewport(),
                                                            grid->horizontalHeader()->viewport()})
        watched->removeEventFilter(this);
    if (mainForm_)
        mainForm_->removeEventFilter(this);
    // The model shows list_, which goes before the window's children do.
    grid->setModel(nullptr);
    // The form is the model's parent. Deleting it here also takes it off the form's children, so
    // it isn't deleted twice.
    delete model_;
}

void Tcuelistf::SetKeypad(TKeypadF* keypad) {
    // The assignment destroys the previous adapter, and ports_ still points to it until the next
    // line. Keep these steps together. A null keypad disconnects the port.
    keypad_ = keypad ? std::make_unique<TKeypadCueEntry>(*keypad) : nullptr;
    ports_.keypad = keypad_.get();
    list_.SetPorts(ports_);
}

// The devices are not owned and must stay alive while connected. A TCueSender needs an existing
// list to be built, so it can't be handed over in the constructor.
void Tcuelistf::SetDevices(TCueDevices* devices) {
    ports_.devices = devices;
    list_.SetPorts(ports_);
}

// closeEvent sees this window's own closing. The main window's closing is noticed through this
// filter, in eventFilter.
void Tcuelistf::WatchMainForm(QWidget* mainForm) {
    mainForm_ = mainForm;
    if (mainForm)
        mainForm->installEventFilter(this);
}

// Runs once, from the constructor. The widgets get parents here or through the layouts, and Qt
// deletes them with the form.
void Tcuelistf::BuildWindow() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* bar = new QMenuBar(this);
    BuildMenus(bar);
    column->setMenuBar(bar);
    SetMainMenu(bar);

    // The current-loop panel.
    auto* loopPanel = new QWidget(this);
    auto* loopRow = new QHBoxLayout(loopPanel);
    loopRow->setContentsMargins(4, 2, 4, 2);
    loopnum = panelLabel("000", loopPanel);
    loopin = panelLabel("00:00:00:00", loopPanel);
    loopout = panelLabel("00:00:00:00", loopPanel);
    QFont big("Arial", 14, QFont::Bold);
    for (QLabel* l : {loopnum, loopin, loopout}) {
        l->setFont(big);
        loopRow->addWidget(l);
    }
    Loopcomment = new QPlainTextEdit(loopPanel);
    // The text comes from list_.loop through ShowState, so typing here would have nowhere to go.
    Loopcomment->setReadOnly(true);
    Loopcomment->setMaximumHeight(44);
    loopRow->addWidget(Loopcomment, 1);
    auto* decIn = key("Dec In", loopPanel);
    auto* incIn = key("Inc In", loopPanel);
    loopRow->addWidget(decIn);
    loopRow->addWidget(incIn);
    connect(decIn, &qy::TQynButton::OnClick, this, [this] { decin1Click(); });
    connect(incIn, &qy::TQynButton::OnClick, this, [this] { incin1Click(); });
    column->addWidget(loopPanel);

    grid = new QTableView(this);
    // The model shows list_.grid itself, so list_ must outlive the model's use; the destructor
    // sees to that.
    model_ = new TCueGridModel(list_.grid, this);
    grid->setModel(model_);
    // Whole rows in one block match what the list keeps, a top and a bottom row, so ShowSelection
    // can show every selection exactly.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Cells aren't edited in the view; changes go through list_.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Start widths in column order. They add up to 706, which fits the opening width of 720. The
    // array is sized by cuecol::Shown, so a column without an entry would start at width 0.
    const std::array<int, cuecol::Shown> widths = {48, 18, 90, 64, 90, 90, 34, 18, 18, 18, 18, 200};
    for (int c = 0; c < cuecol::Shown; ++c)
        grid->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    // Three filters are needed because Qt delivers mouse presses to the viewport, keys to the
    // table itself and heading clicks to the heading's own viewport.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    grid->horizontalHeader()->viewport()->installEventFilter(this);
    connect(grid, &QTableView::doubleClicked, this, [this] { GotoinClick(); });
    // gridTopLeftChanged: the first visible column is always column 0.
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // setValue(0) raises this signal again with 0, and the test ends the loop there.
        if (value != 0)
            grid->horizontalScrollBar()->setValue(0);
    });
    // A reset makes the view drop its selection. This connection is made after setModel, so the
    // view clears first and ShowSelection then puts the list's selection back.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        ShowSelection();
        TraceGrid();
    });
    column->addWidget(grid, 1);

    // The key panel.
    auto* keys = new QWidget(this);
    auto* keyRow = new QHBoxLayout(keys);
    keyRow->setContentsMargins(4, 2, 4, 2);
    followcode = key("Follow", keys);
    auto* prev = key("Prev", keys);
    auto* locate = key("Locate", keys);
    auto* next = key("Next", keys);
    in = key("In", keys);
    out = key("Out", keys);
    auto* join = key("Join", keys);
    auto* insert = key("Insert", keys);
    loopnumber = panelLabel("0001", keys);
    for (QWidget* w : std::initializer_list<QWidget*>{followcode, prev, locate, next, in, out, join,
                                                      insert, loopnumber})
        keyRow->addWidget(w);
    keyRow->addStretch();
    connect(followcode, &qy::TQynButton::OnClick, this, [this] { followcodeClick(); });
    connect(prev, &qy::TQynButton::OnClick, this, [this] { GotoPrevClick(); });
    connect(locate, &qy::TQynButton::OnClick, this, [this] { GotoinClick(); });
    connect(next, &qy::TQynButton::OnClick, this, [this] { GotoNextClick(); });
    connect(in, &qy::TQynButton::OnClick, this, [this] { markinClick(); });
    connect(in, &qy::TQynButton::OnRightClick, this,
            [this] { run([&] { list_.markinRightClick(); }); });
    // Out and Join do the same for both buttons. Join stays visible when InOut1Click hides In and
    // Out.
    for (qy::TQynButton* k : {out, join}) {
        connect(k, &qy::TQynButton::OnClick, this, [this] { MarkOutClick(); });
        connect(k, &qy::TQynButton::OnRightClick, this,
                [this] { run([&] { list_.MarkOutRightClick(); }); });
    }
    connect(insert, &qy::TQynButton::OnClick, this, [this] { InsertKClick(); });
    column->addWidget(keys);

    StatusBar1 = new QStatusBar(this);
    // Each label shows the entry of list_.Status with the same index; equal stretch shares the bar
    // evenly.
    for (auto& p : panels_) {
        p = new QLabel(StatusBar1);
        StatusBar1->addWidget(p, 1);
    }
    column->addWidget(StatusBar1);

    // Must be filled before the cue menu, which takes over these same action objects below instead
    // of making its own.
    sortMenu_ = new QMenu(this);
    sortMenu_->addAction("Sort Assending", this, [this] { run([&] { list_.sortcues(false); }); });
    sortMenu_->addAction("Sort Decending", this, [this] { run([&] { list_.sortcues(true); }); });
    cueMenu_ = new QMenu(this);
    cueMenu_->addAction("Delete", this, [this] { run([&] { list_.DeleteCue(true); }); });
    cueMenu_->addAction("Star", this, [this] { run([&] { list_.StarClick(); }); });
    cueMenu_->addActions(sortMenu_->actions());
    resize(720, 480);
}

void Tcuelistf::BuildMenus(QMenuBar* bar) {
    QMenu* file = bar->addMenu("File");
    file->addAction("New", this, [this] { run([&] { list_.New1Click(); }); });
    file->addAction("Open", this, [this] { run([&] { list_.Open1Click(); }); });
    file->addAction("Save", this, [this] { run([&] { list_.Save1Click(); }); });
    file->addAction("save As", this, [this] { run([&] { list_.saveAs1Click(); }); });
    // close leads to closeEvent, which lets the list finish first, so this item needs no run.
    file->addAction("Close", this, [this] { close(); });
    QMenu* view = bar->addMenu("View");
    InOut1 = view->addAction("In & Out Capture", this, [this] { InOut1Click(); });
    InOut1->setCheckable(true);
    // setChecked doesn't raise the triggered signal, so InOut1Click doesn't run here. It must not,
    // as the In and Out keys are created later in BuildWindow.
    InOut1->setChecked(true);
    QMenu* tools = bar->addMenu("Tools");
    tools->addAction("Renumber", this, [this] { run([&] { list_.Renumber1Click(); }); });
    tools->addAction("Delete", this, [this] { run([&] { list_.DeleteCue(true); }); });
}

// The In and Out keys show exactly while "In & Out Capture" is checked.
void Tcuelistf::InOut1Click() {
    // Qt has already inverted the check mark when the click arrives, so this is the new state.
    const bool capture = InOut1->isChecked();
    in->setVisible(capture);
    out->setVisible(capture);
    constexpr int kCaptureWidth = 350;
    // Makes room for the returning keys: a window 300 wide grows to 350, one of 400 keeps its
    // size.
    if (capture && width() < kCaptureWidth)
        resize(kCaptureWidth, height());
}

// Operations that may change what the window shows belong in here; otherwise the captions, loop
// texts and selection stay old until the next refresh.
template <class F> void Tcuelistf::run(F&& operation) {
    operation();
    ShowState();
}

// Copies the list's state to the widgets and changes nothing in the list, so it can be called at
// any time after BuildWindow.
void Tcuelistf::ShowState() {
    setWindowTitle(QString::fromStdString(list_.Caption));
    followcode->SetLitState(list_.FollowLit ? qy::kMaxLitState : 0);
    followcode->SetLit(list_.FollowLit);
    loopnum->setText(QString::fromStdString(list_.loop.loopnum));
    loopin->setText(QString::fromStdString(list_.loop.loopin));
    loopout->setText(QString::fromStdString(list_.loop.loopout));
    loopnumber->setText(QString::fromStdString(list_.loop.loopnumber));
    QStringList lines;
    for (const std::string& l : list_.loop.Loopcomment)
        lines << QString::fromStdString(l);
    // Setting the text resets the memo's cursor and scrolling, and cuefollow can bring this call
    // often, so an unchanged comment is left alone.
    if (Loopcomment->toPlainText() != lines.join('\n'))
        Loopcomment->setPlainText(lines.join('\n'));
    for (std::size_t i = 0; i < panels_.size(); ++i)
        panels_[i]->setText(QString::fromStdString(list_.Status[i]));
    ShowSelection();
}

// The view's selection follows the list's current row and selected block.
void Tcuelistf::ShowSelection() {
    const TCueGrid& g = list_.grid;
    // Row 0 of the list's grid holds the headings. Without a current cue row there is nothing to
    // select, and the view is left as it is.
    if (g.CurrentRow() < 1 || g.CurrentRow() >= g.RowCount())
        return;
    settingSelection_ = true;
    // The model has no heading row, so its rows are one lower: a block from 3 to 5 in the list is
    // 2 to 4 here.
    const QModelIndex current = model_->index(g.CurrentRow() - 1, 0);
    // NoUpdate moves the current cell without touching the selection; the next call then replaces
    // the selection with the whole block.
    grid->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    grid->selectionModel()->select(
        QItemSelection(model_->index(g.SelTop() - 1, 0),
                       model_->index(g.SelBottom() - 1, cuecol::Shown - 1)),
        QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(current);
    settingSelection_ = false;
}

// The grid as trace lines, for watching a running display: "cuelist: row <r> <cells>".
void Tcuelistf::TraceGrid() const {
    // The variable is read once per run, so setting it later has no effect. An empty value counts
    // as off.
    static const bool tracing = std::getenv("QY_TRACE") && *std::getenv("QY_TRACE");
    if (!tracing)
        return;
    const TCueGrid& g = list_.grid;
    // The count leaves out the heading row, like the loop below, which starts at 1.
    qy::platform::trace("cuelist: rows " + std::to_string(g.RowCount() - 1));
    for (int r = 1; r < g.RowCount(); ++r) {
        std::string line = "cuelist: row " + std::to_string(r);
        for (const std::string& cell : g.RowAt(r))
            line += "|" + cell;
        qy::platform::trace(line);
    }
}

// Translates a press into the list's terms. Rows go up by one for the heading row, and a press
// outside the cells is passed as -1, -1.
void Tcuelistf::gridMouseDown(QMouseEvent* event) {
    const QModelIndex at = grid->indexAt(event->position().toPoint());
    // Any button other than left and right is passed as Middle.
    const TCueButton button = event->button() == Qt::LeftButton    ? TCueButton::Left
                              : event->button() == Qt::RightButton ? TCueButton::Right
                                                                   : TCueButton::Middle;
    TCueMenu menu = TCueMenu::None;
    const QPoint global = event->globalPosition().toPoint() + QPoint(0, 20);
    run([&] {
        // Shift with the left button extends the block from the current row to the clicked one.
        // The list's own click handling is skipped, as this isn't a plain click.
        if (at.isValid() && event->modifiers() & Qt::ShiftModifier && button == TCueButton::Left)
            list_.grid.SetSelection(list_.grid.CurrentRow(), at.row() + 1);
        else
            menu = list_.gridMouseDown(at.isValid() ? at.row() + 1 : -1,
                                       at.isValid() ? at.column() : -1, button);
    });
    // Opened after run, so the clicked row is already shown as selected when the menu appears.
    if (menu == TCueMenu::Cue)
        cueMenu_->popup(global);
}

// Takes over the input that the table would otherwise handle itself. Returning true keeps the
// event from the widget; anything else goes on to the base class.
bool Tcuelistf::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        gridMouseDown(static_cast<QMouseEvent*>(event));
        // The table must not handle the press as well, or it would set a selection of its own
        // beside the list's.
        return true;
    }
    if (watched == grid->horizontalHeader()->viewport() &&
        event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int col = grid->horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
        // A heading press goes to the list as row 0, with any button passed as Left. The list's
        // answer decides whether the sort menu opens.
        if (list_.gridMouseDown(0, col, TCueButton::Left) == TCueMenu::Sort)
            sortMenu_->popup(mouse->globalPosition().toPoint() + QPoint(0, 20));
        return true;
    }
    if (watched == grid && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int code = virtualKey(*keyEvent);
        if (code) {
            run([&] { list_.gridKeyDown(code); });
            return true;
        }
        // Moved through the list, since the table's own handling would shift the view's row and
        // leave the list's current row behind.
        if (keyEvent->key() == Qt::Key_Up || keyEvent->key() == Qt::Key_Down) {
            run([&] {
                if (keyEvent->key() == Qt::Key_Up)
                    list_.prevrow();
                else
                    list_.nextrow();
            });
            return true;
        }
    }
    // The event isn't consumed, so the main window goes on closing after this.
    if (watched == mainForm_ && event->type() == QEvent::Close) {
        // The main window closes, so the program ends: a modified list is offered for saving.
        list_.QYFormClose();
    }
    return TQYForm::eventFilter(watched, event);
}

// Gets keys that reach the form when the table doesn't have the focus. Those the filter has
// consumed don't arrive, so no key acts twice.
void Tcuelistf::keyPressEvent(QKeyEvent* event) {
    if (const int code = virtualKey(*event)) {
        run([&] { list_.gridKeyDown(code); });
        return;
    }
    TQYForm::keyPressEvent(event);
}

void Tcuelistf::closeEvent(QCloseEvent* event) {
    // The list comes first, while the window is still open; the base class then handles the
    // closing.
    list_.QYFormClose();
    TQYForm::closeEvent(event);
}

// This is not wrapped in run, so it ends with its own ShowState to show a reopened file.
void Tcuelistf::QYFormSettingsChange() {
    list_.ReportRecoveryCopy();
    list_.reopenlastfile();
    ShowState();
}

void Tcuelistf::cuefollow(std::int32_t position) {
    // The list counts frames unsigned, so the position is converted: a -1 would arrive as
    // 4294967295.
    run([&] { list_.cuefollow(static_cast<std::uint32_t>(position)); });
}
void Tcuelistf::PrevNextStarClick() {
    // Flips the option in memory; the settings aren't written here, unlike in TCueViews::Toggle.
    run([&] { list_.options.PrevNextStar = !list_.options.PrevNextStar; });
}
void Tcuelistf::togglestar() {
    run([&] { list_.togglestar(); });
}
void Tcuelistf::GotoPrevClick() {
    run([&] { list_.GotoPrevClick(); });
}
void Tcuelistf::GotoNextClick() {
    run([&] { list_.GotoNextClick(); });
}
// Shared by the Locate key and a double click in the grid.
void Tcuelistf::GotoinClick() {
    run([&] { list_.GotoinClick(); });
}
void Tcuelistf::followcodeClick() {
    run([&] { list_.followcodeClick(); });
}
void Tcuelistf::markinClick() {
    run([&] { list_.markinClick(); });
}
void Tcuelistf::MarkOutClick() {
    run([&] { list_.MarkOutClick(); });
}
void Tcuelistf::incin1Click() {
    run([&] { list_.incin(); });
}
void Tcuelistf::decin1Click() {
    run([&] { list_.decin(); });
}
void Tcuelistf::DeleteCue() {
    // Passes false, where the Delete items of the menus pass true.
    run([&] { list_.DeleteCue(false); });
}
// Takes the same step as the Down key in the grid, and prevrow the same as Up.
void Tcuelistf::nextrow() {
    run([&] { list_.nextrow(); });
}
void Tcuelistf::prevrow() {
    run([&] { list_.prevrow(); });
}
void Tcuelistf::InsertKClick() {
    run([&] { list_.InsertKClick(); });
}
// Called without run, so the widgets aren't refreshed after the copy is saved.
void Tcuelistf::ServerClosing() {
    list_.SaveRecoveryCopy();
}

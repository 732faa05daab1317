// The cue list window: builds the grid, panels, keys and menus, passes the operator's mouse, keys
// and menus to TCueList and shows what each operation changed.
#include "display/cues/cue_list_window.h"

#include "display/cues/code_page.h"
#include "display/cues/conform_form.h"
#include "display/master/master_display_values.h"
#include "display/midi/event_definitions_form.h"
#include "display/session_end.h"
#include "display/vistrel_forms.h"
#include "frame/file_dialog.h"
#include "frame/grid_column_fit.h"
#include "frame/key_look.h"
#include "frame/settings_store.h"
#include "frame/virtual_keys.h"
#include "platform/program_files.h"
#include "platform/runtime_dir.h"
#include "platform/trace.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace {

// Both spellings of the extension are listed because name matching can depend on case, as it does
// on most Linux file systems.
const QString kQtFilter = "QYL Files (*.qyl *.QYL)";

// Turns the dialogs' answer into what the list expects: an empty name, which stands for Cancel,
// becomes nullopt, so the list does not receive an empty string as a file name.
class TQtCueFileDialogs : public TCueFileDialogs {
public:
    explicit TQtCueFileDialogs(QWidget* owner) : owner_(owner) {}
    std::optional<std::string> OpenCueFile(const std::string& folder) override {
        const QString name =
            qy::GetOpenFileName(owner_, "Open", QString::fromStdString(folder), kQtFilter);
        if (name.isEmpty())
            return std::nullopt;
        return name.toStdString();
    }
    std::optional<std::string> SaveCueFile(const std::string& folder,
                                           const std::string& name) override {
        // A given name takes the place of the folder altogether: the dialog starts at the name as
        // it stands, and the folder counts only for a list that has no name yet.
        const QString start =
            name.empty() ? QString::fromStdString(folder) : QString::fromStdString(name);
        // The list asks before it replaces a file, under the name it will really write.
        const QString chosen = qy::GetSaveFileName(owner_, "Save As", start, kQtFilter,
                                                   QFileDialog::DontConfirmOverwrite);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen.toStdString();
    }
    std::optional<std::string> OpenImportFile(const std::string& folder,
                                              const std::string& filter) override {
        const QString name = qy::GetOpenFileName(owner_, "Import", QString::fromStdString(folder),
                                                 QString::fromStdString(filter));
        if (name.isEmpty())
            return std::nullopt;
        return name.toStdString();
    }

private:
    // Not owned. It is the parent of the dialogs, and for the cue list window it is the window
    // that itself holds this object in files_.
    QWidget* owner_;
};

// Passes the list's settings to the global SettingsFile and tests that pointer on each access.
// Without a store, strings read as empty, booleans as false and integers as 0, and writes are
// dropped. The typed accessors are overridden so that the store's own conversions and fallbacks
// apply instead of the text forms of TCueSettings.
class TStoreCueSettings : public TCueSettings {
public:
    // The cue list's file keys have no factory value: a missing one is empty (no file), and the
    // folders of the file dialogs are the program's folder until one is chosen. The view and
    // option keys fall back to the factory desktop.
    std::string ReadString(const std::string& key) override {
        if (!SettingsFile)
            return {};
        if (key == "edldir" || key == "txtdir" || key == "xmldir")
            return SettingsFile->ReadPath(key);
        return SettingsFile->ReadValue(qy::settings::CurrentSection, key, "");
    }
    void WriteString(const std::string& key, const std::string& value) override {
        if (SettingsFile)
            SettingsFile->WriteValue(qy::settings::CurrentSection, key, value);
    }
    bool ReadBool(const std::string& key) override {
        return SettingsFile && SettingsFile->ReadBool(key);
    }
    void WriteBool(const std::string& key, bool value) override {
        if (SettingsFile)
            SettingsFile->WriteBool(key, value);
    }
    int ReadInteger(const std::string& key) override {
        return SettingsFile ? SettingsFile->ReadInteger(key) : 0;
    }
    void WriteInteger(const std::string& key, int value) override {
        if (SettingsFile)
            SettingsFile->WriteInteger(key, value);
    }
};

QLabel* panelLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A label as wide as its widest text, so that shorter texts move nothing beside it.
void reserveWidth(QLabel* label, const QString& widest) {
    // sizeHint measures the label's present text in its present font, so the widest text is put in
    // just for the measurement. Give the label its font before calling this: the minimum is a
    // fixed number of pixels and does not grow with a later font.
    const QString shown = label->text();
    label->setText(widest);
    label->setMinimumWidth(label->sizeHint().width());
    label->setText(shown);
}

// The widest text that the cells of a grid column show, besides the column's title.
QString widestCell(int col) {
    // ApplyView hands this text and the column's title to ColumnWidthToShow. The comment column
    // gives nothing because its text has no widest case and the column takes the space left over;
    // the default covers the columns that show a single mark.
    switch (col) {
    case cuecol::Name:
        return "WWWWWW"; // six characters, each as wide as a capital letter gets
    case cuecol::In:
    case cuecol::Out:
    case cuecol::Event:
        return "00:00:00:00";
    case cuecol::InFeet:
        return "00000+00";
    case cuecol::Comment:
        return {};
    default:
        return "*";
    }
}

qy::TQynButton* key(const QString& caption, QWidget* parent) {
    auto* k = new qy::TQynButton(parent);
    k->SetCaption(caption);
    k->setMinimumSize(56, 28);
    return k;
}

} // namespace

// The order matters. The list gets its ports first; BuildWindow then makes the widgets and model_,
// on which the OnChange callback, ApplyView and ShowState all depend. Setting OnChange or calling
// either of the two before BuildWindow would use pointers that are not yet set.
Tcuelistf::Tcuelistf(QWidget* parent)
    : TQYForm("cuelistf", parent), files_(std::make_unique<TQtCueFileDialogs>(this)),
      settings_(std::make_unique<TStoreCueSettings>()) {
    setWindowTitle("Cue List");
    // The values follow the field order of TCuePorts, so a field inserted there must be inserted
    // here too. The keypad stays null until SetKeypad supplies one.
    ports_ = {&commands_, &sender_, nullptr, files_.get(), settings_.get(), &loops_, this};
    list_.SetPorts(ports_);
    // A recovery copy that finds no other place goes beside the program or to the runtime
    // folder.
    for (const auto folder : {+[] { return qy::platform::programDir().string(); },
                              +[] { return qy::platform::runtimeDir(); }}) {
        // The unary plus makes both lambdas plain function pointers of one type, which the braced
        // list needs. Each call has its own try, so when the program's folder cannot be named the
        // runtime folder is still added. The program's folder comes first in SpareFolders.
        try {
            list_.SpareFolders.push_back(folder());
        } catch (const std::exception&) {
            // A folder that cannot be named is no place for a copy.
        }
    }
    views_.SetSettings(settings_.get());
    // The form's own font gives the starting size. A font sized in pixels reports a pointSize() of
    // -1, which the clamp lifts to kMinFont.
    views_.view.FontSize = std::clamp(font().pointSize(), TCueViews::kMinFont, TCueViews::kMaxFont);
    BuildWindow();
    list_.grid.OnChange = [this] { model_->Refresh(); };
    // The new list starts as unmodified, whatever the steps above wrote into it.
    list_.CueListModified = false;
    OnSettingsChange = [this](TQYForm&) { QYFormSettingsChange(); };
    ApplyView();
    ShowState();
    Loaded();
}

Tcuelistf::~Tcuelistf() {
    // The callback captures this window and uses model_, which is deleted below, so it is cut off
    // before anything else is taken apart.
    list_.grid.OnChange = nullptr;
    // The window's base closes it while it is taken apart: the filters must not see that.
    for (QObject* watched : std::initializer_list<QObject*>{grid, grid->viewport(),
                                                            grid->horizontalHeader()->viewport()})
        watched->removeEventFilter(this);
    if (mainForm_)
        mainForm_->removeEventFilter(this);
    // The model shows list_, which goes before the window's children do.
    grid->setModel(nullptr);
    // The window is also the model's parent. Deleting a QObject takes it out of its parent's
    // children, so the base class does not delete it a second time.
    delete model_;
}

// Assigning keypad_ destroys the earlier entry object, so the bare pointer in ports_ is renewed
// and handed to the list at once. A null keypad takes keypad entry away again.
void Tcuelistf::SetKeypad(TKeypadF* keypad) {
    keypad_ = keypad ? std::make_unique<TKeypadCueEntry>(*keypad) : nullptr;
    ports_.keypad = keypad_.get();
    list_.SetPorts(ports_);
}

// Takes the place of sender_, which the constructor put into the ports. Null is allowed and means
// that nothing is sent.
void Tcuelistf::SetDevices(TCueDevices* devices) {
    ports_.devices = devices;
    list_.SetPorts(ports_);
}

// The filter brings the main window's Close event to eventFilter, where a modified list is offered
// for saving before the program ends. The destructor takes the filter off again.
void Tcuelistf::WatchMainForm(QWidget* mainForm) {
    mainForm_ = mainForm;
    if (mainForm)
        mainForm->installEventFilter(this);
}

// Creates the widgets and connects them; what they show comes afterwards from ApplyView and
// ShowState. The menus are built before the keys they act on, which works because their actions
// touch those keys only when triggered.
void Tcuelistf::BuildWindow() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* bar = new QMenuBar(this);
    BuildMenus(bar);
    column->setMenuBar(bar);
    SetMainMenu(bar);

    // The current-loop panel.
    auto* loopPanel = LoopPanel = new QWidget(this);
    auto* loopRow = new QHBoxLayout(loopPanel);
    loopRow->setContentsMargins(4, 2, 4, 2);
    loopnum = panelLabel("000", loopPanel);
    loopin = panelLabel("00:00:00:00", loopPanel);
    loopout = panelLabel("00:00:00:00", loopPanel);
    QFont big("Arial", 14, QFont::Bold);
    for (QLabel* l : {loopnum, loopin, loopout}) {
        l->setFont(big);
        // The cue name gets room for six characters, the limit of the addnumber field, although
        // the starting text has only three. The font is set first because reserveWidth measures
        // with it.
        reserveWidth(l, l == loopnum ? "000000" : "00:00:00:00");
        loopRow->addWidget(l);
    }
    editmode = new QLabel(loopPanel);
    editmode->setMinimumWidth(60);
    loopRow->addWidget(editmode);
    Loopcomment = new QPlainTextEdit(loopPanel);
    Loopcomment->setReadOnly(true);
    Loopcomment->setMaximumHeight(44);
    loopRow->addWidget(Loopcomment, 1);
    loopRow->addStretch(); // keeps the keys at their size while the memo is hidden
    auto* decIn = key("Dec In", loopPanel);
    auto* incIn = key("Inc In", loopPanel);
    loopRow->addWidget(decIn);
    loopRow->addWidget(incIn);
    connect(decIn, &qy::TQynButton::OnClick, this, [this] { decin1Click(); });
    connect(incIn, &qy::TQynButton::OnClick, this, [this] { incin1Click(); });
    column->addWidget(loopPanel);

    grid = new QTableView(this);
    model_ = new TCueGridModel(list_.grid, this);
    // setModel gives the view its selection model, so it must come before the connection to
    // selectionModel() below; setting another model later would lose that connection.
    grid->setModel(model_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Starting widths in pixels; ApplyView replaces them for each column it shows. The array has
    // cuecol::Shown entries, so a column added without a width here would start at 0.
    const std::array<int, cuecol::Shown> widths = {48, 18, 90, 64, 90, 90, 34, 18, 18, 18, 18, 200};
    for (int c = 0; c < cuecol::Shown; ++c)
        grid->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    // In a Qt item view mouse events arrive at the viewport and key events at the view itself, so
    // both are watched. The header has a viewport of its own, whose presses open the sort menu.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    grid->horizontalHeader()->viewport()->installEventFilter(this);
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { gridSelectionChanged(); });
    // gridTopLeftChanged: the first visible column is always column 0.
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Hiding the scroll bar does not stop scrollTo or the keyboard from moving the view
        // sideways, so any offset is put back. Setting 0 fires this signal once more with 0, and
        // there it ends.
        if (value != 0)
            grid->horizontalScrollBar()->setValue(0);
    });
    // A model reset clears the view's current index and selection, so both are restored from the
    // list. Slots run in the order of their connection: as this one is connected after setModel,
    // the view has already dealt with the reset when it runs.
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
    auto* prev = GotoPrev = key("Prev", keys);
    auto* locate = key("Locate", keys);
    auto* next = GotoNext = key("Next", keys);
    in = key("In", keys);
    out = key("Out", keys);
    auto* join = key("Join", keys);
    auto* insert = key("Insert", keys);
    sendout = key("Enable Out", keys);
    sendout->setMinimumWidth(84);
    loopnumber = panelLabel("0001", keys);
    reserveWidth(loopnumber, "0000");
    // Follow mode and "Enable Out" show plainly when they are on.
    qy::SetLitFill(*followcode, qy::clLime);
    qy::SetLitFill(*sendout, qy::clGreen);
    for (QWidget* w : std::initializer_list<QWidget*>{followcode, prev, locate, next, in, out, join,
                                                      insert, sendout, loopnumber})
        keyRow->addWidget(w);
    keyRow->addStretch();
    auto* zeroGroup = new QGroupBox("Feet Zero", keys);
    auto* zeroRow = new QHBoxLayout(zeroGroup);
    zeroRow->setContentsMargins(4, 0, 4, 0);
    feetzero1 = panelLabel("00:00:00:00", zeroGroup);
    reserveWidth(feetzero1, "00:00:00:00");
    // A QLabel has no click signal, so a press on the feet zero is caught in eventFilter and
    // passed to feetzero1Click.
    feetzero1->installEventFilter(this);
    zeroRow->addWidget(feetzero1);
    keyRow->addWidget(zeroGroup);
    auto* rateGroup = new QGroupBox("Feet", keys);
    auto* rateRow = new QHBoxLayout(rateGroup);
    rateRow->setContentsMargins(4, 0, 4, 0);
    const std::array<const char*, 3> rates = {"24", "25", "30"};
    for (std::size_t i = 0; i < rates.size(); ++i) {
        fstd[i] = new QRadioButton(rates[i], rateGroup);
        rateRow->addWidget(fstd[i]);
        // The list receives the button's index, not its rate: 0 for 24, 1 for 25, 2 for 30. The
        // clicked signal comes only from the operator, so the setChecked below does not reach the
        // list.
        connect(fstd[i], &QRadioButton::clicked, this,
                [this, i] { run([&] { list_.fstdClick(static_cast<int>(i)); }); });
    }
    fstd[0]->setChecked(true);
    keyRow->addWidget(rateGroup);
    auto* timeFeet = new QPushButton("Time -> Feet", keys);
    keyRow->addWidget(timeFeet);
    connect(timeFeet, &QPushButton::clicked, this,
            [this] { run([&] { list_.TimeFeet1Click(); }); });
    connect(followcode, &qy::TQynButton::OnClick, this, [this] { followcodeClick(); });
    connect(prev, &qy::TQynButton::OnClick, this, [this] { GotoPrevClick(); });
    connect(locate, &qy::TQynButton::OnClick, this, [this] { GotoinClick(); });
    connect(next, &qy::TQynButton::OnClick, this, [this] { GotoNextClick(); });
    connect(in, &qy::TQynButton::OnClick, this, [this] { markinClick(); });
    connect(in, &qy::TQynButton::OnRightClick, this,
            [this] { run([&] { list_.markinRightClick(); }); });
    // Join shares both handlers with Out: a left click on either runs MarkOutClick and a right
    // click MarkOutRightClick.
    for (qy::TQynButton* k : {out, join}) {
        connect(k, &qy::TQynButton::OnClick, this, [this] { MarkOutClick(); });
        connect(k, &qy::TQynButton::OnRightClick, this,
                [this] { run([&] { list_.MarkOutRightClick(); }); });
    }
    connect(insert, &qy::TQynButton::OnClick, this, [this] { InsertKClick(); });
    connect(sendout, &qy::TQynButton::OnClick, this, [this] { sendoutClick(); });
    QWidget* addPanel = BuildAddPanel();
    // The values follow the field order of TCueAddPanelWidgets, and BuildAddPanel must have run
    // because it creates these widgets. This panel has a Qt layout, so FormResize leaves its
    // fields where the layout puts them.
    addPanel_ = {addPanel, addnumber, addstar, addin, addout, addcomment};
    column->addWidget(addPanel);
    column->addWidget(keys);

    StatusBar1 = new QStatusBar(this);
    for (auto& p : panels_) {
        p = new QLabel(StatusBar1);
        StatusBar1->addWidget(p, 1);
    }
    column->addWidget(StatusBar1);

    sortMenu_ = new QMenu(this);
    sortMenu_->addAction("Sort Assending", this, [this] { run([&] { list_.sortcues(false); }); });
    sortMenu_->addAction("Sort Decending", this, [this] { run([&] { list_.sortcues(true); }); });
    cueMenu_ = new QMenu(this);
    cueMenu_->addAction("Delete", this, [this] { run([&] { list_.DeleteCue(true); }); });
    cueMenu_->addAction("Star", this, [this] { run([&] { list_.StarClick(); }); });
    // Both menus show the same two sort actions. The sort menu alone opens from a press on the
    // column titles, this one from a press on a cue.
    cueMenu_->addActions(sortMenu_->actions());
    resize(720, 480);
}

void Tcuelistf::BuildMenus(QMenuBar* bar) {
    QMenu* file = bar->addMenu("File");
    file->addAction("New", this, [this] { run([&] { list_.New1Click(); }); });
    file->addAction("Open", this, [this] { run([&] { list_.Open1Click(); }); });
    QMenu* imports = file->addMenu("Import");
    imports->addAction("EDL", this, [this] { run([&] { list_.Import1Click(); }); });
    for (int layout : {1, 2})
        imports->addAction(QString("Text-%1").arg(layout), this,
                           [this, layout] { run([&] { list_.Text11Click(layout); }); });
    imports->addAction("Gallery-XML", this, [this] { run([&] { list_.GalleryXML1Click(); }); });
    file->addAction("Save", this, [this] { run([&] { list_.Save1Click(); }); });
    file->addAction("save As", this, [this] { run([&] { list_.saveAs1Click(); }); });
    file->addAction("Close", this, [this] { close(); });
    QMenu* view = ViewMenu = bar->addMenu("View");
    // The handler is run by the operator's click, which has already flipped the check mark.
    // ToggleClick changes the setting in views_, and ApplyView then sets every mark in ViewItems
    // from views_, so the setting decides and not the menu.
    const auto item = [this](QMenu* menu, const char* caption, TCueToggle toggle) {
        QAction* a = menu->addAction(caption, this, [this, toggle] { ToggleClick(toggle); });
        a->setCheckable(true);
        ViewItems[toggle] = a;
    };
    item(view, "Timecode", TCueToggle::Timecode);
    item(view, "Feet", TCueToggle::Feet);
    item(view, "Out", TCueToggle::Out);
    item(view, "Star", TCueToggle::Star);
    item(view, "Flag", TCueToggle::Flag);
    item(view, "Comment", TCueToggle::Comment);
    item(view, "Events", TCueToggle::Events);
    view->addSeparator();
    item(view, "Addcue", TCueToggle::Addcue);
    item(view, "Current Loop", TCueToggle::CurrentLoop);
    // "&&" shows one "&" (a single one would mark a mnemonic).
    InOut1 = view->addAction("In && Out Capture", this, [this] { InOut1Click(); });
    InOut1->setCheckable(true);
    // setChecked does not emit triggered, so InOut1Click is not run here, where the In and Out
    // keys it shows and hides do not exist yet.
    InOut1->setChecked(true);
    view->addSeparator();
    view->addAction("Font", this, [this] { Font1Click(); });
    view->addAction("Event Def", this, [this] { EventDef1Click(); });

    QMenu* options = OptionsMenu = bar->addMenu("Options");
    item(options, "Prev+Next with Locate", TCueToggle::WithGoto);
    item(options, "Select with Locate", TCueToggle::SelectWithLocate);
    item(options, "Prev/Next * Only", TCueToggle::PrevNextStar);
    item(options, "Select with Loop Update", TCueToggle::LoopUpdate);
    item(options, "Locate with Pre-roll", TCueToggle::UsePreroll);
    QMenu* preroll = options->addMenu("PreRoll");
    // The entry that opens the submenu is kept because ApplyView writes the pre-roll caption into
    // its text.
    PreRoll = preroll->menuAction();
    for (int seconds = TCueViews::kMinPreroll; seconds <= TCueViews::kMaxPreroll; ++seconds)
        preroll->addAction(QString::number(seconds), this, [this, seconds] { N41Click(seconds); });
    item(options, "Always send Full list", TCueToggle::SendFull);

    QMenu* tools = bar->addMenu("Tools");
    tools->addAction("Renumber", this, [this] { run([&] { list_.Renumber1Click(); }); });
    tools->addAction("Delete", this, [this] { run([&] { list_.DeleteCue(true); }); });
    tools->addAction("Coform", this, [this] { Coform1Click(); });
    tools->addAction("Edit", QKeySequence("Ctrl+E"), this, [this] { Edit1Click(); });
    tools->addAction("Time -> Feet", this, [this] { run([&] { list_.TimeFeet1Click(); }); });
    tools->addAction("Feet -> Time", this, [this] { run([&] { list_.FeetTime1Click(); }); });
    // Footage entry belongs to the list and not to the view settings, so this item is not in
    // ViewItems; ShowAddPanel sets its mark from list_.add.EnterFeet. It stands last in the
    // Options menu because it is added last.
    EnterFeet1 = options->addAction("Enter Feet", this, [this] { EnterFeet1Click(); });
    EnterFeet1->setCheckable(true);
}

QWidget* Tcuelistf::BuildAddPanel() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    addnumber = new QLineEdit("001", panel);
    addnumber->setMaxLength(6);
    addnumber->setFixedWidth(56);
    addstar = new QCheckBox("*", panel);
    addin = new QLineEdit(panel);
    addout = new QLineEdit(panel);
    for (QLineEdit* e : {addin, addout}) {
        // In the mask each 9 asks for a digit, the colons are fixed and the character after the
        // semicolon is shown for a blank. ShowAddPanel swaps the mask when footage entry is
        // switched.
        e->setInputMask("99:99:99:99;_");
        e->setText("00:00:00:00");
        e->setFixedWidth(96);
        e->installEventFilter(this);
    }
    addcomment = new QLineEdit(panel);
    autonumber = new QCheckBox("Auto", panel);
    autonumber->setChecked(true);
    kadd2list = key("Add To List", panel);
    enterfeet = key("Enter Feet", panel);
    download2vs = key("Send List to Streamer", panel);
    Download2kbd = key("Send List to Keyboard", panel);
    for (QWidget* w : std::initializer_list<QWidget*>{addnumber, addstar, addin, addout})
        row->addWidget(w);
    row->addWidget(addcomment, 1);
    row->addStretch(); // keeps the fields in their places while the comment is hidden
    row->addWidget(autonumber);
    for (qy::TQynButton* k : {kadd2list, enterfeet, download2vs, Download2kbd}) {
        k->setMinimumWidth(k->fontMetrics().horizontalAdvance(k->Caption()) + 20);
        row->addWidget(k);
    }
    // The keys that stay lit while footage entry is on or a download runs.
    for (qy::TQynButton* k : {enterfeet, download2vs, Download2kbd})
        qy::SetLitFill(*k, qy::clLime);
    // run has already pulled the new check mark into list_.add when autonumberClick gets it.
    // ShowAddPanel's setChecked does not emit clicked, so showing the state does not call this
    // again.
    connect(autonumber, &QCheckBox::clicked, this,
            [this](bool on) { run([&] { list_.autonumberClick(on); }); });
    connect(kadd2list, &qy::TQynButton::OnClick, this, [this] { kadd2listClick(); });
    connect(enterfeet, &qy::TQynButton::OnClick, this, [this] { EnterFeet1Click(); });
    connect(download2vs, &qy::TQynButton::OnClick, this, [this] { download2vsClick(); });
    connect(Download2kbd, &qy::TQynButton::OnClick, this, [this] { Download2kbdClick(); });
    return panel;
}

// First half of run: copies the fields into the list, so that an operation sees what is typed
// without a signal for each keystroke. EnterFeet is not read back because the list holds it and
// the widgets only show it. The star goes to the options, not to list_.add.
void Tcuelistf::PullAddPanel() {
    TCueAddPanel& a = list_.add;
    // Typed names and comments enter the list in the code page of its records.
    a.addnumber = ToCodePage(addnumber->text().toStdString());
    // The input mask lets in only digits between ASCII separators, so the times need no code page
    // conversion.
    a.addin = addin->text().toStdString();
    a.addout = addout->text().toStdString();
    a.addcomment = ToCodePage(addcomment->text().toStdString());
    a.autonumber = autonumber->isChecked();
    list_.options.AddStar = addstar->isChecked();
}

void Tcuelistf::ShowAddPanel() {
    const TCueAddPanel& a = list_.add;
    // Runs after each operation, also while the operator is typing, so a field is written only
    // when its text differs: setText would move the cursor and drop the selection.
    const auto show = [](QLineEdit* e, const std::string& text) {
        if (e->text().toStdString() != text)
            e->setText(QString::fromStdString(text));
    };
    // The mask comes before the texts because setText fits its text into the mask in force: a
    // footage such as 0090+00 does not fit the timecode mask. It is set only on a change, so that
    // an unchanged field is not disturbed.
    const QString mask = a.EnterFeet ? "9999+99;_" : "99:99:99:99;_";
    for (QLineEdit* e : {addin, addout})
        if (e->inputMask() != mask)
            e->setInputMask(mask);
    show(addnumber, CodePageToUtf8(a.addnumber));
    show(addin, a.addin);
    show(addout, a.addout);
    show(addcomment, CodePageToUtf8(a.addcomment));
    autonumber->setChecked(a.autonumber);
    addnumber->setEnabled(!a.autonumber);
    addstar->setChecked(list_.options.AddStar);
    addout->setVisible(list_.options.ViewOut);
    EnterFeet1->setChecked(a.EnterFeet);
    enterfeet->SetLit(a.EnterFeet);
    enterfeet->SetLitState(a.EnterFeet ? qy::kMaxLitState : 0);
    // The download keys take their light from download_ after each operation, so a change made
    // there shows once run reaches ShowState.
    for (auto [k, lit] : {std::pair{download2vs, download_.StreamerLit},
                          std::pair{Download2kbd, download_.KeyboardLit}}) {
        k->SetLitState(lit ? qy::kMaxLitState : 0);
        k->SetLit(lit);
    }
    Download2kbd->setProperty("Tag", download_.Tag);
}

void Tcuelistf::kadd2listClick() {
    run([&] { list_.kadd2listClick(); });
    // Goes back to the In field for the next cue; the focus event makes eventFilter select a digit
    // there. A hidden window is left alone.
    if (isVisible())
        addin->setFocus();
}

void Tcuelistf::EnterFeet1Click() {
    run([&] { list_.EnterFeet1Click(); });
}

void Tcuelistf::Edit1Click() {
    run([&] { list_.Edit1Click(); });
}

void Tcuelistf::doloopcmd() {
    run([&] { list_.doloopcmd(); });
}

void Tcuelistf::buildxmc() {
    // Download steps go through run as well, because ShowAddPanel sets the lights and the Tag of
    // the download keys from download_.
    run([&] { download_.buildxmc(); });
}

void Tcuelistf::Download2kbdClick() {
    run([&] { download_.Download2kbdClick(); });
}

void Tcuelistf::download2vsClick() {
    run([&] { download_.download2vsClick(); });
}

// Keys in the In field: Up and Down move through the grid, the entry keys stay in the field,
// the number pad's minus goes to the grid and every other key to the grid's key handling.
bool Tcuelistf::addinKeyDown(QKeyEvent* event) {
    const int k = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        // Enter walks through the panel: from In to Out, or straight to the Add To List key when
        // Out is hidden. In eventFilter, Enter in Out leads to the same key.
        if (addout->isVisible())
            addout->setFocus();
        else
            kadd2list->setFocus();
        return true;
    }
    if (k == Qt::Key_Up || k == Qt::Key_Down) {
        run([&] {
            if (k == Qt::Key_Up)
                list_.prevrow();
            else
                list_.nextrow();
        });
        return true;
    }
    // Returning false leaves the key to the line edit. Digits of the number pad have the same key
    // codes as the others, so they too are typed here and do not reach gridKeyDown.
    if (k == Qt::Key_Left || k == Qt::Key_Right || (k >= Qt::Key_0 && k <= Qt::Key_9) ||
        k == Qt::Key_Backspace || k == Qt::Key_Tab || k == Qt::Key_Backtab)
        return false;
    if (keypad && k == Qt::Key_Minus) {
        grid->setFocus();
        return true;
    }
    const int code = qy::VirtualKeyCode(k, event->modifiers());
    bool handled = false;
    // A key that the list does not take is reported as not handled and goes on to the field.
    run([&] { handled = list_.gridKeyDown(code); });
    return handled;
}

// The In and Out keys show exactly while "In & Out Capture" is checked.
void Tcuelistf::InOut1Click() {
    // The check mark of the menu item is itself the state; it is not one of the view settings. A
    // window narrower than 350 pixels is widened to make room for the two keys, for example from
    // 300 to 350, but it is not made smaller when they are hidden.
    const bool capture = InOut1->isChecked();
    in->setVisible(capture);
    out->setVisible(capture);
    constexpr int kCaptureWidth = 350;
    if (capture && width() < kCaptureWidth)
        resize(kCaptureWidth, height());
}

// The usual path of an operator's action: fields into the list, the operation, the window redrawn
// from the list. The operation runs before run returns, so callers may capture locals by
// reference. Do not nest it: an inner run would first pull the old field texts over whatever the
// outer operation had already written to list_.add. An exception from the operation skips the
// redraw.
template <class F> void Tcuelistf::run(F&& operation) {
    PullAddPanel();
    operation();
    ShowState();
}

// Second half of run: writes the list's state to the widgets, whatever the operation changed. The
// grid's cells are not refreshed here; they follow through list_.grid.OnChange, and only the
// selection is set at the end.
void Tcuelistf::ShowState() {
    setWindowTitle(QString::fromStdString(list_.Caption));
    followcode->SetLitState(list_.FollowLit ? qy::kMaxLitState : 0);
    followcode->SetLit(list_.FollowLit);
    loopnum->setText(QString::fromStdString(CodePageToUtf8(list_.loop.loopnum)));
    loopin->setText(QString::fromStdString(list_.loop.loopin));
    loopout->setText(QString::fromStdString(list_.loop.loopout));
    loopnumber->setText(QString::fromStdString(list_.loop.loopnumber));
    editmode->setText(QString::fromStdString(list_.editmode));
    editmode->setProperty("Tag", list_.editmodeTag);
    feetzero1->setText(QString::fromStdString(list_.feetzero1));
    ShowAddPanel();
    QStringList lines;
    for (const std::string& l : list_.loop.Loopcomment)
        lines << QString::fromStdString(CodePageToUtf8(l));
    // Written only when the text differs, because setPlainText also resets the memo's cursor and
    // scroll position.
    if (Loopcomment->toPlainText() != lines.join('\n'))
        Loopcomment->setPlainText(lines.join('\n'));
    // The panels show cue names and timecodes, code-page text.
    for (std::size_t i = 0; i < panels_.size(); ++i)
        panels_[i]->setText(QString::fromStdString(CodePageToUtf8(list_.Status[i])));
    ShowSelection();
}

// The view's selection follows the list's current row and selected block.
void Tcuelistf::ShowSelection() {
    // Row 0 of the list's grid holds the titles, while the view's model starts at the first cue,
    // so list row 5 is model row 4. A current row outside the cues, as in an empty list, leaves
    // the view's selection as it is.
    const TCueGrid& g = list_.grid;
    if (g.CurrentRow() < 1 || g.CurrentRow() >= g.RowCount())
        return;
    // The calls below emit selectionChanged. While this flag is set gridSelectionChanged ignores
    // it, so the list does not get its own selection back as if the operator had made it.
    settingSelection_ = true;
    const QModelIndex current = model_->index(g.CurrentRow() - 1, 0);
    // NoUpdate moves only the current index; the select call then replaces the highlighted rows
    // with the whole block across all shown columns.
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
    // The environment is read once, at the first call, so a later change has no effect. An empty
    // QY_TRACE counts as not set.
    static const bool tracing = std::getenv("QY_TRACE") && *std::getenv("QY_TRACE");
    if (!tracing)
        return;
    const TCueGrid& g = list_.grid;
    qy::platform::trace("cuelist: rows " + std::to_string(g.RowCount() - 1));
    for (int r = 1; r < g.RowCount(); ++r) {
        std::string line = "cuelist: row " + std::to_string(r);
        for (const std::string& cell : g.RowAt(r))
            line += "|" + cell;
        qy::platform::trace(line);
    }
}

// A press in the grid: the list's reaction, and for a plain left press on a cell also the view's
// own, which anchors a drag that highlights a range. A shift press highlights the rows from the
// current row to the pressed one, the current row staying where it is, so that further shift
// presses move the far end of the same range.
bool Tcuelistf::gridMouseDown(QMouseEvent* event) {
    const QModelIndex at = grid->indexAt(event->position().toPoint());
    // Any button other than left and right is passed on as Middle.
    const TCueButton button = event->button() == Qt::LeftButton    ? TCueButton::Left
                              : event->button() == Qt::RightButton ? TCueButton::Right
                                                                   : TCueButton::Middle;
    const bool left = button == TCueButton::Left && at.isValid();
    if (left && event->modifiers() & Qt::ShiftModifier) {
        // With list row 3 current, a shift press on view row 6 selects list rows 3 to 7. Returning
        // false makes eventFilter keep the press from the view, whose own shift handling would
        // otherwise act as well.
        run([&] { list_.grid.SetSelection(list_.grid.CurrentRow(), at.row() + 1); });
        return false;
    }
    TCueMenu menu = TCueMenu::None;
    const QPoint global = event->globalPosition().toPoint() + QPoint(0, 20);
    run([&] {
        // A press below the last cue is passed on as row and column -1, so the list still learns
        // of it.
        menu = list_.gridMouseDown(at.isValid() ? at.row() + 1 : -1,
                                   at.isValid() ? at.column() : -1, button);
    });
    if (menu == TCueMenu::Cue)
        cueMenu_->popup(global);
    // True lets the view handle the press too, which is what starts a drag. A double click gives
    // false because no drag is to start from it.
    return left && event->type() == QEvent::MouseButtonPress;
}

// The operator highlighted rows in the view (a drag, a shift press, Ctrl+A): the list takes
// them as its selection, the view's current row as its current row, without selecting it anew.
void Tcuelistf::gridSelectionChanged() {
    // Only changes made by the operator go on; those made by ShowSelection are already in the
    // list. This does not go through run, since the view already shows the new selection.
    if (settingSelection_)
        return;
    const QModelIndexList rows = grid->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // selectedRows promises no order, so the ends of the range are searched for. View rows 2 to 5
    // become list rows 3 to 6, one more on each side for the title row.
    const auto [top, bottom] = std::minmax_element(
        rows.begin(), rows.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    TCueGrid& g = list_.grid;
    const QModelIndex current = grid->selectionModel()->currentIndex();
    if (current.isValid())
        g.SetRow(current.row() + 1, false);
    g.SetSelection(top->row() + 1, bottom->row() + 1);
}

bool Tcuelistf::eventFilter(QObject* watched, QEvent* event) {
    // The answer is turned round: gridMouseDown says whether the view should also have the press,
    // while true from a filter means that the view does not get it.
    if (watched == grid->viewport() && event->type() == QEvent::MouseButtonPress)
        return !gridMouseDown(static_cast<QMouseEvent*>(event));
    if (watched == grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The second press of a double click is a press too; a left one then locates.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The result is not needed, because a double click is kept from the view in any case. The
        // list has dealt with the pressed row before GotoinClick locates.
        gridMouseDown(mouse);
        if (mouse->button() == Qt::LeftButton &&
            grid->indexAt(mouse->position().toPoint()).isValid())
            GotoinClick();
        return true;
    }
    if (watched == grid->horizontalHeader()->viewport() &&
        event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int col = grid->horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
        // Row 0 tells the list that the titles were pressed. Left is passed whichever button was
        // used, so each of them can open the sort menu. Consuming the press also keeps the header
        // from starting a column resize.
        if (list_.gridMouseDown(0, col, TCueButton::Left) == TCueMenu::Sort)
            sortMenu_->popup(mouse->globalPosition().toPoint() + QPoint(0, 20));
        return true;
    }
    if (watched == feetzero1 && event->type() == QEvent::MouseButtonPress) {
        run([&] { list_.feetzero1Click(); });
        return true;
    }
    if ((watched == addin || watched == addout) && event->type() == QEvent::FocusIn) {
        auto* field = static_cast<QLineEdit*>(watched);
        if (field == addout)
            run([&] { list_.addoutEnter(); });
        // The line edit sets its own cursor and selection when it handles this focus event, after
        // the filter returns, so ours waits for the next turn of the event loop. Position 3,
        // length 1 is the first digit of the minutes in 00:00:00:00. With the field as context,
        // the timer is dropped if the field is destroyed first.
        QTimer::singleShot(0, field, [field] { field->setSelection(3, 1); });
    }
    if (watched == addin && event->type() == QEvent::KeyPress)
        return addinKeyDown(static_cast<QKeyEvent*>(event));
    if (watched == addout && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            kadd2list->setFocus();
            return true;
        }
    }
    if (watched == grid && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int code = qy::VirtualKeyCode(keyEvent->key(), keyEvent->modifiers());
        bool handled = false;
        run([&] { handled = list_.gridKeyDown(code); });
        if (handled)
            return true;
        // Arrows that the list did not take still move by its prevrow and nextrow, not by the
        // view's own cursor movement, so the list's current row leads. Other keys that were not
        // handled go on to the view.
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
    if (watched == mainForm_ && event->type() == QEvent::Close) {
        // The main window closes, so the program ends: a modified list is offered for saving,
        // and when that fails the operator who closed the window may keep the program open.
        bool ends = true;
        // The argument is true only when the operator closes the window. At the end of a session
        // it is false, as in TerminateRequested.
        run([&] { ends = list_.ProgramClosing(!SessionEnding()); });
        if (!ends) {
            // Both steps are needed: ignore() refuses the close, and returning true keeps the
            // event from the main window's own handler, which might accept it. When the program
            // does end, the event goes on as usual.
            event->ignore();
            return true;
        }
    }
    return TQYForm::eventFilter(watched, event);
}

// Gets the keys that the focused widget left unaccepted, so the list's keys also work while a key
// of the panel has the focus.
void Tcuelistf::keyPressEvent(QKeyEvent* event) {
    const int code = qy::VirtualKeyCode(event->key(), event->modifiers());
    bool handled = false;
    run([&] { handled = list_.gridKeyDown(code); });
    if (!handled)
        TQYForm::keyPressEvent(event);
}

void Tcuelistf::closeEvent(QCloseEvent* event) {
    list_.QYFormClose();
    TQYForm::closeEvent(event);
}

// Run through OnSettingsChange. views_ deals with the change first, because ApplyView takes from
// it all that it shows.
void Tcuelistf::QYFormSettingsChange() {
    list_.ReportRecoveryCopy();
    views_.QYFormSettingsChange();
    ApplyView();
    ShowState();
}

// Puts another set of add panel widgets under the control of the view settings. Members may be
// null; ApplyView and FormResize test them. If the panel has no Qt layout, FormResize places its
// fields by hand.
void Tcuelistf::SetAddPanel(const TCueAddPanelWidgets& widgets) {
    addPanel_ = widgets;
    ApplyView();
}

// The current-loop and add panels are switched here as a whole; ApplyView then brings check marks,
// columns and single fields into line with the changed setting.
void Tcuelistf::ToggleClick(TCueToggle toggle) {
    run([&] { views_.Toggle(toggle); });
    if (toggle == TCueToggle::CurrentLoop)
        LoopPanel->setVisible(views_.view.CurrentLoop);
    if (toggle == TCueToggle::Addcue && addPanel_.panel)
        addPanel_.panel->setVisible(views_.view.Addcue);
    ApplyView();
}

// Does the same as Out in the View menu, so the key and the menu item share one setting; ApplyView
// lights the key from the layout.
void Tcuelistf::sendoutClick() {
    ToggleClick(TCueToggle::Out);
}

void Tcuelistf::N41Click(int seconds) {
    views_.N41Click(seconds);
    ApplyView();
}

void Tcuelistf::Font1Click() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, grid->font(), this, "Font");
    if (!ok)
        return;
    // ApplyView puts the family back to Arial and takes the size from views_, so of the chosen
    // font the size and the style, such as bold, remain. Cancel changes nothing.
    grid->setFont(chosen);
    views_.SetFont(chosen.pointSize());
    ApplyView();
}

void Tcuelistf::EventDef1Click() {
    if (Teventf* events = VistrelForms().eventf)
        events->show();
}

void Tcuelistf::Coform1Click() {
    TConform* conform = VistrelForms().Conform;
    if (!conform)
        return;
    // The conform form works on list_ itself and not through run, so the window has to be redrawn
    // afterwards.
    conform->Execute(list_, this);
    ShowState();
}

// Shows the settings held in views_ and changes none of them, so it may be called as often as
// needed. It must follow each change of views_. setChecked does not emit triggered, so setting the
// marks does not run ToggleClick.
void Tcuelistf::ApplyView() {
    for (const auto& [toggle, action] : ViewItems)
        action->setChecked(views_.Checked(toggle));
    PreRoll->setText(QString::fromStdString(views_.PrerollCaption()));

    const TCueGridLayout layout = views_.updgrid();
    QFont font = grid->font();
    font.setFamily("Arial");
    font.setPointSize(views_.view.FontSize);
    grid->setFont(font);
    Loopcomment->setFont(font);
    // Qt does not make a section smaller than its minimum, which by default comes from the style.
    // Lowering it to 1 first lets the row height and the narrow columns of the layout take effect.
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(layout.RowHeight);
    // A shown column is as wide as its share of the font, or as its title and cells need.
    for (int c = 0; c < cuecol::Shown; ++c) {
        const int w = layout.ColumnWidths[static_cast<std::size_t>(c)];
        // A width of 0 in the layout means that the column is hidden.
        grid->setColumnHidden(c, w == 0);
        if (w > 0) {
            const auto title = TCueGrid::Titles()[static_cast<std::size_t>(c)];
            grid->setColumnWidth(
                c, qy::ColumnWidthToShow(*grid, w, {QString::fromStdString(title), widestCell(c)}));
        }
    }
    sendout->SetLitState(layout.SendOutLit ? qy::kMaxLitState : 0);
    sendout->SetLit(layout.SendOutLit);
    loopin->setVisible(layout.LoopInShown);
    Loopcomment->setVisible(layout.LoopCommentShown);
    for (auto [widget, shown] :
         {std::pair{addPanel_.star, layout.AddStarShown},
          std::pair{addPanel_.in, layout.AddInShown}, std::pair{addPanel_.out, layout.AddOutShown},
          std::pair{addPanel_.comment, layout.AddCommentShown}})
        if (widget)
            widget->setVisible(shown);

    const TCueNavCaptions captions = views_.updnavcaptions();
    GotoPrev->SetCaption(QString::fromStdString(captions.PrevCaption));
    GotoPrev->setToolTip(QString::fromStdString(captions.PrevHint));
    GotoNext->SetCaption(QString::fromStdString(captions.NextCaption));
    GotoNext->setToolTip(QString::fromStdString(captions.NextHint));
    grid->setToolTip(QString::fromStdString(captions.GridHint));
    FormResize();
}

// The comment column fills the rest of the grid; the add panel's fields sit from the number
// field rightwards when the panel is laid out by hand.
void Tcuelistf::FormResize() {
    const TCueGridLayout layout = views_.updgrid();
    // Goes on only for a panel without a Qt layout, such as SetAddPanel may supply; the window's
    // own panel has one. The number field is required because the others are placed from its right
    // edge.
    if (!addPanel_.panel || addPanel_.panel->layout() || !addPanel_.number)
        return;
    const auto width = [](QWidget* w) { return w ? w->width() : 0; };
    // QRect's right() is the last pixel inside the field, so one is added to get the first free
    // one: a field at 4 with width 56 has right() 59, and the next may begin at 60. A missing
    // field counts as width 0.
    const auto places =
        AddPanelLayout(layout, addPanel_.number->geometry().right() + 1, width(addPanel_.star),
                       width(addPanel_.in), width(addPanel_.out), addPanel_.panel->width());
    // The order must match that of the places returned by AddPanelLayout, since both are read with
    // the same index. Only left edge and width are changed; each field keeps its top and height.
    QWidget* fields[] = {addPanel_.star, addPanel_.in, addPanel_.out, addPanel_.comment};
    for (std::size_t i = 0; i < places.size(); ++i)
        if (fields[i] && places[i].Shown)
            fields[i]->setGeometry(places[i].Left, fields[i]->y(), places[i].Width,
                                   fields[i]->height());
}

void Tcuelistf::resizeEvent(QResizeEvent* event) {
    TQYForm::resizeEvent(event);
    FormResize();
}

void Tcuelistf::cuefollow(std::int32_t position) {
    // Each reported position redraws the window. Typing in the add panel goes on undisturbed,
    // because run first pulls the typed text and ShowAddPanel then finds nothing to rewrite.
    run([&] { list_.cuefollow(static_cast<std::uint32_t>(position)); });
}
void Tcuelistf::PrevNextStarClick() {
    ToggleClick(TCueToggle::PrevNextStar);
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
    // Passes false, where the Delete entries of the menus pass true.
    run([&] { list_.DeleteCue(false); });
}
void Tcuelistf::nextrow() {
    run([&] { list_.nextrow(); });
}
void Tcuelistf::prevrow() {
    run([&] { list_.prevrow(); });
}
void Tcuelistf::InsertKClick() {
    run([&] { list_.InsertKClick(); });
}
void Tcuelistf::ServerClosing() {
    // Goes straight to the list and not through run: the add panel is not read and nothing is
    // redrawn.
    list_.SaveRecoveryCopy();
}
void Tcuelistf::TerminateRequested() {
    // The result is dropped, so unlike a close of the main window this request cannot be refused
    // here.
    run([&] { list_.ProgramClosing(false); });
}

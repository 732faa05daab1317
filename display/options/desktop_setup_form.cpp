// The Desktop Setup window: the saved desktops list, the Internal page (notes, lock, apply, update,
// delete, rename, save new, factory defaults), the Import and Export pages.
#include "display/options/desktop_setup_form.h"

#include "frame/desktop_file.h"
#include "frame/dialog_service.h"
#include "frame/file_dialog.h"
#include "frame/popup_place.h"
#include "frame/settings_store.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <ranges>

using namespace qy::settings;

namespace {

// Shows the saved desktops in one list beside a stack of three pages; the current page decides
// what the list, the two keys under it and the shortcuts do. The edit actions take the selected
// name, hand it to SettingsFile, and then close the window or rebuild the list through
// ShowInternal. An import goes through BrowseClick, which checks a file and keeps it in
// desktopFile_, and then ImportClick, which reads from it. Edited notes are stored by SaveNotes,
// which works only while the Internal page is current and so has to run before a page change.
const QString kFilter = QStringLiteral("Desktop Setup Files (*.ini *.INI)");

// Reads the bytes as UTF-8. Invalid bytes come out as replacement characters, so the result is for
// showing and not for finding a desktop again.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// A desktop's name as the list shows it; the item keeps the name's own bytes, which need not be
// text the list can show as they are.
void addName(QListWidget* list, const std::string& name) {
    // Passing the list to the constructor appends the item as the last row, which ShowInternal
    // counts on when it selects item count() - 1.
    auto* item = new QListWidgetItem(q(name), list);
    item->setData(Qt::UserRole, QByteArray::fromStdString(name));
}

// Takes the bytes addName stored and not the item's text, so a name that is not valid UTF-8 still
// reaches SettingsFile unchanged.
std::string nameOf(const QListWidgetItem* item) {
    return item->data(Qt::UserRole).toByteArray().toStdString();
}

QPushButton* key(const QString& caption, QWidget* parent) {
    return new QPushButton(caption, parent);
}

// The folder of a chosen file, with its separator, as the path settings keep it.
std::string folderOf(const QString& file) {
    // absolutePath drops the file name and the separator before it: "/data/sets/a.ini" gives
    // "/data/sets", which is kept as "/data/sets/".
    return QFileInfo(file).absolutePath().toStdString() + "/";
}

} // namespace

// Makes the widgets, connects them, sets the file choosers and then fills the window through
// QYFormCreate, which uses the menu actions, the list and the pages and would meet null pointers
// if it ran earlier.
TQYSettingsForm::TQYSettingsForm(QWidget* parent) : TQYForm("QYSettingsForm", parent) {
    setWindowTitle("Desktop Setup");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(420, 194);

    MainMenu = new QMenuBar(this);
    QMenu* desktop = MainMenu->addMenu("Desktop");
    desktop->addAction("Save New", this, &TQYSettingsForm::SaveNewClick);
    desktop->addAction("Import", this, &TQYSettingsForm::ShowImport);
    desktop->addAction("Export", this, &TQYSettingsForm::ShowExport);
    desktop->addAction("Refresh Factory Defaults", this,
                       &TQYSettingsForm::RefreshFactoryDefaultsClick);
    desktop->addAction("Exit", this, &QWidget::close);
    QMenu* edit = MainMenu->addMenu("Edit");
    edit->addAction("Update", this, &TQYSettingsForm::UpdateClick);
    edit->addAction("Delete", this, &TQYSettingsForm::DeleteClick);
    edit->addAction("Rename", this, &TQYSettingsForm::RenameClick);
    QMenu* monitors = MainMenu->addMenu("Monitors");
    auto* group = new QActionGroup(this);
    SingleMonitor = monitors->addAction("Single Monitor", [this] { SetMultipleMonitors(false); });
    MultipleMonitors =
        monitors->addAction("Multiple Monitors", [this] { SetMultipleMonitors(true); });
    // An action group is exclusive by default, so ticking one of the two unticks the other.
    for (QAction* a : {SingleMonitor, MultipleMonitors}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // These two actions have no menu entry. A shortcut works only once its action belongs to a
    // widget, hence the addAction calls on the form below.
    auto* selectAll = new QAction(this);
    selectAll->setShortcut(QKeySequence("Ctrl+A"));
    connect(selectAll, &QAction::triggered, this, &TQYSettingsForm::SelectAll);
    auto* clearAll = new QAction(this);
    clearAll->setShortcut(QKeySequence("Ctrl+Shift+A"));
    connect(clearAll, &QAction::triggered, this, &TQYSettingsForm::ClearSelection);
    addAction(selectAll);
    addAction(clearAll);

    UserListBox = new QListWidget(this);
    LeftKey = key("Save New", this);
    RightKey = key("Apply", this);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(UserListBox, 1);
    auto* bottomKeys = new QHBoxLayout;
    bottomKeys->addWidget(LeftKey);
    bottomKeys->addWidget(RightKey);
    listColumn->addLayout(bottomKeys);

    Controls = new QStackedWidget(this);
    // The pages are made without a parent; adding them to the stack further down hands them over,
    // and they are then deleted with the form.
    Internal = new QWidget;
    {
        auto* v = new QVBoxLayout(Internal);
        auto* title = new QHBoxLayout;
        title->addWidget(new QLabel("Saved Settings:"));
        SelUserName = new QLabel;
        QFont bold = SelUserName->font();
        bold.setBold(true);
        SelUserName->setFont(bold);
        title->addWidget(SelUserName, 1);
        v->addLayout(title);
        UserNotes = new QPlainTextEdit;
        // The editor receives its own FocusOut event, so the form has to watch it through a filter
        // to store the notes when the focus leaves.
        UserNotes->installEventFilter(this);
        v->addWidget(UserNotes, 1);
        Locked = key("Protect settings with a password", Internal);
        v->addWidget(Locked);
        auto* keys = new QHBoxLayout;
        UpdateKey = key("Update", Internal);
        DeleteKey = key("Delete", Internal);
        RenameKey = key("Rename", Internal);
        for (QPushButton* k : {UpdateKey, DeleteKey, RenameKey})
            keys->addWidget(k);
        v->addLayout(keys);
    }
    Import = new QWidget;
    {
        auto* v = new QVBoxLayout(Import);
        v->addWidget(new QLabel("Import desktop settings from:"));
        IMP_File = new QLabel;
        IMP_File->setWordWrap(true);
        v->addWidget(IMP_File, 1);
        auto* keys = new QHBoxLayout;
        QPushButton* browse = key("Browse", Import);
        QPushButton* cancel = key("Cancel", Import);
        ImportKey = key("Import", Import);
        for (QPushButton* k : {browse, cancel, ImportKey})
            keys->addWidget(k);
        v->addLayout(keys);
        connect(browse, &QPushButton::clicked, this, &TQYSettingsForm::BrowseClick);
        connect(cancel, &QPushButton::clicked, this, &TQYSettingsForm::CancelClick);
        connect(ImportKey, &QPushButton::clicked, this, &TQYSettingsForm::ImportClick);
    }
    Export = new QWidget;
    {
        auto* v = new QVBoxLayout(Export);
        EXP_Label = new QLabel;
        EXP_Label->setWordWrap(true);
        v->addWidget(EXP_Label, 1);
        auto* keys = new QHBoxLayout;
        QPushButton* cancel = key("Cancel", Export);
        ExportKey = key("Export", Export);
        keys->addWidget(cancel);
        keys->addWidget(ExportKey);
        v->addLayout(keys);
        connect(cancel, &QPushButton::clicked, this, &TQYSettingsForm::CancelClick);
        connect(ExportKey, &QPushButton::clicked, this, &TQYSettingsForm::ExportClick);
    }
    for (QWidget* page : {Internal, Import, Export})
        Controls->addWidget(page);

    auto* body = new QHBoxLayout;
    body->addLayout(listColumn, 1);
    body->addWidget(Controls, 2);
    auto* outer = new QVBoxLayout(this);
    outer->setMenuBar(MainMenu);
    outer->addLayout(body);

    connect(Locked, &QPushButton::clicked, this, &TQYSettingsForm::LockedClick);
    connect(UpdateKey, &QPushButton::clicked, this, &TQYSettingsForm::UpdateClick);
    connect(DeleteKey, &QPushButton::clicked, this, &TQYSettingsForm::DeleteClick);
    connect(RenameKey, &QPushButton::clicked, this, &TQYSettingsForm::RenameClick);
    // The pages share the two keys under the list, so a click looks up the current page. The
    // captions set by ShowInternal, ShowImport and ShowExport have to match these branches.
    connect(LeftKey, &QPushButton::clicked, this, [this] {
        if (Controls->currentWidget() == Internal)
            SaveNewClick();
        else
            ClearSelection();
    });
    connect(RightKey, &QPushButton::clicked, this, [this] {
        if (Controls->currentWidget() == Internal)
            ApplyClick();
        else
            SelectAll();
    });
    connect(UserListBox, &QListWidget::itemSelectionChanged, this, &TQYSettingsForm::ListClick);
    connect(UserListBox, &QListWidget::itemDoubleClicked, this, [this] {
        if (Controls->currentWidget() == Internal)
            ApplyClick();
    });

    // An empty path means that nothing was chosen; BrowseClick then stops and keeps the file it
    // opened before.
    ChooseImportFile = [this](const QString& folder) {
        return qy::GetOpenFileName(this, "Import", folder, kFilter);
    };
    ChooseExportFile = [this](const QString& folder) {
        QString f = qy::GetSaveFileName(this, "Export", folder, kFilter);
        // A name without an extension gets one: "desk" becomes "desk.ini", while "desk.txt" stays.
        // The empty path is tested first, so a cancelled dialog does not turn into a file called
        // ".ini".
        if (!f.isEmpty() && QFileInfo(f).suffix().isEmpty())
            f += ".ini";
        return f;
    };
    QYFormCreate();
    Loaded();
}

TQYSettingsForm::~TQYSettingsForm() = default;

// Without a SettingsFile the single monitor entry is ticked. setChecked does not emit triggered,
// so showing the stored choice does not write it back.
void TQYSettingsForm::QYFormCreate() {
    const bool multiple = SettingsFile && SettingsFile->MultiDisplay();
    MultipleMonitors->setChecked(multiple);
    SingleMonitor->setChecked(!multiple);
    ShowInternal();
}

// show() returns at once, so a local event loop holds the caller until closeEvent quits it. The
// loop lives on this stack frame, which is why modalLoop_ is cleared as soon as exec returns.
void TQYSettingsForm::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
}

void TQYSettingsForm::showEvent(QShowEvent* event) {
    TQYForm::showEvent(event);
    // The top left corner at the pointer, moved up or left when it would leave the screen. The
    // window system showing it again after it was minimised leaves it where it was.
    if (!event->spontaneous())
        qy::PlaceAtPointer(*this, 10, qy::PointerEdge::Flip);
}

// Notes still being edited are stored while the list has its selection. modalLoop_ is null when
// the window was opened with a plain show(), and then there is no loop to end.
void TQYSettingsForm::closeEvent(QCloseEvent* event) {
    SaveNotes();
    CloseDesktopFile();
    TQYForm::closeEvent(event);
    if (modalLoop_)
        modalLoop_->quit();
}

bool TQYSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == UserNotes && event->type() == QEvent::FocusOut)
        SaveNotes();
    return TQYForm::eventFilter(watched, event);
}

// On the Internal page at most one row can be selected, so the front item is the selection. The
// transfer pages allow several and use SelectedNames.
std::optional<std::string> TQYSettingsForm::Selected() const {
    const auto items = UserListBox->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    return nameOf(items.front());
}

// The Edit menu can still be reached on the Import page, where the list holds names from another
// file. The page test keeps Update, Delete and Rename off those, and a result also tells the
// caller that SettingsFile is not null.
std::optional<std::string> TQYSettingsForm::InternalSelection() const {
    if (!SettingsFile || Controls->currentWidget() != Internal)
        return std::nullopt;
    return Selected();
}

// Walks the rows because selectedItems does not promise row order.
std::vector<std::string> TQYSettingsForm::SelectedNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < UserListBox->count(); ++i)
        if (UserListBox->item(i)->isSelected())
            names.push_back(nameOf(UserListBox->item(i)));
    return names;
}

void TQYSettingsForm::SelectAll() {
    if (Controls->currentWidget() != Internal)
        UserListBox->selectAll();
}

void TQYSettingsForm::ClearSelection() {
    UserListBox->clearSelection();
}

// The page is switched before the list changes, because a change of selection arrives in
// ListClick, which acts by the current page.
void TQYSettingsForm::ShowInternal() {
    Controls->setCurrentWidget(Internal);
    UserListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    LeftKey->setText("Save New");
    RightKey->setText("Apply");
    UserListBox->clear();
    if (SettingsFile) {
        const std::string last = SettingsFile->LastUser();
        for (const std::string& name : SettingsFile->GetUserList()) {
            addName(UserListBox, name);
            // Case is ignored, so a stored "studio" selects "Studio". Selecting a row already runs
            // ShowSelection through ListClick; the call after the loop covers a list where nothing
            // matched.
            if (QString::compare(q(name), q(last), Qt::CaseInsensitive) == 0)
                UserListBox->item(UserListBox->count() - 1)->setSelected(true);
        }
    }
    ShowSelection();
}

void TQYSettingsForm::ShowSelection() {
    const auto name = Selected();
    const bool any = name.has_value() && SettingsFile;
    for (QWidget* w : {static_cast<QWidget*>(RightKey), static_cast<QWidget*>(UpdateKey),
                       static_cast<QWidget*>(DeleteKey), static_cast<QWidget*>(RenameKey),
                       static_cast<QWidget*>(Locked)})
        w->setEnabled(any);
    // Saving a new desktop needs no selection, so the left key stays on when the others go off.
    LeftKey->setEnabled(true);
    if (!any) {
        UserNotes->setEnabled(false);
        UserNotes->clear();
        SelUserName->clear();
        return;
    }
    SelUserName->setText(q(*name));
    UserNotes->setPlainText(q(SettingsFile->UserNotes(*name)));
    const bool locked = SettingsFile->IsUserLocked(*name);
    Locked->setText(locked ? "Unlock" : "Protect");
    Locked->setIcon(
        style()->standardIcon(locked ? QStyle::SP_DialogNoButton : QStyle::SP_DialogYesButton));
    // The notes of a locked desktop can be read but not edited. SaveNotes tests this enabled state
    // as well, so it writes nothing for a locked one.
    UserNotes->setEnabled(!locked);
}

// On the Export page the "exportable" property, which ShowExport leaves on the label, keeps the
// Export key off when there is nothing but the factory desktop, even if that row is selected.
void TQYSettingsForm::ListClick() {
    if (Controls->currentWidget() == Internal)
        ShowSelection();
    else if (Controls->currentWidget() == Import)
        ImportKey->setEnabled(!UserListBox->selectedItems().isEmpty());
    else if (EXP_Label->property("exportable").toBool())
        ExportKey->setEnabled(!UserListBox->selectedItems().isEmpty());
}

// Writes only text that differs from the stored notes. The UserExists test keeps a name that has
// since been deleted from being given notes again.
void TQYSettingsForm::SaveNotes() {
    if (Controls->currentWidget() != Internal || !SettingsFile || !UserNotes->isEnabled())
        return;
    if (const auto name = Selected())
        if (SettingsFile->UserExists(*name) &&
            UserNotes->toPlainText().toStdString() != SettingsFile->UserNotes(*name))
            SettingsFile->SetUserNotes(*name, UserNotes->toPlainText().toStdString());
}

void TQYSettingsForm::ApplyClick() {
    const auto name = Selected();
    if (!name || !SettingsFile)
        return;
    // Stored before LoadUser runs, so that a fresh edit is not left for closeEvent to save after
    // the desktop has been loaded.
    SaveNotes();
    SettingsFile->LoadUser(*name);
    close();
}

void TQYSettingsForm::UpdateClick() {
    if (const auto name = InternalSelection()) {
        SettingsFile->SaveUser(this, *name);
        close();
    }
}

// The list is rebuilt whatever came of the call, so it shows what the store holds now.
void TQYSettingsForm::DeleteClick() {
    if (const auto name = InternalSelection()) {
        SettingsFile->DeleteUser(this, *name);
        ShowInternal();
    }
}

void TQYSettingsForm::RenameClick() {
    if (const auto name = InternalSelection()) {
        if (SettingsFile->RenameUser(this, *name))
            ShowInternal();
    }
}

void TQYSettingsForm::SaveNewClick() {
    if (!SettingsFile)
        return;
    SettingsFile->SaveNewUser(this);
    ShowInternal();
}

// The store is asked for the lock state, not the caption. ShowSelection reads it again afterwards,
// so the caption is right even when the password call changed nothing.
void TQYSettingsForm::LockedClick() {
    const auto name = Selected();
    if (!name || !SettingsFile)
        return;
    if (SettingsFile->IsUserLocked(*name))
        SettingsFile->ClearUserPassword(this, *name);
    else
        SettingsFile->SetUserPassword(this, *name, "Enter password to lock");
    ShowSelection();
}

void TQYSettingsForm::RefreshFactoryDefaultsClick() {
    if (SettingsFile && SettingsFile->RefreshFactoryDesktop(this))
        ShowInternal();
}

// Sets both ticks itself, so a direct call leaves the menu as a click would. The choice is stored
// at once and does not wait for Apply.
void TQYSettingsForm::SetMultipleMonitors(bool multiple) {
    MultipleMonitors->setChecked(multiple);
    SingleMonitor->setChecked(!multiple);
    if (SettingsFile)
        SettingsFile->SetMultiDisplay(multiple);
}

void TQYSettingsForm::ShowImport() {
    // Has to come before the page changes, because SaveNotes does nothing once another page is
    // current.
    SaveNotes();
    CloseDesktopFile();
    Controls->setCurrentWidget(Import);
    UserListBox->setSelectionMode(QAbstractItemView::MultiSelection);
    LeftKey->setText("Clear");
    RightKey->setText("Select All");
    LeftKey->setEnabled(true);
    RightKey->setEnabled(true);
    UserListBox->clear();
    IMP_File->clear();
    ImportKey->setEnabled(false);
}

void TQYSettingsForm::ShowExport() {
    SaveNotes();
    // The names the list holds now (those of the Internal page when opened from there).
    const bool onlyFactory =
        std::ranges::all_of(std::views::iota(0, UserListBox->count()), [this](int i) {
            // all_of is true for no rows, so an empty list counts as nothing to export, just like
            // a list with the factory desktop alone.
            return QString::compare(UserListBox->item(i)->text(), q(std::string(FactoryDesktop)),
                                    Qt::CaseInsensitive) == 0;
        });
    Controls->setCurrentWidget(Export);
    UserListBox->setSelectionMode(QAbstractItemView::MultiSelection);
    // The rows stay and the selection goes, so the desktop selected on the Internal page is not
    // exported unasked.
    UserListBox->clearSelection();
    LeftKey->setText("Clear");
    RightKey->setText("Select All");
    LeftKey->setEnabled(true);
    RightKey->setEnabled(true);
    EXP_Label->setProperty("exportable", !onlyFactory);
    EXP_Label->setText(onlyFactory ? "There are no saved settings to export."
                                   : "Select settings to export.");
    ExportKey->setEnabled(false);
}

void TQYSettingsForm::CloseDesktopFile() {
    desktopFile_.reset();
}

void TQYSettingsForm::CancelClick() {
    CloseDesktopFile();
    ShowInternal();
}

void TQYSettingsForm::BrowseClick() {
    if (!SettingsFile)
        return;
    const QString file =
        ChooseImportFile(q(SettingsFile->ReadSectionPath(AppSection, "PATH_Import")));
    if (file.isEmpty())
        return;
    // The folder is remembered before the file is checked, so the next Browse starts there even if
    // this file is refused.
    SettingsFile->WriteValue(AppSection, "PATH_Import", folderOf(file));
    // The earlier file and its names go before the new file is looked at, so a refusal below
    // leaves an empty page and not names from a file no longer chosen.
    IMP_File->clear();
    UserListBox->clear();
    ImportKey->setEnabled(false);
    CloseDesktopFile();
    // The file becomes the one imported from only once it has been checked whole.
    auto opened = std::make_unique<qy::IniFile>(file.toStdString());
    if (const auto refused = CheckDesktopFile(*opened)) {
        qy::ShowMessageDlg(q(*refused));
        return;
    }
    if (!opened->exists() || CheckFileOwner(*opened, SettingsFile->ProgramName()) == -1) {
        qy::ShowMessageDlg("Imported settings are for a different application");
        return;
    }
    for (const std::string& name : DesktopNames(*opened, false))
        addName(UserListBox, name);
    IMP_File->setText(file);
    desktopFile_ = std::move(opened);
}

// The names are gathered while the list still shows the file's desktops; ShowInternal then
// replaces them with the saved ones. The file is released, so another import starts with Browse.
void TQYSettingsForm::ImportClick() {
    if (!SettingsFile || !desktopFile_)
        return;
    SettingsFile->ImportUsers(this, *desktopFile_, SelectedNames());
    CloseDesktopFile();
    ShowInternal();
}

void TQYSettingsForm::ExportClick() {
    if (!SettingsFile)
        return;
    const auto names = SelectedNames();
    if (names.empty())
        return;
    const QString file =
        ChooseExportFile(q(SettingsFile->ReadSectionPath(AppSection, "PATH_Export")));
    if (file.isEmpty())
        return;
    // The chosen file may already exist with other content, so it has to pass the same check as an
    // import before anything is written to it.
    qy::IniFile out(file.toStdString());
    if (const auto refused = CheckDesktopFile(out)) {
        qy::ShowMessageDlg(q(*refused));
        return;
    }
    if (!SettingsFile->ExportUsers(this, out, names))
        return;
    // Only the folder of a file written is where the next export starts.
    SettingsFile->WriteValue(AppSection, "PATH_Export", folderOf(file));
    ShowInternal();
}

// The form is built anew for each call. SaveForm runs after ShowModal, when the window has closed
// but its object still exists.
void TQYSettingsFile::ShowDesktopSetup() {
    TQYSettingsForm form;
    form.ShowModal();
    SaveForm(form);
}

// The System Setup window: its section and page keys, choice groups, scroll bar and "File" menu,
// and the file dialogs and messages its logic asks for.
#include "display/setup/system_setup_form.h"

#include "display/setup/choice_group_view.h"
#include "display/setup/setup_files.h"
#include "frame/dialog_service.h"
#include "frame/file_dialog.h"
#include "frame/popup_place.h"
#include "frame/settings_store.h"
#include "platform/qt/documents.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <filesystem>

using namespace qy;
using namespace qy::setup;

namespace {

// Builds the window's widgets and passes clicks, scrolling, showing and hiding on to pages_, which
// decides what happens and answers through the TSystemSetupView methods implemented here. The
// widgets are created once, in the constructor; later pages only refill, show or hide the same
// five groups. settingScroll_ tells a scroll bar move made by SetScrollPosition from one made by
// the user. Keys and groups are placed by hand in FormResize, so it must run whenever the window
// or either panel changes size.
constexpr int kKeyHeight = 20;
constexpr int kPanel1Height = 28;

// "Description (*.a)|*.a;*.A|..." as a Qt file dialog filter: "Description (*.a *.A);;...".
QString QtFilter(const std::string& filter) {
    // The parts come in pairs of description and patterns, and a last part without a partner is
    // dropped. "Unit Config Files (*.qyu)|*.qyu;*.QYU" becomes "Unit Config Files (*.qyu *.QYU)":
    // the old bracket is cut off and the second part, joined by spaces, takes its place.
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        if (const int open = description.lastIndexOf('('); open > 0)
            description = description.left(open).trimmed();
        filters << description + " (" + parts[i + 1].split(';').join(' ') + ")";
    }
    return filters.join(";;");
}

std::string RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                          const TFileDialogText& text, const std::string& folder) {
    qy::TQYFileDialog dialog(parent, QString::fromStdString(text.title),
                             QString::fromStdString(folder), QtFilter(text.filter));
    dialog.setAcceptMode(mode);
    dialog.setDefaultSuffix(QString::fromStdString(text.defaultExtension));
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // A cancelled dialog gives an empty string, which the page logic takes as no file chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

// The tag is the key's number within its own set. The click handlers pass it on as the section or
// page index, so it must match the order in SetupSectionTable.
qy::TQynButton* MakeKey(QWidget* parent, int tag, TColor fillLit, TColor textLit) {
    auto* key = new qy::TQynButton(parent);
    key->SetTag(tag);
    key->Colors()->SetColor(TQYColors::Fill_Lit, fillLit);
    key->Colors()->SetColor(TQYColors::Text_Lit, textLit);
    key->Colors()->SetColor(TQYColors::Ring_Off, clNavy);
    return key;
}

} // namespace

TSystemSetup::TSystemSetup(QWidget* parent, const std::string& setupFileName)
    : QDialog(parent),
      pages_(*this, setupFileName.empty() ? BesideProgram("unitconfig.qyf") : setupFileName) {
    setObjectName("SystemSetup");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont face("Arial");
    face.setPixelSize(13);
    setFont(face);
    setMinimumHeight(300);
    setMaximumHeight(500);
    // Qt holds back the resize event of a window not yet shown. FormResize uses the keys and
    // groups without a null test, so it must not run before BuildWindow has made them.
    resize(660, 420);
    OpenFileDialog = [this](const TFileDialogText& text, const std::string& folder) {
        return RunFileDialog(this, QFileDialog::AcceptOpen, text, folder);
    };
    SaveFileDialog = [this](const TFileDialogText& text, const std::string& folder) {
        return RunFileDialog(this, QFileDialog::AcceptSave, text, folder);
    };
    BuildWindow();
    // The order matters: BuildMenu puts its bar into the layout BuildWindow made, and FormCreate
    // writes the title and key captions into widgets that must already exist.
    BuildMenu();
    pages_.FormCreate();
}

TSystemSetup::~TSystemSetup() = default;

void TSystemSetup::BuildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(kPanel1Height);
    // The layout sizes this panel but not the keys inside it, so its resize events are watched to
    // place them again.
    Panel1->installEventFilter(this);
    const TColor green = RGBColour(0, 255, 0);
    for (int i = 0; i < 3; ++i) {
        SectionKeys[i] = MakeKey(Panel1, i, green, clBlack);
        connect(SectionKeys[i], &qy::TQynButton::OnClick, this,
                [this](qy::TQynButton* key) { SectionKeyClick(key); });
    }
    const TColor teal = RGBColour(0, 128, 128);
    for (int i = 0; i < 4; ++i) {
        SubKeys[i] = MakeKey(Panel1, i, teal, clWhite);
        connect(SubKeys[i], &qy::TQynButton::OnClick, this,
                [this](qy::TQynButton* key) { SubSectionKeyClick(key); });
    }
    layout->addWidget(Panel1);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    Panel2 = new QWidget(this);
    Panel2->installEventFilter(this);
    for (int i = 0; i < kGroupsShown; ++i) {
        Groups[i] = new TRadioGroup(Panel2);
        Groups[i]->setObjectName(QString("rg%1").arg(i));
        Groups[i]->hide();
        connect(Groups[i], &TRadioGroup::OnClick, this, &TSystemSetup::rgClick);
    }
    // The second group also counts as a choice when the focus leaves it with an item chosen.
    connect(Groups[1], &TRadioGroup::OnExit, this, [this](TRadioGroup* group) {
        if (group->ItemIndex() >= 0)
            rgClick(group);
    });
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TSystemSetup::ScrollBar1Change);
    middle->addWidget(Panel2, 1);
    middle->addWidget(ScrollBar1);
    layout->addLayout(middle, 1);

    statusbar1 = new QStatusBar(this);
    statusbar1->setSizeGripEnabled(false);
    statusPanels[0] = new QLabel(statusbar1);
    statusPanels[0]->setFixedWidth(400);
    statusPanels[0]->setAlignment(Qt::AlignCenter);
    statusPanels[1] = new QLabel(statusbar1);
    statusPanels[1]->setFixedWidth(50);
    statusbar1->addWidget(statusPanels[0]);
    statusbar1->addWidget(statusPanels[1]);
    layout->addWidget(statusbar1);
}

void TSystemSetup::BuildMenu() {
    MainMenu1 = new QMenuBar(this);
    layout()->setMenuBar(MainMenu1);
    QMenu* file = MainMenu1->addMenu("File");
    connect(file->addAction("Open"), &QAction::triggered, this, &TSystemSetup::Open1Click);
    connect(file->addAction("Refresh"), &QAction::triggered, this, &TSystemSetup::Refresh1Click);
    connect(file->addAction("Save As..."), &QAction::triggered, this, &TSystemSetup::SaveAs1Click);
    file->addSeparator();
    connect(file->addAction("Exit"), &QAction::triggered, this, &TSystemSetup::MExitClick);
    connect(MainMenu1->addAction("Help"), &QAction::triggered, this, &TSystemSetup::helpClick);
    const auto spacer = [this] { MainMenu1->addAction("     ")->setEnabled(false); };
    for (int i = 0; i < 3; ++i)
        spacer();
    QAction* back = MainMenu1->addAction("Page Back");
    back->setShortcut(QKeySequence(Qt::Key_PageUp));
    connect(back, &QAction::triggered, this, &TSystemSetup::pagemClick);
    spacer();
    QAction* forward = MainMenu1->addAction("Page Fwd");
    forward->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(forward, &QAction::triggered, this, &TSystemSetup::pagepClick);
    spacer();
    connect(MainMenu1->addAction("Exit"), &QAction::triggered, this, &TSystemSetup::MExitClick);
}

void TSystemSetup::SectionKeyClick(qy::TQynButton* key) {
    pages_.SectionKeyClick(key->Tag());
}

void TSystemSetup::SubSectionKeyClick(qy::TQynButton* key) {
    pages_.SubSectionKeyClick(key->Tag());
}

// Turns the group into its position in the window, 0 to 4; pages_ adds the first visible line to
// find the setting. A group not in Groups is ignored.
void TSystemSetup::rgClick(TRadioGroup* group) {
    const auto at = std::find(Groups.begin(), Groups.end(), group);
    if (at != Groups.end())
        pages_.rgClick(static_cast<int>(at - Groups.begin()), group->ItemIndex());
}

// Moves made by SetScrollPosition are dropped here, since the page logic asked for them and
// already knows the position.
void TSystemSetup::ScrollBar1Change(int position) {
    if (settingScroll_)
        return;
    pages_.ScrollBar1Change(position);
    ScrollBar1->update();
}

// The page is drawn again even when the dialog was cancelled or the file refused. ShowPage reads
// the bytes afresh from the model, so a loaded block shows at once.
void TSystemSetup::Open1Click() {
    pages_.LoadConfigFile();
    pages_.ShowPage();
}

void TSystemSetup::Refresh1Click() {
    if (OnRefresh)
        OnRefresh();
}

void TSystemSetup::helpClick() {
    const std::string manual = BesideProgram("kq_user.pdf");
    if (!std::filesystem::exists(manual)) {
        Message("kq_user.pdf  Not Found");
        return;
    }
    QString error;
    if (!platform::openDocument(QString::fromStdString(manual), &error))
        Message(error.toStdString());
}

void TSystemSetup::SetTitle(const std::string& title) {
    statusPanels[0]->setText(QString::fromStdString(title));
}

void TSystemSetup::SetSetupCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void TSystemSetup::SetSectionKeyCaptions(const std::array<std::string, 3>& captions) {
    for (int i = 0; i < 3; ++i)
        SectionKeys[i]->SetCaption(QString::fromStdString(captions[i]));
}

// Every key is set on each call, so the one lit before goes out and at most one stays lit.
void TSystemSetup::LightSectionKey(int section) {
    for (int i = 0; i < 3; ++i)
        SectionKeys[i]->SetLitState(i == section ? 3 : 0);
}

void TSystemSetup::SetSubSectionKeyCaptions(const std::array<std::string, 4>& captions) {
    for (int i = 0; i < 4; ++i)
        SubKeys[i]->SetCaption(QString::fromStdString(captions[i]));
}

void TSystemSetup::LightSubSectionKey(int key) {
    for (int i = 0; i < 4; ++i)
        SubKeys[i]->SetLitState(i == key ? 3 : 0);
}

void TSystemSetup::ShowGroup(int i, const TChoiceGroup& group, int selected) {
    FillChoiceGroup(*Groups[i], group, selected);
    Groups[i]->show();
}

void TSystemSetup::HideGroup(int i) {
    Groups[i]->hide();
}

// A smaller range makes Qt pull the value into it, for example from 10 to 2 when the maximum
// becomes 2. The blocker keeps that move from reaching ScrollBar1Change, which would draw a page
// in the middle of loading.
void TSystemSetup::SetScrollRange(int maximum, int pageSize) {
    const QSignalBlocker quiet(ScrollBar1);
    ScrollBar1->setRange(0, maximum);
    ScrollBar1->setPageStep(pageSize);
}

// ShowPage calls this before it fills the groups. Without the flag, valueChanged would run
// ShowPage a second time inside the first, and the inner run would reset Busy while the outer one
// still had its groups to fill.
void TSystemSetup::SetScrollPosition(int position) {
    settingScroll_ = true;
    ScrollBar1->setValue(position);
    settingScroll_ = false;
}

void TSystemSetup::Message(const std::string& text) {
    ShowMessageDlgEx(this, dtNoEntry, QString::fromStdString(text), "System Setup");
}

bool TSystemSetup::Confirm(const std::string& text) {
    return ShowQueryDlg(this, QString::fromStdString(text), "System Setup") == mrOk;
}

std::string TSystemSetup::OpenFileName(const TFileDialogText& text, const std::string& folder) {
    return OpenFileDialog ? OpenFileDialog(text, folder) : std::string();
}

std::string TSystemSetup::SaveFileName(const TFileDialogText& text, const std::string& folder) {
    return SaveFileDialog ? SaveFileDialog(text, folder) : std::string();
}

// Without a settings store the file dialogs start in the program's folder, and WriteSetupPath
// drops the folder it is given.
std::string TSystemSetup::ReadSetupPath() {
    return SettingsFile ? SettingsFile->ReadPath("PATH_Setup") : ProgramFolder();
}

void TSystemSetup::WriteSetupPath(const std::string& folder) {
    if (SettingsFile)
        SettingsFile->WritePath("PATH_Setup", folder);
}

// Spontaneous events come from the window system, such as the restoring of a minimised window, and
// leave the page as it is. Only a show made by the program places the window and refreshes the
// page.
void TSystemSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    KeepOnDesktop();
    pages_.FormShow();
}

// Minimising is spontaneous and is not reported. A hide made by the program, closing included,
// goes to FormHide, which tells the server.
void TSystemSetup::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        pages_.FormHide();
}

void TSystemSetup::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

// The panels get their new size from the layout, which can come after the window's own resize
// event, so their children are placed again from the final sizes. The event is only watched and
// still goes on to the panel.
bool TSystemSetup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && (watched == Panel1 || watched == Panel2))
        FormResize();
    return QDialog::eventFilter(watched, event);
}

void TSystemSetup::KeepOnDesktop() {
    const QRect frame = frameGeometry();
    qy::PlaceOnScreen(*this, frame.topLeft(), frame.center());
}

void TSystemSetup::FormResize() {
    // Seven keys share the width; the first (width - 60) mod 7 are one pixel wider.
    const int spare = width() - 60;
    // At a width of 660 there are 600 pixels to share: w is 85 and the first 5 keys get 86. The 60
    // held back is for margins and gaps, and a very narrow window still gives keys of 1 pixel.
    const int w = std::max(spare / 7, 1);
    const int wider = std::max(spare % 7, 0);
    int key = 0;
    const auto place = [&](qy::TQynButton* b, int left) {
        const int width = w + (key < wider ? 1 : 0);
        b->setGeometry(left, 4, width, kKeyHeight);
        ++key;
        return left + width + 4;
    };
    int left = 4;
    for (auto* b : SectionKeys)
        left = place(b, left);
    // The page keys start four widths and four gaps of 4 back from the right edge, at 304 for a
    // width of 660. The counter in place runs on from the section keys, so the extra pixels are
    // shared out over all seven.
    left = Panel1->width() - 4 * w - 16;
    for (auto* b : SubKeys)
        left = place(b, left);

    // The 36 are six gaps of 6 above, between and below the five groups. A panel 340 high leaves
    // 304, so the first four groups get 61 and the last 60.
    const int height = std::max(Panel2->height() - 36, 0);
    const int taller = height % kGroupsShown;
    int top = 6;
    for (int i = 0; i < kGroupsShown; ++i) {
        const int h = height / kGroupsShown + (i < taller ? 1 : 0);
        Groups[i]->setGeometry(6, top, std::max(Panel2->width() - 12, 0), h);
        top += h + 6;
    }
}

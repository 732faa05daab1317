// The varispeed calculator window: its fields and keys, each handler run on TVariSpeedCalc and the
// result shown.
#include "display/options/varispeed_form.h"

#include "display/cues/code_page.h"
#include "display/master/master_display_values.h"
#include "frame/colours.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "tcode/qyntcode.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The machines as the master display sees them; positions come from the model with the
// machine's own standard and always with their frames digits.
class TModelMachines : public TVariSpeedMachines {
public:
    // Both numbers are read from the model at each call and not kept here, so a change of master
    // or selection counts from the next handler on.
    std::int8_t Master() const override { return MasterMcn; }
    std::int8_t Slave() const override { return SelectedMcn; }
    std::uint8_t Standard(std::int8_t machine) const override { return getQY_McnStandard(machine); }
    std::string IdName(std::int8_t machine) const override {
        // Zeroed, so the conversion reads an empty name if the call writes nothing.
        char buffer[256] = {};
        getQY_McnIDNamePChar(machine, buffer);
        return CodePageToUtf8(buffer);
    }
    std::string PositionText(std::int8_t machine) const override {
        // Twelve bytes hold a text of the form 99:99:99:99, eleven characters, and its terminator.
        // The result becomes a std::string before the buffer goes out of scope.
        char buffer[12];
        return frms2PChar(getQY_McnPosition(machine), getQY_McnStandard(machine), 1, buffer);
    }
};

// The program's settings store (nothing is read or written while there is none).
class TStoreSettings : public TVariSpeedSettings {
public:
    std::string ReadString(const std::string& key) override {
        // With no store the answer is empty text, so the calculation has to cope with an empty
        // value for the keys it reads.
        return SettingsFile ? SettingsFile->ReadString(key) : std::string();
    }
    void WriteString(const std::string& key, const std::string& value) override {
        if (SettingsFile)
            SettingsFile->WriteString(key, value);
    }
    void WriteInt64(const std::string& key, std::int64_t value) override {
        if (SettingsFile)
            SettingsFile->WriteInt64(key, value);
    }
};

QLineEdit* timecodeEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Each 9 takes a digit but does not demand one, and an unfilled place shows as "_". A
    // half-typed timecode is therefore possible and reaches the calculation with its blanks.
    edit->setInputMask("99:99:99:99;_");
    edit->setFixedWidth(110);
    return edit;
}

// The green fill is seen only while the key is lit; ShowCalc decides that for Fixed,
// Finish/Duration and Apply.
qy::TQynButton* key(QWidget* parent, const char* name, const QString& caption) {
    auto* k = new qy::TQynButton(parent);
    k->setObjectName(name);
    k->SetCaption(caption);
    k->Colors()->SetColor(qy::TQYColors::Fill_Lit, qy::RGBColour(0, 255, 0));
    k->setFixedSize(76, 30);
    return k;
}

// A tool button takes focus by Tab but not by a click, so clicking it does not run the exit of the
// edit being typed in.
QToolButton* takeKey(QWidget* parent, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText("<");
    b->setToolTip("Take the machine's position");
    return b;
}

// A masked edit's text with its blanks, as the operator sees it.
std::string editText(const QLineEdit* edit) {
    // For a masked edit text() leaves the blanks out: "01:00:__:__" would come back as "01:00::"
    // and the digits would lose their places. displayText() keeps all eleven characters.
    return (edit->inputMask().isEmpty() ? edit->text() : edit->displayText()).toStdString();
}

} // namespace

// calc_ is built on the other two objects, so the class declares them before it: they are made
// first and destroyed after it. Keep that order of the members.
TVariSpeedF::TVariSpeedF(QWidget* parent)
    : TQYForm("VariSpeedF", parent), machines_(std::make_unique<TModelMachines>()),
      settings_(std::make_unique<TStoreSettings>()),
      calc_(std::make_unique<TVariSpeedCalc>(*machines_, *settings_)) {
    setWindowTitle("Varispeed Calculator");
    // A window of a single border, as large as its contents: no size of its own is stored.
    SetFormBorderStyle(BorderStyle::Single);
    // Must come before anything that calls run or ShowCalc, as both use the widgets without
    // checking for null.
    BuildWindow();
    OnSettingsChange = [this](TQYForm&) { QYFormSettingsChange(); };
    // Called directly and not through run: the edits are still blank, and run would copy those
    // blanks over the calculation's starting values.
    ShowCalc();
    Loaded();
}

TVariSpeedF::~TVariSpeedF() = default;

// Makes the widgets, then the layouts, then the event filters and connections, which need the
// widgets to exist. In the grid, column 0 heads the row, 1 and 3 hold the master and slave edits,
// 2 and 4 their take keys, and 5 the differences. The widgets have Qt parents that delete them, so
// the pointers in the class own nothing.
void TVariSpeedF::BuildWindow() {
    auto* grid = new QGridLayout;
    MasterName = new QLabel(this);
    SlaveName = new QLabel(this);
    MasterStd = new QLabel(this);
    SlaveStd = new QLabel(this);
    auto* masterTitle = new QLabel("<b>Master</b>", this);
    auto* slaveTitle = new QLabel("<b>Slave</b>", this);
    auto* diffTitle = new QLabel("<b>Difference</b>", this);
    grid->addWidget(masterTitle, 0, 1, 1, 2);
    grid->addWidget(slaveTitle, 0, 3, 1, 2);
    grid->addWidget(diffTitle, 0, 5);
    grid->addWidget(MasterName, 1, 1, 1, 2);
    grid->addWidget(SlaveName, 1, 3, 1, 2);
    grid->addWidget(MasterStd, 2, 1, 1, 2);
    grid->addWidget(SlaveStd, 2, 3, 1, 2);

    masterstart = timecodeEdit(this, "masterstart");
    slavestart = timecodeEdit(this, "slavestart");
    startdiff = timecodeEdit(this, "startdiff");
    masterfinish = timecodeEdit(this, "masterfinish");
    slavefinish = timecodeEdit(this, "slavefinish");
    finishdiff = timecodeEdit(this, "finishdiff");
    Cmstart = takeKey(this, "Cmstart");
    csstart = takeKey(this, "csstart");
    cmfinish = takeKey(this, "cmfinish");
    csfinish = takeKey(this, "csfinish");
    grid->addWidget(new QLabel("Start", this), 3, 0);
    grid->addWidget(masterstart, 3, 1);
    grid->addWidget(Cmstart, 3, 2);
    grid->addWidget(slavestart, 3, 3);
    grid->addWidget(csstart, 3, 4);
    grid->addWidget(startdiff, 3, 5);
    // This key also serves as the heading of its row, which is why it stands in the label column;
    // ShowCalc changes its caption.
    fdur = key(this, "fdur", "Finish");
    grid->addWidget(fdur, 4, 0);
    grid->addWidget(masterfinish, 4, 1);
    grid->addWidget(cmfinish, 4, 2);
    grid->addWidget(slavefinish, 4, 3);
    grid->addWidget(csfinish, 4, 4);
    grid->addWidget(finishdiff, 4, 5);
    Offset = new QLabel(this);
    Offset->setObjectName("Offset");
    Offset->setFrameShape(QFrame::Panel);
    Offset->setFrameShadow(QFrame::Sunken);
    grid->addWidget(new QLabel("Offset", this), 5, 3, Qt::AlignRight);
    grid->addWidget(Offset, 5, 5);

    auto* presets = new QGroupBox("Varispeed", this);
    auto* presetRow = new QHBoxLayout(presets);
    varispeedr = new QButtonGroup(this);
    for (int i = 0; i < varispeed::kPresetCount; ++i) {
        auto* item = new QRadioButton(presets);
        // The id is the preset's index. The click handler passes it on as it is and ShowCalc finds
        // the button by it, so the ids must run from 0 without gaps. The captions are filled in by
        // ShowCalc.
        varispeedr->addButton(item, i);
        presetRow->addWidget(item);
    }

    vsname = new QLineEdit(this);
    vsname->setObjectName("vsname");
    vsname->setMaxLength(6);
    vsname->setFixedWidth(80);
    vsedit = new QLineEdit(this);
    vsedit->setObjectName("vsedit");
    vsedit->setFixedWidth(90);
    vsedit->setAlignment(Qt::AlignRight);
    // One holder for both arrows, so that ShowCalc shows or hides them with a single call.
    incdec = new QWidget(this);
    auto* arrows = new QVBoxLayout(incdec);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    auto* up = new QToolButton(incdec);
    up->setArrowType(Qt::UpArrow);
    up->setFixedSize(18, 13);
    auto* down = new QToolButton(incdec);
    down->setArrowType(Qt::DownArrow);
    down->setFixedSize(18, 13);
    arrows->addWidget(up);
    arrows->addWidget(down);
    fixed = key(this, "fixed", "Fixed");
    auto* ratioRow = new QHBoxLayout;
    ratioRow->addWidget(new QLabel("Name", this));
    ratioRow->addWidget(vsname);
    ratioRow->addSpacing(12);
    ratioRow->addWidget(vsedit);
    ratioRow->addWidget(incdec);
    ratioRow->addWidget(new QLabel("%", this));
    ratioRow->addSpacing(12);
    ratioRow->addWidget(fixed);
    ratioRow->addStretch();
    note = new QLabel(this);
    note->setObjectName("note");
    note->setStyleSheet("color: #a00000");

    resetk = key(this, "resetk", "Reset");
    vsapply = key(this, "vsapply", "Apply");
    vsok = key(this, "vsok", "OK");
    vsCancel = key(this, "vsCancel", "Cancel");
    auto* keys = new QHBoxLayout;
    keys->addWidget(resetk);
    keys->addStretch();
    keys->addWidget(vsapply);
    keys->addWidget(vsok);
    keys->addWidget(vsCancel);

    auto* layout = new QVBoxLayout(this);
    // The window keeps to the size its layout asks for: the operator cannot resize it, and it
    // adjusts when ShowCalc hides a widget or sets a longer note.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addWidget(presets);
    layout->addLayout(ratioRow);
    layout->addWidget(note);
    layout->addLayout(keys);

    // The edits whose exits are watched. RunExit tells them apart by pointer, so an edit added
    // here needs a branch there as well.
    edits_ = {masterstart, slavestart, startdiff, masterfinish,
              slavefinish, finishdiff, vsname,    vsedit};
    for (QLineEdit* edit : edits_)
        edit->installEventFilter(this);

    // idClicked comes from the operator's clicks only. The setChecked in ShowCalc does not raise
    // it, so showing a result does not start the handler again.
    connect(varispeedr, &QButtonGroup::idClicked, this,
            [this](int id) { run([&] { calc_->varispeedrClick(id); }); });
    connect(up, &QToolButton::clicked, this, [this] { run([&] { calc_->incdecClick(true); }); });
    connect(down, &QToolButton::clicked, this, [this] { run([&] { calc_->incdecClick(false); }); });
    connect(fixed, &qy::TQynButton::OnClick, this, [this] { run([&] { calc_->fixedClick(); }); });
    connect(fdur, &qy::TQynButton::OnClick, this, [this] { run([&] { calc_->fdurClick(); }); });
    connect(resetk, &qy::TQynButton::OnClick, this, [this] { run([&] { calc_->resetkClick(); }); });
    connect(vsapply, &qy::TQynButton::OnClick, this, [this] { Apply(); });
    // The window closes only when Apply went through; after a refused percentage it stays open
    // with the note showing.
    connect(vsok, &qy::TQynButton::OnClick, this, [this] {
        if (Apply())
            close();
    });
    connect(vsCancel, &qy::TQynButton::OnClick, this, [this] { close(); });
    connect(Cmstart, &QToolButton::clicked, this, [this] { run([&] { calc_->CmstartClick(); }); });
    connect(csstart, &QToolButton::clicked, this, [this] { run([&] { calc_->csstartClick(); }); });
    connect(cmfinish, &QToolButton::clicked, this,
            [this] { run([&] { calc_->cmfinishClick(); }); });
    connect(csfinish, &QToolButton::clicked, this,
            [this] { run([&] { calc_->csfinishClick(); }); });
}

void TVariSpeedF::QYFormSettingsChange() {
    run([&] { calc_->QYFormSettingsChange(); });
}

// Every text is copied, not just the one that changed, because ShowCalc writes them all back: one
// left out would replace what the operator has typed with the calculation's older value.
template <class F> void TVariSpeedF::run(F&& handler) {
    TVariSpeedCalc& c = *calc_;
    c.masterstart = editText(masterstart);
    c.slavestart = editText(slavestart);
    c.startdiff = editText(startdiff);
    c.masterfinish = editText(masterfinish);
    c.slavefinish = editText(slavefinish);
    c.finishdiff = editText(finishdiff);
    c.vsname = editText(vsname);
    c.vsedit = editText(vsedit);
    // Cleared before the handler, so a note on show comes from the latest handler and not from an
    // earlier one.
    c.Note.clear();
    handler();
    ShowCalc();
}

// Writes the whole state of the calculation to the widgets. The texts go first for a reason:
// hiding or disabling the edit that has the focus sends it FocusOut, which can enter run again
// through eventFilter, and that inner run must read texts that are already up to date.
void TVariSpeedF::ShowCalc() {
    const TVariSpeedCalc& c = *calc_;
    const auto put = [](QLineEdit* edit, const std::string& text) {
        const QString t = QString::fromStdString(text);
        // setText moves the cursor to the end and drops the undo history, so an unchanged text is
        // left alone. A masked edit with blanks compares as different, since text() omits them,
        // and is written again.
        if (edit->text() != t)
            edit->setText(t);
    };
    put(masterstart, c.masterstart);
    put(slavestart, c.slavestart);
    put(startdiff, c.startdiff);
    put(masterfinish, c.masterfinish);
    put(slavefinish, c.slavefinish);
    put(finishdiff, c.finishdiff);
    // Only an operator's own name is held to six characters; a built-in one shows whole.
    vsname->setMaxLength(c.VsnameEditable ? 6 : 32767);
    // Has to follow setMaxLength: under the limit of six a name of eight characters would be cut
    // to six, and the next run would copy the cut name into the calculation.
    put(vsname, c.vsname);
    put(vsedit, c.vsedit);
    Offset->setText(QString::fromStdString(c.Offset));
    MasterName->setText(QString::fromStdString(c.MasterName));
    SlaveName->setText(QString::fromStdString(c.SlaveName));
    MasterStd->setText(QString::fromStdString(c.MasterStd));
    SlaveStd->setText(QString::fromStdString(c.SlaveStd));
    note->setText(QString::fromStdString(c.Note));
    for (int i = 0; i < varispeed::kPresetCount; ++i)
        varispeedr->button(i)->setText(QString::fromStdString(c.Items[i]));
    // ItemIndex must be one of the ids given in BuildWindow, 0 to kPresetCount - 1, because
    // button() returns null for any other.
    varispeedr->button(c.ItemIndex)->setChecked(true);
    // The name is only made read-only, so it can still take the focus and be copied, while the
    // percentage is disabled outright.
    vsname->setReadOnly(!c.VsnameEditable);
    vsedit->setEnabled(c.VseditEnabled);
    incdec->setVisible(c.IncdecVisible);
    fixed->SetLit(c.FixedLit);
    fdur->SetLit(c.FdurLit);
    fdur->SetCaption(c.FdurLit ? "Duration" : "Finish");
    vsapply->SetLit(c.ApplyLit);
    finishdiff->setVisible(c.FinishdiffVisible);
    // A lit key means the row is headed "Duration", and the two keys that take a machine's
    // position into it are then hidden.
    cmfinish->setVisible(!c.FdurLit);
    csfinish->setVisible(!c.FdurLit);
}

void TVariSpeedF::showEvent(QShowEvent* event) {
    TQYForm::showEvent(event);
    // Texts left from the last showing are copied in before QYFormShow runs. Spontaneous show
    // events are not filtered out, so restoring a minimised window runs it too.
    run([&] { calc_->QYFormShow(); });
}

// The keys take no focus, so the edit being typed in still has it: what it shows is taken first.
bool TVariSpeedF::Apply() {
    // The child of this window that holds its focus, or null if none does.
    QWidget* typing = focusWidget();
    // The percentage is handled apart from the other edits because its exit can refuse the text,
    // and RunExit does not pass that answer on.
    if (typing == vsedit && vsedit->isEnabled()) {
        bool taken = true;
        run([&] { taken = calc_->vseditExit(); });
        if (!taken) {
            vsedit->setFocus();
            // Selected whole, so that the next key typed replaces the refused text.
            vsedit->selectAll();
            return false;
        }
    } else if (typing && typing->isEnabled()) {
        // The focus may also be on a widget that is no edit, such as a preset button; RunExit then
        // does nothing.
        RunExit(typing);
    }
    // A second run, so the texts are copied again as the exit handler left them.
    run([&] { calc_->vsapplyClick(); });
    return true;
}

// Matches the widget by address and runs its exit through run; with no match nothing is copied or
// redrawn. The answer of vseditExit is dropped here, so a refused percentage does not hold the
// focus when the operator leaves the edit; only Apply does that.
void TVariSpeedF::RunExit(QObject* edit) {
    TVariSpeedCalc& c = *calc_;
    if (edit == masterstart)
        run([&] { c.masterstartExit(); });
    else if (edit == slavestart)
        run([&] { c.slavestartExit(); });
    else if (edit == startdiff)
        run([&] { c.startdiffExit(); });
    else if (edit == masterfinish)
        run([&] { c.masterfinishExit(); });
    else if (edit == slavefinish)
        run([&] { c.slavefinishExit(); });
    else if (edit == finishdiff)
        run([&] { c.finishdiffExit(); });
    else if (edit == vsname)
        run([&] { c.vsnameExit(); });
    else if (edit == vsedit)
        run([&] { c.vseditExit(); });
}

bool TVariSpeedF::eventFilter(QObject* watched, QEvent* event) {
    // FocusOut also comes when the window is deactivated or a context menu opens, so an exit
    // handler may run several times on the same text. The event is still passed on, as the edit
    // needs it for its own focus handling.
    if (event->type() == QEvent::FocusOut) {
        RunExit(watched);
    } else if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        // The main Enter key and the one on the keypad have different codes.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            RunExit(watched);
            // The key is used up here and goes no further. The focus stays in the edit, so its
            // exit runs again when the operator leaves it.
            return true;
        }
    }
    return TQYForm::eventFilter(watched, event);
}

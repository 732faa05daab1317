// The "Preferences" dialog: its master display, System Details and MIDI pages, the values shown and
// stored on OK, the response, colour and font keys, and the MIDI device scan and open keys.
#include "display/options/options_form.h"

#include "display/machines/full_display.h"
#include "display/midi/midi_outputs.h"
#include "frame/dialog_service.h"
#include "frame/popup_place.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace options;

namespace {

// Builds the pages once, refills most fields when the window is shown, and on OK gathers them into
// one TPreferencesEntry, which WritePreferences carries out through TProgramSink. The response,
// colour, font and MIDI controls act as soon as they are used, and Cancel does not take them back.
// ShowPreferences is the modal way in and waits on a local event loop that Close or closeEvent
// ends. The MIDI controls work through midiRows_, where output 0 stands for the input and 1 to 3
// for the outputs; a scan has to fill their lists before a device can be chosen.
constexpr std::array<int, 3> kResponseMs{250, 500, 1000};

QComboBox* itemList(QWidget* parent, const QStringList& items) {
    auto* list = new QComboBox(parent);
    list->addItems(items);
    return list;
}

// Both ends are included: numbers(2, 8) gives seven entries, and list index 0 then stands for 2.
QStringList numbers(int from, int to) {
    QStringList items;
    for (int n = from; n <= to; ++n)
        items << QString::number(n);
    return items;
}

// The windows always stay on top: their boxes say so and cannot be changed.
QCheckBox* alwaysTicked(QCheckBox* box) {
    box->setChecked(true);
    box->setEnabled(false);
    return box;
}

// A missing SettingsFile reads as false, so the dialog can be shown without one.
bool readBool(const char* key) {
    return SettingsFile && SettingsFile->ReadBool(key);
}

// OK's stores and applications in the program.
class TProgramSink : public TPreferencesSink {
public:
    // Keeps a reference to the form's seams and a plain pointer to the display, so a sink must not
    // outlive either; okbuttonClick holds it as a local.
    TProgramSink(const TOptionSeams& seams, TQYFullDisplay* details)
        : seams_(seams), details_(details) {}
    // Without a SettingsFile the value is dropped silently. The other methods treat a missing seam
    // or display the same way, so WritePreferences can call them in any case.
    void WriteBool(const char* key, bool on) override {
        if (SettingsFile)
            SettingsFile->WriteBool(key, on);
    }
    void WriteInteger(const char* key, std::int32_t value) override {
        if (SettingsFile)
            SettingsFile->WriteInteger(key, value);
    }
    void SetMasterFontSize(int size) override {
        if (seams_.SetMasterFontSize)
            seams_.SetMasterFontSize(size);
    }
    void WriteColour(const char* key, std::uint32_t colour) override {
        // The cast keeps all 32 bits and changes only how they are read: 0xFF000000 is handed on
        // as -16777216.
        if (SettingsFile)
            SettingsFile->WriteColour(key, std::int32_t(colour));
    }
    void SetShowStandardAlways(bool on) override {
        if (details_)
            details_->SetShowStandardAlways(on);
    }
    void SetShowOffset(bool on) override {
        if (details_)
            details_->SetShowOffset(on);
    }
    void SetShowRecordIn(bool on) override {
        if (details_)
            details_->SetShowRecordIn(on);
    }
    void SetShowRecordOut(bool on) override {
        if (details_)
            details_->SetShowRecordOut(on);
    }
    void SetShowMachine(int m, bool on) override {
        if (!details_)
            return;
        // The row's flag is set before the display is told; FormShow later reads this flag back
        // for the tick. Machine numbers start at -1, so the narrow type has to be a signed one.
        details_->Row(std::int8_t(m)).Shown = on;
        details_->SetShowMachine(std::int8_t(m), on);
    }
    void MasterSettingsChange() override {
        if (seams_.MasterSettingsChange)
            seams_.MasterSettingsChange();
    }
    void DetailsSettingsChange() override {
        if (details_)
            details_->QYFormSettingsChange();
    }

private:
    const TOptionSeams& seams_;
    TQYFullDisplay* details_;
};

} // namespace

// The tab widget has to exist before the pages are built, because BuildMidiPage connects to its
// signal.
TOptionScr::TOptionScr(TQYFullDisplay* details, TMidiOutputs* midi, QWidget* parent)
    : TQYForm("OptionScr", parent), details_(details), midi_(midi) {
    setWindowTitle("Preferences");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    OptionTabs = new QTabWidget(this);
    auto* master = new QWidget;
    auto* detail = new QWidget;
    auto* trackArm = new QWidget;
    auto* midiPage = new QWidget;
    BuildMasterPage(master);
    BuildDetailsPage(detail);
    BuildMidiPage(midiPage);
    OptionTabs->addTab(master, "Master Display");
    OptionTabs->addTab(detail, "System Details");
    OptionTabs->addTab(trackArm, "TrackArm");
    OptionTabs->addTab(midiPage, "Midi-1");
    // The tab is hidden and not removed, so the tabs after it keep their indexes and page numbers
    // stay valid.
    OptionTabs->setTabVisible(TAOpt, false);
    column->addWidget(OptionTabs);
    auto* keys = new QHBoxLayout;
    keys->addStretch();
    Button1 = new QPushButton("Cancel", this);
    okbutton = new QPushButton("OK", this);
    keys->addWidget(Button1);
    keys->addWidget(okbutton);
    column->addLayout(keys);
    // Ties the window to the size its layout asks for, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, [this] { Close(ResultCancel); });
    // The entries are handled before Close ends the loop, so a caller that gets ResultOk finds
    // that work done.
    connect(okbutton, &QPushButton::clicked, this, [this] {
        okbuttonClick();
        Close(ResultOk);
    });
    Loaded();
}

// The listener set in BuildMidiPage holds a pointer to this form, while midi_ belongs to someone
// else and may live on, so the listener is taken away here.
TOptionScr::~TOptionScr() {
    if (midi_)
        midi_->SetClosedListener({});
    if (loop_)
        loop_->exit(0);
}

void TOptionScr::BuildMasterPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    // The boxes start as children of the page and move to their group afterwards; gotolock goes to
    // the Keys group and not to View.
    auto box = [page](const char* caption) { return new QCheckBox(caption, page); };
    MOpt_OnTop = alwaysTicked(box("On Top"));
    MOpt_FrmsInPlay = box("Frames");
    MCLable = box("Mcn Lable");
    MasterName = box("Name");
    showHints = box("Hints");
    FullMenu = box("Full Menu");
    gotolock = box("Lock");
    MacroLock = box("Macro Lock");
    Password = box("Password");
    CheckDisp = box("One Disp");
    LinkRec = box("Link Rec");
    auto* view = new QGroupBox("View", page);
    auto* viewColumn = new QVBoxLayout(view);
    for (QCheckBox* b : {MOpt_OnTop, MOpt_FrmsInPlay, MCLable, MasterName, showHints, FullMenu,
                         MacroLock, Password, CheckDisp, LinkRec}) {
        b->setParent(view);
        viewColumn->addWidget(b);
    }
    grid->addWidget(view, 0, 0, 3, 1);

    auto* timecode = new QGroupBox("Timecode size", page);
    auto* tcColumn = new QVBoxLayout(timecode);
    MOpt_FSize = itemList(timecode, {"12", "14", "16", "18", "20", "22", "24", "26", "28", "36",
                                     "48", "72", "96", "118"});
    // A size missing from the list can be typed in, which is why OK passes on the text and not the
    // index.
    MOpt_FSize->setEditable(true);
    TAFontK = new QPushButton("Font", timecode);
    Button2 = new QPushButton("Colour", timecode);
    tcColumn->addWidget(MOpt_FSize);
    tcColumn->addWidget(TAFontK);
    tcColumn->addWidget(Button2);
    grid->addWidget(timecode, 0, 1);

    auto* response = new QGroupBox("Response", page);
    auto* responseColumn = new QVBoxLayout(response);
    auto* group = new QButtonGroup(response);
    const std::array<const char*, 3> speeds{"Fast", "Standard", "Slow"};
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        Response[i] = new QRadioButton(speeds[i], response);
        group->addButton(Response[i]);
        responseColumn->addWidget(Response[i]);
        // setChecked does not emit clicked, so marking Standard below does not set a response
        // time.
        connect(Response[i], &QRadioButton::clicked, this, [this] { ResponseClick(); });
    }
    Response[1]->setChecked(true);
    grid->addWidget(response, 1, 1);

    auto* keys = new QGroupBox("Keys", page);
    auto* keyGrid = new QGridLayout(keys);
    SKCol = itemList(keys, numbers(2, 8));
    MKRow = itemList(keys, numbers(1, 3));
    MKCol = itemList(keys, numbers(4, 6));
    LKrow = itemList(keys, numbers(1, 3));
    LKcol = itemList(keys, numbers(4, 6));
    gotoentry = itemList(keys, {"Off", "1", "2", "3"});
    gotolock->setParent(keys);
    const std::array<std::pair<const char*, QWidget*>, 7> rows{{{"System Keys per Row", SKCol},
                                                                {"Macro Rows", MKRow},
                                                                {"Keys per Row", MKCol},
                                                                {"Locate Rows", LKrow},
                                                                {"Keys per Row", LKcol},
                                                                {"Locate Entry Rows", gotoentry},
                                                                {"", gotolock}}};
    for (int r = 0; r < int(rows.size()); ++r) {
        keyGrid->addWidget(new QLabel(rows[std::size_t(r)].first, keys), r, 0);
        keyGrid->addWidget(rows[std::size_t(r)].second, r, 1);
    }
    grid->addWidget(keys, 0, 2, 3, 1);

    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(TAFontK, &QPushButton::clicked, this, [this] { TAFontKClick(); });
}

void TOptionScr::BuildDetailsPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    auto* view = new QGroupBox("Options", page);
    auto* column = new QVBoxLayout(view);
    auto box = [view, column](const char* caption) {
        auto* b = new QCheckBox(caption, view);
        column->addWidget(b);
        return b;
    };
    DOpt_OnTop = alwaysTicked(box("Stay on top"));
    DOpt_FrmsInPlay = box("Show frames when in play");
    DOpt_AlwaysShowStd = box("Always show standard");
    Chk_ShowOff = box("Show Offset / SyncPoint");
    Chk_ShowRecIn = box("Show Record In");
    Chk_ShowRecOut = box("Show Record Out");
    track96 = box("80 Track");
    Font = new QPushButton("Font", view);
    column->addWidget(Font);
    column->addStretch();
    grid->addWidget(view, 0, 0);
    auto* machines = new QGroupBox("Select the machines to display", page);
    auto* machineColumn = new QVBoxLayout(machines);
    DOpt_McnChkList = new QListWidget(machines);
    DOpt_McnChkList->setMinimumSize(220, 260);
    machineColumn->addWidget(DOpt_McnChkList);
    grid->addWidget(machines, 0, 1);
    connect(Font, &QPushButton::clicked, this, [this] { FontClick(); });
}

void TOptionScr::BuildMidiPage(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    // Hands the new widgets back through its reference parameters. All four calls below must have
    // run before midiRows_ copies the pointers.
    auto group = [page, column](const char* caption, QComboBox*& list, QCheckBox*& box) {
        auto* g = new QGroupBox(caption, page);
        auto* row = new QHBoxLayout(g);
        list = new QComboBox(g);
        list->setMinimumWidth(260);
        box = new QCheckBox("Open", g);
        row->addWidget(list, 1);
        row->addWidget(box);
        column->addWidget(g);
    };
    group("Midi Input", MidiInputSelect, OpenIn);
    MidiScan = new QPushButton("MidiScan", page);
    column->addWidget(MidiScan, 0, Qt::AlignLeft);
    group("Midi Output-1", MidiOutputselect, OpenOut);
    group("Midi Output-2", midioutput2select, openout2);
    group("Midi Output-3", midioutput3select, openout3);
    column->addStretch();
    // Each row joins a list and its box to the settings key of the device name, the key of the
    // open state and the number used with midi_. The order counts, because the click handlers pick
    // their row by index.
    midiRows_ = {{{MidiInputSelect, OpenIn, "midiin", "in1enab", 0},
                  {MidiOutputselect, OpenOut, "midiout", "out1enab", 1},
                  {midioutput2select, openout2, "midiout2", "out2enab", 2},
                  {midioutput3select, openout3, "midiout3", "out3enab", 3}}};
    // The first look at the MIDI page scans the devices. scanned_ keeps later visits from clearing
    // the lists, also when RestoreMidiDevices has scanned already.
    connect(OptionTabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == miditab && !scanned_) {
            MidiScanClick();
            ReselectSavedDevices();
        }
    });
    connect(MidiScan, &QPushButton::clicked, this, [this] { MidiScanClick(); });
    if (midi_)
        midi_->SetClosedListener([this] { ShowClosedOutputs(); });
    connect(OpenIn, &QCheckBox::clicked, this, [this] { OpenInClick(); });
    connect(OpenOut, &QCheckBox::clicked, this, [this] { OpenOutClick(); });
    connect(openout2, &QCheckBox::clicked, this, [this] { OpenOut2Click(); });
    connect(openout3, &QCheckBox::clicked, this, [this] { openout3Click(); });
}

// FormShow and okbuttonClick both go through this table, so a box is read and stored under the
// same key.
std::array<std::pair<QCheckBox*, const char*>, 10> TOptionScr::StoredBoxes() const {
    // The order in which OK stores them.
    return {{{CheckDisp, "checkdisp"},
             {MacroLock, "macrolock"},
             {gotolock, "gotolock"},
             {Password, "Password"},
             {MasterName, "MasterName"},
             {track96, "96Track"},
             {FullMenu, "FullMenu"},
             {LinkRec, "LinkRecord"},
             {showHints, "showhints"},
             {MCLable, "MCLable"}}};
}

// FormShow uses these pairs to turn stored values into list positions. okbuttonClick copies the
// six positions one by one, so a new list has to be added there too.
std::array<std::pair<QComboBox*, TLayoutList>, 6> TOptionScr::LayoutLists() const {
    return {{{SKCol, kSKCol},
             {MKRow, kMKRow},
             {MKCol, kMKCol},
             {LKrow, kLKRow},
             {LKcol, kLKCol},
             {gotoentry, kLocateLock}}};
}

// Returns 0 when the password is refused and also when no password seam is set, so the dialog
// stays shut unless something grants it.
int TOptionScr::ShowPreferences(int page) {
    if (!Seams.AskOptionsPassword || !Seams.AskOptionsPassword())
        return 0;
    // A number outside the tabs, or that of the hidden tab, opens the first page: with four tabs,
    // -1 and 4 both give 0.
    OptionTabs->setCurrentIndex(page >= 0 && page < OptionTabs->count() && page != TAOpt ? page
                                                                                         : 0);
    // 0 means that no result has been given yet; closeEvent relies on it and must not find the
    // result of an earlier showing.
    modalResult_ = 0;
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    loop_ = &loop;
    // If the window was closed again during show(), the exit came before the loop ran and has no
    // effect on exec, so waiting now would not end.
    if (isVisible())
        loop.exec();
    loop_ = nullptr;
    return modalResult_;
}

// Hides the window without closing it, so closeEvent plays no part. The result is set before the
// loop exits because ShowPreferences returns it. loop_ is null when the form was shown in another
// way.
void TOptionScr::Close(int result) {
    modalResult_ = result;
    hide();
    if (loop_)
        loop_->exit(0);
}

// The window's own close button counts as Cancel. If the base class refuses the event, the window
// stays and the wait goes on.
void TOptionScr::closeEvent(QCloseEvent* event) {
    TQYForm::closeEvent(event);
    if (event->isAccepted() && modalResult_ == 0) {
        modalResult_ = ResultCancel;
        if (loop_)
            loop_->exit(0);
    }
}

void TOptionScr::showEvent(QShowEvent* event) {
    TQYForm::showEvent(event);
    FormShow();
}

// Replaces entries left over from a cancelled showing with the values in force. Without a machine
// display its four option boxes keep their state and no machine is passed on as shown.
void TOptionScr::FormShow() {
    qy::PlaceAtPointer(*this, 10, qy::PointerEdge::Flip);
    for (const auto& [box, key] : StoredBoxes())
        box->setChecked(readBool(key));
    for (const auto& [list, layout] : LayoutLists())
        list->setCurrentIndex(
            LayoutIndex(layout, SettingsFile ? SettingsFile->ReadInteger(layout.Key) : -1));
    MOpt_FrmsInPlay->setChecked(readBool("MShowFrames"));
    // Sets the text and not an index, so a size such as 30, which the list lacks, can be shown
    // too.
    MOpt_FSize->setEditText(
        QString::number(Seams.MasterFontSize ? Seams.MasterFontSize() : kDefaultFontSize));
    DOpt_FrmsInPlay->setChecked(readBool("FShowFrames"));
    if (details_) {
        DOpt_AlwaysShowStd->setChecked(details_->Options.ShowStandardAlways);
        Chk_ShowOff->setChecked(details_->Options.ShowOffset);
        Chk_ShowRecIn->setChecked(details_->Options.ShowRecordIn);
        Chk_ShowRecOut->setChecked(details_->Options.ShowRecordOut);
    }
    // The form can be shown more than once, and without this the machine rows would be added again
    // each time.
    DOpt_McnChkList->clear();
    const int last = LastListedMachine(getQY_MaxMachine());
    // Numbering starts at -1, so row 0 is machine -1 and row 3 is machine 2. okbuttonClick passes
    // the ticks on in this same order.
    for (int m = -1; m <= last; ++m) {
        const bool shown = details_ && details_->Row(std::int8_t(m)).Shown;
        const TMachineLine line = MachineLine(m, ModelMachineFacts(m), shown);
        auto* item = new QListWidgetItem(line.Text, DOpt_McnChkList);
        // A line that is not enabled gets no flags, so the user cannot change its tick, though OK
        // still reads it.
        item->setFlags(line.Enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable
                                    : Qt::NoItemFlags);
        item->setCheckState(line.Ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// Gathers everything first and stores nothing until WritePreferences has the whole entry. The two
// on-top boxes are left out because they cannot change.
void TOptionScr::okbuttonClick() {
    TPreferencesEntry entry;
    for (const auto& [box, key] : StoredBoxes())
        entry.Boxes.push_back({key, box->isChecked()});
    // These are positions in the lists and not the numbers shown: 5 system keys per row is index
    // 3, as that list starts at 2.
    entry.SKCol = SKCol->currentIndex();
    entry.MKRow = MKRow->currentIndex();
    entry.MKCol = MKCol->currentIndex();
    entry.LKRow = LKrow->currentIndex();
    entry.LKCol = LKcol->currentIndex();
    entry.LocateLock = gotoentry->currentIndex();
    entry.MShowFrames = MOpt_FrmsInPlay->isChecked();
    entry.FontSizeText = MOpt_FSize->currentText();
    // No field holds the colour; it is read back through the seams, where Button2Click has put any
    // new choice.
    entry.LockedColour = Seams.LockedColour ? Seams.LockedColour() : 0;
    entry.FShowFrames = DOpt_FrmsInPlay->isChecked();
    entry.ShowStandardAlways = DOpt_AlwaysShowStd->isChecked();
    entry.ShowOffset = Chk_ShowOff->isChecked();
    entry.ShowRecordIn = Chk_ShowRecIn->isChecked();
    entry.ShowRecordOut = Chk_ShowRecOut->isChecked();
    for (int i = 0; i < DOpt_McnChkList->count(); ++i)
        entry.Machines.push_back(DOpt_McnChkList->item(i)->checkState() == Qt::Checked);
    TProgramSink sink(Seams, details_);
    WritePreferences(entry, sink);
}

// The marked button's position picks the time: Fast, Standard and Slow give 250, 500 and 1000. It
// is applied at once, without waiting for OK.
void TOptionScr::ResponseClick() {
    for (std::size_t i = 0; i < Response.size(); ++i)
        if (Response[i]->isChecked() && Seams.SetResponse)
            Seams.SetResponse(kResponseMs[i]);
}

// When no colour is chosen, the present one is set again. Black is the starting colour if the
// present one cannot be read.
void TOptionScr::Button2Click() {
    const qy::TColor present = Seams.LockedColour ? Seams.LockedColour() : qy::clBlack;
    const auto chosen = Seams.ChooseColour ? Seams.ChooseColour(present) : std::nullopt;
    if (Seams.SetLockedColour)
        Seams.SetLockedColour(chosen.value_or(present));
}

// All three seams are tested first, so the user is not asked for a font that could not be kept.
void TOptionScr::TAFontKClick() {
    if (!Seams.TrackArmFont || !Seams.SetTrackArmFont || !Seams.ChooseFont)
        return;
    if (const auto font = Seams.ChooseFont(Seams.TrackArmFont()))
        Seams.SetTrackArmFont(*font);
}

void TOptionScr::FontClick() {
    if (!details_ || !Seams.ChooseFont)
        return;
    if (const auto font = Seams.ChooseFont(details_->Options.TCSizeFont)) {
        // The font goes into the options and onto the label, and the panels are arranged last,
        // when the new font is already in place.
        details_->Options.TCSizeFont = *font;
        details_->TCSize->setFont(*font);
        details_->ArrangePanels();
    }
}

void TOptionScr::MidiScanClick() {
    if (!midi_)
        return;
    scanned_ = true;
    QStringList outputs;
    for (const std::string& name : midi_->OutputDevices())
        outputs << QString::fromStdString(name);
    for (const MidiRow& row : midiRows_) {
        if (row.output == 0)
            continue;
        row.list->clear();
        row.list->addItems(outputs);
        // A combo box selects its first entry when items are added to an empty one. Setting -1
        // takes that back, so no device counts as chosen until the user or ReselectSavedDevices
        // picks it.
        row.list->setCurrentIndex(-1);
    }
    MidiInputSelect->clear();
    for (const std::string& name : midi_->InputDevices())
        MidiInputSelect->addItem(QString::fromStdString(name));
    MidiInputSelect->setCurrentIndex(-1);
}

// The blocker holds back the box's signals until the function returns, so a tick set by the
// program is not passed on to anything connected to the box.
void TOptionScr::SetBox(QCheckBox* box, bool on) {
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

// Brings a device into line with its box, which already has its new state from the click or from
// ReselectSavedDevices. Each way out but the last leaves the box clear and the list free.
void TOptionScr::OpenClick(const MidiRow& row) {
    const auto storeOpen = [&row](bool on) {
        if (SettingsFile)
            SettingsFile->WriteBool(row.openKey, on);
    };
    // A device sends or listens only while its box is ticked: unticking closes it, whatever
    // its list shows (a scan empties the lists and leaves the devices open).
    if (!row.box->isChecked() || row.list->currentIndex() < 0 || !midi_) {
        // Read before the box is cleared: a tick that cannot be honoured gets a message, a plain
        // untick does not.
        const bool wanted = row.box->isChecked();
        SetBox(row.box, false);
        row.list->setEnabled(true);
        if (midi_ && row.output == 0)
            midi_->CloseInput();
        else if (midi_)
            midi_->CloseOutput(row.output);
        // Just the open flag changes. The device name stays stored, so ReselectSavedDevices can
        // still find it later.
        storeOpen(false);
        if (wanted)
            qy::ShowMessageDlg("Choose a MIDI device in the list before opening it.");
        return;
    }
    const std::string device = row.list->currentText().toStdString();
    // The device is found again by its name: the list may have changed since the scan.
    const std::vector<std::string> listed =
        row.output == 0 ? midi_->InputDevices() : midi_->OutputDevices();
    if (std::find(listed.begin(), listed.end(), device) == listed.end()) {
        SetBox(row.box, false);
        row.list->setEnabled(true);
        storeOpen(false);
        qy::ShowMessageDlg(QString("The MIDI device \"%1\" is no longer listed; press MidiScan.")
                               .arg(row.list->currentText()));
        return;
    }
    const bool opened =
        row.output == 0 ? midi_->OpenInput(device) : midi_->OpenOutput(row.output, device);
    if (!opened) {
        // The MIDI outputs have said why; nothing of the choice is stored.
        SetBox(row.box, false);
        row.list->setEnabled(true);
        return;
    }
    // The list is locked while the device is open, so another device cannot be picked without
    // closing this one first.
    row.list->setEnabled(false);
    if (SettingsFile)
        SettingsFile->WriteString(row.nameKey, device);
    storeOpen(true);
}

// An output the MIDI system closed under the program (its device gone, its server stopped) is
// shown closed, its list free again, so that ticking its box opens it anew. The saved choice is
// kept for the next start.
void TOptionScr::ShowClosedOutputs() {
    for (const MidiRow& row : midiRows_) {
        // The listener is not told which output closed, so each ticked output is compared with
        // what midi_ reports. The input is passed over.
        if (row.output == 0 || !row.box->isChecked() || midi_->OutputOpen(row.output))
            continue;
        SetBox(row.box, false);
        row.list->setEnabled(true);
    }
}

void TOptionScr::OpenInClick() {
    OpenClick(midiRows_[0]);
}
void TOptionScr::OpenOutClick() {
    OpenClick(midiRows_[1]);
}
void TOptionScr::OpenOut2Click() {
    OpenClick(midiRows_[2]);
}
void TOptionScr::openout3Click() {
    OpenClick(midiRows_[3]);
}

void TOptionScr::RestoreMidiDevices() {
    // The MIDI system is left alone until a device is to be open or the page is looked at.
    if (!SettingsFile || !midi_)
        return;
    bool anyOpen = false;
    for (const MidiRow& row : midiRows_)
        anyOpen = anyOpen || SettingsFile->ReadBool(row.openKey);
    if (!anyOpen)
        return;
    // The scan comes first because ReselectSavedDevices looks the saved names up in the lists.
    MidiScanClick();
    ReselectSavedDevices();
}

void TOptionScr::ReselectSavedDevices() {
    if (!SettingsFile || !midi_)
        return;
    for (const MidiRow& row : midiRows_) {
        // A row that already has a device chosen is left alone, so the saved name does not
        // override it.
        if (row.list->currentIndex() >= 0)
            continue;
        const int at =
            row.list->findText(QString::fromStdString(SettingsFile->ReadString(row.nameKey)));
        // A saved device that is not listed leaves its row empty and its settings untouched, so it
        // can be found again when it is back.
        if (at < 0)
            continue;
        row.list->setCurrentIndex(at);
        const bool open = SettingsFile->ReadBool(row.openKey);
        const bool isOpen = row.output == 0 ? midi_->InputOpen() : midi_->OutputOpen(row.output);
        // OpenClick reads the box to learn what is wanted, so the saved state has to be in the box
        // before that call.
        SetBox(row.box, open);
        // A device the master display has opened already is only shown as open.
        if (open && isOpen)
            row.list->setEnabled(false);
        else if (open)
            OpenClick(row);
    }
}

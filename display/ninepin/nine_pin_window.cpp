// The 9-pin input window s9inf: its port, machine and output line choices kept in the settings, the
// port opened and closed, and its eight macro keys.
#include "display/ninepin/nine_pin_window.h"

#include "display/functions/macro_key_layout.h"
#include "display/ninepin/port_prompt.h"
#include "frame/key_preview.h"
#include "frame/settings_store.h"
#include "platform/portmap.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/trace.h"

#include <QActionGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

// Runs the window through which the operator chooses and opens the 9-pin port. Clicks change the
// port or a setting, and QYFormShow or RefreshGpMenus then redraws the controls from the port and
// the settings, so the controls hold no state of their own that counts. "s9inopen" records whether
// the port is wanted open: OpenPortFromSettings acts on it, and after a lost device it keeps
// ReopenTick trying. Without a settings file, switches read as off and writes are dropped.
bool readBool(const char* key) {
    return SettingsFile && SettingsFile->ReadBool(key);
}

void writeBool(const char* key, bool value) {
    if (SettingsFile)
        SettingsFile->WriteBool(key, value);
}

// 259 pixels, shared by the key frame and both letter rows so that their columns line up.
constexpr int kKeyFrameWidth = 4 * 64 + 3;
// A vanished port is tried again every (kReopenTicks + 2) ticks: about every three seconds.
constexpr int kReopenTickMs = 500;
constexpr int kReopenTicks = 4;

// A row of letters, each over its column of the macro keys.
QWidget* keyLetters(const char* letters, QWidget* parent) {
    auto* row = new QWidget(parent);
    // Uses the layout function with the frame's width and column count, so each letter gets its
    // key's left edge and width.
    const TMacroKeyLayout l = LayoutMacroKeys(kKeyFrameWidth, 4, 2, 3, 0);
    for (int j = 0; j < 4; ++j) {
        auto* letter = new QLabel(QString(QChar(letters[j])), row);
        letter->setAlignment(Qt::AlignCenter);
        const TMacroKeyRect& r = l.Keys[std::size_t(j)];
        letter->setGeometry(r.Left, 0, r.Width, letter->sizeHint().height());
    }
    // QRect's bottom is the last row inside the rectangle, hence the 1. The letters must already
    // be placed for this to measure them.
    row->setFixedSize(kKeyFrameWidth, row->childrenRect().bottom() + 1);
    return row;
}

} // namespace

Ts9inf::Ts9inf(std::unique_ptr<qy::platform::SerialPort> port, QWidget* parent)
    : TQYForm("s9inf", parent), serial_(std::move(port)) {
    setWindowTitle("S9 Input");
    SetFormBorderStyle(BorderStyle::ToolWindow);
    // Only a port created here gets the prompt; one passed in is used as it comes.
    if (!serial_) {
        auto real = std::make_unique<qy::platform::QtSerialPort>();
        // PortPrompt is looked up at each call, so a replacement set later takes effect. An empty
        // one answers 0, as a cancelled prompt does.
        real->setPortPrompt([this] { return PortPrompt ? PortPrompt() : 0; });
        serial_ = std::move(real);
        PortPrompt = [this] { return promptForNinePinPort(this); };
    }
    // Keys fired by the controller reach the dispatcher with the master display as sender.
    host_ = std::make_unique<TNinePinModelHost>([this](int key) { FireMacroKey(key); });
    receiver_ = std::make_unique<TNinePinPort>(*serial_, *host_);
    // The polarity is read from the settings whenever the lines ask, so a menu change needs no
    // further call.
    lines_ = std::make_unique<TNinePinOutputLines>(*serial_, [] { return readBool("gpouthigh"); });
    serial_->setLost([this](const std::string& reason) { PortLost(reason); });
    reopener_ = std::make_unique<qy::platform::PortReopener>(
        *serial_, kReopenTicks, [](const std::string& reason) {
            if (!reason.empty())
                qy::platform::trace("9-pin port: " + reason);
        });
    reopenTimer_.setInterval(kReopenTickMs);
    connect(&reopenTimer_, &QTimer::timeout, this, [this] { ReopenTick(); });
    BuildWindow();
    // Every key released in the window goes to the main window's key handling.
    new TKeyPreview(*this, [this](QKeyEvent* key) { QYFormKeyUp(key); });
    Loaded();
}

Ts9inf::~Ts9inf() {
    // Timer and lost handler go first, so that neither can call into a window being taken down.
    // The receiver then removes its data handler while the port still exists, and the port closes
    // last.
    reopenTimer_.stop();
    serial_->setLost({});
    receiver_.reset();
    serial_->close();
}

void Ts9inf::BuildWindow() {
    auto* menu = new QMenuBar(this);
    CmdMcn = menu->addMenu("Cmd Mcn");
    // An action group is exclusive by default, so checking one machine unchecks the one before.
    auto* targets = new QActionGroup(this);
    const std::pair<const char*, int> items[] = {
        {"Master", 0}, {"Selected Mcn", 20}, {"QY", -1}, {"A", 1}, {"B", 2}, {"C", 3}, {"D", 4},
        {"E", 5}};
    for (auto [caption, tag] : items) {
        QAction* item = CmdMcn->addAction(caption);
        item->setCheckable(true);
        // The tag is the number written to "s9inid", which the port reads back to find its
        // machine.
        item->setData(tag);
        targets->addAction(item);
        CmdMcnItems.push_back(item);
        connect(item, &QAction::triggered, this, [this, item] { FollowDisp1Click(item); });
    }
    QMenu* action = menu->addMenu("GP Action");
    Mom1 = action->addAction("Momentary (SW-8)", this, [this] { Mom1Click(); });
    Latch1 = action->addAction("Latching (HV-2)", this, [this] { Latch1Click(); });
    QMenu* output = menu->addMenu("GP Output");
    High1 = output->addAction("Active High", this, [this] { High1Click(); });
    Low1 = output->addAction("Active Low", this, [this] { Low1Click(); });
    // These pairs are in no action group; RefreshGpMenus keeps one of each pair checked.
    for (QAction* a : {Mom1, Latch1, High1, Low1})
        a->setCheckable(true);
    SetMainMenu(menu);

    // The macro keys with the controller's letters: A to D over the top row, E to H over the
    // bottom one, in a gap that the frame leaves between its rows.
    auto* keys = new QWidget(this);
    MacroKeyF1 = new TMacroKeyF("MacroKeyF1", keys);
    MacroKeyF1->setFixedWidth(kKeyFrameWidth);
    MacroKeyF1->SetupKeys(4, 2, TMacroKeyF::kMacro);
    QWidget* bottomLetters = keyLetters("EFGH", MacroKeyF1);
    // The gap must be set before the letters are moved, because it shifts the bottom row. The
    // frame counts keys from 1, so key 5 is the first of that row.
    MacroKeyF1->SetRowGap(bottomLetters->height());
    bottomLetters->move(0, MacroKeyF1->Key(5)->y() - bottomLetters->height());
    auto* keyColumn = new QVBoxLayout(keys);
    keyColumn->setContentsMargins(0, 0, 0, 0);
    keyColumn->setSpacing(0);
    keyColumn->addWidget(keyLetters("ABCD", keys));
    keyColumn->addWidget(MacroKeyF1);

    auto* group = new QGroupBox("S9 Input Port", this);
    com1 = new QPushButton("com?", group);
    connect(com1, &QPushButton::clicked, this, [this] { com1Click(); });
    comopen = new qy::TQynButton(group);
    comopen->SetCaption("Open");
    comopen->Colors()->SetColor(qy::TQYColors::Fill_Lit, qy::RGBColour(0, 255, 0));
    comopen->setMinimumSize(64, 28);
    connect(comopen, &qy::TQynButton::OnClick, this, [this] { comopenClick(); });
    portstate = new QLabel(group);
    QPalette p = portstate->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    portstate->setPalette(p);
    // A long reason takes more lines, not a wider window.
    portstate->setWordWrap(true);
    portstate->setVisible(false);
    auto* row = new QHBoxLayout;
    row->addWidget(com1);
    row->addWidget(comopen);
    auto* box = new QVBoxLayout(group);
    box->addLayout(row);
    box->addWidget(portstate);

    auto* column = new QVBoxLayout(this);
    column->setMenuBar(menu);
    // The window keeps to its size hint, so it grows when the port message appears and shrinks
    // when it is hidden.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(keys);
    column->addWidget(group);
}

void Ts9inf::FireMacroKey(int index) {
    // The controller counts from 0 and the frame from 1, so index 0 is key 1. The low byte of the
    // key's tag is the function number sent on.
    const qy::TQynButton* key = MacroKeyF1 ? MacroKeyF1->Key(index + 1) : nullptr;
    if (key && index >= 0 && index < 8 && OutputCommand)
        OutputCommand(static_cast<std::uint8_t>(key->Tag() & 0xFF));
}

void Ts9inf::showEvent(QShowEvent* event) {
    TQYForm::showEvent(event);
    QYFormShow();
}

void Ts9inf::QYFormKeyUp(QKeyEvent* event) {
    if (MasterKeyUp)
        MasterKeyUp(event);
}

// Also called after each change to the port, not just when the window appears.
void Ts9inf::QYFormShow() {
    com1->setText(QString("Com%1").arg(receiver_->PortNumber()));
    comopen->SetLit(receiver_->IsOpen());
    // The port number can be chosen only while the port is closed.
    com1->setEnabled(!comopen->Lit());
    CmdMcnTag = SettingsFile ? SettingsFile->ReadInteger("s9inid") : 0;
    // Setting the check mark does not emit triggered, so this writes nothing back to the settings.
    // A stored value that no item carries leaves all of them unchecked.
    for (QAction* item : CmdMcnItems)
        item->setChecked(item->data().toInt() == CmdMcnTag);
    RefreshGpMenus();
}

void Ts9inf::RefreshGpMenus() {
    const bool high = readBool("gpouthigh"), latch = readBool("gpoutlatch");
    High1->setChecked(high);
    Low1->setChecked(!high);
    Latch1->setChecked(latch);
    Mom1->setChecked(!latch);
}

// Call this once the port has settled: with an empty problem, an open port is logged as open and a
// closed one is not logged.
void Ts9inf::ShowPortState(const std::string& problem) {
    portstate->setText(QString::fromStdString(problem));
    portstate->setVisible(!problem.empty());
    if (!problem.empty())
        qy::platform::trace("9-pin port: " + problem);
    else if (receiver_->IsOpen())
        qy::platform::trace("9-pin port: " + qy::platform::comName(receiver_->PortNumber()) +
                            " open");
}

bool Ts9inf::OpenPort(int number) {
    // An explicit open replaces any retry still under way for a lost port.
    reopenTimer_.stop();
    const bool open = receiver_->Open(number);
    // A number still at 0 means no port was chosen, as when the prompt is cancelled, so no failure
    // is shown.
    const bool failed = !open && receiver_->PortNumber() != 0;
    // Said as a vanished port is: the port, then why in brackets.
    const std::string why = serial_->openFailure();
    ShowPortState(failed ? qy::platform::comName(receiver_->PortNumber()) + " cannot be opened" +
                               (why.empty() ? "" : " (" + why + ")")
                         : std::string());
    if (open)
        lines_->Rest();
    return open;
}

void Ts9inf::PortLost(const std::string& reason) {
    // The setting is read but not changed: the port is still wanted although its device is gone.
    const bool reopen = readBool("s9inopen");
    ShowPortState(qy::platform::comName(receiver_->PortNumber()) + " went away (" + reason + ")" +
                  (reopen ? "; trying to reopen it" : ""));
    // Puts out the open light and makes the port button usable again while the retries run.
    QYFormShow();
    if (reopen) {
        reopener_->Restart();
        reopenTimer_.start();
    }
}

void Ts9inf::ReopenTick() {
    // The retries end when the port was opened by other means or is no longer wanted.
    if (receiver_->IsOpen() || !readBool("s9inopen")) {
        reopenTimer_.stop();
        return;
    }
    reopener_->Tick();
    if (!receiver_->IsOpen())
        return;
    // The reopener works on the serial port directly and so bypasses the receiver's Open, which
    // would have discarded the stale bytes.
    receiver_->DiscardWaiting();
    reopenTimer_.stop();
    ShowPortState({});
    lines_->Rest();
    QYFormShow();
}

void Ts9inf::OpenPortFromSettings() {
    // With the setting off this returns at once and leaves an open port open.
    if (!readBool("s9inopen") || !SettingsFile)
        return;
    if (!OpenPort(SettingsFile->ReadInteger("S9inport"))) {
        receiver_->Close();
        // One failure ends the attempts until the operator opens the port again; the stored number
        // is kept.
        writeBool("s9inopen", false);
    }
    QYFormShow();
}

void Ts9inf::com1Click() {
    receiver_->Close();
    // Number 0 makes the port ask the operator.
    OpenPort(0);
    writeBool("s9inopen", receiver_->IsOpen());
    // The number the port ended up with is stored even if opening failed.
    if (SettingsFile)
        SettingsFile->WriteInteger("S9inport", receiver_->PortNumber());
    QYFormShow();
}

void Ts9inf::comopenClick() {
    if (receiver_->IsOpen()) {
        receiver_->Close();
        ShowPortState({});
    } else {
        // If this fails while a lost port was being retried, the setting written below goes off
        // and the retries stay stopped.
        OpenPort(receiver_->PortNumber());
    }
    QYFormShow();
    // Stores the result, not the wish: a failed open leaves the setting off.
    writeBool("s9inopen", receiver_->IsOpen());
}

// The port looks up "s9inid" again while handling frames, so the choice applies without reopening
// it.
void Ts9inf::FollowDisp1Click(QAction* item) {
    item->setChecked(true);
    CmdMcnTag = item->data().toInt();
    if (SettingsFile)
        SettingsFile->WriteInteger("s9inid", CmdMcnTag);
}

void Ts9inf::StoreGpSetting(const char* key, bool value) {
    writeBool(key, value);
    // Qt flips a checkable item on each click, so choosing the one already checked would clear it.
    // Reading the settings back restores the right mark; without a settings file that is Momentary
    // and Active Low.
    RefreshGpMenus();
}

void Ts9inf::Mom1Click() {
    StoreGpSetting("gpoutlatch", false);
}

void Ts9inf::Latch1Click() {
    StoreGpSetting("gpoutlatch", true);
}

void Ts9inf::High1Click() {
    StoreGpSetting("gpouthigh", true);
}

// Clears the same switch that High1Click sets, so the two choices cannot both be on.
void Ts9inf::Low1Click() {
    StoreGpSetting("gpouthigh", false);
}

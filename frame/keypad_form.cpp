// The timecode keypad window: its keys and entry, the modal and command uses, and the link that
// sends the command through the server.
#include "frame/keypad_form.h"

#include "frame/popup_place.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class TServerKeypadLink : public TKeypadLink {
public:
    void McnCommandWithTC(std::int8_t machine, std::uint8_t command,
                          const std::string& text) override {
        QYServer_McnCommandWithTC(machine, command, text.c_str());
    }
    std::uint8_t McnStandard(std::int8_t machine) const override {
        return getQY_McnStandard(machine);
    }
};

} // namespace

// The link is made on the first call and lives until the program ends, so a form may keep a
// reference to it.
TKeypadLink& ServerKeypadLink() {
    static TServerKeypadLink link;
    return link;
}

// The link is held by reference and must outlive the form.
TKeypadF::TKeypadF(TKeypadLink& link, QWidget* parent) : QDialog(parent, Qt::Tool), link_(link) {
    setObjectName("KeypadF");
    BuildWindow();
}

void TKeypadF::BuildWindow() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);

    Entry = new QLineEdit(this);
    Entry->setObjectName("Entry");
    Entry->setMaxLength(TKeypadEntry::kLength);
    Entry->setAlignment(Qt::AlignCenter);
    QFont f = Entry->font();
    f.setFamilies({"Courier", "Courier New", "Liberation Mono", "DejaVu Sans Mono"});
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(14);
    Entry->setFont(f);
    // The filter sees the entry's key presses before the line edit does. The line edit only
    // mirrors entry_, so dropping text and the context menu are turned off below: both could
    // change the shown text without changing entry_.
    Entry->installEventFilter(this);
    Entry->setAcceptDrops(false);
    Entry->setContextMenuPolicy(Qt::NoContextMenu);
    grid->addWidget(Entry, 0, 0, 1, 4);

    auto key = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Keys that take no focus leave it in the entry when clicked, so typing can go on at the
        // caret.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumSize(44, 32);
        return b;
    };
    static constexpr std::array<const char*, 10> names{"k0", "k1", "k2", "k3", "k4",
                                                       "k5", "k6", "k7", "k8", "k9"};
    for (int d = 0; d < 10; ++d) {
        k[std::size_t(d)] = key(QString::number(d), names[std::size_t(d)]);
        // d is captured by value because the loop variable is gone by the time a key is clicked.
        connect(k[std::size_t(d)], &QPushButton::clicked, this,
                [this, d] { Act([d](TKeypadEntry& e) { e.Digit(d); }); });
    }
    // Places the digits as on a calculator, 7 8 9 on top: 7 gives row 1, column 0, 5 gives row 2,
    // column 1, and 1 gives row 3, column 0.
    for (int d = 1; d <= 9; ++d)
        grid->addWidget(k[std::size_t(d)], 1 + (9 - d) / 3, (d - 1) % 3);
    kleft = key("<", "kleft");
    Kright = key(">", "Kright");
    grid->addWidget(kleft, 4, 0);
    grid->addWidget(k[0], 4, 1);
    grid->addWidget(Kright, 4, 2);
    KReset = key("RESET", "KReset");
    tcinc = key("+", "tcinc");
    tcdec = key("-", "tcdec");
    knegate = key("NEG", "knegate");
    grid->addWidget(KReset, 1, 3);
    grid->addWidget(tcinc, 2, 3);
    grid->addWidget(tcdec, 3, 3);
    grid->addWidget(knegate, 4, 3);
    kok = key("OK", "kok");
    // Overrides the NoFocus set by the key helper, so that Tab can reach OK from the entry.
    kok->setFocusPolicy(Qt::TabFocus);
    BitBtn1 = key("Abort", "BitBtn1");
    grid->addWidget(kok, 5, 0, 1, 2);
    grid->addWidget(BitBtn1, 5, 2, 1, 2);

    connect(kleft, &QPushButton::clicked, this,
            [this] { Act([](TKeypadEntry& e) { e.CaretLeft(); }); });
    connect(Kright, &QPushButton::clicked, this,
            [this] { Act([](TKeypadEntry& e) { e.CaretRight(); }); });
    connect(KReset, &QPushButton::clicked, this,
            [this] { Act([](TKeypadEntry& e) { e.Reset(); }); });
    // Standard is read when the key is pressed, so a setstandard made after construction takes
    // effect. The same holds for "-" and "NEG".
    connect(tcinc, &QPushButton::clicked, this,
            [this] { Act([this](TKeypadEntry& e) { e.Increment(Standard); }); });
    connect(tcdec, &QPushButton::clicked, this,
            [this] { Act([this](TKeypadEntry& e) { e.Decrement(Standard); }); });
    connect(knegate, &QPushButton::clicked, this,
            [this] { Act([this](TKeypadEntry& e) { e.Negate(Standard); }); });
    connect(kok, &QPushButton::clicked, this, &TKeypadF::kokClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TKeypadF::AbortClick);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ShowEntry();
}

// The action changes only entry_; ShowEntry then copies the result to the line edit. Changes to
// the entry should go through here so that the two stay alike.
template <typename F> void TKeypadF::Act(F&& action) {
    action(entry_);
    ShowEntry();
    Entry->setFocus();
}

// setText moves the line edit's cursor to the end, so the caret has to be set after it. The -1
// left by an accepted OK is shown at 0.
void TKeypadF::ShowEntry() {
    Entry->setText(QString::fromStdString(entry_.Text()));
    Entry->deselect();
    Entry->setCursorPosition(entry_.EntryPos < 0 ? 0 : entry_.EntryPos);
}

// Replaces the whole text when it has 11 characters and otherwise keeps the old one; the caret is
// not moved in either case.
void TKeypadF::SetEntryText(const std::string& text) {
    entry_.SetText(text);
    ShowEntry();
}

// The fields are set before show() so that they are in place when the window appears. If the
// keypad is already visible, show() causes no new showEvent: the entry keeps its text and the
// window only comes to the front.
void TKeypadF::ShowForCommand(const QString& caption, std::uint8_t command, std::int8_t machine) {
    setWindowTitle(caption);
    Command = command;
    Machine = machine;
    modal_ = false;
    show();
    raise();
    activateWindow();
}

// modal_ is set only while the loop runs. It makes kokClick and AbortClick end the loop with
// done(), where command use only hides the window.
int TKeypadF::exec() {
    modal_ = true;
    const int result = QDialog::exec();
    modal_ = false;
    return result;
}

void TKeypadF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    qy::PlaceAtPointer(*this, 50);
    // A Timecode of 11 characters is loaded into the entry. Any other length is replaced by the
    // entry's text, so Timecode and the entry agree when the window opens. The caret set by the
    // caller is kept.
    if (Timecode.size() == std::size_t(TKeypadEntry::kLength))
        entry_.TakeTimecode(Timecode);
    else
        Timecode = entry_.Text();
    ShowEntry();
    Entry->setFocus();
}

void TKeypadF::kokClick() {
    const std::string s = entry_.Text();
    // A command is checked against the standard of the machine that will receive it; other uses
    // take the Standard set by the caller.
    const std::uint8_t standard = modal_ || Command == 0 ? Standard : link_.McnStandard(Machine);
    if (const auto bad = TKeypadEntry::FirstBadPosition(s, standard)) {
        // A bad entry keeps the window open with the caret on the fault and sends nothing:
        // "12:75:00:00" puts it at 3, since 70 minutes is already too much.
        entry_.EntryPos = *bad;
        ShowEntry();
        Entry->setFocus();
        return;
    }
    // A caret of -1 marks the entry as accepted, which a caller can read through EntryPos().
    entry_.EntryPos = -1;
    TKeypadEntry::PutDigits(s, Timecode);
    if (!modal_ && Command != 0) {
        // Command is copied and cleared and the window hidden before the call goes out.
        // CommandOpen() is then already false while the link runs, so an OK arriving during the
        // call cannot send the command twice.
        const std::uint8_t command = Command;
        Command = 0;
        hide();
        link_.McnCommandWithTC(Machine, command, s);
        return;
    }
    if (modal_)
        done(kResultOk);
}

// Timecode is left as it was, so the abandoned digits are overwritten from it at the next show.
void TKeypadF::AbortClick() {
    if (modal_) {
        done(kResultAbort);
        return;
    }
    Command = 0;
    hide();
}

// QDialog calls this for Escape and when the window is closed. Going through AbortClick gives a
// modal caller kResultAbort instead of Qt's own rejected result, and clears a pending Command.
void TKeypadF::reject() {
    AbortClick();
}

bool TKeypadF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Entry && event->type() == QEvent::FocusIn) {
        // The entry would select its whole text on taking the focus: the caret shows instead.
        const bool handled = QDialog::eventFilter(watched, event);
        // The zero timer runs after the line edit has finished its focus handling, so the
        // selection is removed once it has been made.
        QTimer::singleShot(0, this, [this] { ShowEntry(); });
        return handled;
    }
    if (watched == Entry && event->type() == QEvent::MouseButtonRelease) {
        // A click in the entry places the caret.
        const bool handled = QDialog::eventFilter(watched, event);
        // The position may be a colon or 11, behind the last digit; the caret moves of the entry
        // cope with both.
        entry_.EntryPos = Entry->cursorPosition();
        return handled;
    }
    if (watched != Entry || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        kokClick();
        return true;
    case Qt::Key_Escape:
        AbortClick();
        return true;
    case Qt::Key_Left:
        Act([](TKeypadEntry& e) { e.CaretLeft(); });
        return true;
    case Qt::Key_Right:
        Act([](TKeypadEntry& e) { e.CaretRight(); });
        return true;
    case Qt::Key_Backspace:
        Act([](TKeypadEntry& e) { e.Erase(); });
        return true;
    case Qt::Key_Home:
        Act([](TKeypadEntry& e) { e.EntryPos = 0; });
        return true;
    case Qt::Key_End:
        Act([](TKeypadEntry& e) { e.EntryPos = TKeypadEntry::kLength - 1; });
        return true;
    // Tab is passed on so that the focus can leave the entry for OK.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QDialog::eventFilter(watched, event);
    default:
        break;
    }
    if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) {
        const int d = key->key() - Qt::Key_0;
        Act([d](TKeypadEntry& e) { e.Digit(d); });
    }
    // Every other key would change the fixed layout of the entry.
    return true;
}

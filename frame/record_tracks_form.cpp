// The record tracks popup window: its keys, offset panel and layout groups, shown at the mouse and
// passed to TRecordTracks.
#include "frame/record_tracks_form.h"

#include "frame/dialog_service.h"
#include "frame/key_look.h"
#include "frame/keypad_form.h"
#include "frame/popup_place.h"
#include "model/QYNModelU.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPalette>
#include <QVBoxLayout>

namespace {

// The popup's controls are built once, and their handlers call logic_ and then copy its answer
// back to a lamp or to the offset field. showEvent reads the state of the machine held in tag_, so
// the tag has to be set before the window is shown. Typed offset text reaches logic_ through
// OffsetExit, which runs on loss of focus, after the keypad and on hiding. The flag hiding_ marks
// the last case, where a message must not appear and a focus change must not apply the text again.
qy::TQynButton* tallyKey(QWidget* parent, const QString& caption, qy::TColor litFill) {
    auto* key = new qy::TQynButton(parent);
    key->SetCaption(caption);
    key->setFixedSize(64, 28);
    key->SetRingWidth(2);
    key->SetCornerRadius(3);
    qy::SetLitFill(*key, litFill);
    return key;
}

} // namespace

TRecordTracksF::TRecordTracksF(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setModal(true);
    BuildWindow();
    Offset->setText("00:00:00:00");
}

void TRecordTracksF::BuildWindow() {
    RecEnable = tallyKey(this, "Enable", qy::clRed);
    // The loop relies on four text colours that follow each other from Text_Off, so reordering
    // that enumeration would colour the wrong states.
    for (int level = 0; level < 4; ++level)
        RecEnable->Colors()->SetColor(qy::TQYColors::Text_Off + level, qy::clWhite);
    Master = tallyKey(this, "Master", qy::clBlue);
    Chase1 = tallyKey(this, "Chase", qy::clLime);
    Chase1->Colors()->SetColor(qy::TQYColors::Fill_Disabled, qy::clWhite);
    Chase1->Colors()->SetColor(
        qy::TQYColors::Ring_Disabled,
        qy::QYColourValue(palette().color(QPalette::Disabled, QPalette::WindowText)));
    Offset1 = tallyKey(this, "Offset", qy::clNavy);
    Button1 = new QPushButton("Tracks", this);
    BitBtn1 = new QPushButton("OK", this);
    auto* keys = new QHBoxLayout;
    keys->setSpacing(3);
    for (QWidget* w : {static_cast<QWidget*>(RecEnable), static_cast<QWidget*>(Master),
                       static_cast<QWidget*>(Chase1), static_cast<QWidget*>(Offset1),
                       static_cast<QWidget*>(Button1), static_cast<QWidget*>(BitBtn1)})
        keys->addWidget(w);

    Panel1 = new QWidget(this);
    Panel1->setAutoFillBackground(true);
    QPalette teal = Panel1->palette();
    teal.setColor(QPalette::Window, qy::QYColour(qy::clTeal));
    Panel1->setPalette(teal);
    Offset = new QLineEdit(Panel1);
    // The mask shows a missing digit as '_', so an empty field displays "__:__:__:__".
    // QLineEdit::text() would drop those blanks and shift the digits, which is why the handlers
    // read displayText().
    Offset->setInputMask("00:00:00:00;_");
    Offset->setFixedWidth(96);
    Offset->installEventFilter(this);
    ResetOffset = tallyKey(Panel1, "Reset", qy::clRed);
    AutoOffset = tallyKey(Panel1, "Auto", qy::clRed);
    DecOffset = new QPushButton("Dec", Panel1);
    IncOffset = new QPushButton("Inc", Panel1);
    QynButton1 = tallyKey(Panel1, "Keypad", qy::clRed);
    auto* panelRow = new QHBoxLayout(Panel1);
    panelRow->setContentsMargins(3, 3, 3, 3);
    panelRow->setSpacing(3);
    for (QWidget* w : {static_cast<QWidget*>(Offset), static_cast<QWidget*>(ResetOffset),
                       static_cast<QWidget*>(AutoOffset), static_cast<QWidget*>(DecOffset),
                       static_cast<QWidget*>(IncOffset), static_cast<QWidget*>(QynButton1)})
        panelRow->addWidget(w);
    Panel1->setVisible(false);

    // The order of the items is the index given to TRecordTracks::Ok: "Off" is 0 and "96 Track" is
    // 8. It must stay in step with RecordTracksIndex().
    RecordTracks = new TRadioGroup(this, "Record Tracks",
                                   {"Off", "Analogue", "8 Track", "16 Track", "24 Track",
                                    "48 Track", "64 Track", "80 Track", "96 Track"},
                                   2);
    Analogue = new TRadioGroup(this, "Analogue", {"Disable", "A1 - A2", "A1 - A2 + V", "Assemble"});
    auto* groups = new QHBoxLayout;
    groups->addWidget(RecordTracks);
    groups->addWidget(Analogue, 0, Qt::AlignTop);
    RecordTracks->setVisible(false);
    Analogue->setVisible(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 3);
    column->setSpacing(3);
    // With this constraint the dialog follows its layout's size hint, so it grows and shrinks as
    // the offset panel and the groups are shown or hidden.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(keys);
    column->addWidget(Panel1);
    column->addLayout(groups);

    connect(RecEnable, &qy::TQynButton::OnMouseDown, this,
            [this] { RecEnable->SetLit(logic_.ToggleEnable()); });
    // The press has already switched record enable, and the completed click only closes the popup.
    // Closing through accept() does not call logic_.Ok, so a choice in the layout groups is not
    // sent, while a typed offset still goes out through hideEvent.
    connect(RecEnable, &qy::TQynButton::OnClick, this, [this] { accept(); });
    connect(Master, &qy::TQynButton::OnMouseDown, this, [this] {
        // A lit key is left alone, and the lamp changes only when MakeMaster reports a change.
        if (!Master->Lit() && logic_.MakeMaster())
            Master->SetLit(true);
    });
    connect(Master, &qy::TQynButton::OnClick, this, [this] { accept(); });
    connect(Chase1, &qy::TQynButton::OnMouseDown, this,
            [this] { Chase1->SetLit(logic_.ToggleChase()); });
    connect(Offset1, &qy::TQynButton::OnClick, this, [this] {
        Panel1->setVisible(Panel1->isHidden());
        ArrangeControls();
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        RecordTracks->setVisible(RecordTracks->isHidden());
        // Analogue copies the state just given to RecordTracks instead of toggling its own, so the
        // two groups cannot get out of step.
        Analogue->setVisible(!RecordTracks->isHidden());
        ArrangeControls();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // The indices are read even when the groups were never opened. showEvent set them from the
        // model, so an untouched group gives no difference to send. The layouts go out before a
        // typed offset, which follows when done() hides the window.
        logic_.Ok(RecordTracks->ItemIndex(), Analogue->ItemIndex());
        done(qy::mrOk);
    });
    connect(ResetOffset, &qy::TQynButton::OnClick, this, [this] {
        logic_.ResetOffset();
        ShowOffset();
        Offset->setFocus();
    });
    connect(AutoOffset, &qy::TQynButton::OnClick, this, [this] {
        logic_.AutoOffset();
        ShowOffset();
    });
    connect(DecOffset, &QPushButton::clicked, this, [this] {
        logic_.DecOffset();
        ShowOffset();
    });
    connect(IncOffset, &QPushButton::clicked, this, [this] {
        logic_.IncOffset();
        ShowOffset();
    });
    connect(QynButton1, &qy::TQynButton::OnClick, this, [this] { KeypadClick(); });
}

// The keypad is captured as a plain pointer and not owned, so it must outlive this popup or be
// cleared with a null argument. A keypad that is already open is not entered a second time, and
// the caller then gets no timecode.
void TRecordTracksF::SetKeypad(TKeypadF* keypad) {
    if (!keypad) {
        EnterTimecode = nullptr;
        return;
    }
    EnterTimecode = [keypad](const std::string& caption, const std::string& timecode,
                             std::uint8_t standard) -> std::optional<std::string> {
        if (keypad->isVisible())
            return std::nullopt;
        keypad->setWindowTitle(QString::fromStdString(caption));
        keypad->Timecode = timecode;
        keypad->setstandard(standard);
        keypad->Command = 0;
        if (keypad->exec() != TKeypadF::kResultOk)
            return std::nullopt;
        return keypad->Timecode;
    };
}

void TRecordTracksF::ShowOffset() {
    Offset->setText(QString::fromStdString(logic_.OffsetText));
    Offset1->SetLit(logic_.OffsetLit());
}

void TRecordTracksF::Setoffsetfrm(std::int32_t frames) {
    logic_.Setoffsetfrm(frames);
    ShowOffset();
}

void TRecordTracksF::SetOffsetFor(std::int8_t machine, std::int32_t frames) {
    if (!isVisible()) {
        // The cast keeps the tag within 0 to 255, and showEvent casts it back: machine -1 is
        // stored as 255 and read as -1 again. The Read that follows is needed because the offset
        // is compared with the model's value for this machine.
        tag_ = static_cast<std::uint8_t>(machine);
        logic_.Read(machine);
    }
    Setoffsetfrm(frames);
}

void TRecordTracksF::OffsetExit() {
    using R = TRecordTracks::TextResult;
    const R result = logic_.ApplyText(Offset->displayText().toStdString());
    if (result == R::Invalid) {
        // The valid text is put back before the message opens. The message takes the focus from
        // the field, and the OffsetExit this can trigger then finds unchanged text instead of
        // reporting the same error twice.
        ShowOffset();
        if (!hiding_)
            qy::ShowMessageDlgEx(this, qy::dtNoEntry, "Not a valid timecode", "Offset");
        return;
    }
    ShowOffset();
}

// The keypad only fills the field, and OffsetExit then checks and sends its text just as if it had
// been typed. This also happens when the keypad is cancelled or none is set, so text typed by hand
// is applied then.
void TRecordTracksF::KeypadClick() {
    if (EnterTimecode) {
        if (const auto entry = EnterTimecode("Set Offset", Offset->displayText().toStdString(),
                                             logic_.McnStandard))
            Offset->setText(QString::fromStdString(*entry));
    }
    OffsetExit();
}

void TRecordTracksF::ArrangeControls() {
    adjustSize();
}

void TRecordTracksF::showEvent(QShowEvent* event) {
    const auto m = static_cast<std::int8_t>(tag_);
    logic_.Read(m);
    std::uint8_t name[256] = {};
    getQY_McnIDName(m, name);
    // Machine 1 gives 'A' and machine 2 gives 'B'. The name carries its length in byte 0 and its
    // characters from byte 1, so a length of 3 takes name[1] to name[3]; 256 bytes hold the
    // longest possible name.
    setWindowTitle(QString(QChar(64 + m)) + ": " +
                   QString::fromLatin1(reinterpret_cast<const char*>(name + 1), name[0]));
    RecordTracks->SetItemIndex(logic_.RecordTracksIndex());
    Analogue->SetItemIndex(logic_.AnalogueIndex());
    RecEnable->SetLit(logic_.RecordEnabled());
    ShowOffset();
    Master->SetLit(logic_.IsMaster());
    Chase1->SetLit(logic_.Chasing());
    // This reads the Master lamp, so it must come after that lamp is set: the master machine
    // cannot chase.
    Chase1->setEnabled(!Master->Lit());
    ArrangeControls();
    // Placement comes after ArrangeControls because it needs the final size of the window.
    qy::PlaceAtPointer(*this);
    QDialog::showEvent(event);
}

void TRecordTracksF::hideEvent(QHideEvent* event) {
    hiding_ = true;
    OffsetExit();
    hiding_ = false;
    QDialog::hideEvent(event);
}

bool TRecordTracksF::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed and still goes on to the field, which needs it to end its own
    // editing state.
    if (watched == Offset && event->type() == QEvent::FocusOut && isVisible() && !hiding_)
        OffsetExit();
    return QDialog::eventFilter(watched, event);
}

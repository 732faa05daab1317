// The "Conform Cues" dialog: its fields and keys, filled from TCueConform when shown; OK closes it
// only when the conform is done.
#include "display/cues/conform_form.h"

#include "frame/dialog_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

// Builds the widgets once, parented to the dialog so that Qt deletes them. Prepare later refills
// the texts but not the radio buttons, so the choice between All and After carries over from one
// showing to the next.
TConform::TConform(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Conform Cues");
    auto* column = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel("Conform timecode values as per Edit number : ", this));
    Conf_CurrEdit = new QLabel(this);
    heading->addWidget(Conf_CurrEdit);
    heading->addStretch();
    column->addLayout(heading);

    auto* times = new QHBoxLayout;
    QFont mono("Liberation Mono", 12, QFont::Bold);
    Conf_CurrTC = new QLineEdit("00:00:00:00", this);
    Conf_CurrTC->setReadOnly(true);
    Conf_NewTC = new QLineEdit(this);
    // Eight digits with fixed colons; the text is read with its blanks.
    Conf_NewTC->setInputMask("99:99:99:99;_");
    for (QLineEdit* e : {Conf_CurrTC, Conf_NewTC}) {
        e->setFont(mono);
        e->setFixedWidth(140);
        e->setAlignment(Qt::AlignCenter);
    }
    times->addWidget(Conf_CurrTC);
    times->addWidget(new QLabel(">>", this));
    times->addWidget(Conf_NewTC);
    times->addStretch();
    column->addLayout(times);

    Conf_All = new QRadioButton("All cues in list", this);
    Conf_After = new QRadioButton("Only cues after Selected Edit", this);
    Conf_All->setChecked(true);
    column->addWidget(Conf_All);
    column->addWidget(Conf_After);

    auto* keys = new QHBoxLayout;
    keys->addStretch();
    Conf_OK = new QPushButton("OK", this);
    Conf_Cancel = new QPushButton("Cancel", this);
    Conf_OK->setDefault(true);
    keys->addWidget(Conf_OK);
    keys->addWidget(Conf_Cancel);
    column->addLayout(keys);
    connect(Conf_OK, &QPushButton::clicked, this, [this] { Conf_OKClick(); });
    // done passes mrCancel (2) out through exec; QDialog's own reject would return 0.
    connect(Conf_Cancel, &QPushButton::clicked, this, [this] { done(qy::mrCancel); });
}

TConform::~TConform() = default;

// Begin must run before the labels are read: it copies the grid's rows into the records and takes
// the reference cue from the selection. The new TCueConform keeps a reference to the list, which
// must outlive it.
void TConform::Prepare(TCueList& list) {
    conform_ = std::make_unique<TCueConform>(list);
    conform_->Begin();
    Conf_CurrEdit->setText(QString::fromStdString(conform_->Conf_CurrEdit));
    Conf_CurrTC->setText(QString::fromStdString(conform_->Conf_CurrTC));
    Conf_NewTC->setText(QString::fromStdString(conform_->Conf_NewTC));
}

// The dialog opens over the list's window, as the list's messages do.
int TConform::Execute(TCueList& list, QWidget* listWindow) {
    Prepare(list);
    // Sized before it is placed, so that the placement works with the final size; a size already
    // set is kept.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    qy::PlaceOverForm(*this, listWindow);
    const int result = exec();
    // Drops the reference to the list; until the next Prepare, Conf_OKClick can only cancel.
    conform_.reset();
    return result;
}

void TConform::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The caret at the first digit with one character selected.
    QTimer::singleShot(0, this, [this] {
        // Deferred to the event loop, so that focus handling during showing cannot undo it. The
        // first digit typed replaces the selected one.
        Conf_NewTC->setFocus();
        Conf_NewTC->setSelection(0, 1);
    });
}

void TConform::Conf_OKClick() {
    if (!conform_) {
        done(qy::mrCancel);
        return;
    }
    // displayText keeps the mask's blanks, so a missing last digit arrives as "01:00:00:0_", where
    // text() would drop the blank. On false the dialog stays open with the entry as typed.
    if (conform_->Conf_OKClick(Conf_NewTC->displayText().toStdString(), Conf_All->isChecked()))
        done(qy::mrOk);
}

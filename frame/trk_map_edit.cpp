// The track map entry dialog: the port list and the two track fields.
#include "frame/trk_map_edit.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// Zero and negative numbers also give 0, so a positive result is a number really entered; spaces
// around it are ignored.
int fieldNumber(const QLineEdit* edit) {
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

TTrkMapEdit::TTrkMapEdit(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setModal(true);
    PortSelect = new QComboBox(this);
    // The list order matches the map's port numbers: index 0 is no port, 1 to 5 are A to E.
    PortSelect->addItems({"None", "A", "B", "C", "D", "E"});
    FromTrk = new QLineEdit(this);
    ToTrk = new QLineEdit(this);
    for (QLineEdit* edit : {FromTrk, ToTrk}) {
        // Two characters keep a number at 99 or below.
        edit->setMaxLength(2);
        edit->setFixedWidth(32);
    }
    Button1 = new QPushButton("OK", this);
    Button2 = new QPushButton("Cancel", this);
    BitBtn1 = new QPushButton("Reset", this);
    Button1->setDefault(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Port", this), 0, 0);
    grid->addWidget(PortSelect, 0, 1, 1, 3);
    grid->addWidget(new QLabel("Tracks", this), 1, 0);
    grid->addWidget(FromTrk, 1, 1);
    grid->addWidget(new QLabel("-", this), 1, 2);
    grid->addWidget(ToTrk, 1, 3);
    grid->addWidget(Button1, 2, 0);
    grid->addWidget(Button2, 2, 1, 1, 2);
    grid->addWidget(BitBtn1, 2, 3);
    connect(Button1, &QPushButton::clicked, this, [this] { done(kResultOk); });
    // Escape or closing the window ends with QDialog's own 0, not this code.
    connect(Button2, &QPushButton::clicked, this, [this] { done(kResultCancel); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(kResultReset); });
    // Connected after the items are added: filling the empty list already changes the index, and
    // PortSelectChange needs FromTrk to exist.
    connect(PortSelect, &QComboBox::currentIndexChanged, this, [this] { PortSelectChange(); });
}

int TTrkMapEdit::FromTrack() const {
    return fieldNumber(FromTrk);
}

int TTrkMapEdit::ToTrack() const {
    return fieldNumber(ToTrk);
}

void TTrkMapEdit::PortSelectChange() {
    if (PortSelect->currentIndex() != 0) {
        FromTrk->setVisible(true);
    } else {
        // A start typed earlier is lost, so choosing a port again begins at 1.
        FromTrk->setText("1");
        FromTrk->setVisible(false);
    }
}

// An index left at "None" sends no change signal, so the start field is set up here at each
// showing.
void TTrkMapEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PortSelectChange();
}

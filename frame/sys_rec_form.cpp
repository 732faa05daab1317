// The system record dialog: its track-arm type, bank count and bank size groups, each taking effect
// as clicked.
#include "frame/sys_rec_form.h"

#include "frame/dialog_service.h"
#include "frame/popup_place.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the groups and connects them to logic_. The current values are not read here but in
// showEvent.
TSysRec::TSysRec(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setModal(true);
    setWindowTitle("SysRec");
    armtype = new TRadioGroup(
        this, "Track Arm Type",
        {"0= System", "1= Follow Selected Mcn", "2= Follow Record Enabled", "3=Macro"});
    auto* panel = new QWidget(this);
    banktype = new qy::TQynButton(panel);
    banktype->SetCaption("Banks");
    banktype->setFixedSize(64, 28);
    banktype->Colors()->SetColor(qy::TQYColors::Fill_Lit, qy::clLime);
    banktype->Colors()->SetColor(qy::TQYColors::Text_Lit, qy::clBlack);
    OKButton = new QPushButton("OK", panel);
    OKButton->setDefault(true);
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(0, 0, 0, 0);
    panelRow->addWidget(banktype);
    panelRow->addWidget(OKButton);
    NumBanks = new TRadioGroup(this, "No. of Banks",
                               {"1 Bank", "2 Banks", "3 Banks", "4 Banks", "5 Banks", "6 Banks"});
    banksize1 = new TRadioGroup(
        this, "Bank Size",
        {"8  Tracks", "16 Tracks", "24 Tracks", "32 Tracks", "40 Tracks", "48 Tracks"});
    // Hidden to match the unlit Banks key; banktypeClick shows both groups together.
    NumBanks->setVisible(false);
    banksize1->setVisible(false);
    auto* groups = new QHBoxLayout;
    groups->addWidget(NumBanks);
    groups->addWidget(banksize1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    // The dialog follows its layout's size hint, so it grows and shrinks with the two hidden
    // groups.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(armtype);
    column->addWidget(panel);
    column->addLayout(groups);

    connect(banktype, &qy::TQynButton::OnClick, this, [this] { banktypeClick(); });
    // OK hands over no values: the groups have already passed each choice to logic_.
    connect(OKButton, &QPushButton::clicked, this, [this] { done(qy::mrOk); });
    // The logic receives the item's position, not the number in its caption: "3 Banks" passes 2.
    // For the size group below, "24 Tracks" also passes 2, which banksize1Click turns into (2 + 1)
    // * 8 = 24.
    connect(NumBanks, &TRadioGroup::OnClick, this,
            [this](TRadioGroup* g) { logic_.NumBanksClick(g->ItemIndex()); });
    connect(banksize1, &TRadioGroup::OnClick, this,
            [this](TRadioGroup* g) { logic_.banksize1Click(g->ItemIndex()); });
    connect(armtype, &TRadioGroup::OnClick, this,
            [this](TRadioGroup* g) { logic_.armtypeClick(g->ItemIndex()); });
}

// The key's lit state is the only record of whether the bank groups are open. showEvent reads it
// too, so the same dialog shown again keeps them as they were.
void TSysRec::banktypeClick() {
    banktype->SetLit(!banktype->Lit());
    NumBanks->setVisible(banktype->Lit());
    banksize1->setVisible(banktype->Lit());
    adjustSize();
}

void TSysRec::showEvent(QShowEvent* event) {
    // Read afresh at each showing, since the model and the setting can change while the dialog is
    // closed.
    NumBanks->SetItemIndex(TSysRecord::NumBanksIndex());
    banksize1->SetItemIndex(TSysRecord::BankSizeIndex());
    NumBanks->setVisible(banktype->Lit());
    banksize1->setVisible(banktype->Lit());
    armtype->SetItemIndex(TSysRecord::ArmTypeIndex());
    // Size comes before position, because the visibility set above decides how large the dialog
    // is.
    adjustSize();
    qy::PlaceAtPointer(*this);
    QDialog::showEvent(event);
}

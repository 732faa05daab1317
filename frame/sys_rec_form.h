// TSysRec: the system record dialog, opened modally at the mouse from the label key of the
// master display's track-arming row: the track-arm type, and behind "Banks" the number of
// logical banks and the bank size. Each choice takes effect as it is clicked (TSysRecord).
#pragma once
#include "frame/radio_group.h"
#include "frame/sys_rec.h"
#include "frame/tally_key.h"

#include <QDialog>
#include <QPushButton>

class TSysRec : public QDialog {
    Q_OBJECT
public:
    explicit TSysRec(QWidget* parent = nullptr);

    TSysRecord& Logic() { return logic_; }

    TRadioGroup* armtype = nullptr;
    qy::TQynButton* banktype = nullptr;
    QPushButton* OKButton = nullptr;
    TRadioGroup* NumBanks = nullptr;
    TRadioGroup* banksize1 = nullptr;

    void banktypeClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSysRecord logic_;
};

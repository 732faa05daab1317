// TTrkMapEdit: the entry dialog for one logical track of the track map: a port ("None", "A" to
// "E") and a range of that port's tracks. It only collects the choice; the caller sets the
// caption (the logical track) and the port, shows it modally and reads the fields back on OK
// (result 1); "Reset" (result 9) asks for the whole map to be cleared.
#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class TTrkMapEdit : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;
    static constexpr int kResultReset = 9;

    explicit TTrkMapEdit(QWidget* parent = nullptr);

    QComboBox* PortSelect = nullptr;
    QLineEdit* FromTrk = nullptr;
    QLineEdit* ToTrk = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // The two fields as numbers: 0 when empty or not a number.
    int FromTrack() const;
    int ToTrack() const;

    // With a port the start field shows; with "None" it holds "1" and hides.
    void PortSelectChange();

protected:
    void showEvent(QShowEvent* event) override;
};

// A row of tally keys: the label key Lablekey, designed by the row's owner, then one key per
// machine lettered "A", "B", ... and tagged with its machine number, each made as a copy of the
// label key's look. The row holds 16 machine keys at most. Every key's click, right click and
// press reach the owner through the row's signals, which tell the keys apart by their Tag.
#pragma once
#include "frame/tally_key.h"

#include <QWidget>
#include <array>
#include <functional>

class TOffsetF : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxKeys = 16;

    explicit TOffsetF(QWidget* parent = nullptr);

    qy::TQynButton* Lablekey = nullptr;
    // The hint of the key of a machine (1..16), given to each machine key as it is made.
    std::function<QString(int machine)> KeyHint;

    // Makes the keys of machines 1..getQY_MaxMachine (4 when it gives 0, 16 at most), frees
    // keys made earlier for machines beyond that, then ArrangeKeys(3).
    void CreateMachineKeys();
    void CreateMachineKey(int i);
    void FreeMachineKeys();
    void FreeMachineKey(int i);
    // Lays the row out across its width with margin m; rebuilds the keys first when the model's
    // machine count no longer matches the keys made.
    void ArrangeKeys(int margin);

    // The key of machine i, or null when the row has none.
    qy::TQynButton* Key(int i) const;
    // Machine keys made (1..KeyCount hold keys).
    int KeyCount() const;

signals:
    void KeyClick(qy::TQynButton* key);
    void KeyRightClick(qy::TQynButton* key);
    void KeyUpdTimer(qy::TQynButton* key, bool depressed);

private:
    void Wire(qy::TQynButton* key);
    int WantedKeys() const;

    std::array<qy::TQynButton*, kMaxKeys + 1> keys_{};
};

// The machine key row: the label key, one key per machine of the model made in its look, and their
// layout.
#include "frame/machine_key_row.h"

#include "frame/hint.h"
#include "frame/key_look.h"
#include "frame/key_row_geometry.h"
#include "model/QYNModelU.h"

#include <algorithm>

using qy::TQYColors;
using qy::TQynButton;

// Only the label key exists after construction; machine keys appear with CreateMachineKeys. Keys
// are children of the row, which deletes those still left when it goes.
TOffsetF::TOffsetF(QWidget* parent) : QWidget(parent), Lablekey(new TQynButton(this)) {
    Lablekey->setGeometry(2, 2, 57, 18);
    Lablekey->SetCaption("Offset");
    Wire(Lablekey);
}

// Connects signal to signal, so the key's own pointer reaches the owner unchanged. It must run
// once for each key, or a click would be reported twice.
void TOffsetF::Wire(TQynButton* key) {
    connect(key, &TQynButton::OnClick, this, &TOffsetF::KeyClick);
    connect(key, &TQynButton::OnRightClick, this, &TOffsetF::KeyRightClick);
    connect(key, &TQynButton::OnUpdTimer, this, &TOffsetF::KeyUpdTimer);
}

int TOffsetF::WantedKeys() const {
    const int n = getQY_MaxMachine();
    return n <= 0 ? 4 : std::min(n, kMaxKeys);
}

void TOffsetF::CreateMachineKeys() {
    const int n = WantedKeys();
    for (int i = 1; i <= n; ++i)
        CreateMachineKey(i);
    for (int i = n + 1; i <= kMaxKeys; ++i)
        FreeMachineKey(i);
    ArrangeKeys(3);
}

void TOffsetF::CreateMachineKey(int i) {
    if (i < 1 || i > kMaxKeys)
        return;
    // A reference to the slot, so a new key is stored at once. An existing key is kept and only
    // gets its caption, tag, look and hint anew.
    TQynButton*& key = keys_[std::size_t(i)];
    if (!key) {
        key = new TQynButton(this);
        Wire(key);
    }
    // 64 + 1 is 'A' and 64 + 16 is 'P'.
    key->SetCaption(QString(QChar(64 + i)));
    key->SetTag(i);
    qy::CopyKeyLook(*Lablekey, *key);
    // An empty std::function would throw when called.
    if (KeyHint)
        qy::SetHint(*key, KeyHint(i));
    key->show();
}

void TOffsetF::FreeMachineKeys() {
    for (int i = 1; i <= kMaxKeys; ++i)
        FreeMachineKey(i);
}

void TOffsetF::FreeMachineKey(int i) {
    if (i < 1 || i > kMaxKeys)
        return;
    // The key is deleted immediately, so pointers obtained from Key(i) end here. Deleting an empty
    // slot does nothing.
    delete keys_[std::size_t(i)];
    keys_[std::size_t(i)] = nullptr;
}

TQynButton* TOffsetF::Key(int i) const {
    return i >= 1 && i <= kMaxKeys ? keys_[std::size_t(i)] : nullptr;
}

// Counts the unbroken run from machine 1: with keys 1, 2 and 4 the result is 2.
int TOffsetF::KeyCount() const {
    int n = 0;
    while (n < kMaxKeys && keys_[std::size_t(n + 1)])
        ++n;
    return n;
}

void TOffsetF::ArrangeKeys(int margin) {
    const int machines = std::clamp<int>(getQY_MaxMachine(), 0, kMaxKeys);
    // A row without keys is not filled here. The keys are remade one by one because
    // CreateMachineKeys would call back into this method with a margin of 3.
    if (KeyCount() > 0 && machines > 0 && machines != KeyCount()) {
        // The machine count changed since the keys were made.
        const int n = WantedKeys();
        for (int i = 1; i <= n; ++i)
            CreateMachineKey(i);
        for (int i = n + 1; i <= kMaxKeys; ++i)
            FreeMachineKey(i);
    }
    // Staying within KeyCount guarantees that keys 1..n exist, so the loop below needs no null
    // check.
    const int n = std::min(machines, KeyCount());
    const TKeyRowGeometry g = ArrangeKeyRow(width(), margin, n);
    Lablekey->setGeometry(g.LabelLeft, margin, g.LabelWidth, Lablekey->height());
    setFixedHeight(Lablekey->height() + margin);
    for (int i = 1; i <= n; ++i) {
        TQynButton* key = keys_[std::size_t(i)];
        key->setFont(Lablekey->font());
        // KeyLefts counts from 0 and machines from 1, so machine 1 takes element 0.
        key->setGeometry(g.KeyLefts[std::size_t(i - 1)], Lablekey->y(), g.KeyWidth,
                         Lablekey->height());
        key->show();
    }
    for (int i = n + 1; i <= kMaxKeys; ++i)
        if (keys_[std::size_t(i)])
            keys_[std::size_t(i)]->hide();
}

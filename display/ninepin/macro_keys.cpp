/*
 * Builds a grid of macro buttons and passes a pressed button's function number to OutputCommand.
 * The number lives in the button's tag: LoadKeys() fills the tags from the settings, and Fire()
 * reads them back through KeyFunction() at each press, so a changed tag works at once.
 */
#include "display/ninepin/macro_keys.h"

#include "frame/settingsstore.h"

#include <QGridLayout>
#include <QLabel>

TNinePinMacroKeys::TNinePinMacroKeys(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(3);
    for (int i = 0; i < Count; ++i) {
        // Each row of keys takes two grid rows: the letters in row * 2 and the buttons below in
        // row * 2 + 1.
        const int row = i / Columns, column = i % Columns;
        // The controller names the keys A to H: the letters stand over each row.
        auto* letter = new QLabel(QString(QChar('A' + i)), this);
        letter->setAlignment(Qt::AlignCenter);
        grid->addWidget(letter, row * 2, column);
        auto* key = new qy::TQynButton(this);
        key->SetCaption(QString("M%1").arg(i + 1));
        key->setMinimumSize(64, 28);
        key->setToolTip("Right Click to Define Macro");
        connect(key, &qy::TQynButton::OnClick, this, [this, i] { Fire(i, this); });
        grid->addWidget(key, row * 2 + 1, column);
        keys_[static_cast<std::size_t>(i)] = key;
    }
}

// Only the tag's low byte counts, so a tag of 258 gives 2. An index out of range gives 0.
std::uint8_t TNinePinMacroKeys::KeyFunction(int index) const {
    if (index < 0 || index >= Count)
        return 0;
    return static_cast<std::uint8_t>(keys_[static_cast<std::size_t>(index)]->Tag() & 0xFF);
}

void TNinePinMacroKeys::LoadKeys() {
    if (!SettingsFile)
        return;
    std::array<std::uint8_t, 24> numbers{};
    SettingsFile->ReadBytes(SettingsKey, numbers);
    for (int i = 0; i < Count; ++i)
        keys_[static_cast<std::size_t>(i)]->SetTag(numbers[static_cast<std::size_t>(i)]);
}

// A press does nothing until OutputCommand is set.
void TNinePinMacroKeys::Fire(int index, QObject* sender) {
    if (index < 0 || index >= Count || !OutputCommand)
        return;
    OutputCommand(sender, KeyFunction(index));
}

// The menu shortcut panel: its choice group filled from a line of "shortcuts.txt" when shown, a
// choice written and sent at once, the server told when it hides.
#include "display/setup/menu_shortcut_form.h"

#include "display/setup/choice_group_view.h"
#include "display/setup/setup_bytes.h"
#include "display/setup/setup_description.h"
#include "display/setup/setup_files.h"

#include <QHideEvent>
#include <QShowEvent>
#include <fstream>

using namespace qy::setup;

namespace {
constexpr const char* kShortcutFile = "shortcuts.txt";
}

TMushortcutf::TMushortcutf(QWidget* parent)
    : TQYForm("Mushortcutf", parent), ShortcutFileName(BesideProgram(kShortcutFile)) {
    setWindowTitle("Menu Shortcut");
    RG = new TRadioGroup(this);
    RG->setObjectName("RG");
    RG->setGeometry(8, 8, 617, 57);
    resize(633, 73);
    connect(RG, &TRadioGroup::OnClick, this, [this](TRadioGroup*) { RGClick(); });
    Loaded();
}

void TMushortcutf::FormShow() {
    RG->ClearItems();
    RG->SetCaption(QString(kShortcutFile) + " Not Found");
    std::ifstream in(ShortcutFileName);
    if (!in)
        return;
    const TShortcutLine line = ReadShortcutLine(in, Tag, kShortcutFile);
    if (!line.group) {
        // Nothing is bound to a byte from a line that cannot be read; the caption says why, as
        // it says a missing file, so that a panel shown at start-up never waits on a message.
        RG->SetCaption(" " + QString::fromStdString(line.error) + " ");
        return;
    }
    // Showing selects the stored value and sends nothing.
    const TChoiceGroup& group = *line.group;
    const auto value = ReadSetupByte(TSetupBlock::Unit, 0, group.index);
    FillChoiceGroup(*RG, group, value ? SelectedItem(group, *value) : -1);
}

void TMushortcutf::RGClick() {
    const int item = RG->ItemIndex();
    if (item < 0)
        return;
    WriteSetupByte(TSetupBlock::Unit, 0, static_cast<std::uint8_t>(RG->Tag),
                   static_cast<std::uint8_t>(item));
}

void TMushortcutf::FormHide() {
    SendSetupClosed();
}

void TMushortcutf::showEvent(QShowEvent* event) {
    TQYForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TMushortcutf::hideEvent(QHideEvent* event) {
    TQYForm::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

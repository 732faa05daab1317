// TMushortcutf: the menu shortcut panel. One line of "shortcuts.txt" (beside the program) is
// shown as one group of choices bound to one byte of the unit setup block; a choice writes the
// byte into the model and sends it to the unit at once, and hiding the panel tells the server.
// The window's Tag picks the line: 1 the first, 2 the second, 0 the last.
#pragma once
#include "display/functions/function_seams.h"
#include "frame/base_form.h"
#include "frame/radio_group.h"
#include "frame/window_toggle.h"

#include <string>

class TMushortcutf : public TQYForm, public TMenuShortcutSeam {
    Q_OBJECT
public:
    explicit TMushortcutf(QWidget* parent = nullptr);

    int Tag = 0;
    // TMenuShortcutSeam: the line the next showing takes (the function that toggles the panel
    // sets it first), and the panel's visibility.
    void SetLine(int line) override { Tag = line; }
    bool Visible() const override { return isVisible(); }
    void SetVisible(bool on) override { setVisible(on); }
    void Toggle() override { qy::ToggleInFront(*this); }

    // The file the panel reads: "shortcuts.txt" beside the program.
    std::string ShortcutFileName;

    void FormShow();
    void RGClick();
    void FormHide();

    TRadioGroup* RG = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// The function keys answered by the dispatcher window: each call passes on to TSelFunctionF or, for
// shortcuts, to Tsckeyf.
#include "display/functions/sel_function_keys.h"

#include "display/functions/sckey_form.h"
#include "display/functions/sel_function_form.h"
#include "frame/virtual_keys.h"

// Forwards the TFunctionKeys calls to the two dialogs it holds by reference, so both must outlive
// it. It keeps no state of its own; only the machine number, the Qt key and the table change form
// on the way.
void TSelFunctionKeys::qykeyclick(qy::TQynButton* key) {
    functions_.qykeyclick(key);
}

void TSelFunctionKeys::qykeytally(qy::TQynButton* key) {
    functions_.qykeytally(key);
}

void TSelFunctionKeys::ShowFunction(qy::TQynButton* key) {
    functions_.ShowFunction(key);
}

void TSelFunctionKeys::AssignFunction(qy::TQynButton* key) {
    functions_.AssignFunction(key);
}

std::uint8_t TSelFunctionKeys::GetTally() {
    return functions_.GetTally();
}

// The cast carries negative numbers through the unsigned parameter: 255 arrives as -1.
void TSelFunctionKeys::SelectMcn(std::uint8_t n) {
    functions_.SelectMcn(static_cast<std::int8_t>(n));
}

void TSelFunctionKeys::DoShortcut(int key, Qt::KeyboardModifiers modifiers) {
    shortcuts_.DoShortcut(qy::VirtualKeyCode(key, modifiers), modifiers.testFlag(Qt::AltModifier));
}

// Returned by value, so a caller's copy does not follow later changes.
std::array<std::uint8_t, 100> TSelFunctionKeys::ShortcutTable() const {
    return functions_.ShortcutTable.Bytes();
}

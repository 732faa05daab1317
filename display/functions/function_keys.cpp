// The function keys in use (the stand-in until the dispatcher is handed over) and the timecode
// keypad entry they share.
#include "display/functions/function_keys.h"

#include "display/master/master_display_values.h"
#include "display/vistrel_forms.h"
#include "frame/keypad_form.h"
#include "model/QYNModelU.h"

namespace {
TFunctionKeys standIn;
TFunctionKeys* current = &standIn;
} // namespace

TFunctionKeys& FunctionKeys() {
    return *current;
}

void SetFunctionKeys(TFunctionKeys* keys) {
    current = keys ? keys : &standIn;
}

std::optional<std::string> TFunctionKeys::EnterTimecode(const std::string& caption,
                                                        const std::string& timecode) {
    TKeypadF* keypad = VistrelForms().KeypadF;
    // A keypad open for another caller keeps its entry.
    if (!keypad || keypad->isVisible())
        return std::nullopt;
    keypad->setWindowTitle(QString::fromStdString(caption));
    keypad->Timecode = timecode;
    keypad->Command = 0;
    keypad->setstandard(getQY_McnStandard(SelectedMcn));
    if (keypad->exec() != TKeypadF::kResultOk)
        return std::nullopt;
    return keypad->Timecode;
}

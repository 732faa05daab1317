// The dialog service of unattended runs: answers from QY_DIALOG_ANSWERS, each traced.
#include "display/scripted_dialogs.h"

#include "platform/trace.h"

#include <cstdlib>
#include <sstream>

std::unique_ptr<TScriptedDialogs> TScriptedDialogs::FromEnvironment() {
    const char* script = std::getenv("QY_DIALOG_ANSWERS");
    // An unset variable and an empty one both mean no service.
    if (!script || !*script)
        return nullptr;
    auto service = std::make_unique<TScriptedDialogs>();
    std::istringstream in(script);
    // "6,2" queues 6 and then 2. An item that is not a number counts as 0, as atoi reads it.
    for (std::string item; std::getline(in, item, ',');)
        service->answers_.push_back(std::atoi(item.c_str()));
    return service;
}

qy::TQYDialogAnswer TScriptedDialogs::Execute(const qy::TQYDialogRequest& request) {
    int result = qy::mrCancel;
    if (!answers_.empty()) {
        result = answers_.front();
        answers_.pop_front();
    }
    qy::platform::trace("dialog: " + request.caption.toStdString() + ": " +
                        request.text.toStdString() + " -> " + std::to_string(result));
    // A request for text gets its own default back, whatever the result is.
    return {result, request.defaultText};
}

// The settings store's messages, traced and shown through the dialog service.
#include "frame/store_message.h"

#include "frame/dialog_service.h"
#include "platform/trace.h"

#include <QString>

void ShowStoreMessage(const std::string& text) {
    qy::platform::trace("message: " + text);
    // The dialog shows each carriage return as a line break.
    qy::ShowMessageDlg(QString::fromStdString(text));
}

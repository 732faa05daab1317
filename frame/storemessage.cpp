#include "frame/storemessage.h"

#include "frame/QYDialog.h"
#include "platform/trace.h"

#include <QString>

void ShowStoreMessage(const std::string& text) {
    qy::platform::trace("message: " + text);
    // The dialog shows each carriage return as a line break.
    qy::ShowMessageDlg(QString::fromStdString(text));
}

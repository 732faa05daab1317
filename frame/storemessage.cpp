#include "frame/storemessage.h"

#include "frame/QYDialog.h"
#include "platform/trace.h"

#include <QString>

void ShowStoreMessage(const std::string& text) {
    qy::platform::trace("message: " + text);
    // A carriage return separates the lines of a message.
    const QString shown = QString::fromStdString(text).replace('\r', '\n');
    qy::ShowMessageDlg(shown);
}

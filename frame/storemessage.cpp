#include "frame/storemessage.h"

#include "platform/trace.h"

#include <QMessageBox>
#include <QString>

void ShowStoreMessage(const std::string& text) {
    qy::platform::trace("message: " + text);
    // A carriage return separates the lines of a message.
    const QString shown = QString::fromStdString(text).replace('\r', '\n');
    QMessageBox box(QMessageBox::Information, QString(), shown, QMessageBox::Ok);
    box.exec();
}

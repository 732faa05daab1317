#include "frame/storemessage.h"

#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <cstdlib>

void ShowStoreMessage(const std::string& text) {
    if (std::getenv("QY_TRACE"))
        std::fprintf(stderr, "message: %s\n", text.c_str());
    // A carriage return separates the lines of a message.
    const QString shown = QString::fromStdString(text).replace('\r', '\n');
    QMessageBox box(QMessageBox::Information, QString(), shown, QMessageBox::Ok);
    box.exec();
}

// The server's message boxes: information, a report that never blocks the caller, and a question.
#include "server/server_parts.h"

#include "platform/trace.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>

namespace qy::server {

void ServerMessageBoxes::information(const QString& text, const QString& caption) {
    platform::trace("message: " + text.toStdString());
    QMessageBox::information(nullptr, caption, text, QMessageBox::Ok);
}

void ServerMessageBoxes::report(const QString& text, const QString& caption) {
    std::fprintf(stderr, "QYServer: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // With no visible window the text goes to standard error alone; otherwise the first one
        // found is enough for a single box.
        if (!window->isVisible())
            continue;
        auto* box = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok);
        // Nobody keeps the pointer and show() returns at once, so the box has to free itself when
        // closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
        return;
    }
}

bool ServerMessageBoxes::confirm(const QString& text, const QString& caption) {
    // Escape or closing the box counts as No, which Qt takes as the escape button here, so the
    // result is false.
    return QMessageBox::question(nullptr, caption, text, QMessageBox::Yes | QMessageBox::No) !=
           QMessageBox::No;
}

} // namespace qy::server

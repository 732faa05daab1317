#include "server/server_parts.h"

#include <QMessageBox>

namespace qy::server {

void ServerMessageBoxes::information(const QString& text, const QString& caption) {
    QMessageBox::information(nullptr, caption, text, QMessageBox::Ok);
}

bool ServerMessageBoxes::confirm(const QString& text, const QString& caption) {
    return QMessageBox::question(nullptr, caption, text, QMessageBox::Yes | QMessageBox::No) !=
           QMessageBox::No;
}

} // namespace qy::server

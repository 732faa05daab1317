// Messages and questions of a program that ends with nobody at the screen, written to standard
// error and answered Cancel.
#include "display/unattended_dialogs.h"

#include <iostream>

qy::TQYDialogAnswer TUnattendedDialogs::Execute(const qy::TQYDialogRequest& request) {
    QString text = request.text;
    text.replace('\r', ' ');
    QString line = "Vistrel: ";
    if (!request.caption.isEmpty())
        line += request.caption + ": ";
    line += text;
    if (request.page != qy::TQYDlgPage::Standard)
        line += " (not asked: Vistrel is ending)";
    std::cerr << line.toStdString() << std::endl;
    return {qy::mrCancel, request.defaultText};
}

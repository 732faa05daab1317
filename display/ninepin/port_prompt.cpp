// The "S9 Input Port" prompt: the serial ports of the port map as "COMn", one to choose.
#include "display/ninepin/port_prompt.h"

#include "platform/qt/qt_serial_port.h"

#include <QInputDialog>
#include <QStringList>

int promptForNinePinPort(QWidget* parent) {
    const auto names = qy::platform::listSerialPorts();
    if (names.empty())
        return 0;
    QStringList items;
    for (const auto& name : names)
        items << QString::fromStdString(name);
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(parent, "S9 Input Port", "Port", items, 0, false, &ok);
    // Entries are "COMn" as the port map names them.
    return ok ? chosen.mid(3).toInt() : 0;
}

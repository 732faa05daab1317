// Opens a local document with the desktop's application for its type.
#include "documents.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace qy::platform {

bool openDocument(const QString& path, QString* error) {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) {
        if (error)
            *error = QStringLiteral("File not found: ") + path;
        return false;
    }
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        return true;
    if (error)
        *error = QStringLiteral("No application could open ") + path;
    return false;
}

} // namespace qy::platform

// Opening a document with the desktop's application, as a path and never as a command.
#pragma once
#include <QString>

namespace qy::platform {

// Opens a local document with the desktop's application for its type. The path is a file path,
// never a command or a URL to be parsed. Returns false when the file does not exist or nothing
// could open it, with the reason in *error when error is given. Needs a QGuiApplication.
bool openDocument(const QString& path, QString* error = nullptr);

} // namespace qy::platform

// The server program's name and version from the build.
#include "server/server_version.h"

#include <QCoreApplication>

namespace qy::server {

TQYVersionSource ServerVersionSource() {
    return {QCoreApplication::applicationFilePath(), QStringLiteral(QY_SERVER_PRODUCT_NAME),
            QStringLiteral(QY_PRODUCT_VERSION)};
}

} // namespace qy::server

#include "server/window_placement.h"

namespace qy::server {

QPoint PlaceMainWindow(QPoint saved, QSize desktop) {
    if (saved.x() + 100 < desktop.width() && saved.y() + 100 < desktop.height())
        return saved;
    return {100, 100};
}

} // namespace qy::server

// Where the server's main window opens: its saved position, or 100, 100 when too little of it would
// show.
#include "server/window_placement.h"

#include <cstdint>

namespace qy::server {

QPoint PlaceMainWindow(QPoint saved, QSize desktop) {
    // The position comes from the settings file: add in 64 bits so no value can wrap around.
    if (std::int64_t{saved.x()} + 100 < desktop.width() &&
        std::int64_t{saved.y()} + 100 < desktop.height())
        return saved;
    return {100, 100};
}

} // namespace qy::server

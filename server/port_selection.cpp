// The port-selection window's rules: a port number from a list entry, and where the window opens.
#include "server/port_selection.h"

#include <algorithm>
#include <charconv>

namespace qy::server {

int portNumberFromEntry(std::string_view entry) {
    const auto m = entry.find('M');
    if (m == std::string_view::npos)
        return 0;
    auto rest = entry.substr(m + 1);
    // With only blanks left, the search returns npos; min cuts that to the length, leaving an
    // empty text that from_chars rejects.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    int n = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // Requiring the end of the text refuses "COM12x", and the range check refuses "COM300".
    if (ec != std::errc{} || end != rest.data() + rest.size() || n < 0 || n > 255)
        return 0;
    return n;
}

QPoint placeAtCursor(QPoint cursor, QSize window, QRect desktop) {
    QPoint at = cursor;
    // QRect::bottom() is top + height - 1, hence the + 1: a 1080-high desktop at 0 gives 1050.
    const int bottomLimit = desktop.bottom() + 1 - 30;
    if (at.y() + window.height() > bottomLimit)
        at.setY(bottomLimit - window.height());
    if (at.x() + window.width() > desktop.right() + 1)
        at.setX(desktop.right() + 1 - window.width());
    return at;
}

} // namespace qy::server

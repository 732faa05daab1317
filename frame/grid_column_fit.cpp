// The width a grid column needs to show its texts whole.
#include "frame/grid_column_fit.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

namespace qy {

// The given width is only a lower bound, so an empty list returns it unchanged.
int ColumnWidthToShow(const QAbstractItemView& grid, int width, const QStringList& texts) {
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QStyle* style = grid.style();
    const int headingMargin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &grid);
    const int cellMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    // With a heading margin of 4 and a focus margin of 2 this is 2 * max(4, 3) + 1 = 9, so a text
    // 50 wide asks for 59.
    const int margins = 2 * std::max(headingMargin, cellMargin) + 1;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text) + margins);
    return width;
}

} // namespace qy

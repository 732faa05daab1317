// A grid column is never narrower than what it has to show whole.
#pragma once
#include <QStringList>

class QAbstractItemView;

namespace qy {

// The width of a column of grid that shows each of texts whole, and at least width: the widest
// text in the grid's font, measured bold as a highlighted column's heading is drawn, with the
// margins the style keeps around a heading's or a cell's text and the grid line.
int ColumnWidthToShow(const QAbstractItemView& grid, int width, const QStringList& texts);

} // namespace qy

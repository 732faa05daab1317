// The Qt table model over the cue grid: cells turned from the code page into text, and one redraw
// per turn of the event loop.
#include "display/cues/cue_grid_model.h"

#include "display/cues/code_page.h"

#include <QTimer>

TCueGridModel::TCueGridModel(TCueGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int TCueGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.RowCount() - 1;
}

int TCueGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cuecol::Shown;
}

QVariant TCueGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // Cells hold the records' code-page text.
    return QString::fromStdString(CodePageToUtf8(grid_.Cell(index.column(), index.row() + 1)));
}

QVariant TCueGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return QString::fromStdString(grid_.Cell(section, 0));
}

void TCueGridModel::Refresh() {
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        beginResetModel();
        endResetModel();
    });
}

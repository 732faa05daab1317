// Shows a TCueGrid in a Qt table view: the title row is the header, cue rows are the rows.
#pragma once
#include "display/cues/cue_grid.h"

#include <QAbstractTableModel>

class TCueGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TCueGridModel(TCueGrid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The grid changed: redrawn once the event loop turns.
    void Refresh();

private:
    TCueGrid& grid_;
    bool pending_ = false;
};

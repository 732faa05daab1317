// What the server's Browse lists: the folders and the files that can be run. Programs here carry
// no name extension to filter on, and the file dialog's own permission filter hides every file
// that has a permission not asked for (a readable script among them), so it lists nothing.
#pragma once
#include <QSortFilterProxyModel>

namespace qy::server {

class TProgramFilesFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace qy::server

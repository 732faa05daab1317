// The folders and runnable files of a file dialog's folder view.
#include "server/program_files_filter.h"

#include <QFileSystemModel>

namespace qy::server {

bool TProgramFilesFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files)
        return true;
    const QFileInfo info = files->fileInfo(files->index(sourceRow, 0, sourceParent));
    return info.isDir() || info.isExecutable();
}

} // namespace qy::server

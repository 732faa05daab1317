// The file dialog that lists folders from names alone: its icons and kinds, the empty folder it
// is made in before its icons are set, and where it starts.
#include "frame/file_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

namespace qy {

namespace {

// Kept for the whole run: a dialog's file system model asks it from a thread of its own until the
// model is gone.
TNamedFileIcons& NamedIcons() {
    static auto* const icons = new TNamedFileIcons;
    return *icons;
}

// A dialog lists the folder it is made with at once, before its icons can be set: it is made in
// an empty folder of the program's own, which holds nothing to read.
QString EmptyFolder() {
    static const QTemporaryDir empty;
    return empty.isValid() ? empty.path() : QDir::rootPath();
}

// The folder the last dialog showed, where the next one starts when its own folder is missing.
QString& LastFolder() {
    static QString folder;
    return folder;
}

} // namespace

QIcon TNamedFileIcons::icon(const QFileInfo& info) const {
    if (info.isRoot())
        return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString TNamedFileIcons::type(const QFileInfo& info) const {
    // Folders, drives, devices and FIFOs are told by their file type alone.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType kind =
        QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    // An extension the type database does not know is named as such, not as "unknown".
    if (kind.isDefault())
        return info.suffix().isEmpty() ? QStringLiteral("File") : info.suffix() + " File";
    return kind.comment().isEmpty() ? kind.name() : kind.comment();
}

TQYFileDialog::TQYFileDialog(QWidget* parent, const QString& caption, const QString& proposed,
                             const QString& filter)
    : QFileDialog(parent, caption, EmptyFolder(), filter) {
    setOption(DontUseNativeDialog);
    setIconProvider(&NamedIcons());
    QString folder, file;
    if (!proposed.isEmpty()) {
        const QFileInfo info(proposed);
        if (info.isDir()) {
            folder = info.absoluteFilePath();
        } else {
            file = info.fileName();
            if (QFileInfo(info.absolutePath()).isDir())
                folder = info.absolutePath();
        }
    }
    if (folder.isEmpty())
        folder = QFileInfo(LastFolder()).isDir() ? LastFolder() : QDir::currentPath();
    setDirectory(folder);
    if (!file.isEmpty())
        selectFile(file);
}

void TQYFileDialog::done(int result) {
    LastFolder() = directory().absolutePath();
    QFileDialog::done(result);
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter) {
    TQYFileDialog dialog(parent, caption, proposed, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter, QFileDialog::Options options) {
    TQYFileDialog dialog(parent, caption, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOptions(dialog.options() | options);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

} // namespace qy

// The programs' open and save dialogs: Qt's own file dialog, which lists a folder from the names
// and kinds of its entries alone and never reads a file to list it, so that a folder of kernel
// files, devices or FIFOs (/proc, /dev) lists at once and the dialog never waits on one of them.
#pragma once
#include <QFileDialog>
#include <QFileIconProvider>
#include <QString>

class QWidget;

namespace qy {

// A file's icon and kind from its name and file type alone: a file's kind comes from its name's
// extension, never from its contents.
class TNamedFileIcons : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

class TQYFileDialog : public QFileDialog {
public:
    // Starts in `proposed` when it is a folder, else in its folder with its file name chosen (as
    // QFileDialog reads its directory argument); where that folder does not exist, in the folder
    // a file dialog of the program showed last, else the current folder.
    TQYFileDialog(QWidget* parent, const QString& caption, const QString& proposed = QString(),
                  const QString& filter = QString());

    void done(int result) override;
};

// In place of QFileDialog::getOpenFileName and QFileDialog::getSaveFileName, with their
// arguments and results: the chosen file, empty when cancelled.
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter);
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter, QFileDialog::Options options = {});

} // namespace qy

// The file dialogs of System Details' offset files ("Load offsets", "Save offsets").
#include "display/machines/full_display_seams.h"

#include "display/machines/full_display.h"
#include "display/master/master_display.h"
#include "frame/file_dialog.h"

namespace {

// "Offset Files (*.off)|*.OFF;*.off" as a dialog filter.
QString qtFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    return parts.size() == 2 ? parts[0] : filter;
}

} // namespace

void InstallFullDisplaySeams(TQYFullDisplay& window, TMasterDisplay& master) {
    window.Seams.HandleKeyUp = [&master](int key, Qt::KeyboardModifiers shift) {
        master.HandleKeyUp(key, shift);
    };
    window.Seams.OpenFile = [&window](const QString& start, const QString& filter) {
        return qy::GetOpenFileName(&window, "Load offsets", start, qtFilter(filter));
    };
    window.Seams.SaveFile = [&window](const QString& start, const QString& filter) {
        return qy::GetSaveFileName(&window, "Save offsets", start, qtFilter(filter),
                                   QFileDialog::DontConfirmOverwrite);
    };
}

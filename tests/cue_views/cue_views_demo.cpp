// Shows the cue list with an imported edit decision list and its View menu open, then the
// conform dialog over it, and saves a picture of the screen for each into the folder given as
// the first argument (the fixture folder is the second), for screenshots.
#include "display/cues/conform_form.h"
#include "display/cues/cue_list_window.h"
#include "display/vistrel_forms.h"
#include "frame/fake_dialog_service.h"
#include "frame/settings_store.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
    const std::string fixtures = argc > 2 ? argv[2] : ".";
    QTemporaryDir dir;
    const fs::path settings = dir.path().toStdString();
    fs::copy_file(fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "bin" /
                      "Vistrel.def",
                  settings / "Vistrel.def");
    SettingsFile = std::make_unique<TQYSettingsFile>(
        settings / "Vistrel", [](const std::string&) {}, "https://example.test");
    qy::TQYFakeDialogs dialogs;
    {
        Tcuelistf cues;
        TConform conform;
        VistrelForms().Conform = &conform;
        cues.OnSettingsChange(cues);
        cues.List().ImportCueList(TCueImportKind::Edl, fixtures + "/transitions.edl", true);
        cues.ToggleClick(TCueToggle::Flag);
        cues.sendoutClick();
        cues.move(40, 40);
        cues.resize(900, 420);
        cues.show();
        const auto shoot = [&](const QString& name) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name);
        };
        QTimer::singleShot(400, [&] {
            cues.ViewMenu->popup(cues.mapToGlobal(QPoint(60, 24)));
            QTimer::singleShot(400, [&] {
                shoot("cuelist_view_menu.png");
                cues.ViewMenu->hide();
                cues.List().grid.SetRow(3, false);
                cues.GotoinClick(); // shows the selection (nothing is connected to locate)
                conform.Prepare(cues.List());
                conform.Conf_NewTC->setText("01:00:12:00");
                conform.move(200, 200);
                conform.show();
                QTimer::singleShot(400, [&] {
                    shoot("conform.png");
                    conform.hide();
                    app.quit();
                });
            });
        });
        app.exec();
        VistrelForms() = TVistrelForms{};
    }
    ReleaseSettingsFile();
    return 0;
}

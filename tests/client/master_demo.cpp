// Shows the master display, vertical or horizontal with its View menu open, or the Desktop
// Setup window over a few saved desktops, and saves a picture of the screen: for screenshots.
// Usage: client_masterdemo vertical|horizontal|desktops <picture.png> [folder of Vistrel.def]
#include "display/master/master_display.h"
#include "display/options/desktop_setup_form.h"
#include "frame/desktop_file.h"
#include "frame/password_hash.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <iostream>

// Builds the windows over temporary settings with a hand-filled model, then lets two timers open
// the menu and take the picture. Returns 0 when the picture was saved, 1 when it was not and 2 for
// missing arguments.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: client_masterdemo vertical|horizontal|desktops <picture.png> "
                     "[defaults folder]\n";
        return 2;
    }
    QApplication app(argc, argv);
    // Any word other than "horizontal" or "desktops" gives the vertical display with its menu
    // open.
    const std::string mode = argv[1];
    const QString picture = argv[2];
    namespace fs = std::filesystem;
    // Without a third argument the defaults come from the bin folder beside the program's own. The
    // application object must exist before its folder can be asked for.
    const fs::path defaults =
        argc > 3 ? fs::path(argv[3])
                 : fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "bin";
    // The settings are written to a copy in here, so the defaults stay untouched; the folder is
    // removed when main ends.
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    fs::copy_file(defaults / "Vistrel.def", folder / "Vistrel.def");
    SettingsFile = std::make_unique<TQYSettingsFile>(
        folder / "Vistrel", [](const std::string& m) { std::cerr << m << "\n"; },
        "https://example.test");
    TQYSettingsFile& settings = *SettingsFile;
    // Written before the display is built and its settings are applied, so that both find these
    // values.
    settings.WriteBool("horizontal", mode == "horizontal");
    settings.WriteBool("showhints", true);
    settings.WriteInteger("Master_Size", 40);
    setQY_MaxMachine(4);
    setQY_Error(8);

    std::unique_ptr<TMasterDisplay> display = std::make_unique<TMasterDisplay>();
    TQYForm::SetMainForm(display.get());
    ApplyFormSettings(*display);
    display->move(40, 40);
    display->show();
    // Stands in for a server's update: 01:02:03:04 at 25 frames a second is frame 93079, and error
    // 8 matches the one set in the model.
    display->Refresh().frameedge(((1 * 60 + 2) * 60 + 3) * 25 + 4, BuildCardinal(8, 0x40, 0, 0));

    std::unique_ptr<TQYSettingsForm> desktops;
    if (mode == "desktops") {
        using namespace qy::settings;
        qy::IniFile& ini = settings.SettingsIni();
        ini.writeString(UserSection("Day session"), "Master_Size", "40");
        ini.writeString(UserSection("Day session"), NotesKey, "Stage 2, ADR\nfour machines");
        ini.writeString(UserSection("Night mix"), "Master_Size", "30");
        ini.writeString(UserSection("Night mix"), PasswordKey,
                        qy::StorePassword("night").toStdString());
        settings.SetLastUser("Day session");
        desktops = std::make_unique<TQYSettingsForm>();
        desktops->show();
        desktops->move(display->x() + display->width() + 40, 60);
    } else {
        // The delay lets the event loop bring the window up first, since the menu opens relative
        // to it.
        QTimer::singleShot(300, [&] {
            display->activateWindow();
            display->MainMenu->setActiveAction(display->View1->menuAction());
        });
    }
    // Fires well after the menu timer. Window 0 means the whole screen, so the open menu and a
    // second window are in the picture too.
    QTimer::singleShot(1200, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        const bool saved = screen && screen->grabWindow(0).save(picture);
        std::cout << (saved ? "saved " : "not saved ") << picture.toStdString() << "\n";
        QCoreApplication::exit(saved ? 0 : 1);
    });
    const int result = app.exec();
    // The windows go first, while the settings and the application they rely on still exist.
    desktops.reset();
    display.reset();
    TQYForm::SetMainForm(nullptr);
    ReleaseSettingsFile();
    return result;
}

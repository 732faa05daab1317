// Shows System Setup on its first page and the menu shortcut panel, with the shipped
// description and shortcut files and a few stored values, and saves a picture of each into the
// folder given as the argument (for screenshots). Usage: setup_demo <folder>
#include "display/setup/menu_shortcut_form.h"
#include "display/setup/setup_files.h"
#include "display/setup/system_setup_form.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const std::string out = argv[1];
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    std::filesystem::copy_file(qy::setup::BesideProgram("../bin/Vistrel.def"),
                               folder / "Vistrel.def");
    SettingsFile = std::make_unique<TQYSettingsFile>(
        folder / "Vistrel", [](const std::string&) {}, "https://example.test");
    // Stored values: record banks 4, rehearse on, auto record out off, inhibit "All", the
    // generator standard 30.
    const std::uint8_t values[] = {3, 1, 0, 2};
    for (std::uint8_t i = 0; i < 4; ++i) {
        const std::uint8_t* p = &values[i];
        setQY_UnitData(&p, 0, static_cast<std::uint8_t>(3 + i), 1);
    }
    const std::uint8_t standard = 1;
    const std::uint8_t* s = &standard;
    setQY_UnitData(&s, 0, 12, 1);

    TSystemSetup setup(nullptr, qy::setup::BesideProgram("../bin/unitconfig.qyf"));
    setup.SetSetupMachine(1);
    setup.move(40, 40);
    setup.show();
    TMushortcutf panel;
    panel.ShortcutFileName = qy::setup::BesideProgram("../bin/shortcuts.txt");
    panel.SetLine(2);
    panel.move(40, 520);
    panel.show();
    QTimer::singleShot(800, [&] {
        setup.grab().save(QString::fromStdString(out + "/system_setup.png"));
        panel.grab().save(QString::fromStdString(out + "/menu_shortcut.png"));
        setup.Pages().pagepClick();
        setup.grab().save(QString::fromStdString(out + "/system_setup_page2.png"));
        app.quit();
    });
    app.exec();
    ReleaseSettingsFile();
    return 0;
}

// Shows the output event window with a few definitions, for screenshots: with a file name it
// saves the window's picture there and ends, without one it stays until closed.
#include "display/midi/event_definitions_form.h"
#include "frame/keypad_form.h"
#include "frame/settings_store.h"

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <unistd.h>

// Fills a settings store of its own with four event definitions, opens the window on them and runs
// Qt's event loop until something quits it. The store lives in a temporary folder named after the
// process id, next to a copy of Vistrel.def taken from the build tree. The definitions are written
// before the window is made, and both the window and the store are gone before the folder is
// removed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto folder =
        std::filesystem::temp_directory_path() / ("qy-eventdemo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Two steps up from the running binary: /b/tests/demo gives /b, so the file is looked up in
    // /b/bin.
    const auto bin = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    std::filesystem::copy_file(bin / "bin" / "Vistrel.def", folder / "Vistrel.def");
    SettingsFile = std::make_unique<TQYSettingsFile>(
        folder / "Vistrel", [](const std::string&) {}, "https://example.test");
    const struct {
        int offset, duration, mask;
        const char* comment;
    } rows[] = {{300, 50, 0x11, "Door slam"},
                {50, 25, 0x01, "Footsteps start"},
                {0, 12, 0x06, ""},
                {1250, 100, 0x1F, "All triggers, 50 seconds in"}};
    for (int n = 1; n <= 4; ++n) {
        const auto& r = rows[n - 1];
        const std::string s = std::to_string(n);
        SettingsFile->WriteInteger("gpoofst_" + s, r.offset);
        SettingsFile->WriteInteger("gpodur_" + s, r.duration);
        SettingsFile->WriteInteger("gpoevt_" + s, r.mask);
        SettingsFile->WriteString("gpocomment_" + s, r.comment);
    }
    TKeypadF keypadForm;
    TKeypadEvents keypad(keypadForm);
    int result = 0;
    {
        Teventf window(keypad, [](std::span<const std::uint8_t>) {});
        window.move(40, 40);
        window.show();
        // Half a second inside the event loop lets the window be painted before it is grabbed.
        if (argc > 1)
            QTimer::singleShot(500, [&] {
                window.grab().save(argv[1]);
                app.quit();
            });
        result = app.exec();
    }
    SettingsFile.reset();
    std::filesystem::remove_all(folder);
    return result;
}

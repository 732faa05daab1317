// Shows the varispeed calculator with the "+ 4.17%" preset over one hour, for screenshots: with
// a file name it saves the window's picture there and ends, without one it stays until closed.
// A second file name gets a picture of an unset user preset, unfixed, in duration mode, after a
// refused percentage.
#include "display/master/master_display_values.h"
#include "display/options/varispeed_form.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto folder =
        std::filesystem::temp_directory_path() / ("qy-varispeeddemo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto bin = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    std::filesystem::copy_file(bin / "bin" / "Vistrel.def", folder / "Vistrel.def");
    SettingsFile = std::make_unique<TQYSettingsFile>(
        folder / "Vistrel", [](const std::string&) {}, "https://example.test");
    SettingsFile->WriteString("vsuname1", "Pull");
    SettingsFile->WriteInt64("vsuser1", 4294967296LL * 1001 / 1000);
    MasterMcn = -1;
    SelectedMcn = 1;
    setQY_McnIDNamePChar(-1, "GEN");
    setQY_McnIDNamePChar(1, "TELE");
    setQY_McnStatus4(1, 0);
    int result = 0;
    {
        TVariSpeedF window;
        window.OnSettingsChange(window);
        window.move(40, 40);
        window.show();
        window.varispeedr->button(3)->click();
        if (argc > 1)
            QTimer::singleShot(500, [&] {
                window.grab().save(argv[1]);
                if (argc > 2) {
                    window.varispeedr->button(6)->click();
                    window.fixed->OnClick(window.fixed);
                    window.fdur->OnClick(window.fdur);
                    window.vsedit->setText("4,17"); // refused: a comma
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(window.vsedit, &enter);
                    window.grab().save(argv[2]);
                }
                app.quit();
            });
        result = app.exec();
    }
    SettingsFile.reset();
    std::filesystem::remove_all(folder);
    return result;
}

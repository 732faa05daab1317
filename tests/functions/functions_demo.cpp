// Shows the timecode keypad, the function chooser and the shortcut capture dialog and saves a
// picture of each into the folder given as the argument, for screenshots.
#include "display/functions/sckey_form.h"
#include "display/functions/sel_function_form.h"
#include "frame/keypad_form.h"
#include "tests/functions/function_fakes.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");

    TKeypadF keypad;
    keypad.setWindowTitle("Set In Point");
    keypad.Timecode = "10:02:33:14";
    keypad.SetEntryPos(4);
    keypad.show();

    fntest::FakeSettings settings;
    fntest::FakeWindows windows;
    TSelFunctionF chooser(settings);
    chooser.SetSeams(windows.Seams());
    chooser.ShortcutTable.Set(3, 116);
    chooser.ShortcutTable.Set(1, 244);
    chooser.ChooserRow = 3;
    chooser.show();

    Tsckeyf capture;
    capture.Capture().Tag = 244;
    capture.show();

    QTimer::singleShot(500, [&] {
        keypad.grab().save(folder + "/keypad.png");
        chooser.grab().save(folder + "/chooser.png");
        capture.grab().save(folder + "/capture.png");
        app.quit();
    });
    return app.exec();
}

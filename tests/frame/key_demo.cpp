// Shows a row of keys in the four lit levels, and the splash form, then saves a picture of the
// screen for each into the folder given as the first argument. A second argument names the
// program file whose name and credits the splash form shows.
#include "frame/splash_form.h"
#include "frame/tally_key.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>

using namespace qy;

namespace {

void saveScreen(const QString& file) {
    QApplication::processEvents();
    QApplication::primaryScreen()->grabWindow(0).save(file);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    QWidget row;
    row.setWindowTitle(QStringLiteral("Keys"));
    auto* layout = new QHBoxLayout(&row);
    const char* captions[] = {"Off", "Dim 1", "Dim 2", "Lit"};
    // The colours of a transport key: dark, two greens, bright green with black text.
    const TColor fills[] = {RGBColour(64, 64, 64), RGBColour(0, 96, 0), RGBColour(0, 160, 0),
                            RGBColour(0, 255, 0)};
    const TColor texts[] = {clWhite, clWhite, clWhite, clBlack};
    for (int level = 0; level < 4; ++level) {
        auto* key = new TQynButton(&row);
        key->setFixedSize(80, 30);
        key->SetCaption(QString::fromLatin1(captions[level]));
        for (int i = 0; i < 4; ++i) {
            key->Colors()->SetColor(TQYColors::Fill_Off + i, fills[i]);
            key->Colors()->SetColor(TQYColors::Text_Off + i, texts[i]);
        }
        key->Colors()->SetColor(TQYColors::Ring_Lit, clWhite);
        key->SetRingWidth(2);
        key->SetLitState(level);
        layout->addWidget(key);
    }
    auto* plain = new TQynButton(&row); // construction colours, square, no tab stop
    plain->setFixedSize(80, 30);
    plain->SetCaption(QStringLiteral("Plain"));
    plain->SetCornerStyle(TQynCornerStyle::qycSquare);
    layout->addWidget(plain);
    auto* disabled = new TQynButton(&row);
    disabled->setFixedSize(80, 30);
    disabled->SetCaption(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    layout->addWidget(disabled);
    row.move(20, 20);
    row.show();

    QTimer::singleShot(500, [&] {
        saveScreen(out + QStringLiteral("/keys.png"));
        // The splash of the program in the build's bin folder, with its credits file.
        TQYVersionSource source = BuildVersionSource();
        if (argc > 2) {
            source.programFile = QString::fromLocal8Bit(argv[2]);
        }
        TQYApp splash(true, source);
        QTimer::singleShot(500, [&] {
            saveScreen(out + QStringLiteral("/splash.png"));
            splash.B_CreditsClick();
            QTimer::singleShot(300, [&] {
                saveScreen(out + QStringLiteral("/splash-credits.png"));
                splash.done(1);
            });
        });
        splash.exec();
        app.quit();
    });
    return app.exec();
}

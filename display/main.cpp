#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window("Vistrel");
    window.setWindowTitle("Vistrel");
    window.show();
    return app.exec();
}

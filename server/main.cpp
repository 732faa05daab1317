#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window("QY Server");
    window.setWindowTitle("QY Server");
    window.show();
    return app.exec();
}

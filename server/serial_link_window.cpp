// The serial link window: the link's 60 ms timer, the port-selection window with its port list and
// OK, and the driver installer key.
#include "server/serial_link_window.h"

#include "frame/popup_place.h"
#include "platform/portmap.h"
#include "platform/qt/program_launcher.h"
#include "platform/qt/qt_serial_port.h"
#include "server/port_selection.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qy::server {

namespace {

constexpr int kTickMs = 60;

} // namespace

SerialLink::Hooks Ts9f::withWindow(SerialLink::Hooks hooks, Ts9f* window) {
    // A write error disables the window; the next successful write, or closing the port (as
    // showing the window does), enables it again.
    auto owner = std::move(hooks.portWritable);
    hooks.portWritable = [window, owner](bool writable) {
        window->setEnabled(writable);
        if (owner)
            owner(writable);
    };
    auto waitOwner = std::move(hooks.replyWaitStarted);
    // A frame starts the reply wait again: the running timer sleeps through it anew.
    hooks.replyWaitStarted = [window, waitOwner] {
        if (window->timer_.isActive())
            window->armTimer();
        if (waitOwner)
            waitOwner();
    };
    return hooks;
}

Ts9f::Ts9f(platform::SerialPort& port, SerialLink::Hooks hooks, QWidget* parent)
    : QDialog(parent, Qt::Tool), link_(port, withWindow(std::move(hooks), this)) {
    setWindowTitle("s9f");
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    auto* help = menu->addMenu("Help");
    help->addAction("Install Tavlink Driver", this, [this] { InstallTavlinkDriver1Click(); });
    layout->setMenuBar(menu);
    layout->addWidget(new QLabel(" Select local serial port", this));
    comPort_ = new QComboBox(this);
    comPort_->setObjectName("QY_ComPort");
    layout->addWidget(comPort_);
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("B_OK");
    layout->addWidget(ok_);
    connect(ok_, &QPushButton::clicked, this, [this] { B_OKClick(); });

    showMessage_ = [this](const QString& text) {
        QMessageBox::information(this, windowTitle(), text);
    };
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void Ts9f::FormCreate(int portNumber, const std::function<void()>& applyDisplayLines) {
    link_.Start(portNumber);
    if (applyDisplayLines)
        applyDisplayLines();
    armTimer();
}

void Ts9f::Timer1Timer() {
    // No frame came while the timer slept (a frame arms it afresh), so the ticks slept through
    // only count the reply wait down, as they would have one by one.
    for (; sleptTicks_ > 0; --sleptTicks_)
        link_.tick();
    link_.tick();
    armTimer();
}

void Ts9f::armTimer() {
    sleptTicks_ = link_.quietTicks();
    timer_.start(kTickMs * (sleptTicks_ + 1));
}

void Ts9f::showEvent(QShowEvent* event) {
    link_.setSelectionWindowShown(true);
    adjustSize();
    const QPoint pointer = QCursor::pos();
    qy::PlaceOnScreen(
        *this, placeAtCursor(pointer, frameGeometry().size(), qy::ScreenAreaAt(pointer)), pointer);
    link_.ClosePort();
    comPort_->clear();
    for (const auto& name : platform::listSerialPorts())
        comPort_->addItem(QString::fromStdString(name));
    comPort_->setCurrentIndex(
        comPort_->findText(QString::fromStdString(platform::comName(link_.portNumber()))));
    QDialog::showEvent(event);
}

void Ts9f::hideEvent(QHideEvent* event) {
    link_.setSelectionWindowShown(false);
    QDialog::hideEvent(event);
}

void Ts9f::B_OKClick() {
    if (comPort_->currentIndex() >= 0) {
        const int number = portNumberFromEntry(comPort_->currentText().toStdString());
        if (link_.OpenPortNumber(number) == 0)
            showMessage_(QString("Cannot open %1").arg(comPort_->currentText()));
    }
    done(1);
}

void Ts9f::InstallTavlinkDriver1Click() {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString installer = QDir(folder).filePath("CDM_Setup.exe");
    if (!QFileInfo::exists(installer)) {
        showMessage_(installer + "  Not Found");
        return;
    }
    QString error;
    if (!platform::startProgram(installer, folder, &error))
        showMessage_(error);
}

int promptForPort(QWidget* parent) {
    QStringList ports;
    for (const auto& name : platform::listSerialPorts())
        ports << QString::fromStdString(name);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, "Serial port", "Select local serial port",
                                                 ports, 0, false, &ok);
    return ok ? portNumberFromEntry(chosen.toStdString()) : 0;
}

} // namespace qy::server

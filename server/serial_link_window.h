// The serial link window: runs the link's 60 ms timer for the life of the program and is the
// small port-selection window ("Change" on the main window's Status tab shows it modally). The
// timer sleeps through the ticks that would only count the reply wait down (while the unit
// talks, every frame starts the wait again) and runs them when it wakes.
#pragma once

#include "server/serial_link.h"

#include <QDialog>
#include <QTimer>
#include <functional>

class QComboBox;
class QPushButton;

namespace qy::server {

class Ts9f : public QDialog {
public:
    using ShowMessage = std::function<void(const QString&)>;

    Ts9f(platform::SerialPort& port, SerialLink::Hooks hooks, QWidget* parent = nullptr);

    SerialLink& link() { return link_; }

    // Start-up: opens the configured port, applies the display lines and starts the timer.
    void FormCreate(int portNumber, const std::function<void()>& applyDisplayLines);

    // "OK": opens the selected port (if any) and hides the window.
    void B_OKClick();
    // "Install Tavlink Driver": starts the installer beside the program, or says it is missing.
    void InstallTavlinkDriver1Click();

    // Messages go through this (a message box unless replaced, e.g. by tests).
    void setShowMessage(ShowMessage show) { showMessage_ = std::move(show); }
    QComboBox* portList() const { return comPort_; }
    const QTimer& tickTimer() const { return timer_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static SerialLink::Hooks withWindow(SerialLink::Hooks hooks, Ts9f* window);
    void Timer1Timer();
    void armTimer();

    SerialLink link_;
    QTimer timer_;
    std::uint8_t sleptTicks_ = 0; // ticks the timer sleeps through before its next tick
    QComboBox* comPort_ = nullptr;
    QPushButton* ok_ = nullptr;
    ShowMessage showMessage_;
};

// The serial port's own prompt for port number 0: a list of the ports to choose from; 0 when
// cancelled.
int promptForPort(QWidget* parent);

} // namespace qy::server

#pragma once
// One QApplication for a test program, and a bounded wait that keeps Qt's event loop running.
#include <QApplication>
#include <QDeadlineTimer>
#include <functional>

// It lives until the process ends, as the program's own does: torn down among the statics at
// exit, it crashed once a shown window's events had been handled.
inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "client_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the event loop until done() holds or timeoutMs pass; returns done().
inline bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// Runs the event loop for ms milliseconds.
inline void runFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

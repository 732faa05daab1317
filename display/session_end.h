// The end of the desktop session or a terminate request (SIGTERM, SIGINT, SIGHUP) closes the
// main window as the operator would, so that its settings are saved, instead of killing the
// program outright.
#pragma once
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <functional>
#include <memory>

// True once a terminate request has come: the main window is then closed with nobody there
// to keep the program open, and messages and questions go to standard error unanswered.
bool SessionEnding();

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // Only one may exist: it owns the process's handlers of those signals while it lives. On a
    // terminate request keepWork runs first (the operator's unsaved work is kept without asking),
    // then every dialog that waits for an answer is closed as if cancelled, then the main window.
    // Made before the start can show a message, so that a request that comes while one is up
    // is heard too; the main window is then closed once the program runs.
    SessionEnd(QWidget* mainWindow, std::function<void()> keepWork);
    ~SessionEnd() override;

    // The start is over and the program's event loop is about to run: a request that came during
    // the start closes the main window as soon as it runs.
    void Running();

private:
    void closeMainWindow();

    QPointer<QWidget> mainWindow_;
    std::function<void()> keepWork_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool running_ = false;
    bool closePending_ = false;
};

// The end of the desktop session or a terminate request (SIGTERM, SIGINT, SIGHUP) closes the
// main window as the operator would, so that its settings are saved, instead of killing the
// program outright.
#pragma once
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <memory>

// True once a terminate request has come: the main window is then closed with nobody there
// to keep the program open.
bool SessionEnding();

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // Only one may exist: it owns the process's handlers of those signals while it lives.
    explicit SessionEnd(QWidget* mainWindow);
    ~SessionEnd() override;

private:
    QPointer<QWidget> mainWindow_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

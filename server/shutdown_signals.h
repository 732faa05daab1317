// Ends the server in order when the system asks it to: on SIGTERM, SIGINT and SIGHUP, and when
// the desktop session closes. The signal handler only writes a byte to a pipe; the shutdown
// itself runs on the user-interface thread.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace qy::server {

class ShutdownSignals : public QObject {
public:
    // shutdown runs once, on the user-interface thread, before the application quits.
    explicit ShutdownSignals(std::function<void()> shutdown, QObject* parent = nullptr);
    ~ShutdownSignals() override;

private:
    void run();

    std::function<void()> shutdown_;
    QSocketNotifier* notifier_ = nullptr;
    bool done_ = false;
};

} // namespace qy::server

#pragma once
// Test helper: tools/unitsim as a child process on its own pseudo-terminal, registered in the
// port map of this test's runtime folder.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace qy::test {

// Runs the Qt event loop until the condition holds or the time is up; the condition's result.
inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class UnitSimProcess {
public:
    // Starts unitsim as COMn with the extra switches; waits until it has registered.
    UnitSimProcess(int com, const QStringList& switches) {
        const char* bin = std::getenv("QY_BIN_DIR");
        process_.setProgram(QString(bin ? bin : ".") + "/unitsim");
        process_.setArguments(QStringList{"--com", QString::number(com)} + switches);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        ready_ = process_.waitForStarted(60000) &&
                 waitFor([&] { return process_.canReadLine(); }, std::chrono::seconds(60));
    }
    ~UnitSimProcess() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    bool ready() const { return ready_; }
    // Toggles the unit between talking and silent.
    void toggleSilence() { ::kill(static_cast<pid_t>(process_.processId()), SIGUSR1); }

private:
    QProcess process_;
    bool ready_ = false;
};

} // namespace qy::test

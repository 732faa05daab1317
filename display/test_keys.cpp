// Presses and releases the keys named in QY_TEST_KEYS in a window, two seconds after start-up.
#include "display/test_keys.h"

#include "platform/trace.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

// Takes the key names from the environment once, at the call, and plays them back from a single
// timer shot. The window is the timer's context object, so destroying it within the two seconds
// cancels the playback.
void SendTestKeys(QWidget* window) {
    const char* keys = std::getenv("QY_TEST_KEYS");
    if (keys == nullptr || *keys == 0 || window == nullptr)
        return;
    const QStringList names = QString::fromLocal8Bit(keys).split(',', Qt::SkipEmptyParts);
    QPointer<QWidget> target(window);
    QTimer::singleShot(2000, window, [target, names] {
        for (const QString& name : names) {
            const QKeySequence sequence = QKeySequence::fromString(name.trimmed());
            // A name that gives no key is skipped, since sequence[0] below needs at least one
            // combination.
            if (target.isNull() || sequence.isEmpty())
                continue;
            const QKeyCombination combination = sequence[0];
            QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
            QKeyEvent release(QEvent::KeyRelease, combination.key(),
                              combination.keyboardModifiers());
            // sendEvent returns only after the event is handled, so both events can live on the
            // stack and the keys arrive in list order.
            QCoreApplication::sendEvent(target.data(), &press);
            QCoreApplication::sendEvent(target.data(), &release);
            qy::platform::trace("test key: " + name.trimmed().toStdString());
        }
    });
}

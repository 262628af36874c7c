#pragma once

// Waiting for asynchronous work in tests by running the event loop. The guard
// only keeps a broken test from hanging; it is never what a test checks.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <functional>

// Runs the event loop until condition holds or the guard expires; returns
// whether the condition holds.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds guard = std::chrono::seconds(30)) {
    const QDeadlineTimer deadline(guard);
    QTimer wakeUp; // ends the wait for events once the guard has expired
    wakeUp.setSingleShot(true);
    wakeUp.setTimerType(Qt::PreciseTimer); // a coarse timer may fire before the deadline
    wakeUp.start(guard);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return condition();
}

// Runs everything queued on the main thread so far, including what that work
// queues before this call's own marker comes up.
inline bool drainEvents() {
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    return waitUntil([&reached] { return reached; });
}

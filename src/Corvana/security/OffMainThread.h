#pragma once

// OffMainThread: runs slow work (a PIN hash) on the global thread pool and
// hands its result back to the main thread, to a callback that runs only
// while its context object still lives.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <utility>

namespace OffMainThread {

template <typename Result>
void run(QObject* context, std::function<Result()> work, std::function<void(const Result&)> done) {
    QThreadPool::globalInstance()->start(
        [guard = QPointer<QObject>(context), work = std::move(work), done = std::move(done)] {
            Result result = work();
            // The application object outlives every context; the guard is
            // only read back on the main thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, done, result = std::move(result)] {
                    if (guard)
                        done(result);
                },
                Qt::QueuedConnection);
        });
}

} // namespace OffMainThread

#pragma once

// One writer per data directory. The app holds this lock for its whole life
// and corvana-data holds it while it imports, so neither overwrites what the
// other has just written. It is an advisory lock (flock) on the file
// ".corvana.lock" inside the data directory: it binds only programs that ask
// for it, and the kernel drops it when the holder ends, however it ends
// (a crash or SIGKILL leaves no stale lock behind). Reading needs no lock.

#include <QString>

class DataDirectoryLock {
public:
    enum class State {
        Held,          // this object holds the lock until it is destroyed
        HeldElsewhere, // another process holds it
        Unavailable,   // the folder or its lock file cannot be created or opened
    };

    // Creates the data directory when missing and takes its lock, without waiting.
    explicit DataDirectoryLock(const QString& directory);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    State state() const { return m_state; }
    // Why the lock is not held, in one line; empty when it is.
    QString reason() const { return m_reason; }

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
    QString m_reason;
};

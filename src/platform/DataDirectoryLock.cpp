/*
 * Takes an exclusive flock on a file in the data directory and ties it to the object's lifetime.
 * The constructor does all the work and records the outcome as a state and a reason; an open
 * descriptor after it means the lock is held.
 */
#include "platform/DataDirectoryLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DataDirectoryLock::DataDirectoryLock(const QString& directory) {
    if (!QDir().mkpath(directory)) {
        m_reason = QStringLiteral("%1 is not a folder and cannot be created").arg(directory);
        // Early returns leave the state at its initial value, Unavailable.
        return;
    }
    const QString path = directory + QStringLiteral("/.corvana.lock");
    // Close-on-exec: a child process must not inherit (and so keep) the lock.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_reason = QStringLiteral("%1 cannot be opened: %2")
                       .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    int locked = -1;
    do {
        // LOCK_NB makes flock return at once when the lock is taken; only an interruption by a
        // signal is retried.
        locked = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        m_state = State::Held;
        return;
    }
    // errno serves both the state and the message, so it is read before close can change it.
    const bool busy = errno == EWOULDBLOCK;
    m_state = busy ? State::HeldElsewhere : State::Unavailable;
    m_reason = busy ? QStringLiteral("%1 is in use by another Corvana program").arg(directory)
                    : QStringLiteral("%1 cannot be locked: %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(m_fd);
    // Marks the descriptor as gone, so the destructor does not close it a second time.
    m_fd = -1;
}

DataDirectoryLock::~DataDirectoryLock() {
    // Closing the only descriptor of the lock file releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

/*
 * Checks that a data directory has one holder at a time, both within a process and between
 * processes. The lock is taken in the constructor and given up by the destructor or by the death
 * of the process; state() and reason() tell how the attempt went.
 */
#include "platform/DataDirectoryLock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using State = DataDirectoryLock::State;

TEST(DataDirectoryLock, OneHolderAtATimeUntilItIsDestroyed) {
    QTemporaryDir root;
    // None of these nested folders exist yet, so a held lock also shows that missing parents are
    // no obstacle.
    const QString directory = root.path() + QStringLiteral("/not/yet/there");
    {
        const DataDirectoryLock first(directory);
        ASSERT_EQ(first.state(), State::Held) << first.reason().toStdString();
        EXPECT_TRUE(first.reason().isEmpty());

        const DataDirectoryLock second(directory);
        EXPECT_EQ(second.state(), State::HeldElsewhere);
        EXPECT_TRUE(second.reason().contains(directory));
        EXPECT_FALSE(second.reason().contains(QLatin1Char('\n')));
    }
    // The first lock went out of scope above, so the same path can be taken again.
    EXPECT_EQ(DataDirectoryLock(directory).state(), State::Held);
}

TEST(DataDirectoryLock, AFileInPlaceOfTheFolderIsUnavailable) {
    QTemporaryDir root;
    const QString file = root.path() + QStringLiteral("/file");
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);

    const DataDirectoryLock lock(file);
    EXPECT_EQ(lock.state(), State::Unavailable);
    EXPECT_TRUE(lock.reason().contains(file));
}

// The kernel drops the lock of a killed holder: no stale lock blocks the next start.
TEST(DataDirectoryLock, IsFreeAgainWhenItsHolderIsKilled) {
    QTemporaryDir root;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    // The child takes the lock, reports over the pipe and then sleeps, so its lock is never
    // released by a destructor.
    if (holder == 0) {
        const DataDirectoryLock lock(root.path());
        const char held = lock.state() == State::Held ? 'y' : 'n';
        std::ignore = ::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    // Blocks until the child has tried the lock; without this wait the parent could get there
    // first.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    EXPECT_EQ(DataDirectoryLock(root.path()).state(), State::HeldElsewhere);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // waitpid has returned, so the child is gone and its descriptors are closed before this
    // attempt.
    EXPECT_EQ(DataDirectoryLock(root.path()).state(), State::Held);
    ::close(ready[0]);
    ::close(ready[1]);
}

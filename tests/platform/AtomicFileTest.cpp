#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(AtomicFile, CreatesFoldersAndReplacesContentWithoutLeavingTemporaries) {
    QTemporaryDir root;
    const QString path = root.path() + QStringLiteral("/a/b/file.bin");

    ASSERT_TRUE(AtomicFile::write(path, QByteArrayLiteral("first")).ok());
    ASSERT_TRUE(AtomicFile::write(path, QByteArrayLiteral("second, longer")).ok());

    EXPECT_EQ(readFile(path), QByteArrayLiteral("second, longer"));
    const QStringList entries =
        QDir(root.path() + QStringLiteral("/a/b")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(entries, QStringList{QStringLiteral("file.bin")});
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST(AtomicFile, FailureLeavesTheOldFileAndReportsWhy) {
    QTemporaryDir root;
    // A folder in the way of the rename: the write must fail and say so.
    const QString blocked = root.path() + QStringLiteral("/blocked");
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    const Result<void> written = AtomicFile::write(blocked, QByteArrayLiteral("x"));
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.error().isEmpty());
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

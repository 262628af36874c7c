/*
 * Checks writing a file so that a reader finds either the old or the new content, and clearing up
 * after writes that never finished. The tests write into a temporary folder and then list it with
 * hidden entries included, since the temporary files begin with a dot.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A missing file reads as empty, so compare with content that is not empty.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(AtomicFile, CreatesFoldersAndReplacesContentWithoutLeavingTemporaries) {
    QTemporaryDir root;
    const QString path = root.path() + QStringLiteral("/a/b/file.bin");

    // Neither a nor b exists yet, so the first write has to create both; the second replaces an
    // existing file.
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
    // A file cannot be renamed over a folder, so this fails at the last step, after the content
    // was written.
    const Result<void> written = AtomicFile::write(blocked, QByteArrayLiteral("x"));
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.error().isEmpty());
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // The listing covers files and not folders, so zero means that the failed write removed its
    // temporary file.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// What a write killed before its rename leaves behind, beside files that only look alike.
TEST(AtomicFile, RemovesOnlyItsOwnStaleTemporaryFiles) {
    QTemporaryDir root;
    const QString path = root.path() + QStringLiteral("/store.plist");
    ASSERT_TRUE(AtomicFile::write(path, QByteArrayLiteral("kept")).ok());
    // The pattern is a dot, the target's name, another dot and exactly six letters or digits. The
    // bare template XXXXXX fits it as well.
    const QStringList stale{QStringLiteral(".store.plist.a1B2c3"),
                            QStringLiteral(".store.plist.XXXXXX")};
    const QStringList others{QStringLiteral(".store.plist.a1B2c"),   // not mkostemp's six
                             QStringLiteral(".store.plist.a1B2c3d"), // characters
                             QStringLiteral(".store.plist.a1-2c3"),
                             QStringLiteral(".other.plist.a1B2c3"),
                             QStringLiteral("store.plist.a1B2c3"),
                             QStringLiteral("store.plist.20260101-000000.corrupt")};
    for (const QString& name : stale + others)
        QFile(root.filePath(name)).open(QIODevice::WriteOnly);
    // A link is not ours to remove, whatever its name; a folder neither.
    ASSERT_TRUE(QFile::link(path, root.filePath(QStringLiteral(".store.plist.L1nk00"))));
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral(".store.plist.D1r000")));

    // Two of the names fit and are plain files; the link and the folder fit by name but must stay.
    EXPECT_EQ(AtomicFile::removeStaleTemporaryFiles(path), 2);

    QStringList expected =
        others + QStringList{QStringLiteral("store.plist"), QStringLiteral(".store.plist.L1nk00"),
                             QStringLiteral(".store.plist.D1r000")};
    expected.sort();
    EXPECT_EQ(QDir(root.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name),
              expected);
    EXPECT_EQ(readFile(path), QByteArrayLiteral("kept"));
}

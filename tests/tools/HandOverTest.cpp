// The hand-over files: written private and readable back, and removed by
// the clean-up only when they are corvana-ask's own and old.

#include "AskHarness.h"

#include "tools/corvana-ask/HandOver.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Creates a one-byte file whose modification time is set by hand, so a test can give it an age
// without waiting. A failed ASSERT_TRUE here only leaves this helper: the test is marked as
// failed, but its next lines still run.
void makeFile(const QString& path, const QDateTime& modified) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    file.flush(); // a later write would set the time anew
    // setFileTime works only on an open file, so the time is set before the destructor closes it.
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Lists a folder recursively as relative paths, each directory followed by its contents. Hidden
// and System bring in dot files and broken links, and sorting by name lets two listings be
// compared directly.
QStringList entriesUnder(const QString& folder) {
    QStringList entries;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        entries.append(entry.fileName());
        // Links to directories are listed but not entered, so the walk cannot leave the folder or
        // run in a circle.
        if (entry.isDir() && !entry.isSymLink())
            for (const QString& inner : entriesUnder(entry.filePath()))
                entries.append(entry.fileName() + u'/' + inner);
    }
    return entries;
}

// Packs one question and its answer into an activity, with the encoded conversation under
// "conversationData". Different texts give activities that the read-back check can tell apart.
UserActivity handOverOf(const QString& question, const QString& answer) {
    const Conversation conversation{
        {{QStringLiteral("user"), question}, {QStringLiteral("assistant"), answer}}};
    UserActivity activity(QStringLiteral("ChatWithAIIntent"));
    activity.userInfo.insert(QStringLiteral("conversationData"), *conversation.encoded());
    return activity;
}

TEST(HandOverTest, WritesEachActivityToANewPrivateFile) {
    QTemporaryDir runtime;
    const QString folder = runtime.filePath(QStringLiteral("corvana-ask"));
    // Taken before the writes, so both files are slightly less than 11 minutes old when the
    // clean-up is later given now plus 660 seconds.
    const QDateTime now = QDateTime::currentDateTime();
    const UserActivity first = handOverOf(QStringLiteral("One?"), QStringLiteral("1"));
    const UserActivity second = handOverOf(QStringLiteral("Two?"), QStringLiteral("2"));

    const Result<QString> firstFile = HandOver::writeActivity(folder, first);
    ASSERT_TRUE(firstFile) << firstFile.error().toStdString();
    // A folder that lost its privacy gets it back before the next file goes in.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
    const Result<QString> secondFile = HandOver::writeActivity(folder, second);
    ASSERT_TRUE(secondFile) << secondFile.error().toStdString();

    EXPECT_NE(*firstFile, *secondFile);
    EXPECT_EQ(modeBits(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const auto& [file, activity] : {std::pair{*firstFile, first}, {*secondFile, second}}) {
        EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
        EXPECT_EQ(modeBits(file), QFile::ReadOwner | QFile::WriteOwner);
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(UserActivity::decoded(written.readAll()), activity);
    }
    // Written and cleaned up under the same name: both are gone once old.
    EXPECT_EQ(HandOver::removeStaleFiles(folder, now.addSecs(11 * 60)), 2);
    // The count of 2 alone would not reveal a leftover temporary file; the empty listing, which
    // includes hidden entries, does.
    EXPECT_TRUE(entriesUnder(folder).isEmpty());
}

TEST(HandOverTest, RefusesAFolderThatIsNotOne) {
    QTemporaryDir runtime;
    const QString folder = runtime.filePath(QStringLiteral("corvana-ask"));
    const QDateTime now = QDateTime::currentDateTime();
    makeFile(runtime.filePath(QStringLiteral("elsewhere")), now);
    // The folder's name is taken by a link to a regular file, so writeActivity has to report an
    // error instead of a path.
    ASSERT_TRUE(QFile::link(runtime.filePath(QStringLiteral("elsewhere")), folder));
    EXPECT_FALSE(
        HandOver::writeActivity(folder, handOverOf(QStringLiteral("Q"), QStringLiteral("A"))));
}

// Every age is measured against one fixed now, which is also passed to the clean-up. Files of 660
// seconds may go and files of 540 must stay, so the limit is held between 9 and 11 minutes.
TEST(HandOverTest, CleanUpRemovesOnlyItsOwnOldFiles) {
    QTemporaryDir runtime;
    const QString folder = runtime.filePath(QStringLiteral("corvana-ask"));
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(QDir().mkdir(folder));
    const QDateTime old = now.addSecs(-11 * 60);
    const QDateTime young = now.addSecs(-9 * 60);
    const auto inFolder = [&](const char* name) -> QString {
        return folder + u'/' + QLatin1String(name);
    };

    makeFile(inFolder("handover-Ab3dE9.activity"), old); // the one to go
    makeFile(inFolder("handover-Xy7zQ2.activity"), young);
    // This file and the next three are old enough to go, so only their names can save them: an
    // extra suffix, three characters instead of six, a leading dot, and an unrelated name.
    makeFile(inFolder("handover-Ab3dE9.activity.tmp"), old);
    makeFile(inFolder("handover-Ab3.activity"), old);
    makeFile(inFolder(".handover-Ab3dE9.activity"), old);
    makeFile(inFolder("notes.txt"), old);
    ASSERT_TRUE(QDir().mkdir(inFolder("handover-Dir123.activity")));
    // Old and correctly named, but one level down: it survives only if the clean-up does not
    // descend into directories.
    makeFile(inFolder("handover-Dir123.activity/handover-Inn123.activity"), old);
    // A link under the name of a hand-over file, to an old file outside.
    const QString outside = runtime.filePath(QStringLiteral("handover-Out123.activity"));
    makeFile(outside, old);
    // QFileInfo reads a link's modification time from its target, so this link looks 11 minutes
    // old and has to be spared for being a link.
    ASSERT_TRUE(QFile::link(outside, inFolder("handover-Lnk123.activity")));

    // A snapshot taken before the clean-up. Taking the one expected name out of it keeps the
    // sorted order, so the comparison below also catches any other entry lost or added.
    const QStringList before = entriesUnder(folder);
    EXPECT_EQ(HandOver::removeStaleFiles(folder, now), 1);
    QStringList expected = before;
    expected.removeOne(QStringLiteral("handover-Ab3dE9.activity"));
    EXPECT_EQ(entriesUnder(folder), expected);
    EXPECT_TRUE(QFileInfo::exists(outside));

    // A folder that is not there yet is no failure.
    EXPECT_EQ(HandOver::removeStaleFiles(runtime.filePath(QStringLiteral("missing")), now), 0);
}

} // namespace

// The conversation file: who may read it, and which conversations are
// forgotten once they are older than the retention period.

#include "backend/ConversationStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace std::chrono_literals;
namespace json = boost::json;

namespace {
// One user message in an array, the form in which append() takes the messages of a turn.
json::array turn(const std::string& text) {
    return {{{"role", "user"}, {"content", text}}};
}

// Dates the turn back as if it had been stored at instant.
void storedAt(const std::string& path, const std::string& id,
              std::chrono::system_clock::time_point instant) {
    sqlite3* database = nullptr;
    // ASSERT_EQ returns from this helper only, not from the calling test, and needs the function
    // to return void.
    ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "UPDATE turns SET created = ?1 WHERE id = ?2", -1, &statement,
                       nullptr);
    sqlite3_bind_int64(
        statement, 1,
        std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count());
    // The length -1 reads the id up to its terminating zero, and SQLITE_TRANSIENT makes SQLite
    // keep its own copy.
    sqlite3_bind_text(statement, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    // An UPDATE that matches no row also ends with SQLITE_DONE, so the count is what catches an id
    // missing from the table.
    EXPECT_EQ(sqlite3_changes(database), 1);
    sqlite3_finalize(statement);
    sqlite3_close(database);
}
} // namespace

TEST(ConversationStore, FilesAreReadableByTheOwnerOnly) {
    QTemporaryDir directory;
    const std::string path = directory.filePath(QStringLiteral("c.sqlite")).toStdString();
    // With this mask a file created in the usual way gets 0666 & ~022 = 0644, readable by
    // everyone. Mode 0600 below can then only come from the store itself. The mask belongs to the
    // whole process and is put back afterwards.
    const mode_t previous = umask(022);
    std::string error;
    std::unique_ptr<ConversationStore> store = ConversationStore::open(path, &error);
    ASSERT_TRUE(store) << error;
    // The write brings the -wal and -shm files into being. The store has to stay open while they
    // are examined, since SQLite normally removes them when the last connection closes.
    ASSERT_TRUE(store->append(std::nullopt, turn("hello")));
    umask(previous);
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        struct stat status {};
        ASSERT_EQ(stat((path + suffix).c_str(), &status), 0) << suffix;
        // The mask drops the file type bits and leaves the permissions.
        EXPECT_EQ(status.st_mode & 0777, 0600u) << suffix;
    }
}

TEST(ConversationStore, PruneForgetsConversationsNotContinuedSinceTheCutoff) {
    QTemporaryDir directory;
    const std::string path = directory.filePath(QStringLiteral("c.sqlite")).toStdString();
    std::string error;
    std::unique_ptr<ConversationStore> store = ConversationStore::open(path, &error);
    ASSERT_TRUE(store) << error;
    const auto now = std::chrono::system_clock::now();
    // Ten days beyond the 30-day cutoff used below.
    const auto old = now - 40 * 24h;

    // An old conversation of two turns, a conversation that started long ago
    // and was continued recently, and an old branch of that one.
    const std::string oldFirst = store->append(std::nullopt, turn("a1")).value();
    const std::string oldSecond = store->append(oldFirst, turn("a2")).value();
    const std::string livingFirst = store->append(std::nullopt, turn("b1")).value();
    const std::string livingSecond = store->append(livingFirst, turn("b2")).value();
    const std::string deadBranch = store->append(livingFirst, turn("c")).value();
    // livingSecond is left out and keeps its present time, which is what makes its conversation a
    // living one.
    for (const std::string& id : {oldFirst, oldSecond, livingFirst, deadBranch})
        storedAt(path, id, old);

    // The three are oldFirst, oldSecond and deadBranch. livingFirst is just as old but stays,
    // because the recent livingSecond continues it and its history would otherwise lose its
    // beginning.
    EXPECT_EQ(store->prune(now - 30 * 24h), 3);
    EXPECT_FALSE(store->history(oldSecond));
    EXPECT_FALSE(store->history(oldFirst));
    EXPECT_FALSE(store->history(deadBranch));
    const std::optional<json::array> living = store->history(livingSecond);
    ASSERT_TRUE(living);
    // The history runs from the first turn to the one asked for and holds nothing of the pruned
    // branch.
    EXPECT_EQ(*living, (json::array{turn("b1")[0], turn("b2")[0]}));
    // A second run with the same age limit finds nothing more: the old turn that was kept is not
    // counted.
    EXPECT_EQ(store->prune(now - 30 * 24h), 0);
}

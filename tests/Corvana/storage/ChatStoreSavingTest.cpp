// Saving the chats: a snapshot written in the background, no write at start-up
// when nothing changed, and a store that survives being killed mid-write.

#include "LargeHistory.h"
#include "platform/DefaultsStore.h"
#include "shared/PlistRecords.h"
#include "storage/ChatStore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <thread>

namespace {
// Has to be the key under which the store itself keeps its chats; otherwise the helpers below
// would write and read a value that loading never looks at.
const QString chatsKey = QStringLiteral("allSavedChats");

ChatMessage message(std::int64_t id, const QString& request) {
    return ChatMessage{id, request, QString(), false, std::nullopt, std::nullopt, std::nullopt};
}

Chat chat(std::int64_t id, std::vector<ChatMessage> messages) {
    return Chat{id, QString(), std::move(messages), std::nullopt, std::nullopt, std::nullopt};
}

class ChatStoreSavingTest : public ::testing::Test {
protected:
    // The chats in the file as it is now; nullopt when they cannot be read.
    std::optional<std::vector<Chat>> chatsInFile() const {
        // Reads the file itself rather than asking a live DefaultsStore, whose values in memory
        // may be ahead of the disk. An unreadable file, a missing key, a value that is not data
        // and undecodable data all end as nullopt.
        const Result<PlistDictionary> values = DefaultsStore::readFile(preferences);
        const PlistValue* stored = values ? values->find(chatsKey) : nullptr;
        return stored && stored->data() ? PlistRecords::decodeArray<Chat>(*stored->data())
                                        : std::nullopt;
    }

    // There is no flush here: callers use the file right after this returns, so they count on it
    // being in place once the local DefaultsStore is destroyed.
    void storeChats(const std::vector<Chat>& chats) {
        DefaultsStore defaults(preferences);
        defaults.setObject(chatsKey, *PlistRecords::encodeArray(chats));
    }

    // The inode number tells whether the file was replaced. This relies on a write putting a new
    // file in place, since rewriting the same file would keep the number. A missing file counts as
    // 0, so "still no file" compares as unchanged.
    ino_t fileIdentity() const {
        struct stat status = {};
        return ::stat(QFile::encodeName(preferences).constData(), &status) == 0 ? status.st_ino : 0;
    }

    QTemporaryDir folder;
    QString preferences = folder.path() + QStringLiteral("/Preferences/test.plist");
};
} // namespace

TEST_F(ChatStoreSavingTest, ASaveWritesTheChatsAsTheyWereWhenItWasAsked) {
    DefaultsStore defaults(preferences);
    ChatStore store(defaults, folder.path());
    store.appendChat(chat(1, {message(1, QStringLiteral("question"))}));
    // A copy, not a reference: it has to keep the empty response while the store moves on to the
    // partial answer.
    const std::vector<Chat> saved = store.allChats();

    store.saveChats();
    // Changes after the save reach memory at once and the file only with the next save.
    store.setLastResponse(1, QStringLiteral("partial answer"));
    EXPECT_EQ(store.allChats().front().messages.front().response, QStringLiteral("partial answer"));

    // The save may still be on its way to the disk, so the file is compared only after the flush
    // has succeeded.
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(chatsInFile(), saved);
    store.saveChats();
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(chatsInFile(), store.allChats());
}

TEST_F(ChatStoreSavingTest, LoadingWritesOnlyWhenTheCleanUpRemovedAChat) {
    struct Case {
        const char* name;
        std::vector<Chat> stored;
        bool written;
    };
    const Case cases[] = {
        {"nothing stored", {}, false},
        {"no empty chat", {chat(1, {message(1, QStringLiteral("kept"))})}, false},
        {"an empty chat", {chat(1, {message(1, QStringLiteral("kept"))}), chat(2, {})}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts without a file, so nothing stored by the case before can be loaded.
        QFile::remove(preferences);
        if (!test.stored.empty())
            storeChats(test.stored);
        // Taken after the case's data is in place and before the store under test opens, so a
        // difference can only come from the load and the flush.
        const ino_t before = fileIdentity();

        DefaultsStore defaults(preferences);
        ChatStore store(defaults, folder.path());
        store.loadChats();
        ASSERT_TRUE(defaults.flush());

        EXPECT_EQ(fileIdentity() != before, test.written);
        EXPECT_EQ(store.allChats().size(), test.stored.empty() ? 0u : 1u);
        if (!test.stored.empty()) {
            EXPECT_EQ(chatsInFile(), store.allChats());
        }
    }
}

// The kept chats still reach the file with the next write of any other value.
TEST_F(ChatStoreSavingTest, ChatsLoadedWithoutAWriteAreWrittenWithTheNextChange) {
    const std::vector<Chat> stored{chat(1, {message(1, QStringLiteral("kept"))})};
    storeChats(stored);
    DefaultsStore defaults(preferences);
    ChatStore store(defaults, folder.path());
    store.loadChats();

    defaults.setObject(QStringLiteral("selectedGPTModel"), QStringLiteral("GPT 5.2"));
    ASSERT_TRUE(defaults.flush());

    EXPECT_EQ(chatsInFile(), stored);
}

// A child saving a large history is killed at random moments; the store then
// holds one of the two versions it was writing, whole.
TEST_F(ChatStoreSavingTest, AKilledSaveLeavesTheOldOrTheNewChats) {
    const std::vector<Chat> versions[] = {largeHistory(QStringLiteral("old")),
                                          largeHistory(QStringLiteral("new"))};
    storeChats(versions[0]);
    // The fixed seed repeats the same delays in every run of the test; where in a write the kill
    // lands still varies with the machine.
    QRandomGenerator random(20240613);
    int killedAfterTheOld = 0;
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        QProcess saver;
        saver.start(QStringLiteral(CORVANA_BINARY_DIR "/chat_store_saver"), {preferences});
        // Killing before the first output would only interrupt the child's start-up, not a save.
        ASSERT_TRUE(saver.waitForReadyRead(30'000));
        std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(400)));
        ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
        // The child must be gone before the file is read, or it could still be changing it.
        ASSERT_TRUE(saver.waitForFinished(30'000));

        const std::optional<std::vector<Chat>> stored = chatsInFile();
        ASSERT_TRUE(stored);
        // Whole histories are compared, so a mixture of the two versions equals neither and fails.
        // Later runs start from whatever the run before left in the file.
        const bool old = *stored == versions[0];
        EXPECT_TRUE(old || *stored == versions[1]);
        killedAfterTheOld += old ? 1 : 0;
    }
    // Recorded but not checked, because the split between old and new depends on timing.
    RecordProperty("killedWithTheOldVersionStored", killedAfterTheOld);
}

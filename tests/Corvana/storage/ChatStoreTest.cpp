// The chat store: ids, loading and its clean-up, favourites, picture files
// and the helpers that screens use on chats.

#include "storage/ChatStore.h"
#include "ConsoleCapture.h"
#include "StoreContents.h"
#include "platform/DefaultsStore.h"
#include "platform/plist/BinaryPropertyList.h"
#include "shared/PlistRecords.h"
#include "storage/ChatTitle.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace {
// The fraction .25 is exact in binary, so the time converts to exactly 1734100000250 milliseconds,
// and comparisons need no tolerance.
constexpr double fixedTime = 1734100000.25;
// Given to the store as its clock, which makes the time of a new chat and the names of saved
// pictures predictable.
double fixedClock() {
    return fixedTime;
}
const QString chatsKey = QStringLiteral("allSavedChats");
const QString favoritesKey = QStringLiteral("allSavedFavorites");

ChatMessage message(std::int64_t id, const QString& request, const QString& response = {}) {
    return ChatMessage{id, request, response, false, std::nullopt, std::nullopt, std::nullopt};
}

Chat chat(std::int64_t id, std::vector<ChatMessage> messages, QString systemMessage = {}) {
    return Chat{
        id,          std::move(systemMessage), std::move(messages), std::nullopt, std::nullopt,
        std::nullopt};
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// with the expected content.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ChatStoreTest : public ::testing::Test {
protected:
    QString documents() const { return m_folder.path() + QStringLiteral("/Documents"); }
    QString imagesFolder() const { return documents() + QStringLiteral("/ChatImages"); }
    QString preferencesFolder() const { return m_folder.path() + QStringLiteral("/Preferences"); }

    // Puts records under the key as an earlier run would have left them, without going through the
    // store. The records must be encodable, as the result is dereferenced unchecked.
    template <typename Record>
    void storeRecords(const QString& key, const std::vector<Record>& records) {
        defaults.setObject(key, *PlistRecords::encodeArray(records));
    }

    // Decodes the current value in the defaults, not the file, so no flush is needed before a
    // check. It gives nullopt both when there are no bytes under the key and when they do not
    // decode, which is why tests for "nothing stored" ask for the object itself.
    template <typename Record>
    std::optional<std::vector<Record>> storedRecords(const QString& key) const {
        const std::optional<QByteArray> bytes = defaults.data(key);
        return bytes ? PlistRecords::decodeArray<Record>(*bytes) : std::nullopt;
    }

    QStringList filesAside() const {
        return QDir(preferencesFolder()).entryList({QStringLiteral("*.corrupt.*")}, QDir::Files);
    }

    // The folder has to come first: the defaults and the store take their paths from it, and it
    // must still exist while they are destroyed.
    QTemporaryDir m_folder;
    DefaultsStore defaults{m_folder.path() + QStringLiteral("/Preferences/test.plist")};
    ChatStore store{defaults, documents(), &fixedClock};
};
} // namespace

TEST(NextFreeIdTest, CountsUpwardsAndFillsHolesAboveTheLimit) {
    struct Case {
        std::vector<std::int64_t> ids;
        std::int64_t expected;
    };
    // Adding one to this id would overflow, so the cases that use it check that such ids are never
    // simply counted up.
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // Below the limit the answer is the largest id plus one: {5} gives 6, and the gap under it
    // stays unused. Once an id has reached 999'999'999, the lowest free number that follows an
    // existing id is taken instead: {999'999'999, 3, 1} gives 2, and {7, 999'999'999} gives 8.
    // Order and duplicates make no difference.
    const Case cases[] = {
        {{}, 1},
        {{1, 2, 3}, 4},
        {{5}, 6},
        {{3, 1, 2}, 4},
        {{2, 2}, 3},
        {{999'999'998}, 999'999'999},
        {{999'999'999, 3, 1}, 2},
        {{7, 999'999'999}, 8},
        {{1, 2, 999'999'999, 1'000'000'005}, 3},
        // No hole above any id: the lowest free id from 1.
        {{999'999'999}, 1},
        {{999'999'998, 999'999'999}, 1},
        {{1, 1'000'000'000}, 2},
        {{5, largest, largest}, 6},
        {{largest}, 1},
    };
    for (const Case& c : cases) {
        // The cases have no names, so the ids themselves label a failure.
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        EXPECT_EQ(nextFreeId(c.ids), c.expected);
    }
}

TEST_F(ChatStoreTest, NewChatsAndMessagesTakeTheNextFreeIds) {
    addChats(store, {chat(4, {message(1, QStringLiteral("a")), message(9, QStringLiteral("b"))}),
                     chat(2, {})});
    // Chat ids 4 and 2 give 5. Messages are counted per chat, and the argument is a position: ids
    // 1 and 9 at position 0 give 10, while the empty chat at 1 and the position past the end both
    // give 1.
    EXPECT_EQ(store.nextChatId(), 5);
    EXPECT_EQ(store.nextMessageId(0), 10);
    EXPECT_EQ(store.nextMessageId(1), 1);
    EXPECT_EQ(store.nextMessageId(2), 1);

    const Chat created = store.newChat();
    EXPECT_EQ(created.chatId, 5);
    // A new chat starts with the default system message but without a title or model; the title
    // comes with its first completed answer and the model with its first question.
    EXPECT_EQ(created.systemMessage, defaultSystemMessage.toString());
    EXPECT_TRUE(created.messages.empty());
    EXPECT_EQ(created.lastUpdated, QDateTime::fromMSecsSinceEpoch(1734100000250, QTimeZone::utc()));
    EXPECT_FALSE(created.title);
    EXPECT_FALSE(created.lastUsedModel);
    // The caller appends it; nothing is stored yet.
    EXPECT_EQ(store.allChats().size(), 2u);
    EXPECT_FALSE(defaults.object(chatsKey));
}

TEST_F(ChatStoreTest, LoadingDropsEmptyChatsAndWritesTheRestBack) {
    const std::vector<Chat> stored{chat(1, {message(1, QStringLiteral("first"))}), chat(2, {}),
                                   chat(3, {message(1, QStringLiteral("third"))}), chat(4, {})};
    storeRecords(chatsKey, stored);

    store.loadChats();

    // The chats that remain keep their order and their ids; 3 does not become 2 when the empty
    // chat before it goes.
    const std::vector<Chat> expected{stored[0], stored[2]};
    EXPECT_EQ(store.allChats(), expected);
    EXPECT_EQ(storedRecords<Chat>(chatsKey), expected);
}

TEST_F(ChatStoreTest, LoadingWithNothingStoredStoresNothing) {
    store.loadChats();
    store.loadFavorites();

    EXPECT_TRUE(store.allChats().empty());
    // The key must stay absent. Storing an empty array would look the same in memory but would be
    // a write that nothing called for.
    EXPECT_FALSE(defaults.object(chatsKey));
    EXPECT_FALSE(defaults.object(favoritesKey));
}

TEST_F(ChatStoreTest, LoadsChatsWrittenByAnotherPropertyListWriter) {
    // Made by fixtures/make_chats_fixture.py with Python's plistlib.
    defaults.setObject(chatsKey, readFile(QStringLiteral(CORVANA_TEST_SOURCE_DIR
                                                         "/storage/fixtures/chats.plist")));

    store.loadChats();

    // Has every optional field of a chat set, and text beyond ASCII, to show that each value lands
    // in its own field. The time ends in .5 seconds, hence 500 milliseconds.
    const Chat first{
        1,
        QStringLiteral("Answer briefly."),
        {ChatMessage{1, QStringLiteral("Wie spät ist es in Zürich? 🕰️"),
                     QStringLiteral("Es ist **zwölf** Uhr — Mittag."), true,
                     QStringList{QStringLiteral("chat_1_msg_1_img_0_1734100000.5.jpg")},
                     std::nullopt, QStringLiteral("resp_0001")}},
        QDateTime::fromMSecsSinceEpoch(1734100000500, QTimeZone::utc()),
        QStringLiteral("Uhrzeit"),
        QStringLiteral("GPT 5.2 Thinking")};
    // The opposite case: generated pictures without a request, in a chat that has no time, title
    // or model.
    ChatMessage pictures = message(3, QString(), QStringLiteral("Here are two pictures."));
    pictures.generatedImageFileNames = {
        QStringLiteral("chat_999999999_msg_3_gen_0_1734100001.25.png"),
        QStringLiteral("chat_999999999_msg_3_gen_1_1734100001.25.png")};
    const Chat second = chat(999'999'999, {pictures, message(4, QStringLiteral("Thanks"))},
                             defaultSystemMessage.toString());

    ASSERT_EQ(store.allChats().size(), 2u);
    EXPECT_EQ(store.allChats()[0], first);
    EXPECT_EQ(store.allChats()[1], second);
    // Id 999'999'999 is at the limit, so the next id is not one above it but the first free one
    // after 1.
    EXPECT_EQ(store.nextChatId(), 2);
}

TEST_F(ChatStoreTest, AnUndecodableStoredValueIsKeptUntilItIsSetAside) {
    // A well-formed property list that is still no chat, since a required key is gone. Together
    // with bytes that only begin like a property list and a value that is not data, it covers
    // three different points at which decoding can fail.
    PlistDictionary withoutMessages = chat(1, {message(1, QStringLiteral("x"))}).toPlist();
    withoutMessages.remove(u"messages");
    const PlistValue undecodable[] = {
        PlistValue(QByteArrayLiteral("bplist00 but not really")),
        PlistValue(*BinaryPropertyList::encode(PlistArray{PlistValue(withoutMessages)})),
        PlistValue(QStringLiteral("a text, not data")),
    };
    for (const PlistValue& value : undecodable) {
        SCOPED_TRACE(static_cast<int>(value.type()));
        // A folder and a store of its own for each value, so the copies counted below cannot come
        // from an earlier pass.
        QTemporaryDir folder;
        DefaultsStore preferences(folder.path() + QStringLiteral("/prefs.plist"));
        ChatStore chats(preferences, folder.path(), &fixedClock);
        preferences.setObject(chatsKey, value);
        // Has to be in place before the load, because it is the load that prints the error.
        ConsoleCapture console;

        chats.loadChats();

        EXPECT_TRUE(chats.allChats().empty());
        EXPECT_EQ(console.count(QStringLiteral("Error when loading chats")), 1);
        // A failed load only leaves the chats in memory empty. Writing that empty list back here
        // would destroy the only copy of the user's data.
        EXPECT_EQ(*preferences.object(chatsKey), value);

        // The first real save replaces the value, but only after keeping a copy.
        chats.appendChat(chat(1, {message(1, QStringLiteral("new"))}));
        chats.saveChats();
        const QStringList aside =
            QDir(folder.path()).entryList({QStringLiteral("allSavedChats.*.corrupt.plist")});
        // Checked before front() is used below; without a copy there is no name to read.
        ASSERT_EQ(aside.size(), 1);
        const QByteArray kept = readFile(folder.path() + QLatin1Char('/') + aside.front());
        // Data is kept as its bytes, any other value as a property list.
        EXPECT_EQ(value.data() ? PlistValue(kept) : BinaryPropertyList::decode(kept), value);
        // After the save the key holds the new chats in readable form, so the old value exists
        // only in the copy.
        EXPECT_EQ(PlistRecords::decodeArray<Chat>(*preferences.data(chatsKey)), chats.allChats());

        // Later saves just replace.
        chats.saveChats();
        // The value being replaced now decodes, so a second save makes no further copy and the
        // count stays at one.
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.corrupt.*")}).size(), 1);
    }
}

TEST_F(ChatStoreTest, LoadsFavoritesAndKeepsThemWhenTheStoredValueIsUndecodable) {
    const Favorite kept{QStringLiteral("in memory"), QString(), 1, 1};
    // Puts a favourite in memory first, so that the failed load below has something it could
    // wrongly clear.
    setFavorites(store, defaults, {kept});
    defaults.setObject(favoritesKey, QByteArrayLiteral("garbage"));
    {
        // The inner scope limits the capture to the failing load; the successful one further down
        // runs without it.
        ConsoleCapture console;
        store.loadFavorites();
        EXPECT_EQ(console.count(QStringLiteral("Error when loading chats")), 1);
    }
    EXPECT_EQ(store.allFavorites(), std::vector<Favorite>{kept});
    EXPECT_EQ(defaults.data(favoritesKey), QByteArrayLiteral("garbage"));
    // Loading alone sets nothing aside, as the bad value is still in its place.
    EXPECT_TRUE(filesAside().isEmpty());

    const std::vector<Favorite> stored{{QStringLiteral("q1"), QStringLiteral("a1"), 3, 1},
                                       {QStringLiteral("q2"), QStringLiteral("a2"), 3, 2}};
    storeRecords(favoritesKey, stored);
    // A load that succeeds replaces the whole list: the favourite from memory is gone, not merged
    // with the two stored ones.
    store.loadFavorites();
    EXPECT_EQ(store.allFavorites(), stored);
}

TEST_F(ChatStoreTest, StarringCopiesTheExchangeAndUnstarringRemovesEveryCopy) {
    addChats(store, {chat(1, {message(1, QStringLiteral("other"), QStringLiteral("x"))}),
                     chat(5, {message(1, QStringLiteral("q1"), QStringLiteral("a1")),
                              message(2, QStringLiteral("q2"), QStringLiteral("a2"))})});
    const Favorite older{QStringLiteral("older"), QString(), 9, 9};
    setFavorites(store, defaults, {older});

    // The first two arguments are positions, of the chat and of the message in it, not ids.
    // Position 1 is the chat with id 5, so 1, 1 stars message 2 there, and the favourite records
    // the ids 5 and 2.
    store.setFavorite(1, 1, true);
    store.setFavorite(1, 0, true);
    store.setFavorite(1, 1, true); // a duplicate from starring again
    const Favorite second{QStringLiteral("q2"), QStringLiteral("a2"), 5, 2};
    const Favorite first{QStringLiteral("q1"), QStringLiteral("a1"), 5, 1};
    // Favourites stand in the order of starring, not of the messages, and starring twice adds a
    // second copy instead of being ignored.
    EXPECT_EQ(store.allFavorites(), (std::vector<Favorite>{older, second, first, second}));
    EXPECT_TRUE(store.allChats()[1].messages[1].isFavorite);
    // Starring touches two stored values, the list of favourites and the flag in the chat's
    // message. Both have to be saved, or they would disagree after a restart.
    EXPECT_EQ(storedRecords<Favorite>(favoritesKey), store.allFavorites());
    EXPECT_EQ(storedRecords<Chat>(chatsKey), store.allChats());

    store.setFavorite(1, 1, false);
    // Both copies of the second exchange go with one call, while the favourite of the other
    // message in the same chat stays.
    EXPECT_EQ(store.allFavorites(), (std::vector<Favorite>{older, first}));
    EXPECT_FALSE(store.allChats()[1].messages[1].isFavorite);
    EXPECT_TRUE(store.allChats()[1].messages[0].isFavorite);
    EXPECT_EQ(storedRecords<Favorite>(favoritesKey), store.allFavorites());
    EXPECT_EQ(storedRecords<Chat>(chatsKey), store.allChats());

    // Positions out of range change nothing.
    store.setFavorite(1, 2, true);
    // Together with the call above, this goes one past the end in each direction: the chat has
    // messages 0 and 1, and the store has chats 0 and 1.
    store.setFavorite(2, 0, true);
    EXPECT_EQ(store.allFavorites().size(), 2u);
}

TEST_F(ChatStoreTest, FindsTheChatOfAFavorite) {
    // Id 5 occurs twice to show that the first chat with a matching id wins, at position 1. The
    // other favourite names chat 4, which does not exist.
    addChats(store, {chat(3, {}), chat(5, {}), chat(5, {})});
    setFavorites(store, defaults, {{QString(), QString(), 5, 1}, {QString(), QString(), 4, 1}});
    EXPECT_EQ(store.chatIndexForFavorite(0), 1u);
    EXPECT_EQ(store.chatIndexForFavorite(1), std::nullopt);
    // There are only two favourites, so position 2 is out of range and gives the same nullopt as a
    // missing chat.
    EXPECT_EQ(store.chatIndexForFavorite(2), std::nullopt);
}

TEST(ChatStoreImageNameTest, NamesFollowTheKindIdsPositionAndTime) {
    struct Case {
        ChatStore::ImageKind kind;
        std::size_t position;
        double time;
        const char* expected;
    };
    // The kind decides both the middle part and the extension: "img" with .jpg for the user's
    // pictures, "gen" with .png for generated ones. A whole number of seconds keeps its ".0", so
    // the name always has a fraction.
    const Case cases[] = {
        {ChatStore::ImageKind::User, 0, 1734100000.123456,
         "chat_12_msg_3_img_0_1734100000.123456.jpg"},
        {ChatStore::ImageKind::User, 2, 1734100000.0, "chat_12_msg_3_img_2_1734100000.0.jpg"},
        {ChatStore::ImageKind::Generated, 1, 1734100000.5, "chat_12_msg_3_gen_1_1734100000.5.png"},
        // The shortest text that reads back to the same double.
        {ChatStore::ImageKind::Generated, 0, 0.1 + 0.2,
         "chat_12_msg_3_gen_0_0.30000000000000004.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatStore::imageFileName(c.kind, 12, 3, c.position, c.time),
                  QString::fromUtf8(c.expected));
}

TEST_F(ChatStoreTest, SavingPicturesSkipsThoseThatCannotBeWritten) {
    struct Case {
        ChatStore::ImageKind kind;
        const char* failure;
    };
    const Case cases[] = {{ChatStore::ImageKind::User, "Error saving image: "},
                          {ChatStore::ImageKind::Generated, "Error saving generated image: "}};
    const std::vector<QByteArray> pictures{"first", "second", "third"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        // Predicts the store's own names. This works because the store's clock always returns the
        // same fixed time.
        const auto name = [&c](std::size_t position) {
            return ChatStore::imageFileName(c.kind, 4, 7, position, fixedTime);
        };
        // A folder where the second picture belongs makes its write fail, even as root.
        ASSERT_TRUE(QDir().mkpath(imagesFolder() + QLatin1Char('/') + name(1)));
        ConsoleCapture console;

        const QStringList saved = c.kind == ChatStore::ImageKind::User
                                      ? store.saveMessageImages(pictures, 4, 7)
                                      : store.saveGeneratedImages(pictures, 4, 7);

        // The third picture keeps position 2 in its name although only two were saved: names
        // follow the place in the input, not the count of successes, and the result lists only
        // files that exist.
        EXPECT_EQ(saved, (QStringList{name(0), name(2)}));
        EXPECT_EQ(readFile(imagesFolder() + QLatin1Char('/') + name(0)), "first");
        EXPECT_EQ(readFile(imagesFolder() + QLatin1Char('/') + name(2)), "third");
        const QStringList lines = console.lines();
        // Only the second picture failed, so there is one line; the check also protects front()
        // below.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.front().startsWith(QString::fromUtf8(c.failure)))
            << lines.front().toStdString();
    }
}

TEST_F(ChatStoreTest, DeletingChatPicturesRemovesOnlyPlainNamesInTheFolder) {
    // Creates missing parent folders first, since opening a file for writing does not, and reports
    // success only if its one byte was written.
    const auto touch = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    const QString folder = imagesFolder();
    for (const QString& name :
         {QStringLiteral("a.jpg"), QStringLiteral("b.png"), QStringLiteral("c.jpg"),
          QStringLiteral("kept.jpg"), QStringLiteral("sub/inner.jpg")})
        ASSERT_TRUE(touch(folder + QLatin1Char('/') + name));
    ASSERT_TRUE(touch(documents() + QStringLiteral("/outside.jpg")));

    // Of the three names only a.jpg can be deleted: the second points outside the pictures folder
    // and the third has no file. The generated names below add a subfolder, the parent folder and
    // an empty name.
    ChatMessage first = message(1, QStringLiteral("q"));
    first.imageFileNames = {QStringLiteral("a.jpg"), QStringLiteral("../outside.jpg"),
                            QStringLiteral("missing.jpg")};
    first.generatedImageFileNames = {QStringLiteral("b.png"), QStringLiteral("sub/inner.jpg"),
                                     QStringLiteral(".."), QString()};
    ChatMessage second = message(2, QStringLiteral("q"));
    second.imageFileNames = {QStringLiteral("c.jpg")};
    ChatMessage elsewhere = message(1, QStringLiteral("q"));
    elsewhere.imageFileNames = {QStringLiteral("kept.jpg")};
    // The argument of the deletion below is a position, so 1 means the chat with id 2. The picture
    // of the chat at position 0 must survive.
    addChats(store, {chat(1, {elsewhere}), chat(2, {first, second})});
    ConsoleCapture console;

    store.deleteChatImages(1);

    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("kept.jpg")});
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/sub/inner.jpg")));
    EXPECT_TRUE(QFile::exists(documents() + QStringLiteral("/outside.jpg")));
    // Eight names are listed and three files go: a.jpg, b.png and c.jpg. The other five names
    // delete nothing but produce four lines, so lines and skipped names do not match one to one.
    EXPECT_EQ(console.lines().size(), 4);
    // The chat itself is left to the caller.
    EXPECT_EQ(store.allChats().size(), 2u);
}

TEST(ChatStoreHelpersTest, ConversationMessagesPairEveryRequestWithItsResponse) {
    const std::vector<ChatMessage> messages{
        message(1, QStringLiteral("Hi"), QStringLiteral("Hello!")),
        message(2, QStringLiteral("And now?"))};
    // A request without a response still yields an assistant entry, with empty text, so the roles
    // alternate strictly. The chat has no system message, and no empty entry is made for it.
    const std::vector<Message> exchange{{QStringLiteral("user"), QStringLiteral("Hi")},
                                        {QStringLiteral("assistant"), QStringLiteral("Hello!")},
                                        {QStringLiteral("user"), QStringLiteral("And now?")},
                                        {QStringLiteral("assistant"), QString()}};
    EXPECT_EQ(ChatStore::conversationMessages(chat(1, messages)), exchange);

    std::vector<Message> withSystem{{QStringLiteral("system"), QStringLiteral("Be brief.")}};
    withSystem.insert(withSystem.end(), exchange.begin(), exchange.end());
    EXPECT_EQ(ChatStore::conversationMessages(chat(1, messages, QStringLiteral("Be brief."))),
              withSystem);

    // The system message does not depend on there being an exchange: without messages it is the
    // only entry.
    EXPECT_EQ(ChatStore::conversationMessages(chat(1, {}, QStringLiteral("Be brief."))).size(), 1u);
}

TEST(ChatStoreHelpersTest, DisplayTitlePrefersANonEmptyTitleThenTheFirstRequest) {
    struct Case {
        const char* name;
        std::optional<QString> title;
        std::vector<ChatMessage> messages;
        std::optional<QString> expected;
    };
    const std::vector<ChatMessage> two{message(1, QStringLiteral("first")),
                                       message(2, QStringLiteral("second"))};
    // An empty string and no value are different answers here. A first request that is empty gives
    // an empty title, while a chat without messages gives nullopt. An empty stored title counts as
    // none, so "first" is used, and the second message is never considered.
    const Case cases[] = {
        {"title", QStringLiteral("Trip"), two, QStringLiteral("Trip")},
        {"empty title", QString(), two, QStringLiteral("first")},
        {"no title", std::nullopt, two, QStringLiteral("first")},
        {"first request empty", std::nullopt, {message(1, QString())}, QString()},
        {"nothing", std::nullopt, {}, std::nullopt},
        {"empty title, no messages", QString(), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chat subject = chat(1, c.messages);
        subject.title = c.title;
        EXPECT_EQ(ChatStore::displayTitle(subject), c.expected);
    }
}

// Every change goes through an operation that saves what must survive (a
// finished answer, a rename, a removal, a star) and announces itself.
TEST_F(ChatStoreTest, OperationsSaveWhatMustSurviveAndAnnounceTheChange) {
    QList<std::pair<ChatStore::Change, std::int64_t>> announced;
    QObject::connect(&store, &ChatStore::chatsChanged, &store,
                     [&](ChatStore::Change change, std::int64_t id) {
                         announced.append({change, id});
                     });
    // Decodes the stored value afresh at each call, so every check sees what has been saved by
    // then and not what is in memory.
    const auto saved = [&] {
        return storedRecords<Chat>(chatsKey);
    };
    using Change = ChatStore::Change;

    const std::int64_t id = store.appendChat(store.newChat());
    EXPECT_EQ(id, 1);
    // A chat without messages is only held in memory; the first question is what causes it to be
    // saved.
    EXPECT_FALSE(saved());
    const std::optional<std::int64_t> sent = store.appendMessage(
        id, QStringLiteral("Question"), {QByteArrayLiteral("jpeg")}, QStringLiteral("gpt-5.2"));
    EXPECT_EQ(sent, 1);
    store.setLastResponse(id, QStringLiteral("Part"));
    EXPECT_EQ(store.chat(id)->messages.back().response, QStringLiteral("Part"));
    EXPECT_EQ(store.chat(id)->lastUsedModel, QStringLiteral("gpt-5.2"));
    ASSERT_TRUE(store.chat(id)->messages.back().imageFileNames.has_value());
    // Only the start of the name is compared; the rest carries the time.
    EXPECT_TRUE(store.chat(id)->messages.back().imageFileNames->front().startsWith(
        QStringLiteral("chat_1_msg_1_img_0_")));
    // The question is kept at once; nothing half-answered is stored.
    ASSERT_TRUE(saved());
    ASSERT_EQ(saved()->front().messages.size(), 1u);
    EXPECT_EQ(saved()->front().messages.front().request, QStringLiteral("Question"));
    EXPECT_TRUE(saved()->front().messages.front().response.isEmpty());

    store.completeLastMessage(id, QStringLiteral("Whole answer"), QStringLiteral("resp_1"), {});
    // A reference into the store's own messages. It is read only up to the title check, as a later
    // append may move the messages in memory.
    const ChatMessage& answered = store.chat(id)->messages.back();
    EXPECT_EQ(answered.response, QStringLiteral("Whole answer"));
    EXPECT_EQ(answered.messageId, 2); // a fresh id on completion
    EXPECT_EQ(answered.openaiResponseId, QStringLiteral("resp_1"));
    EXPECT_EQ(store.chat(id)->title,
              titleFromFirstExchange(QStringLiteral("Question"), QStringLiteral("Whole answer")));
    ASSERT_TRUE(saved());
    // With no answer arriving, the stored chats and those in memory are equal again.
    EXPECT_EQ(*saved(), store.allChats());

    // A failed answer keeps its question, unanswered, and saves it; a retry
    // makes it arrive again, and a save meanwhile leaves the partial answer out.
    store.appendMessage(id, QStringLiteral("Second"), {}, QStringLiteral("gpt-5.2"));
    EXPECT_TRUE(store.isAnswering(id));
    EXPECT_FALSE(store.retryLastMessage(id)); // still arriving
    store.setLastResponse(id, QStringLiteral("Half"));
    store.failLastMessage(id);
    EXPECT_FALSE(store.isAnswering(id));
    // Failing removes the partial answer "Half" but not the message itself, so the question
    // remains available for a retry.
    ASSERT_EQ(store.chat(id)->messages.size(), 2u);
    EXPECT_TRUE(ChatStore::isUnanswered(store.chat(id)->messages.back()));
    EXPECT_EQ(*saved(), store.allChats());
    EXPECT_TRUE(store.retryLastMessage(id));
    EXPECT_TRUE(store.isAnswering(id));
    store.setLastResponse(id, QStringLiteral("Half again"));
    store.saveChats();
    // The chat is saved while "Half again" is in memory. The arriving answer is stored as empty,
    // and the finished one before it stays complete.
    EXPECT_TRUE(saved()->front().messages.back().response.isEmpty());
    EXPECT_EQ(saved()->front().messages.front().response, QStringLiteral("Whole answer"));
    store.completeLastMessage(id, QStringLiteral("Second answer"), std::nullopt, {});
    EXPECT_FALSE(store.retryLastMessage(id)); // answered

    // A name of blanks is ignored: it changes nothing and announces nothing. The next call shows
    // that a real name is trimmed.
    store.renameChat(id, QStringLiteral("   "));
    store.renameChat(id, QStringLiteral("  Named  "));
    EXPECT_EQ(store.chat(id)->title, QStringLiteral("Named"));
    EXPECT_EQ(saved()->front().title, QStringLiteral("Named"));

    // One Added for the chat, then ten Updated: two questions, three partial answers, two
    // completions, one failure, one accepted retry and one rename. Saving, the two refused retries
    // and the blank rename add nothing, so any extra or lost signal breaks the comparison.
    EXPECT_EQ(announced, (QList<std::pair<Change, std::int64_t>>{{Change::Added, id},
                                                                 {Change::Updated, id},
                                                                 {Change::Updated, id},
                                                                 {Change::Updated, id},
                                                                 {Change::Updated, id},
                                                                 {Change::Updated, id},
                                                                 {Change::Updated, id},
                                                                 {Change::Updated, id},
                                                                 {Change::Updated, id},
                                                                 {Change::Updated, id},
                                                                 {Change::Updated, id}}));

    // A removal saves; a discarded chat was never saved as it is, so nothing is.
    const std::int64_t empty = store.appendChat(store.newChat());
    // Drops the Added signal of the chat just appended, which leaves only the removals to compare.
    announced.clear();
    store.discardChat(empty);
    // The stored value still holds the one real chat; the discarded one never entered it.
    EXPECT_EQ(saved()->size(), 1u);
    store.removeChat(id);
    EXPECT_TRUE(store.allChats().empty());
    // Removing the last chat stores an empty list. The value has to be written, or the removed
    // chat would return with the next load.
    EXPECT_TRUE(saved()->empty());
    EXPECT_TRUE(QDir(imagesFolder()).isEmpty());
    EXPECT_EQ(announced, (QList<std::pair<Change, std::int64_t>>{{Change::Removed, empty},
                                                                 {Change::Removed, id}}));

    // Unknown chats change nothing.
    announced.clear();
    // The id belonged to the chat just removed, so these calls stand for a screen that still holds
    // it. The append reports this with nullopt; the others simply do nothing.
    EXPECT_EQ(store.appendMessage(id, QStringLiteral("x"), {}, QString()), std::nullopt);
    store.completeLastMessage(id, QStringLiteral("x"), std::nullopt, {});
    store.renameChat(id, QStringLiteral("x"));
    store.removeChat(id);
    EXPECT_TRUE(announced.isEmpty());
}

// Screens hold chat ids: removing an earlier chat does not make them act on
// the chat that moves into its place.
TEST_F(ChatStoreTest, RemovingAChatLeavesTheOthersReachableByTheirIds) {
    addChats(store, {chat(1, {message(1, QStringLiteral("first"))}),
                     chat(2, {message(1, QStringLiteral("second"))})});
    store.removeChat(1);
    // Chat 2 now stands where chat 1 stood. If ids were treated as positions or cached, this text
    // would land in chat 2, which would then have three messages instead of two.
    store.appendMessage(1, QStringLiteral("lost?"), {}, QString());
    store.appendMessage(2, QStringLiteral("more"), {}, QString());
    ASSERT_EQ(store.allChats().size(), 1u);
    EXPECT_EQ(store.chatIndex(2), 0u);
    EXPECT_EQ(store.chat(2)->messages.size(), 2u);
    EXPECT_EQ(store.chat(1), nullptr);
}

TEST_F(ChatStoreTest, FavouriteChangesAreAnnouncedByIndex) {
    addChats(store, {chat(5, {message(1, QStringLiteral("q"), QStringLiteral("a"))})});
    QList<std::pair<ChatStore::Change, std::size_t>> announced;
    QObject::connect(&store, &ChatStore::favoritesChanged, &store,
                     [&](ChatStore::Change change, std::size_t index) {
                         announced.append({change, index});
                     });
    using Change = ChatStore::Change;
    store.setFavorite(0, 0, true);
    store.setFavorite(0, 0, true);
    // Removing from the end keeps each announced index valid for a listener that mirrors the list:
    // after 1 goes, 0 is still the right place for the other copy.
    store.setFavorite(0, 0, false); // both copies go, the later one first
    store.setFavorite(0, 0, true);
    store.removeFavorite(0);
    store.removeFavorite(3); // out of range: nothing
    EXPECT_EQ(announced, (QList<std::pair<Change, std::size_t>>{{Change::Added, 0},
                                                                {Change::Added, 1},
                                                                {Change::Removed, 1},
                                                                {Change::Removed, 0},
                                                                {Change::Added, 0},
                                                                {Change::Removed, 0}}));
    EXPECT_TRUE(store.allFavorites().empty());
    // After the last removal the stored value is an empty array, not a missing key.
    EXPECT_EQ(storedRecords<Favorite>(favoritesKey), std::vector<Favorite>{});
}

TEST_F(ChatStoreTest, DroppingMessagesTakesTheirPicturesAndFavouritesAndKeepsTheRest) {
    const auto touch = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    for (const char* name : {"kept.jpg", "asked.jpg", "drawn.png"})
        ASSERT_TRUE(touch(imagesFolder() + QLatin1Char('/') + QLatin1String(name)));
    ChatMessage kept = message(1, QStringLiteral("q1"), QStringLiteral("a1"));
    kept.imageFileNames = {QStringLiteral("kept.jpg")};
    ChatMessage asked = message(2, QStringLiteral("q2"), QStringLiteral("a2"));
    asked.imageFileNames = {QStringLiteral("asked.jpg")};
    ChatMessage drawn = message(3, QStringLiteral("q3"), QStringLiteral("a3"));
    drawn.generatedImageFileNames = {QStringLiteral("drawn.png")};
    // Stored data may repeat an id: the favourite of a kept message with it stays.
    ChatMessage repeated = message(1, QStringLiteral("q4"), QStringLiteral("a4"));
    // The other chat also has a message with id 2, so matching favourites by message id alone
    // would remove one too many.
    addChats(store, {chat(5, {kept, asked, drawn, repeated}),
                     chat(6, {message(2, QStringLiteral("other"), QStringLiteral("x"))})});
    // The starring order fixes the favourites' positions: kept at 0, the message with id 3 at 1,
    // the other chat's at 2, and the one with id 2 at 3. The two to be dropped are therefore not
    // next to each other.
    store.setFavorite(0, 0, true); // id 1, kept
    store.setFavorite(0, 2, true); // id 3, dropped
    store.setFavorite(1, 0, true); // id 2 of another chat
    store.setFavorite(0, 1, true); // id 2, dropped
    QList<std::pair<ChatStore::Change, std::size_t>> favourites;
    QObject::connect(&store, &ChatStore::favoritesChanged, &store,
                     [&](ChatStore::Change change, std::size_t index) {
                         favourites.append({change, index});
                     });

    // The first argument is the chat's id, the second the position of the first message to go.
    // Position 1 keeps "q1" and drops the three after it.
    ASSERT_TRUE(store.dropMessages(5, 1));
    const Chat& changed = store.allChats()[0];
    ASSERT_EQ(changed.messages.size(), 1u);
    EXPECT_EQ(changed.messages[0].request, QStringLiteral("q1"));
    EXPECT_EQ(changed.messages[0].messageId, 1);
    // The repeated message with id 1 was dropped, but its favourite entry has the same ids as the
    // kept message's and so has to stay.
    EXPECT_EQ(store.allFavorites(),
              (std::vector<Favorite>{{QStringLiteral("q1"), QStringLiteral("a1"), 5, 1},
                                     {QStringLiteral("other"), QStringLiteral("x"), 6, 2}}));
    // Positions 3 and 1 are announced from the end, so removing the first does not shift the
    // second.
    EXPECT_EQ(favourites, (QList<std::pair<ChatStore::Change, std::size_t>>{
                              {ChatStore::Change::Removed, 3}, {ChatStore::Change::Removed, 1}}));
    EXPECT_TRUE(QFile::exists(imagesFolder() + QStringLiteral("/kept.jpg")));
    EXPECT_FALSE(QFile::exists(imagesFolder() + QStringLiteral("/asked.jpg")));
    EXPECT_FALSE(QFile::exists(imagesFolder() + QStringLiteral("/drawn.png")));
    // The drop saves the chats and the favourites itself, with no separate save by the caller.
    EXPECT_EQ(storedRecords<Chat>(chatsKey), store.allChats());
    EXPECT_EQ(storedRecords<Favorite>(favoritesKey), store.allFavorites());
    // The next question takes the next free id after what is kept.
    EXPECT_EQ(store.nextMessageId(0), 2);

    // Refused: an unknown chat, a position past the end, an answer arriving.
    EXPECT_FALSE(store.dropMessages(7, 0));
    // Position 1 was valid before, but the chat now has one message, at position 0.
    EXPECT_FALSE(store.dropMessages(5, 1));
    // Makes an answer arrive in chat 6, so the refusal that follows is due to that alone: the chat
    // exists and position 0 is in range.
    store.appendMessage(6, QStringLiteral("asking"), {}, QStringLiteral("gpt-5.2"));
    EXPECT_FALSE(store.dropMessages(6, 0));
    EXPECT_EQ(store.allChats()[1].messages.size(), 2u);
}

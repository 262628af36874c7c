// The stored form of chats and favourites: key names, optional fields as
// missing keys, and the rules that make a stored array undecodable.

#include "storage/Chat.h"
#include "shared/PlistRecords.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Sets every optional field, so a writer or reader that loses one shows up as a difference. The
// file names, texts and id also appear literally in the expected dictionaries below, so change
// both together.
ChatMessage fullMessage() {
    return ChatMessage{2,
                       QStringLiteral("Draw a fox"),
                       QStringLiteral("Here it is."),
                       true,
                       QStringList{QStringLiteral("chat_7_msg_1_img_0_1734100000.5.jpg")},
                       QStringList{QStringLiteral("chat_7_msg_2_gen_0_1734100001.0.png")},
                       QStringLiteral("resp_42")};
}

// The opposite extreme: empty texts, false and no optionals. Empty strings are still values here,
// so request and response are written as keys, while the three nullopt fields leave no key.
ChatMessage bareMessage() {
    return ChatMessage{3, QString(), QString(), false, std::nullopt, std::nullopt, std::nullopt};
}

// The time has a half second so that lost milliseconds are noticed, and the title holds an umlaut
// and an emoji outside the 16-bit range, which QString keeps as a surrogate pair. Message 0 is the
// full one and message 1 the bare one, an order the decoding cases rely on.
Chat fullChat() {
    return Chat{7,
                QStringLiteral("Answer in German."),
                {fullMessage(), bareMessage()},
                QDateTime::fromMSecsSinceEpoch(1734100000500, QTimeZone::utc()),
                QStringLiteral("Füchse 🦊"),
                QStringLiteral("GPT 5.2 Thinking")};
}

// The empty systemMessage is deliberate: it must come back as an empty string and not turn into
// the default that a missing key gives.
Chat bareChat() {
    return Chat{8, QString(), {bareMessage()}, std::nullopt, std::nullopt, std::nullopt};
}

// Builds a PlistArray and lets the return type wrap it in a PlistValue, the form needed for a
// dictionary entry.
PlistValue strings(std::initializer_list<QString> values) {
    return PlistArray(values.begin(), values.end());
}

// Returns a reference into the given chat, so edits through it change that chat's stored form.
// Nothing is checked on the way: the chat must still have its messages array, with a dictionary at
// that position.
PlistDictionary& message(PlistDictionary& chat, std::size_t position) {
    return *(*chat.find(u"messages")->array())[position].dictionary();
}
} // namespace

TEST(ChatTest, WritesEveryFieldUnderItsName) {
    PlistDictionary expectedMessage;
    expectedMessage.append(QStringLiteral("messageId"), 2);
    expectedMessage.append(QStringLiteral("request"), QStringLiteral("Draw a fox"));
    expectedMessage.append(QStringLiteral("response"), QStringLiteral("Here it is."));
    expectedMessage.append(QStringLiteral("isFavorite"), true);
    expectedMessage.append(QStringLiteral("imageFileNames"),
                           strings({QStringLiteral("chat_7_msg_1_img_0_1734100000.5.jpg")}));
    expectedMessage.append(QStringLiteral("generatedImageFileNames"),
                           strings({QStringLiteral("chat_7_msg_2_gen_0_1734100001.0.png")}));
    expectedMessage.append(QStringLiteral("openaiResponseId"), QStringLiteral("resp_42"));
    // Comparing the complete dictionary also catches a surplus or misnamed key, which separate
    // lookups would miss.
    EXPECT_EQ(fullMessage().toPlist(), expectedMessage);

    const PlistDictionary chat = fullChat().toPlist();
    EXPECT_EQ(*chat.find(u"chatId"), PlistValue(7));
    EXPECT_EQ(*chat.find(u"systemMessage"), PlistValue(QStringLiteral("Answer in German.")));
    // 2024-12-13 14:26:40.5 UTC in seconds since 2001.
    EXPECT_EQ(*chat.find(u"lastUpdated"), PlistValue(PlistDate{755792800.5}));
    EXPECT_EQ(*chat.find(u"title"), PlistValue(QStringLiteral("Füchse 🦊")));
    EXPECT_EQ(*chat.find(u"lastUsedModel"), PlistValue(QStringLiteral("GPT 5.2 Thinking")));
    // Only the number of messages is checked here, since the form of a message was compared above.
    EXPECT_EQ(chat.find(u"messages")->array()->size(), 2u);
    // With the six lookups above, this count rules out any further key.
    EXPECT_EQ(chat.size(), 6u);

    PlistDictionary expectedFavorite;
    expectedFavorite.append(QStringLiteral("request"), QStringLiteral("q"));
    expectedFavorite.append(QStringLiteral("response"), QStringLiteral("a"));
    expectedFavorite.append(QStringLiteral("originChatId"), 7);
    expectedFavorite.append(QStringLiteral("originMessageId"), 2);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ((Favorite{QStringLiteral("q"), QStringLiteral("a"), 7, 2}.toPlist()),
              expectedFavorite);
}

TEST(ChatTest, WritesAbsentOptionalsAsMissingKeysButAlwaysTheSystemMessage) {
    const PlistDictionary chat = bareChat().toPlist();
    std::vector<QString> keys;
    for (const auto& [key, value] : chat)
        keys.push_back(key);
    // Comparing as a vector fixes the order of the keys as well as their names: the three absent
    // optionals leave no trace, and messages comes last.
    EXPECT_EQ(keys, (std::vector<QString>{QStringLiteral("chatId"), QStringLiteral("systemMessage"),
                                          QStringLiteral("messages")}));
    // The empty text must be written out. If it were left out like an absent optional, decoding
    // would put the default system message in its place.
    EXPECT_EQ(*chat.find(u"systemMessage"), PlistValue(QString()));

    PlistDictionary storedMessage = bareMessage().toPlist();
    // The four are messageId, request, response and isFavorite, the keys that exist whatever the
    // message holds.
    EXPECT_EQ(storedMessage.size(), 4u);
    EXPECT_FALSE(storedMessage.find(u"imageFileNames"));
}

TEST(ChatTest, ArraysRoundTripThroughStoredBytes) {
    const std::vector<Chat> chats{fullChat(), bareChat()};
    const std::optional<QByteArray> bytes = PlistRecords::encodeArray(chats);
    // Stops the test here on failure, because the next line dereferences the optional.
    ASSERT_TRUE(bytes);
    EXPECT_EQ(PlistRecords::decodeArray<Chat>(*bytes), chats);

    // The second favourite covers an empty request, a non-ASCII response, a negative chat id and a
    // zero message id; none of these may be mistaken for a missing value.
    const std::vector<Favorite> favorites{{QStringLiteral("q"), QStringLiteral("a"), 7, 2},
                                          {QString(), QStringLiteral("ß"), -1, 0}};
    EXPECT_EQ(PlistRecords::decodeArray<Favorite>(*PlistRecords::encodeArray(favorites)),
              favorites);

    // An empty list is a valid result. Decoding must give an optional that holds an empty vector;
    // nullopt, which stands for undecodable bytes, would not compare equal.
    EXPECT_EQ(PlistRecords::decodeArray<Chat>(*PlistRecords::encodeArray(std::vector<Chat>{})),
              std::vector<Chat>{});
}

TEST(ChatTest, DecodingRulesForStoredChats) {
    using Change = std::function<void(PlistDictionary&)>;
    // Each case edits the stored form of fullChat() and names the chat that must come out, so a
    // case describes only its difference from a sound record.
    struct Case {
        const char* name;
        Change change;
        // nullopt: the whole array is undecodable.
        std::optional<Chat> expected;
    };
    // Missing keys have two outcomes: systemMessage falls back to a default text, whereas an
    // optional field such as imageFileNames simply becomes empty.
    Chat withDefaultSystemMessage = fullChat();
    withDefaultSystemMessage.systemMessage = defaultSystemMessage.toString();
    Chat withoutImages = fullChat();
    withoutImages.messages[0].imageFileNames.reset();

    const Case cases[] = {
        {"unknown keys are ignored",
         [](PlistDictionary& chat) {
             // Unknown keys are added both to the chat and to a message inside it, since the two
             // are separate dictionaries and both have to tolerate additions.
             chat.append(QStringLiteral("pinned"), true);
             message(chat, 0).append(QStringLiteral("tokens"), 12);
         },
         fullChat()},
        {"missing systemMessage gives the default",
         [](PlistDictionary& chat) { chat.remove(u"systemMessage"); }, withDefaultSystemMessage},
        {"missing imageFileNames gives none",
         [](PlistDictionary& chat) { message(chat, 0).remove(u"imageFileNames"); }, withoutImages},
        {"missing messages", [](PlistDictionary& chat) { chat.remove(u"messages"); }, std::nullopt},
        {"missing chatId", [](PlistDictionary& chat) { chat.remove(u"chatId"); }, std::nullopt},
        {"chatId as a string",
         [](PlistDictionary& chat) { chat.insert(QStringLiteral("chatId"), QStringLiteral("7")); },
         std::nullopt},
        {"message without isFavorite",
         [](PlistDictionary& chat) { message(chat, 1).remove(u"isFavorite"); }, std::nullopt},
        {"isFavorite as an integer",
         [](PlistDictionary& chat) { message(chat, 1).insert(QStringLiteral("isFavorite"), 1); },
         std::nullopt},
        {"message without response",
         [](PlistDictionary& chat) { message(chat, 1).remove(u"response"); }, std::nullopt},
        {"file name that is not a string",
         [](PlistDictionary& chat) {
             // The array itself has the right type and only its element is wrong. An optional
             // field may be missing, but a present one with bad content is an error and is not
             // read as absent.
             message(chat, 0).insert(QStringLiteral("imageFileNames"), PlistArray{PlistValue(3)});
         },
         std::nullopt},
        {"lastUpdated as a number",
         [](PlistDictionary& chat) { chat.insert(QStringLiteral("lastUpdated"), 755792800.5); },
         std::nullopt},
        {"title as data",
         [](PlistDictionary& chat) { chat.insert(QStringLiteral("title"), QByteArray("x")); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Encodes afresh for each case so that no change leaks into the next one.
        PlistDictionary changed = fullChat().toPlist();
        c.change(changed);
        // The changed chat sits between two sound ones: one bad record spoils the whole array.
        const PlistValue stored(PlistArray{PlistValue(bareChat().toPlist()), PlistValue(changed),
                                           PlistValue(bareChat().toPlist())});
        // Goes through real bytes, so the cases cover what a reader of the stored data would get,
        // types included.
        const std::optional<std::vector<Chat>> decoded =
            PlistRecords::decodeArray<Chat>(*BinaryPropertyList::encode(stored));
        // A tolerated change must leave the neighbours intact and in order, giving three chats; a
        // rejected one must give nullopt for all three, not the two sound ones.
        const std::optional<std::vector<Chat>> expected =
            c.expected ? std::optional(std::vector<Chat>{bareChat(), *c.expected, bareChat()})
                       : std::nullopt;
        EXPECT_EQ(decoded, expected);
    }
}

TEST(ChatTest, DecodingRulesForStoredFavorites) {
    // Takes a PlistValue rather than an array so that a top level of the wrong type can be encoded
    // too.
    const auto decode = [](PlistValue stored) {
        return PlistRecords::decodeArray<Favorite>(*BinaryPropertyList::encode(stored));
    };
    const Favorite favorite{QStringLiteral("q"), QStringLiteral("a"), 7, 2};
    PlistDictionary withoutOrigin = favorite.toPlist();
    withoutOrigin.remove(u"originMessageId");
    // The first favourite is sound and the second lacks originMessageId, so the result must be
    // nullopt and not a list of one.
    EXPECT_FALSE(decode(PlistArray{PlistValue(favorite.toPlist()), PlistValue(withoutOrigin)}));
    // A single favourite that is not wrapped in an array is refused, even though the record itself
    // is complete.
    EXPECT_FALSE(decode(PlistValue(favorite.toPlist())));
    // The top level is an array this time, but its element is a string where a dictionary is
    // needed.
    EXPECT_FALSE(decode(PlistArray{PlistValue(QStringLiteral("favorite"))}));
}

// The hand-over record: its stored form and what makes it undecodable.

#include "shared/Conversation.h"
#include "platform/plist/BinaryPropertyList.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Chosen for its edge cases: letters outside ASCII, an emoji that needs a surrogate pair in
// UTF-16, and an empty content that must come back as present but empty.
Conversation exchange() {
    return Conversation{{{QStringLiteral("user"), QStringLiteral("Wie spät ist es? 🕰️")},
                         {QStringLiteral("assistant"), QString()}}};
}

// Bytes that do not decode, or whose root is no dictionary, give an empty dictionary, so the
// comparison fails instead of a null pointer being followed.
PlistDictionary dictionaryOf(const QByteArray& bytes) {
    const std::optional<PlistValue> root = BinaryPropertyList::decode(bytes);
    return root && root->dictionary() ? *root->dictionary() : PlistDictionary{};
}

// Returns a reference into the given dictionary, so edits change it in place. It needs "messages"
// to be a non-empty array that starts with a dictionary, as exchange() provides.
PlistDictionary& firstMessage(PlistDictionary& conversation) {
    return *conversation.find(u"messages")->array()->front().dictionary();
}
} // namespace

TEST(ConversationTest, StoresMessagesAsRoleAndContentDictionaries) {
    const std::optional<QByteArray> bytes = exchange().encoded();
    ASSERT_TRUE(bytes);

    // Built by hand and not with toPlist(), so that a renamed key fails here. A round trip alone
    // would not notice, as writer and reader would change together.
    PlistDictionary user;
    user.append(QStringLiteral("role"), QStringLiteral("user"));
    user.append(QStringLiteral("content"), QStringLiteral("Wie spät ist es? 🕰️"));
    PlistDictionary assistant;
    assistant.append(QStringLiteral("role"), QStringLiteral("assistant"));
    assistant.append(QStringLiteral("content"), QString());
    PlistDictionary expected;
    expected.append(QStringLiteral("messages"), PlistArray{user, assistant});
    EXPECT_EQ(dictionaryOf(*bytes), expected);

    EXPECT_EQ(Conversation::decoded(*bytes), exchange());
}

TEST(ConversationTest, DecodesOnlyCompleteRecords) {
    struct Case {
        const char* name;
        std::function<void(PlistDictionary&)> change;
        bool decodes;
    };
    const Case cases[] = {
        {"unknown keys",
         [](PlistDictionary& d) {
             // Adds an unknown key at both levels, to the record and to a message. Both must be
             // ignored, and the result still equals exchange().
             d.append(QStringLiteral("addedLater"), 1);
             firstMessage(d).append(QStringLiteral("name"), QStringLiteral("x"));
         },
         true},
        {"no messages", [](PlistDictionary& d) { d.remove(u"messages"); }, false},
        {"messages not an array",
         [](PlistDictionary& d) { d.insert(QStringLiteral("messages"), QStringLiteral("hi")); },
         false},
        {"message without content", [](PlistDictionary& d) { firstMessage(d).remove(u"content"); },
         false},
        {"role of the wrong type",
         [](PlistDictionary& d) { firstMessage(d).insert(QStringLiteral("role"), 1); }, false},
        {"message not a dictionary",
         [](PlistDictionary& d) {
             // The two messages before it are intact, yet one bad entry refuses the whole record
             // instead of being skipped.
             d.find(u"messages")->array()->push_back(PlistValue(QStringLiteral("user")));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh copy, so the changes do not add up.
        PlistDictionary stored = exchange().toPlist();
        c.change(stored);
        const std::optional<QByteArray> bytes = BinaryPropertyList::encode(PlistValue(stored));
        // Makes sure that the changed record could be written at all, so a refusal below comes
        // from decoding.
        ASSERT_TRUE(bytes);
        const std::optional<Conversation> decoded = Conversation::decoded(*bytes);
        EXPECT_EQ(decoded, c.decodes ? std::optional(exchange()) : std::nullopt);
    }
}

// Each refusal says why, in one line.
TEST(ConversationTest, RejectsBytesThatHoldNoConversation) {
    // The dictionary inside is a complete conversation; what is wrong is just the array around it.
    const PlistValue topLevelArray(PlistArray{PlistValue(exchange().toPlist())});
    PlistDictionary noMessages;
    noMessages.insert(QStringLiteral("messages"), QStringLiteral("none"));
    // The first two are well-formed property lists of the wrong shape. The last two are no
    // property lists at all, one of them without a single byte.
    const QByteArray refused[] = {
        *BinaryPropertyList::encode(topLevelArray),
        *BinaryPropertyList::encode(PlistValue(noMessages)),
        QByteArrayLiteral("not a property list"),
        QByteArray(),
    };
    for (const QByteArray& bytes : refused) {
        QString error;
        EXPECT_FALSE(Conversation::decoded(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << error.toStdString();
    }
}

/*
 * Converts messages and conversations to property-list dictionaries and back, and a conversation
 * to and from bytes. Encoding nests one dictionary per message in an array under a single key;
 * decoding walks the same path in reverse, and one unusable message makes the whole conversation
 * undecodable.
 */
#include "shared/Conversation.h"

#include "platform/plist/BinaryPropertyList.h"
#include "shared/PlistRecords.h"

PlistDictionary Message::toPlist() const {
    PlistDictionary dictionary;
    dictionary.append(QStringLiteral("role"), role);
    dictionary.append(QStringLiteral("content"), content);
    return dictionary;
}

std::optional<Message> Message::fromPlist(const PlistDictionary& dictionary) {
    PlistRecords::Reader reader(dictionary);
    // A failed read leaves an empty string here, so the message counts only after ok() has been
    // asked, once both reads are done.
    Message message{reader.string(u"role"), reader.string(u"content")};
    return reader.ok() ? std::optional(std::move(message)) : std::nullopt;
}

PlistDictionary Conversation::toPlist() const {
    PlistDictionary dictionary;
    dictionary.append(QStringLiteral("messages"), PlistRecords::recordsToPlist(messages));
    return dictionary;
}

std::optional<Conversation> Conversation::fromPlist(const PlistDictionary& dictionary) {
    PlistRecords::Reader reader(dictionary);
    Conversation conversation{reader.records<Message>(u"messages")};
    return reader.ok() ? std::optional(std::move(conversation)) : std::nullopt;
}

std::optional<QByteArray> Conversation::encoded() const {
    return BinaryPropertyList::encode(PlistValue(toPlist()));
}

std::optional<Conversation> Conversation::decoded(QByteArrayView bytes, QString* error) {
    const std::optional<PlistValue> root = BinaryPropertyList::decode(bytes, error);
    if (!root)
        return std::nullopt;
    const PlistDictionary* dictionary = root->dictionary();
    // A root that is valid but not a dictionary, such as a bare array, ends here as no
    // conversation and gets the general reason below.
    std::optional<Conversation> conversation = dictionary ? fromPlist(*dictionary) : std::nullopt;
    if (!conversation && error)
        *error = QStringLiteral("The property list holds no conversation.");
    return conversation;
}

/*
 * Translates the chat records to property-list dictionaries and back. Each toPlist writes the
 * fields under fixed keys, and the matching fromPlist reads the same keys through one Reader. The
 * reads run to the end without a check in between, and reader.ok() then decides once whether the
 * record or nothing is returned. A key changed on one side only would make stored records
 * unreadable or lose the field.
 */
#include "storage/Chat.h"

#include "shared/PlistRecords.h"

using PlistRecords::appendOptional;

PlistDictionary ChatMessage::toPlist() const {
    PlistDictionary dictionary;
    dictionary.append(QStringLiteral("messageId"), messageId);
    dictionary.append(QStringLiteral("request"), request);
    dictionary.append(QStringLiteral("response"), response);
    dictionary.append(QStringLiteral("isFavorite"), isFavorite);
    // These three go through appendOptional, so a message without pictures or response id has no
    // such keys, which the optional reads in fromPlist accept.
    appendOptional(dictionary, QStringLiteral("imageFileNames"), imageFileNames);
    appendOptional(dictionary, QStringLiteral("generatedImageFileNames"), generatedImageFileNames);
    appendOptional(dictionary, QStringLiteral("openaiResponseId"), openaiResponseId);
    return dictionary;
}

std::optional<ChatMessage> ChatMessage::fromPlist(const PlistDictionary& dictionary) {
    PlistRecords::Reader reader(dictionary);
    // The braces fill the members by position, so the reads must follow the declaration order of
    // ChatMessage. The two picture lists have the same type, and swapping them would still
    // compile.
    ChatMessage message{reader.integer(u"messageId"),
                        reader.string(u"request"),
                        reader.string(u"response"),
                        reader.boolean(u"isFavorite"),
                        reader.optionalStringList(u"imageFileNames"),
                        reader.optionalStringList(u"generatedImageFileNames"),
                        reader.optionalString(u"openaiResponseId")};
    return reader.ok() ? std::optional(std::move(message)) : std::nullopt;
}

PlistDictionary Chat::toPlist() const {
    PlistDictionary dictionary;
    dictionary.append(QStringLiteral("chatId"), chatId);
    dictionary.append(QStringLiteral("systemMessage"), systemMessage);
    // The messages are nested in the chat's own dictionary, so a chat is stored and read as one
    // unit.
    dictionary.append(QStringLiteral("messages"), PlistRecords::recordsToPlist(messages));
    appendOptional(dictionary, QStringLiteral("lastUpdated"), lastUpdated);
    appendOptional(dictionary, QStringLiteral("title"), title);
    appendOptional(dictionary, QStringLiteral("lastUsedModel"), lastUsedModel);
    return dictionary;
}

std::optional<Chat> Chat::fromPlist(const PlistDictionary& dictionary) {
    PlistRecords::Reader reader(dictionary);
    // Only a missing system message is replaced by the default. One stored as an empty string
    // stays empty, and conversationMessages then sends no "system" entry.
    Chat chat{reader.integer(u"chatId"),
              reader.optionalString(u"systemMessage").value_or(defaultSystemMessage.toString()),
              reader.records<ChatMessage>(u"messages"),
              reader.optionalDate(u"lastUpdated"),
              reader.optionalString(u"title"),
              reader.optionalString(u"lastUsedModel")};
    return reader.ok() ? std::optional(std::move(chat)) : std::nullopt;
}

PlistDictionary Favorite::toPlist() const {
    PlistDictionary dictionary;
    dictionary.append(QStringLiteral("request"), request);
    dictionary.append(QStringLiteral("response"), response);
    dictionary.append(QStringLiteral("originChatId"), originChatId);
    dictionary.append(QStringLiteral("originMessageId"), originMessageId);
    return dictionary;
}

// All four fields are read as required ones, unlike the optional fields of a chat or message.
std::optional<Favorite> Favorite::fromPlist(const PlistDictionary& dictionary) {
    PlistRecords::Reader reader(dictionary);
    Favorite favorite{reader.string(u"request"), reader.string(u"response"),
                      reader.integer(u"originChatId"), reader.integer(u"originMessageId")};
    return reader.ok() ? std::optional(std::move(favorite)) : std::nullopt;
}

#pragma once

// The saved conversations and starred exchanges (Chat, ChatMessage, Favorite)
// and their stored form: each record is a property-list dictionary whose keys
// are the field names; absent optional fields are missing keys.

#include "platform/plist/PlistValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

// The instruction that new chats send as their "system" message.
inline constexpr QStringView defaultSystemMessage =
    u"Serve as a helpful assistant. You can use Markdown formatting: **bold** for emphasis, "
    u"[text](url) for links, ##/### for headers, and --- for horizontal rules.";

// One request and its answer.
struct ChatMessage {
    std::int64_t messageId = 0;
    QString request;
    QString response;
    bool isFavorite = false;
    // Names of files in the chat attachment folder, not paths.
    std::optional<QStringList> imageFileNames;
    std::optional<QStringList> generatedImageFileNames;
    std::optional<QString> openaiResponseId;

    PlistDictionary toPlist() const;
    static std::optional<ChatMessage> fromPlist(const PlistDictionary& dictionary);
    bool operator==(const ChatMessage&) const = default;
};

// One saved conversation; chatId is unique within the chat array.
struct Chat {
    std::int64_t chatId = 0;
    QString systemMessage;
    std::vector<ChatMessage> messages;
    std::optional<QDateTime> lastUpdated;
    std::optional<QString> title;
    std::optional<QString> lastUsedModel;

    PlistDictionary toPlist() const;
    // A missing "systemMessage" gives defaultSystemMessage.
    static std::optional<Chat> fromPlist(const PlistDictionary& dictionary);
    bool operator==(const Chat&) const = default;
};

// A copy of one starred exchange; its origin ids may point to nothing once
// the chat has changed or gone.
struct Favorite {
    QString request;
    QString response;
    std::int64_t originChatId = 0;
    std::int64_t originMessageId = 0;

    PlistDictionary toPlist() const;
    static std::optional<Favorite> fromPlist(const PlistDictionary& dictionary);
    bool operator==(const Favorite&) const = default;
};

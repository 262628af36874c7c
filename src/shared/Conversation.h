#pragma once

// The hand-over record between the Siri extensions and the app: the messages
// of one exchange, stored as a binary property list
// {"messages": [{"role": ..., "content": ...}, ...]}.

#include "platform/plist/PlistValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

// One message of a conversation; role is "user" or "assistant" (or "system" in
// the message lists sent to the backend).
struct Message {
    QString role;
    QString content;

    PlistDictionary toPlist() const;
    static std::optional<Message> fromPlist(const PlistDictionary& dictionary);
    bool operator==(const Message&) const = default;
};

struct Conversation {
    std::vector<Message> messages;

    PlistDictionary toPlist() const;
    static std::optional<Conversation> fromPlist(const PlistDictionary& dictionary);

    // The stored form; nullopt (with a one-line reason in *error) when the
    // bytes are not a binary property list holding a conversation.
    std::optional<QByteArray> encoded() const;
    static std::optional<Conversation> decoded(QByteArrayView bytes, QString* error = nullptr);

    bool operator==(const Conversation&) const = default;
};

// Collects the messages that the intent handler hands over.
struct ChatManager {
    Conversation conversation;
};

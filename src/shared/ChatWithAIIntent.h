#pragma once

// The custom intent "chat with AI": the user's message, and the name under
// which the intent's hand-over activity travels.

#include <QString>

#include <optional>

struct ChatWithAIIntent {
    // The runtime class name; also the activity type of the hand-over.
    static inline const QString className = QStringLiteral("ChatWithAIIntent");
    // The hand-over's user-info entry: the exchange as a Conversation's stored form.
    static inline const QString conversationDataKey = QStringLiteral("conversationData");

    std::optional<QString> userMessage;
};

#pragma once

// The handling interface of ChatWithAIIntent: resolving the user's message and
// handling the intent. There is no confirm step.

#include "shared/ChatWithAIIntent.h"
#include "shared/ChatWithAIIntentResponse.h"

#include <QString>

#include <functional>

// The outcome of resolving a text parameter.
struct StringResolutionResult {
    enum class Kind { Success, NeedsValue };
    Kind kind = Kind::NeedsValue;
    QString value; // the resolved text, for Success

    static StringResolutionResult success(QString resolved) {
        return {Kind::Success, std::move(resolved)};
    }
    static StringResolutionResult needsValue() { return {Kind::NeedsValue, {}}; }
};

class ChatWithAIIntentHandling {
public:
    using HandleCompletion = std::function<void(const ChatWithAIIntentResponse&)>;
    using ResolveCompletion = std::function<void(const StringResolutionResult&)>;

    virtual ~ChatWithAIIntentHandling() = default;

    // Answers the intent through completion, exactly once.
    virtual void handleChatWithAI(const ChatWithAIIntent& intent, HandleCompletion completion) = 0;
    // Resolves the intent's message through completion, exactly once.
    virtual void resolveUserMessageForChatWithAI(const ChatWithAIIntent& intent,
                                                 ResolveCompletion completion) = 0;
};

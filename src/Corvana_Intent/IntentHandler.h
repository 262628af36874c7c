#pragma once

// IntentHandler: answers ChatWithAIIntent in the intent extension. It sends
// the user's message through the one-shot client and answers with the
// trimmed answer text and a hand-over activity holding the exchange as a
// Conversation. One intent at a time: the shared conversation is emptied at
// the start of every handled intent and after every answer.

#include "shared/ChatWithAIIntentHandling.h"
#include "shared/Conversation.h"
#include "shared/GPTResponse.h"

class IntentHandler : public ChatWithAIIntentHandling {
public:
    IntentHandler();

    void handleChatWithAI(const ChatWithAIIntent& intent, HandleCompletion completion) override;
    void resolveUserMessageForChatWithAI(const ChatWithAIIntent& intent,
                                         ResolveCompletion completion) override;

    // The process-wide ChatManager, created on first use with an empty conversation.
    ChatManager& chatManager;

private:
    void complete(const std::optional<GPTResponse>& answer, const HandleCompletion& completion);
};

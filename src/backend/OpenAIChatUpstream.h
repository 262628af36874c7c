#pragma once

// Relay to Chat Completions ("/chat/completions", streamed), which any
// OpenAI-compatible server answers. Such servers keep no conversations, so
// the backend does: each answer gets a response id of the backend's own,
// and a turn that names one is sent with the whole conversation before it.

#include "backend/ConversationMemory.h"
#include "backend/OpenAIUpstream.h"

class OpenAIChatUpstream : public OpenAIUpstream {
public:
    OpenAIChatUpstream(UpstreamClient& client, Store& store, std::string modelOverride);
    awaitable<UpstreamOutcome> chat(const ChatTurn& turn, ChatSink& sink) override;

private:
    ConversationMemory memory_;
};

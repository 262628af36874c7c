#pragma once

// The conversation continuation shared by the upstreams that have no memory
// of their own (demo and openai-chat): the earlier messages of the answer a
// turn continues, and storing a finished turn under a fresh response id.

#include "backend/ConversationStore.h"
#include "backend/Upstream.h"

#include <optional>

class ConversationMemory {
public:
    explicit ConversationMemory(ConversationStore& store);

    // The messages before this turn (none for a new conversation); nullopt
    // with a 400 outcome in *refusal when the turn continues an unknown id.
    std::optional<json::array> earlierMessages(const ChatTurn& turn, UpstreamOutcome* refusal);

    // Stores the turn's messages and the answer; the outcome carries the new
    // response id, or a 500 when the store cannot be written.
    UpstreamOutcome remember(const ChatTurn& turn, std::string_view answer);

private:
    ConversationStore& store_;
};

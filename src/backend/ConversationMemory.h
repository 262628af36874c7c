#pragma once

// The conversation continuation shared by the upstreams that have no memory
// of their own (demo and openai-chat): the earlier messages of the answer a
// turn continues, and storing a finished turn under a fresh response id.

#include "backend/ConversationDatabase.h"
#include "backend/Upstream.h"

#include <optional>

class ConversationMemory {
public:
    explicit ConversationMemory(ConversationDatabase& database);

    // The messages before this turn (none for a new conversation); nullopt
    // with a 400 outcome in *refusal when the turn continues an unknown id.
    awaitable<std::optional<json::array>> earlierMessages(const ChatTurn& turn,
                                                          UpstreamOutcome* refusal);

    // Stores the turn's messages and the answer; the outcome carries the new
    // response id. The answer is never withheld because the store cannot be
    // written: the failure is logged and the outcome has no response id.
    awaitable<UpstreamOutcome> remember(const ChatTurn& turn, std::string_view answer);

private:
    ConversationDatabase& database_;
};

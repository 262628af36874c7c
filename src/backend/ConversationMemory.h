#pragma once

// The conversation continuation shared by the upstreams that have no memory
// of their own (demo and openai-chat): the earlier messages of the answer a
// turn continues, and storing a finished turn under a fresh response id.

#include "backend/Store.h"
#include "backend/Upstream.h"

#include <optional>

class ConversationMemory {
public:
    explicit ConversationMemory(Store& store);

    // The messages before this turn (none for a new conversation); nullopt
    // with the outcome in *refusal when the turn continues an unknown id
    // (400) or the store does not answer (503).
    awaitable<std::optional<json::array>> earlierMessages(const ChatTurn& turn,
                                                          UpstreamOutcome* refusal);

    // Stores the turn's messages and the answer; the outcome carries the new
    // response id. The answer is never withheld because the store cannot be
    // written (by then it has been streamed, and a new demo conversation is
    // answered without any database): the failure is logged and the outcome
    // has no response id, so the client starts afresh next time.
    awaitable<UpstreamOutcome> remember(const ChatTurn& turn, std::string_view answer);

private:
    Store& store_;
};

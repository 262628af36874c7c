/*
 * Joins a turn to its stored conversation: earlierMessages() reads the chain that the turn
 * continues, and remember() appends the turn once its answer is complete.
 */
#include "backend/ConversationMemory.h"

#include "backend/Log.h"

ConversationMemory::ConversationMemory(Store& store)
    : store_(store) {}

awaitable<std::optional<json::array>>
ConversationMemory::earlierMessages(const ChatTurn& turn, UpstreamOutcome* refusal) {
    // An empty array means a new conversation and nullopt a refusal, so a first turn does not
    // touch the store here.
    if (!turn.previousResponseId)
        co_return json::array{};
    Lookup<json::array> earlier = co_await store_.history(*turn.previousResponseId);
    // Tested before the value: otherwise a store that is down would be reported to the client as
    // an unknown id.
    if (earlier.unavailable)
        *refusal = UpstreamOutcome::failed(http::status::service_unavailable,
                                           "the conversation store does not answer");
    else if (!earlier.value)
        *refusal = UpstreamOutcome::failed(http::status::bad_request,
                                           "unknown previous_response_id: no conversation "
                                           "has an answer with this id");
    co_return std::move(earlier.value);
}

awaitable<UpstreamOutcome> ConversationMemory::remember(const ChatTurn& turn,
                                                        std::string_view answer) {
    // Only this turn's messages are stored; the earlier ones stay in their own rows, linked by the
    // previous id.
    json::array messages = turn.messages;
    messages.push_back({{"role", "assistant"}, {"content", answer}});
    const std::optional<std::string> id =
        co_await store_.append(turn.previousResponseId, std::move(messages));
    if (!id) {
        Log::write("the conversation could not be stored; the answer is delivered without a "
                   "response id");
        co_return UpstreamOutcome::success({});
    }
    co_return UpstreamOutcome::success(*id);
}

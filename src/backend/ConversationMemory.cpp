#include "backend/ConversationMemory.h"

ConversationMemory::ConversationMemory(ConversationStore& store)
    : store_(store) {}

std::optional<json::array> ConversationMemory::earlierMessages(const ChatTurn& turn,
                                                               UpstreamOutcome* refusal) {
    if (!turn.previousResponseId)
        return json::array{};
    std::optional<json::array> earlier = store_.history(*turn.previousResponseId);
    if (!earlier)
        *refusal = UpstreamOutcome::failed(http::status::bad_request,
                                           "unknown previous_response_id: no conversation "
                                           "has an answer with this id");
    return earlier;
}

UpstreamOutcome ConversationMemory::remember(const ChatTurn& turn, std::string_view answer) {
    json::array messages = turn.messages;
    messages.push_back({{"role", "assistant"}, {"content", answer}});
    const std::optional<std::string> id = store_.append(turn.previousResponseId, messages);
    if (!id)
        return UpstreamOutcome::failed(http::status::internal_server_error,
                                       "the conversation could not be stored");
    return UpstreamOutcome::success(*id);
}

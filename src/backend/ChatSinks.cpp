/*
 * Delivers a chat answer piece by piece as events, or gathers its text for one reply. The
 * streaming sink sends each piece at once through the exchange, and finish() must come last, since
 * it closes the stream according to the outcome. The collecting sink only appends text, which
 * answer() then wraps.
 */
#include "backend/ChatSinks.h"

#include <chrono>

StreamingChatSink::StreamingChatSink(ClientExchange& exchange)
    : exchange_(exchange) {}

awaitable<bool> StreamingChatSink::delta(std::string_view key, std::string_view value) {
    // text("Hi") becomes {"choices":[{"index":0,"delta":{"content":"Hi"}}]}.
    const json::value event = {{"choices", json::array{{{"index", 0}, {"delta", {{key, value}}}}}}};
    co_return co_await exchange_.sendEvent(json::serialize(event));
}

awaitable<bool> StreamingChatSink::text(std::string_view piece) {
    co_return co_await delta("content", piece);
}

awaitable<bool> StreamingChatSink::picture(std::string_view base64) {
    co_return co_await delta("generated_image", base64);
}

awaitable<void> StreamingChatSink::finish(const UpstreamOutcome& outcome) {
    // While no event has gone out, the client can still get an ordinary error reply with its own
    // status.
    if (!outcome.ok() && !exchange_.eventStreamStarted()) {
        co_await exchange_.replyError(outcome.status, outcome.failure);
        co_return;
    }
    // The stream has begun, so the failure can only be told as an event. The send's result is not
    // needed, as the transfer is broken off either way.
    if (!outcome.ok()) {
        const json::value event = {{"error", {{"message", outcome.failure}}}};
        co_await exchange_.sendEvent(json::serialize(event));
        exchange_.abortEventStream(outcome.failure);
        co_return;
    }
    if (!outcome.value.empty()) {
        const json::value event = {{"response_id", outcome.value}};
        co_await exchange_.sendEvent(json::serialize(event));
    }
    // The stream is ended in the regular way only if the closing mark could be sent.
    if (co_await exchange_.sendEvent("[DONE]"))
        co_await exchange_.finishEventStream();
}

awaitable<bool> CollectingChatSink::text(std::string_view piece) {
    text_.append(piece);
    co_return true;
}

awaitable<bool> CollectingChatSink::picture(std::string_view) {
    co_return true; // the one-shot answer has no place for pictures
}

json::object CollectingChatSink::answer(const std::string& responseId,
                                        const std::string& model) const {
    // The creation time is given in whole seconds since the epoch.
    const auto created = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return {
        {"id", responseId},
        {"object", "chat.completion"},
        {"created", created.count()},
        {"model", model},
        {"usage", {{"prompt_tokens", 0}, {"completion_tokens", 0}, {"total_tokens", 0}}},
        {"choices", json::array{{{"index", 0},
                                 {"message", {{"role", "assistant"}, {"content", text_}}},
                                 {"finish_reason", "stop"}}}},
    };
}

#pragma once

// The two ways a chat answer reaches a client: as the event stream of the
// streaming endpoint (text pieces in "choices"[0]."delta"."content",
// pictures in "generated_image", then the "response_id" event and "[DONE]"),
// or collected into one answer object for the one-shot endpoint.

#include "backend/ClientExchange.h"
#include "backend/Upstream.h"

class StreamingChatSink : public ChatSink {
public:
    explicit StreamingChatSink(ClientExchange& exchange);
    awaitable<bool> text(std::string_view piece) override;
    awaitable<bool> picture(std::string_view base64) override;

    // Ends the stream after the upstream finished: the response id and
    // "[DONE]" on success; on failure an error reply while nothing was sent
    // yet, else an error event and a broken-off transfer.
    awaitable<void> finish(const UpstreamOutcome& outcome);

private:
    awaitable<bool> delta(std::string_view key, std::string_view value);
    ClientExchange& exchange_;
};

class CollectingChatSink : public ChatSink {
public:
    awaitable<bool> text(std::string_view piece) override;
    awaitable<bool> picture(std::string_view base64) override;

    // The one-shot answer object: id, object, created, model, usage, choices.
    json::object answer(const std::string& responseId, const std::string& model) const;

private:
    std::string text_;
};

#pragma once

// The offline upstream: answers every chat turn with a fixed explanation
// that no model is configured (streamed in small pieces at a set pace),
// remembers conversations by response id, draws a picture for every
// generation prompt and describes a sent picture by its size and colours.
// It never claims to be a model.

#include "backend/ConversationMemory.h"
#include "backend/Upstream.h"

#include <chrono>

class DemoUpstream : public Upstream {
public:
    DemoUpstream(Store& store, std::chrono::milliseconds delay);

    awaitable<UpstreamOutcome> chat(const ChatTurn& turn, ChatSink& sink) override;
    awaitable<UpstreamOutcome> generateImage(const json::object& request) override;
    awaitable<UpstreamOutcome> analyzeImage(std::string_view base64,
                                            std::string_view prompt) override;

private:
    ConversationMemory memory_;
    Store& store_;
    std::chrono::milliseconds delay_;
};

#pragma once

// Relay to the Responses API ("/responses", streamed). The upstream keeps
// the conversations: "previous_response_id" passes through and its response
// id is the one reported to the client. Text deltas become the client's
// text pieces, finished image-generation items its pictures; the reasoning
// effort becomes the upstream's reasoning setting.

#include "backend/OpenAIUpstream.h"

class OpenAIResponsesUpstream : public OpenAIUpstream {
public:
    using OpenAIUpstream::OpenAIUpstream;
    awaitable<UpstreamOutcome> chat(const ChatTurn& turn, ChatSink& sink) override;
};

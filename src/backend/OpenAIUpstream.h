#pragma once

// What the two OpenAI-style relays share: image generation through
// "/images/generations" with the client's parameters, image analysis as a
// vision request to "/chat/completions", reading an upstream event stream,
// and turning upstream failures into the client's error statuses (504 for a
// stall, 502 for everything else).

#include "backend/SseEventParser.h"
#include "backend/Store.h"
#include "backend/Upstream.h"
#include "backend/UpstreamClient.h"

#include <functional>

class OpenAIUpstream : public Upstream {
public:
    OpenAIUpstream(UpstreamClient& client, Store& store, std::string modelOverride);

    awaitable<UpstreamOutcome> generateImage(const json::object& request) override;
    awaitable<UpstreamOutcome> analyzeImage(std::string_view base64,
                                            std::string_view prompt) override;

protected:
    // Takes one event of the upstream's stream; false stops reading it.
    using EventHandler = std::function<awaitable<bool>(const SseEventParser::Event&)>;

    awaitable<UpstreamResult> postEventStream(std::string_view path, const json::object& body,
                                              const EventHandler& onEvent);

    // The model the upstream is asked for: the --model override, if any.
    std::string model(std::string_view requested) const;
    static UpstreamOutcome failure(const UpstreamResult& result);
    static UpstreamOutcome malformed();

    UpstreamClient& client_;

private:
    Store& store_;
    std::string modelOverride_;
};

// Small readers for upstream JSON: the member if it has the type, else empty.
std::string_view textMember(const json::object& object, std::string_view key);
const json::object* objectMember(const json::object& object, std::string_view key);
const json::object* firstObject(const json::object& object, std::string_view arrayKey);

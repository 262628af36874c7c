#pragma once

// What answers the clients' requests behind the endpoints: the demo, or a
// relay to an OpenAI-style service. A chat answer is handed to a ChatSink
// piece by piece; the outcome then tells whether it completed and under
// which response id a later turn continues it.

#include "backend/Asio.h"
#include "backend/ChatTurn.h"

#include <string>
#include <string_view>

class ChatSink {
public:
    virtual ~ChatSink() = default;
    // Each returns false once the client has gone away; the upstream then stops.
    virtual awaitable<bool> text(std::string_view piece) = 0;
    virtual awaitable<bool> picture(std::string_view base64) = 0;
};

struct UpstreamOutcome {
    http::status status = http::status::ok; // the error status when it failed
    std::string value;                      // the response id, the picture URL or the analysis text
    std::string failure;                    // one line, without secrets

    bool ok() const { return status == http::status::ok; }
    static UpstreamOutcome success(std::string value) {
        return {http::status::ok, std::move(value), {}};
    }
    static UpstreamOutcome failed(http::status status, std::string reason) {
        return {status, {}, std::move(reason)};
    }
    // The client stopped reading; the status (nginx's 499) is never sent.
    static UpstreamOutcome clientGone() {
        return failed(static_cast<http::status>(499), "the client went away");
    }
    // A picture was made but the store could not keep it.
    static UpstreamOutcome pictureNotKept() {
        return failed(http::status::service_unavailable, "the picture store does not answer");
    }
};

class Upstream {
public:
    virtual ~Upstream() = default;

    virtual awaitable<UpstreamOutcome> chat(const ChatTurn& turn, ChatSink& sink) = 0;

    // request: the client's generation body ("prompt", "model", "n", "size",
    // "quality"). The value is a URL, or a path on this backend for a picture
    // it serves itself.
    virtual awaitable<UpstreamOutcome> generateImage(const json::object& request) = 0;

    virtual awaitable<UpstreamOutcome> analyzeImage(std::string_view base64,
                                                    std::string_view prompt) = 0;
};

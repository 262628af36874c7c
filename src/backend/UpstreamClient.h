#pragma once

// HTTP(S) client for an OpenAI-style upstream: one connection per request,
// the key sent as a bearer token, the answer's body handed over piece by
// piece as it arrives (so event streams are relayed without waiting). Every
// wait (connect, send, each read) is bounded by the time-out, so a stalled
// upstream ends the request. Failure reasons are one line and never carry the
// key or a body.

#include "backend/Asio.h"
#include "backend/UpstreamEndpoint.h"

#include <boost/asio/ssl/context.hpp>

#include <chrono>
#include <functional>
#include <string>

struct UpstreamResult {
    enum class Outcome { Answered, Unreachable, Refused, Stalled, Broken, Stopped };
    Outcome outcome = Outcome::Answered;
    unsigned status = 0; // HTTP status of the upstream's answer, when there was one
    std::string reason;  // one line, for the log and the client

    bool answered() const { return outcome == Outcome::Answered; }
};

class UpstreamClient {
public:
    // Takes each piece of the body; returning false stops reading (Stopped).
    using BodyHandler = std::function<awaitable<bool>(std::string_view)>;

    UpstreamClient(UpstreamEndpoint endpoint, std::string key, std::chrono::milliseconds timeout);

    // POSTs body as JSON to the endpoint's path + path. The body handler only
    // sees answers with a 2xx status; any other status is Refused.
    awaitable<UpstreamResult> post(std::string_view path, std::string body,
                                   const BodyHandler& onBody);

    // post, collecting at most limit bytes of the body into *answer.
    awaitable<UpstreamResult> postForBody(std::string_view path, std::string body,
                                          std::size_t limit, std::string* answer);

private:
    template <class Stream>
    awaitable<UpstreamResult> exchange(Stream& stream, http::request<http::string_body>& request,
                                       const BodyHandler& onBody);

    UpstreamEndpoint endpoint_;
    std::string key_; // secret
    std::chrono::milliseconds timeout_;
    net::ssl::context tls_;
};

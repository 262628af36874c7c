#pragma once

// The answering side of one client request: a whole reply, or an event
// stream sent as chunks whose header goes out with the first event. It
// records the status and the reason of a failure for the request's log line.
// Every write is bounded by the client time-out, so a client that stops
// reading is dropped instead of holding the stream.

#include "backend/Asio.h"

#include <chrono>
#include <string>

class ClientExchange {
public:
    ClientExchange(beast::tcp_stream& stream, std::chrono::milliseconds timeout, bool keepAlive);

    awaitable<void> reply(http::status status, std::string_view contentType, std::string body);
    awaitable<void> replyJson(http::status status, const json::value& body);
    // {"error": {"message": reason}}; the reason also goes to the log line.
    awaitable<void> replyError(http::status status, std::string reason);

    // Sends "data: " + payload and an empty line; false when the client is gone.
    awaitable<bool> sendEvent(std::string_view payload);
    awaitable<void> finishEventStream();
    // Ends a started stream without its closing chunk, so that the client
    // sees a broken transfer rather than a complete answer.
    void abortEventStream(std::string reason);
    bool eventStreamStarted() const { return streamStarted_; }

    void noteReason(std::string reason) { reason_ = std::move(reason); }
    // For the log of a request that ends without a reply.
    void setStatus(http::status status) { status_ = static_cast<unsigned>(status); }
    // Makes the connection close after this reply (the request body was not read).
    void closeAfterReply() { keepAlive_ = false; }

    // The address this connection reached the server at.
    tcp::endpoint localEndpoint() const;

    unsigned status() const { return status_; }
    const std::string& reason() const { return reason_; }
    bool keepAlive() const { return keepAlive_ && !broken_; }

private:
    template <class Message> awaitable<bool> write(Message& message);
    awaitable<bool> writeChunk(std::string_view bytes, bool last);

    beast::tcp_stream& stream_;
    std::chrono::milliseconds timeout_;
    bool keepAlive_;
    bool broken_ = false;
    bool streamStarted_ = false;
    unsigned status_ = 0;
    std::string reason_;
};

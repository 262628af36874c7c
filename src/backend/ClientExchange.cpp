/*
 * Answers one client over a Beast stream, as one whole reply or as a chunked event stream, and
 * keeps the status and reason for the log. Each write sets a fresh deadline and turns an error
 * into broken_, after which sendEvent() and finishEventStream() write nothing and keepAlive() is
 * false. An event stream is a run of sendEvent() calls closed by finishEventStream() for a
 * complete answer or abortEventStream() for a cut one.
 */
#include "backend/ClientExchange.h"

namespace {
constexpr std::string_view serverName = "corvana-backend";
}

ClientExchange::ClientExchange(beast::tcp_stream& stream, std::chrono::milliseconds timeout,
                               bool keepAlive)
    : stream_(stream)
    , timeout_(timeout)
    , keepAlive_(keepAlive) {}

tcp::endpoint ClientExchange::localEndpoint() const {
    // On failure, for example when the socket is already closed, the result is a default endpoint
    // instead of an exception.
    boost::system::error_code ignored;
    return stream_.socket().local_endpoint(ignored);
}

template <class Message> awaitable<bool> ClientExchange::write(Message& message) {
    boost::system::error_code error;
    // The deadline bounds this one write. When it passes, Beast closes the socket and the write
    // ends with an error, which sets broken_.
    stream_.expires_after(timeout_);
    co_await http::async_write(stream_, message, net::redirect_error(net::use_awaitable, error));
    broken_ = broken_ || error;
    co_return !error;
}

awaitable<void> ClientExchange::reply(http::status status, std::string_view contentType,
                                      std::string body) {
    http::response<http::string_body> response{status, 11};
    response.set(http::field::server, serverName);
    response.set(http::field::content_type, contentType);
    response.keep_alive(keepAlive_);
    response.body() = std::move(body);
    // Derives Content-Length from the body, so it has to come after the body is set.
    response.prepare_payload();
    // Recorded before the write, so the log has the status even when the client is gone.
    status_ = response.result_int();
    co_await write(response);
}

awaitable<void> ClientExchange::replyJson(http::status status, const json::value& body) {
    co_await reply(status, "application/json", json::serialize(body));
}

awaitable<void> ClientExchange::replyError(http::status status, std::string reason) {
    // Copies the reason into the body before the next line moves it away.
    const json::value body = {{"error", {{"message", reason}}}};
    reason_ = std::move(reason);
    co_await replyJson(status, body);
}

awaitable<bool> ClientExchange::writeChunk(std::string_view bytes, bool last) {
    boost::system::error_code error;
    stream_.expires_after(timeout_);
    if (last)
        co_await net::async_write(stream_, http::make_chunk_last(),
                                  net::redirect_error(net::use_awaitable, error));
    else
        co_await net::async_write(stream_, http::make_chunk(net::buffer(bytes)),
                                  net::redirect_error(net::use_awaitable, error));
    broken_ = broken_ || error;
    co_return !error;
}

awaitable<bool> ClientExchange::sendEvent(std::string_view payload) {
    if (broken_)
        co_return false;
    if (!streamStarted_) {
        // Set before the header is written, so a failed header write still counts as a started
        // stream.
        streamStarted_ = true;
        http::response<http::empty_body> header{http::status::ok, 11};
        header.set(http::field::server, serverName);
        header.set(http::field::content_type, "text/event-stream");
        header.set(http::field::cache_control, "no-cache");
        header.keep_alive(keepAlive_);
        header.chunked(true);
        status_ = header.result_int();
        http::response_serializer<http::empty_body> serializer{header};
        boost::system::error_code error;
        stream_.expires_after(timeout_);
        co_await http::async_write_header(stream_, serializer,
                                          net::redirect_error(net::use_awaitable, error));
        broken_ = broken_ || error;
        if (broken_)
            co_return false;
    }
    std::string event;
    // The 8 extra bytes are the six of "data: " and the two line feeds.
    event.reserve(payload.size() + 8);
    event.append("data: ").append(payload).append("\n\n");
    co_return co_await writeChunk(event, false);
}

awaitable<void> ClientExchange::finishEventStream() {
    if (!broken_)
        co_await writeChunk({}, true);
}

void ClientExchange::abortEventStream(std::string reason) {
    reason_ = std::move(reason);
    // Keeps finishEventStream() from sending the closing chunk and stops the connection from being
    // reused.
    broken_ = true;
    boost::system::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
}

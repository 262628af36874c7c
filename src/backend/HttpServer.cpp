/*
 * Accepts connections and, on each, reads requests one after another, refuses the malformed or
 * unwanted ones itself and hands the rest to Endpoints. Call listen first and start only once it
 * has succeeded; from then on the coroutines run on the io_context and use this object, so the
 * server must outlive them. Each connection owns its stream and read buffer, and serveRequest
 * decides after each request whether the connection goes on. Coding, path and method are checked
 * before the rest of the body is read, so a wrong path costs no long upload.
 */
#include "backend/HttpServer.h"

#include "backend/Log.h"

#include <chrono>

namespace {
constexpr std::size_t maximumHeader = 16 * 1024;
constexpr std::size_t loggedPathLength = 200;

// Turns a failed await into a value in error instead of an exception. The variable must outlive
// the await, and each use overwrites the last result.
constexpr auto checked = [](boost::system::error_code& error) {
    return net::redirect_error(net::use_awaitable, error);
};

// The bytes of a header (or of a header and a chunked body's trailer) that
// count against the header limit.
std::size_t fieldBytes(const http::fields& fields) {
    std::size_t bytes = 0;
    // A field "Host: a" counts 4 + 1 + 4 = 9 bytes; the request line is not counted.
    for (const auto& field : fields)
        bytes += field.name_string().size() + field.value().size() + 4; // ": " and CRLF
    return bytes;
}

// The transfer coding a request names that this server cannot read, or
// nullopt when it has none or only "chunked".
std::optional<std::string> unsupportedCoding(const http::fields& fields) {
    const auto found = fields.find(http::field::transfer_encoding);
    if (found == fields.end())
        return std::nullopt;
    const http::token_list codings(found->value());
    const auto first = codings.begin();
    // Just one coding, chunked in any letter case, passes; "gzip, chunked" comes back as text, cut
    // to 200 characters because it is quoted in the reply.
    if (first != codings.end() && beast::iequals(*first, "chunked") &&
        std::next(first) == codings.end())
        return std::nullopt;
    return std::string(found->value().substr(0, loggedPathLength));
}

void logRequest(std::string_view method, std::string_view target, unsigned status,
                std::chrono::steady_clock::time_point started, const std::string& reason) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    const std::string_view path = target.substr(0, std::min(target.find('?'), loggedPathLength));
    std::string line = std::string(method.empty() ? "-" : method) + " " +
                       std::string(path.empty() ? "-" : path) + " " + std::to_string(status) + " " +
                       std::to_string(elapsed.count()) + " ms";
    if (!reason.empty())
        line += " (" + reason + ")";
    Log::write(line);
}

// The answer to a request that failed before it reached an endpoint, or
// nullopt when the connection just closes (the client left or sent nothing).
std::optional<std::pair<http::status, std::string>>
readFailure(const boost::system::error_code& error, bool anythingReceived) {
    if (error == http::error::body_limit)
        return std::pair{http::status::payload_too_large, "the body is larger than 25 MB"};
    if (error == http::error::header_limit)
        return std::pair{http::status::request_header_fields_too_large,
                         "the header is larger than 16 KB"};
    if (error == http::error::buffer_overflow)
        return std::pair{http::status::request_header_fields_too_large,
                         "a header, chunk header or trailer is larger than 16 KB"};
    if (!anythingReceived || error == http::error::end_of_stream ||
        error == net::error::connection_reset || error == net::error::eof)
        return std::nullopt;
    return std::pair{http::status::bad_request, "malformed HTTP request"};
}
} // namespace

HttpServer::HttpServer(net::io_context& context, const BackendOptions& options,
                       Endpoints& endpoints)
    : context_(context)
    , options_(options)
    , endpoints_(endpoints)
    , acceptor_(context) {}

bool HttpServer::listen(std::string* error) {
    boost::system::error_code code;
    const net::ip::address address = net::ip::make_address(options_.listenHost, code);
    if (code) {
        *error = "cannot listen on " + options_.listenHost + ": not an IP address";
        return false;
    }
    const tcp::endpoint endpoint(address, options_.listenPort);
    acceptor_.open(endpoint.protocol(), code);
    // Each step runs only if those before it succeeded, so code keeps the first failure. The reuse
    // option has to be set before bind to have an effect on it.
    if (!code)
        acceptor_.set_option(net::socket_base::reuse_address(true), code);
    if (!code)
        acceptor_.bind(endpoint, code);
    if (!code)
        acceptor_.listen(net::socket_base::max_listen_connections, code);
    if (code)
        *error = "cannot listen on " + options_.listenHost + ":" +
                 std::to_string(options_.listenPort) + ": " + code.message();
    return !code;
}

// Asks the socket, not the options, so a configured port 0 yields the port the system picked.
// Needs a listen that has succeeded.
std::uint16_t HttpServer::port() const {
    return acceptor_.local_endpoint().port();
}

void HttpServer::start() {
    net::co_spawn(context_, acceptConnections(), net::detached);
}

awaitable<void> HttpServer::acceptConnections() {
    net::steady_timer pause(context_);
    for (;;) {
        boost::system::error_code error;
        tcp::socket socket = co_await acceptor_.async_accept(checked(error));
        if (error) {
            // Out of file descriptors or similar: wait instead of spinning.
            Log::write("cannot accept a connection: " + error.message());
            pause.expires_after(std::chrono::milliseconds(100));
            co_await pause.async_wait(checked(error));
            continue;
        }
        // Sends small streamed pieces at once rather than letting Nagle's algorithm gather them. A
        // failure here is ignored, as the connection works without it.
        socket.set_option(tcp::no_delay(true), error);
        // The handler logs exceptions derived from std::exception and lets them go no further, so
        // one broken connection does not stop the event loop or the others.
        net::co_spawn(context_, serve(std::move(socket)), [](const std::exception_ptr& failure) {
            if (!failure)
                return;
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& exception) {
                Log::write(std::string("a connection failed: ") + exception.what());
            }
        });
    }
}

awaitable<void> HttpServer::serve(tcp::socket socket) {
    beast::tcp_stream stream(std::move(socket));
    // Whatever the parser cannot take yet (a header, a chunk header, a
    // trailer) must fit here; body bytes pass through.
    beast::flat_buffer buffer(maximumHeader);
    // The buffer belongs to the connection, not the request, as it may already hold the start of
    // the next one; shrink_to_fit keeps those bytes.
    while (co_await serveRequest(stream, buffer))
        buffer.shrink_to_fit(); // an idle connection keeps no large buffer
    boost::system::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

awaitable<bool> HttpServer::serveRequest(beast::tcp_stream& stream, beast::flat_buffer& buffer) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(maximumHeader);
    parser.body_limit(maximumBody);
    boost::system::error_code error;
    stream.expires_after(options_.clientTimeout);
    co_await http::async_read_header(stream, buffer, parser, checked(error));
    // Timing starts after the header, so the idle wait between two requests on a kept connection
    // is not counted.
    const auto started = std::chrono::steady_clock::now();
    // Serves only the refusals below; a request that passes them gets a second exchange with its
    // own keep-alive choice.
    ClientExchange exchange(stream, options_.clientTimeout, false);

    const auto logFailure = [&] {
        const auto& header = parser.get();
        logRequest(parser.is_header_done() ? header.method_string() : "",
                   parser.is_header_done() ? header.target() : "", exchange.status(), started,
                   exchange.reason());
    };
    // Ends the connection as well: unread body bytes would otherwise be parsed as the next
    // request.
    const auto refuse = [&](http::status status, std::string reason) -> awaitable<bool> {
        exchange.closeAfterReply();
        co_await exchange.replyError(status, std::move(reason));
        logFailure();
        co_return false;
    };
    // A stream that timed out is already closed: the slow client is only logged.
    const auto dropSlowClient = [&] {
        exchange.noteReason("the request arrived too slowly; connection closed");
        exchange.setStatus(http::status::request_timeout);
        logFailure();
        return false;
    };
    if (error) {
        // Tells a slow client from an idle one: a time-out with no byte received is a kept
        // connection left unused, which closes without a reply or a log line.
        const bool anythingReceived = buffer.size() > 0 || parser.got_some();
        if (error == beast::error::timeout && anythingReceived)
            co_return dropSlowClient();
        const auto failure = readFailure(error, anythingReceived);
        if (failure)
            co_await refuse(failure->first, failure->second);
        co_return false;
    }

    const auto& header = parser.get();
    if (const std::optional<std::string> coding = unsupportedCoding(header))
        co_return co_await refuse(http::status::not_implemented,
                                  "the transfer coding \"" + *coding + "\" is not supported");
    const std::optional<Endpoints::Match> match = endpoints_.find(header.method(), header.target());
    if (!match)
        co_return co_await refuse(http::status::not_found, "unknown path");
    if (!match->methodAllowed)
        co_return co_await refuse(http::status::method_not_allowed,
                                  "method not allowed on this path");
    // A request without a body is complete once its header is read. Otherwise the rest gets a
    // fresh time-out, which covers the whole read and does not restart with each chunk.
    if (!parser.is_done()) {
        stream.expires_after(options_.clientTimeout);
        co_await http::async_read(stream, buffer, parser, checked(error));
        if (error == beast::error::timeout)
            co_return dropSlowClient();
        if (error) {
            const auto failure = readFailure(error, true);
            if (failure)
                co_await refuse(failure->first, failure->second);
            co_return false;
        }
        // Beast adds trailer fields to the same header, so the limit has to be tested again after
        // the body.
        if (fieldBytes(header) > maximumHeader)
            co_return co_await refuse(http::status::request_header_fields_too_large,
                                      "the header and trailer are larger than 16 KB");
    }

    http::request<http::string_body> request = parser.release();
    // Copied before the request is moved into handle, since the log line is written after it is
    // gone. From release on, header must not be used.
    const std::string method(request.method_string());
    const std::string target(request.target());
    ClientExchange answer(stream, options_.clientTimeout, request.keep_alive());
    co_await endpoints_.handle(match->route, std::move(request), answer);
    logRequest(method, target, answer.status(), started, answer.reason());
    // The exchange may have been told to close while the request was handled, so its state counts,
    // not what the request asked for.
    co_return answer.keepAlive();
}

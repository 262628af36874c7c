/*
 * Resolves the host, connects, adds TLS if the endpoint asks for it, and runs one HTTP exchange
 * through the same template over the plain or the encrypted stream. Errors arrive as codes and
 * become an UpstreamResult at the step where they occur, so a later step runs only after the
 * earlier ones succeeded. Arguments taken by reference or view are used across suspensions, so the
 * caller must keep them alive until the awaited call ends.
 */
#include "backend/UpstreamClient.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>

#include <array>

namespace {
using Outcome = UpstreamResult::Outcome;
// Completion token that stores the error in the given variable; plain use_awaitable would throw
// it.
constexpr auto checked = [](boost::system::error_code& error) {
    return net::redirect_error(net::use_awaitable, error);
};

// A time-out wins over the outcome passed in, so the callers need not tell a stall from other
// errors.
UpstreamResult failure(const boost::system::error_code& error, Outcome outcome,
                       const std::string& what) {
    if (error == beast::error::timeout)
        return {Outcome::Stalled, 0, "upstream stalled (" + what + ")"};
    return {outcome, 0, what + ": " + error.message()};
}
} // namespace

UpstreamClient::UpstreamClient(UpstreamEndpoint endpoint, std::string key,
                               std::chrono::milliseconds timeout)
    : endpoint_(std::move(endpoint))
    , key_(std::move(key))
    , timeout_(timeout)
    , tls_(net::ssl::context::tls_client) {
    // Loads OpenSSL's default root certificates, which verify_peer needs to check the upstream's
    // chain.
    tls_.set_default_verify_paths();
    tls_.set_verify_mode(net::ssl::verify_peer);
}

awaitable<UpstreamResult> UpstreamClient::post(std::string_view path, std::string body,
                                               const BodyHandler& onBody) {
    http::request<http::string_body> request{http::verb::post, endpoint_.path + std::string(path),
                                             11};
    // The Host header leaves out the scheme's usual port and puts an IPv6 address back into
    // brackets: ::1 with port 8080 gives [::1]:8080.
    const bool defaultPort = endpoint_.port == (endpoint_.tls ? "443" : "80");
    const std::string host =
        endpoint_.host.find(':') == std::string::npos ? endpoint_.host : "[" + endpoint_.host + "]";
    request.set(http::field::host, defaultPort ? host : host + ":" + endpoint_.port);
    request.set(http::field::user_agent, "corvana-backend");
    request.set(http::field::content_type, "application/json");
    if (!key_.empty())
        request.set(http::field::authorization, "Bearer " + key_);
    request.body() = std::move(body);
    request.prepare_payload();

    const auto executor = co_await net::this_coro::executor;
    boost::system::error_code error;
    tcp::resolver resolver(executor);
    const auto addresses =
        co_await resolver.async_resolve(endpoint_.host, endpoint_.port, checked(error));
    if (error)
        co_return failure(error, Outcome::Unreachable, "cannot resolve the upstream host");

    beast::tcp_stream connection(executor);
    connection.expires_after(timeout_);
    co_await connection.async_connect(addresses, checked(error));
    if (error)
        co_return failure(error, Outcome::Unreachable, "cannot connect to the upstream");
    if (!endpoint_.tls)
        co_return co_await exchange(connection, request, onBody);

    beast::ssl_stream<beast::tcp_stream> secure(std::move(connection), tls_);
    // The name goes out in the handshake so that a server with several hosts can pick its
    // certificate; the callback below checks that certificate against the same name. Both must be
    // set before the handshake.
    SSL_set_tlsext_host_name(secure.native_handle(), endpoint_.host.c_str());
    secure.set_verify_callback(net::ssl::host_name_verification(endpoint_.host));
    beast::get_lowest_layer(secure).expires_after(timeout_);
    co_await secure.async_handshake(net::ssl::stream_base::client, checked(error));
    if (error)
        co_return failure(error, Outcome::Unreachable, "TLS handshake with the upstream failed");
    co_return co_await exchange(secure, request, onBody);
}

template <class Stream>
awaitable<UpstreamResult> UpstreamClient::exchange(Stream& stream,
                                                   http::request<http::string_body>& request,
                                                   const BodyHandler& onBody) {
    auto& connection = beast::get_lowest_layer(stream);
    boost::system::error_code error;
    connection.expires_after(timeout_);
    co_await http::async_write(stream, request, checked(error));
    if (error)
        co_return failure(error, Outcome::Broken, "cannot send the request to the upstream");

    beast::flat_buffer buffer;
    http::response_parser<http::buffer_body> parser;
    // Lifts the parser's default limit, as an event stream has no known length; a caller that
    // needs a cap counts for itself, as postForBody does.
    parser.body_limit(boost::none);
    connection.expires_after(timeout_);
    co_await http::async_read_header(stream, buffer, parser, checked(error));
    if (error)
        co_return failure(error, Outcome::Broken, "the upstream gave no usable answer");
    const unsigned status = parser.get().result_int();
    if (status < 200 || status > 299)
        co_return UpstreamResult{Outcome::Refused, status,
                                 "upstream answered HTTP " + std::to_string(status)};

    std::array<char, 4096> piece{};
    while (!parser.is_done()) {
        parser.get().body().data = piece.data();
        parser.get().body().size = piece.size();
        // Renewed before each read, so a long answer may take longer than timeout_ in total as
        // long as no single read waits that long.
        connection.expires_after(timeout_);
        co_await http::async_read_some(stream, buffer, parser, checked(error));
        // need_buffer only says that piece is full; the next round offers it again.
        if (error == http::error::need_buffer)
            error = {};
        if (error)
            co_return failure(error, Outcome::Broken, "the upstream's answer broke off");
        // The body's size now holds the room left over: with 3000 left, 4096 - 3000 = 1096 bytes
        // came in.
        const std::size_t received = piece.size() - parser.get().body().size;
        if (received > 0 && !co_await onBody(std::string_view(piece.data(), received)))
            co_return UpstreamResult{Outcome::Stopped, status, "stopped reading the upstream"};
    }
    co_return UpstreamResult{Outcome::Answered, status, {}};
}

awaitable<UpstreamResult> UpstreamClient::postForBody(std::string_view path, std::string body,
                                                      std::size_t limit, std::string* answer) {
    bool tooLong = false;
    const BodyHandler collect = [&](std::string_view piece) -> awaitable<bool> {
        // Checked before appending, so a piece that would pass the limit is left out whole: with 8
        // bytes held, 3 arriving and a limit of 10, the answer stays at 8.
        tooLong = answer->size() + piece.size() > limit;
        if (!tooLong)
            answer->append(piece);
        co_return !tooLong;
    };
    UpstreamResult result = co_await post(path, std::move(body), collect);
    // Replaces the Stopped that collect caused, which would otherwise look like a client that went
    // away.
    if (tooLong)
        result = {Outcome::Broken, result.status, "the upstream's answer is too large"};
    co_return result;
}

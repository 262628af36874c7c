#pragma once

// The backend's HTTP/1.1 server: one event loop, one coroutine per
// connection (no thread or stack per client), keep-alive, and the checks that
// come before any endpoint: a header of at most 16 KB (the trailer of a
// chunked body counts against it), a body of at most 25 MB (413), no transfer
// coding but chunked (501), a known path (404) and method (405), and
// time-outs for clients that send or read too slowly. Each request is logged as one line: method,
// path, status, duration and the reason of a failure; never a body, key or
// token.

#include "backend/Asio.h"
#include "backend/BackendOptions.h"
#include "backend/Endpoints.h"

class HttpServer {
public:
    static constexpr std::size_t maximumBody = 25 * 1024 * 1024;

    HttpServer(net::io_context& context, const BackendOptions& options, Endpoints& endpoints);

    // Binds the listening socket; false with *error on failure.
    bool listen(std::string* error);
    std::uint16_t port() const;
    void start();

private:
    awaitable<void> acceptConnections();
    awaitable<void> serve(tcp::socket socket);
    // Reads and answers one request; false when the connection must close.
    awaitable<bool> serveRequest(beast::tcp_stream& stream, beast::flat_buffer& buffer);

    net::io_context& context_;
    const BackendOptions& options_;
    Endpoints& endpoints_;
    tcp::acceptor acceptor_;
};

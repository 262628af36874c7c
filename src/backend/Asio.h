#pragma once

// Short names for the Boost libraries the backend is built on (Asio for the
// event loop, Beast for HTTP, JSON for bodies), shared by every backend file.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace json = boost::json;
using net::awaitable;
using tcp = net::ip::tcp;

#pragma once

// Where an upstream lives: the parts of its base URL ("https://host[:port]/path"
// or "http://..."); the API paths ("/responses", "/chat/completions", ...) are
// appended to path.

#include <optional>
#include <string>
#include <string_view>

struct UpstreamEndpoint {
    bool tls = true;
    std::string host;
    std::string port;
    std::string path; // without a trailing slash

    static std::optional<UpstreamEndpoint> parse(std::string_view url);
};

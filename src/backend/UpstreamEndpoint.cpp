/*
 * Splits a base URL at its separators, then checks the parts together at the end; a failed check
 * gives nullopt.
 */
#include "backend/UpstreamEndpoint.h"

#include <algorithm>

std::optional<UpstreamEndpoint> UpstreamEndpoint::parse(std::string_view url) {
    UpstreamEndpoint endpoint;
    for (const auto& [scheme, tls] : {std::pair{"https://", true}, std::pair{"http://", false}}) {
        if (url.starts_with(scheme)) {
            endpoint.tls = tls;
            url.remove_prefix(std::string_view(scheme).size());
            endpoint.port = tls ? "443" : "80";
            break;
        }
    }
    // Only a matching scheme has set the port, so an empty one means that neither prefix was
    // found.
    if (endpoint.port.empty())
        return std::nullopt;

    const std::size_t slash = url.find('/');
    std::string_view authority = url.substr(0, slash);
    endpoint.path = slash == std::string_view::npos ? "" : std::string(url.substr(slash));
    // "/v1/" becomes "/v1" and "/" becomes empty, so that an appended "/responses" does not follow
    // a second slash.
    while (!endpoint.path.empty() && endpoint.path.back() == '/')
        endpoint.path.pop_back();

    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    // A colon inside brackets belongs to an IPv6 address: [::1]:8080 gives port 8080, while [::1]
    // keeps the scheme's port.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        endpoint.port = std::string(authority.substr(colon + 1));
        authority = authority.substr(0, colon);
    }
    if (authority.size() > 2 && authority.front() == '[' && authority.back() == ']')
        authority = authority.substr(1, authority.size() - 2);
    endpoint.host = std::string(authority);

    const auto isDigit = [](char c) {
        return c >= '0' && c <= '9';
    };
    const bool validPort = !endpoint.port.empty() && endpoint.port.size() <= 5 &&
                           std::all_of(endpoint.port.begin(), endpoint.port.end(), isDigit);
    // A query or fragment is refused because the API paths are appended to path and would land
    // behind it.
    const bool validText = endpoint.host.find_first_of(" \t\r\n@?#") == std::string::npos &&
                           endpoint.path.find_first_of(" \t\r\n?#") == std::string::npos;
    if (endpoint.host.empty() || !validPort || !validText)
        return std::nullopt;
    return endpoint;
}

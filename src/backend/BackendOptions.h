#pragma once

// The backend's configuration: the command line, the upstream key from
// OPENAI_API_KEY and, from the build settings (CORVANA_... variables), the
// access token and the request-token constants.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BuildSettings;

enum class UpstreamKind { Demo, OpenAIResponses, OpenAIChat };

struct BackendOptions {
    std::string listenHost = "127.0.0.1";
    std::uint16_t listenPort = 8787; // 0: any free port (logged at start)
    UpstreamKind upstream = UpstreamKind::Demo;
    std::string upstreamURL; // base URL the API paths are appended to
    std::string database;    // an SQLite file, or a postgresql:// URI (may hold a password)
    std::size_t databaseConnections = 4; // at most this many PostgreSQL connections
    // The base of picture URLs, without a trailing slash; empty: the address
    // the client reached.
    std::string publicURL;
    std::string modelOverride; // --model: replaces the model the clients name
    std::chrono::milliseconds demoDelay{40};
    std::chrono::milliseconds clientTimeout{30000};
    std::chrono::milliseconds upstreamTimeout{120000};
    std::chrono::days retention{30}; // conversations not continued for longer are forgotten
    std::string upstreamKey;         // secret
    std::string accessToken;         // secret
    std::int64_t tokenTimeMultiplier = 0;
    std::int64_t tokenTimeDivisor = 1;
    std::int64_t tokenFactor = 0;

    // Reads the arguments (without the program name). Without --upstream the
    // upstream is openai-chat when --upstream-url is given, openai-responses
    // when a key is set, else demo. Returns nullopt with *error on bad input,
    // and when the address is not a loopback address but no access token is
    // configured: the upstream would be open to every machine that reaches it.
    static std::optional<BackendOptions> parse(const std::vector<std::string>& arguments,
                                               const std::string& upstreamKey,
                                               const BuildSettings& settings, std::string* error);

    static std::string usage();
};

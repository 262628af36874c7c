/*
 * Turns the command line, the upstream key and the build settings into one checked BackendOptions.
 * Small parsers each judge one kind of value and report bad input as nullopt or false, so the
 * option loop in parse() can reject it with a single message naming the option. Whatever depends
 * on several options (the access token rule, the upstream and its URL, the database path) is
 * settled after the loop, which makes the order of the arguments irrelevant. The first problem
 * found ends parsing with nullopt and a text in *error.
 */
#include "backend/BackendOptions.h"

#include "platform/BuildSettings.h"

#include <QDir>
#include <QStandardPaths>

#include <boost/asio/ip/address.hpp>

#include <charconv>
#include <map>

namespace {
const std::string defaultOpenAIURL = "https://api.openai.com/v1";

// Reads the whole text as one decimal number. Empty text, a leading space or plus sign, and a
// value outside Number's range give nullopt, as does a minus sign for an unsigned Number.
template <class Number> std::optional<Number> parseNumber(const std::string& text) {
    Number value{};
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it can't use: "80x" yields 80 with end at
    // the "x", so the end has to be compared too.
    if (status != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<UpstreamKind> parseUpstream(const std::string& name) {
    static const std::map<std::string, UpstreamKind> kinds = {
        {"demo", UpstreamKind::Demo},
        {"openai-responses", UpstreamKind::OpenAIResponses},
        {"openai-chat", UpstreamKind::OpenAIChat},
    };
    const auto found = kinds.find(name);
    return found == kinds.end() ? std::nullopt : std::optional(found->second);
}

// "host:port"; an IPv6 host is written in brackets ("[::1]:8787").
bool parseListen(const std::string& text, BackendOptions& options) {
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:8787"
    // splits into "[::1]" and "8787".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string host = text.substr(0, colon);
    // The brackets belong to the notation only; isLoopback() needs the bare "::1" to read it as an
    // address.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // The 16-bit type does the range check: 65536 is refused, while 0 passes and means any free
    // port.
    const auto port = parseNumber<std::uint16_t>(text.substr(colon + 1));
    if (!port)
        return false;
    options.listenHost = host;
    options.listenPort = *port;
    return true;
}

std::optional<std::chrono::milliseconds> parseMilliseconds(const std::string& text) {
    const auto value = parseNumber<std::int64_t>(text);
    // Zero is allowed; the upper bound is one hour.
    if (!value || *value < 0 || *value > 3'600'000)
        return std::nullopt;
    return std::chrono::milliseconds(*value);
}

bool isLoopback(const std::string& host) {
    boost::system::error_code error;
    const boost::asio::ip::address address = boost::asio::ip::make_address(host, error);
    return !error && address.is_loopback();
}

// "http[s]://host[:port][/path]", kept without its trailing slashes.
bool parsePublicURL(std::string url, BackendOptions& options) {
    const std::size_t scheme = url.starts_with("https://") ? 8 : url.starts_with("http://") ? 7 : 0;
    while (url.size() > scheme && url.back() == '/')
        url.pop_back();
    if (scheme == 0 || url.size() == scheme || url.find_first_of("?# ") != std::string::npos)
        return false;
    options.publicURL = std::move(url);
    return true;
}

std::string defaultDatabasePath() {
    const QString directory =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/corvana-backend");
    // SQLite creates a missing database file but not the folders above it.
    QDir().mkpath(directory);
    return QString(directory + QStringLiteral("/conversations.sqlite")).toStdString();
}
} // namespace

std::optional<BackendOptions> BackendOptions::parse(const std::vector<std::string>& arguments,
                                                    const std::string& upstreamKey,
                                                    const BuildSettings& settings,
                                                    std::string* error) {
    BackendOptions options;
    options.upstreamKey = upstreamKey;
    options.accessToken = settings.apiTokenDefault.toStdString();
    options.tokenTimeMultiplier = settings.tokenTimeMultiplier;
    options.tokenTimeDivisor = settings.tokenTimeDivisor;
    options.tokenFactor = settings.tokenFactor;

    // Stays empty unless --upstream is given, so that an explicit "demo" can be told from the
    // default.
    std::optional<UpstreamKind> upstream;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Tested before the name is looked at, so an unknown option in last place is also reported
        // as lacking a value. --help comes back through *error with nullopt, like a failure.
        if (name == "--help" || i + 1 >= arguments.size()) {
            *error = name == "--help" ? usage() : "option " + name + " needs a value";
            return std::nullopt;
        }
        // Steps over the value, so a value that looks like an option is still taken as a value. A
        // repeated option overwrites the earlier one.
        const std::string& value = arguments[++i];
        bool valid = true;
        if (name == "--listen") {
            valid = parseListen(value, options);
        } else if (name == "--upstream") {
            upstream = parseUpstream(value);
            valid = upstream.has_value();
        } else if (name == "--upstream-url") {
            options.upstreamURL = value;
        } else if (name == "--db") {
            options.database = value;
            // An empty path is refused here because empty later stands for the default database.
            valid = !value.empty();
        } else if (name == "--db-connections") {
            const auto connections = parseNumber<std::size_t>(value);
            valid = connections && *connections >= 1 && *connections <= 256;
            if (valid)
                options.databaseConnections = *connections;
        } else if (name == "--public-url") {
            valid = parsePublicURL(value, options);
        } else if (name == "--model") {
            options.modelOverride = value;
        } else if (name == "--demo-delay-ms" || name == "--client-timeout-ms" ||
                   name == "--upstream-timeout-ms") {
            const auto duration = parseMilliseconds(value);
            valid = duration.has_value();
            if (valid) {
                (name == "--demo-delay-ms"       ? options.demoDelay
                 : name == "--client-timeout-ms" ? options.clientTimeout
                                                 : options.upstreamTimeout) = *duration;
            }
        } else if (name == "--retention-days") {
            const auto days = parseNumber<int>(value);
            valid = days && *days >= 1 && *days <= 36500;
            if (valid)
                options.retention = std::chrono::days(*days);
        } else {
            *error = "unknown option " + name + "\n" + usage();
            return std::nullopt;
        }
        if (!valid) {
            *error = "option " + name + " has an unusable value";
            return std::nullopt;
        }
    }

    // Checked after the loop, when the final listening address is known.
    if (options.accessToken.empty() && !isLoopback(options.listenHost)) {
        *error = "refusing to listen on " + options.listenHost +
                 " without an access token (CORVANA_API_TOKEN_DEFAULT): any machine that "
                 "reaches it could use the upstream";
        return std::nullopt;
    }
    // An explicit choice wins, then a given URL, then a key. With both --upstream-url and a key,
    // the upstream is therefore openai-chat.
    if (upstream)
        options.upstream = *upstream;
    else if (!options.upstreamURL.empty())
        options.upstream = UpstreamKind::OpenAIChat;
    else if (!upstreamKey.empty())
        options.upstream = UpstreamKind::OpenAIResponses;
    if (options.upstream != UpstreamKind::Demo && options.upstreamURL.empty())
        options.upstreamURL = defaultOpenAIURL;
    // Filled in last, since it creates a folder: arguments that were refused leave nothing behind
    // on disk.
    if (options.database.empty())
        options.database = defaultDatabasePath();
    return options;
}

// The defaults quoted in this text are typed by hand and have to be kept equal to the initializers
// in BackendOptions.
std::string BackendOptions::usage() {
    return "usage: corvana-backend [--listen 127.0.0.1:8787] "
           "[--upstream demo|openai-responses|openai-chat] [--upstream-url URL] "
           "[--db FILE|postgresql://USER@HOST:PORT/DBNAME] [--db-connections N] "
           "[--public-url URL] [--demo-delay-ms N] [--model NAME] [--client-timeout-ms N] "
           "[--upstream-timeout-ms N] [--retention-days N]\n"
           "--db keeps conversations in an SQLite file (pictures in memory), or conversations "
           "and pictures in a PostgreSQL database that several instances share: a libpq URI "
           "(postgres:// too, with its query parameters); the database must exist, the backend "
           "creates its tables. What the URI leaves out (the password too) comes from the PG* "
           "environment variables and the password file (PGPASSFILE, ~/.pgpass). At most "
           "--db-connections (default 4) connections are open. Picture URLs start with "
           "--public-url (e.g. http://lb.example:8080) when set, else with the address the "
           "client reached. GET /healthz answers while the backend runs, GET /readyz while the "
           "database answers.\n"
           "Conversations and pictures older than --retention-days (default 30) are forgotten. "
           "An address other than a loopback address needs an access token.\n"
           "The upstream key is read from OPENAI_API_KEY; the access token and the "
           "request-token constants from CORVANA_API_TOKEN_DEFAULT, "
           "CORVANA_TOKEN_TIME_MULTIPLIER, CORVANA_TOKEN_TIME_DIVISOR and CORVANA_TOKEN_FACTOR.";
}

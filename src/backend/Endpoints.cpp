/*
 * Leads a request from its path to its reply. find() maps method and target to a Route, and
 * handle() takes that route: those that need no body are answered at once, while the others have
 * their JSON parsed and their tokens checked by refusal() before the upstream is called. The
 * upstream's UpstreamOutcome is then turned into JSON, an error reply or the end of an event
 * stream. Since these are coroutines, the request and its parsed body stay in handle()'s frame
 * while the methods it awaits use references into them.
 */
#include "backend/Endpoints.h"

#include "backend/ChatSinks.h"
#include "backend/ConstantTime.h"

#include <algorithm>
#include <array>

namespace {
// The method list has a fixed size of two, so a route with a single method names it twice.
struct Path {
    std::string_view path;
    Endpoints::Route route;
    std::array<http::verb, 2> methods;
};

// These paths must match whole. Picture paths vary after their prefix, so find() handles them
// apart from this table.
constexpr std::array<Path, 8> paths = {{
    {"/tokens.php", Endpoints::Route::Tokens, {http::verb::get, http::verb::post}},
    {"/remote_config.json", Endpoints::Route::RemoteConfig, {http::verb::get, http::verb::get}},
    {"/api52.php", Endpoints::Route::OneShot, {http::verb::post, http::verb::post}},
    {"/api52_stream.php", Endpoints::Route::Stream, {http::verb::post, http::verb::post}},
    {"/api_generate_image.php",
     Endpoints::Route::GenerateImage,
     {http::verb::post, http::verb::post}},
    {"/api_generic_image.php",
     Endpoints::Route::AnalyzeImage,
     {http::verb::post, http::verb::post}},
    {"/healthz", Endpoints::Route::Health, {http::verb::get, http::verb::get}},
    {"/readyz", Endpoints::Route::Readiness, {http::verb::get, http::verb::get}},
}};

std::chrono::sys_seconds now() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// Without a '?' find() returns npos and substr() takes the whole target; "/readyz?x=1" becomes
// "/readyz". The result is a view into target.
std::string_view pathOf(std::string_view target) {
    return target.substr(0, target.find('?'));
}

std::string baseURL(const tcp::endpoint& server) {
    net::ip::address address = server.address();
    // An IPv4 client of a dual-stack socket appears with an IPv4-mapped IPv6 address. It is turned
    // back so that the URL has the plain dotted form; a true IPv6 address needs brackets to keep
    // its colons apart from the port's.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    const std::string host =
        address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return "http://" + host + ":" + std::to_string(server.port());
}

// An empty string passes; callers that need content must test for it themselves.
bool hasText(const json::object& body, std::string_view key) {
    const json::value* value = body.if_contains(key);
    return value && value->is_string();
}
} // namespace

Endpoints::Endpoints(const BackendOptions& options, Upstream& upstream, Store& store)
    : options_(options)
    , upstream_(upstream)
    , store_(store)
    , requestToken_(options.tokenTimeMultiplier, options.tokenTimeDivisor, options.tokenFactor)
    , random_(std::random_device()()) {}

// Keeps an unknown path (nullopt) apart from a known path with the wrong method: GET on
// "/api52.php" gives the OneShot route with false as its second value.
std::optional<Endpoints::Match> Endpoints::find(http::verb method, std::string_view target) const {
    const std::string_view path = pathOf(target);
    if (path.starts_with(Store::picturePrefix))
        return Match{Route::Image, method == http::verb::get};
    for (const Path& candidate : paths) {
        if (candidate.path == path)
            return Match{candidate.route,
                         std::find(candidate.methods.begin(), candidate.methods.end(), method) !=
                             candidate.methods.end()};
    }
    return std::nullopt;
}

// The request is taken by value because the coroutine can be suspended long after the caller's
// expression has ended.
awaitable<void> Endpoints::handle(Route route, http::request<http::string_body> request,
                                  ClientExchange& exchange) {
    if (route == Route::Tokens)
        co_return co_await tokens(exchange);
    if (route == Route::RemoteConfig) {
        const json::value config = {{"api_token", options_.accessToken}};
        co_return co_await exchange.replyJson(http::status::ok, config);
    }
    // The path is a view into request, which lives in this frame until image() is done.
    if (route == Route::Image)
        co_return co_await image(pathOf(request.target()), exchange);
    if (route == Route::Health) {
        const json::value running = {{"status", "running"}};
        co_return co_await exchange.replyJson(http::status::ok, running);
    }
    if (route == Route::Readiness)
        co_return co_await readiness(exchange);

    boost::system::error_code error;
    // With an error code, malformed JSON is reported through error instead of an exception.
    json::value parsed = json::parse(request.body(), error);
    // Swapping with an empty string gives the memory back, where clear() may keep the capacity. A
    // body with pictures would otherwise stay allocated while the upstream works.
    std::string().swap(request.body()); // the parsed copy is all that is needed now
    if (error || !parsed.is_object())
        co_return co_await exchange.replyError(http::status::bad_request,
                                               "the body is not a JSON object");
    json::object& body = parsed.get_object();
    // This stands before every dispatch below, so a refused request does not reach the upstream.
    if (const std::optional<std::string> reason = refusal(route, body))
        co_return co_await exchange.replyError(http::status::unauthorized, *reason);

    if (route == Route::GenerateImage)
        co_return co_await generateImage(body, exchange);
    if (route == Route::AnalyzeImage)
        co_return co_await analyzeImage(body, exchange);
    co_await chat(route, body, exchange);
}

// Returns the reason to refuse, or nullopt to go on. The picture routes need only the request
// token; the chat routes need the access token as well.
std::optional<std::string> Endpoints::refusal(Route route, const json::object& body) const {
    const json::value* token = body.if_contains("token");
    // The order of the tests matters, as get_int64() requires an int64 value. A token sent as a
    // quoted number or with a fraction is refused, not converted.
    if (!token || !token->is_int64() || !requestToken_.accepts(token->get_int64(), now()))
        return "\"token\" is not valid for the current minute";
    if (route != Route::OneShot && route != Route::Stream)
        return std::nullopt;
    const json::value* accessToken = body.if_contains("apitoken");
    if (!accessToken || !accessToken->is_string() ||
        !constantTimeEquals(accessToken->get_string(), options_.accessToken))
        return "\"apitoken\" is not the access token";
    return std::nullopt;
}

awaitable<void> Endpoints::tokens(ClientExchange& exchange) {
    // No lines means that the configured constants do not work for the current time. The client
    // cannot correct that, hence a server error.
    const std::optional<std::string> lines = requestToken_.lines(now(), random_());
    if (!lines)
        co_return co_await exchange.replyError(
            http::status::internal_server_error,
            "the request-token constants cannot encode the current time");
    co_await exchange.reply(http::status::ok, "text/plain; charset=utf-8", *lines);
}

awaitable<void> Endpoints::image(std::string_view path, ClientExchange& exchange) {
    Lookup<std::string> picture = co_await store_.findPicture(std::string(path));
    // Unavailable is tested first, so an outage gives 503 and not a 404 that tells the client the
    // picture is gone.
    if (picture.unavailable)
        co_return co_await exchange.replyError(http::status::service_unavailable,
                                               "the picture store does not answer");
    if (!picture.value)
        co_return co_await exchange.replyError(http::status::not_found,
                                               "no such picture (pictures are kept briefly)");
    co_await exchange.reply(http::status::ok, "image/png", std::move(*picture.value));
}

// Unlike the health route, which answers without touching the store, this fails while the database
// is down.
awaitable<void> Endpoints::readiness(ClientExchange& exchange) {
    if (!co_await store_.answers())
        co_return co_await exchange.replyError(http::status::service_unavailable,
                                               "the database does not answer");
    const json::value ready = {{"status", "ready"}};
    co_await exchange.replyJson(http::status::ok, ready);
}

awaitable<void> Endpoints::chat(Route route, json::object& body, ClientExchange& exchange) {
    std::string reason;
    const std::optional<ChatTurn> turn = ChatTurn::fromBody(body, &reason);
    // The turn now holds what is needed, so the rest of the body is freed before the long wait for
    // the upstream.
    body.clear();
    if (!turn)
        co_return co_await exchange.replyError(http::status::bad_request, reason);

    if (route == Route::Stream) {
        StreamingChatSink sink(exchange);
        const UpstreamOutcome outcome = co_await upstream_.chat(*turn, sink);
        // The sink gets failures too: once the first event is out, the response header has been
        // sent and the status can no longer change.
        co_return co_await sink.finish(outcome);
    }
    // Nothing is sent until the upstream has finished, so a failure can still be answered with its
    // own status.
    CollectingChatSink sink;
    const UpstreamOutcome outcome = co_await upstream_.chat(*turn, sink);
    if (!outcome.ok())
        co_return co_await exchange.replyError(outcome.status, outcome.failure);
    // Here the outcome's value is the response id, which is empty when the turn could not be
    // stored.
    co_await exchange.replyJson(http::status::ok, sink.answer(outcome.value, turn->model));
}

awaitable<void> Endpoints::generateImage(const json::object& body, ClientExchange& exchange) {
    if (!hasText(body, "prompt") || body.at("prompt").get_string().empty())
        co_return co_await exchange.replyError(http::status::bad_request,
                                               "\"prompt\" must be a non-empty string");
    const UpstreamOutcome outcome = co_await upstream_.generateImage(body);
    if (!outcome.ok())
        co_return co_await exchange.replyError(outcome.status, outcome.failure);
    // Without a configured public URL, the address this client reached the server at is used,
    // since the client can evidently connect to it.
    const std::string base =
        options_.publicURL.empty() ? baseURL(exchange.localEndpoint()) : options_.publicURL;
    // A value that starts with '/' is a path on this server and gets the base in front; any other
    // value is passed on as it is.
    const std::string url = outcome.value.starts_with('/') ? base + outcome.value : outcome.value;
    // The innermost pair becomes an object, giving {"data": [{"url": ...}]}; the nesting of the
    // braces decides between object and array.
    const json::value answer = {{"data", json::array{{{"url", url}}}}};
    co_await exchange.replyJson(http::status::ok, answer);
}

awaitable<void> Endpoints::analyzeImage(const json::object& body, ClientExchange& exchange) {
    // Only the types are checked here. An empty or undecodable picture is left for the upstream to
    // refuse.
    if (!hasText(body, "image") || !hasText(body, "prompt"))
        co_return co_await exchange.replyError(http::status::bad_request,
                                               "\"image\" and \"prompt\" must be strings");
    // Both arguments refer to strings inside body, which must stay unchanged until this await
    // ends.
    const UpstreamOutcome outcome = co_await upstream_.analyzeImage(body.at("image").get_string(),
                                                                    body.at("prompt").get_string());
    if (!outcome.ok())
        co_return co_await exchange.replyError(outcome.status, outcome.failure);
    // The description is wrapped as the single choice of a chat completion, with index 0.
    const json::value message = {{"role", "assistant"}, {"content", outcome.value}};
    const json::value answer = {{"choices", json::array{{{"index", 0}, {"message", message}}}}};
    co_await exchange.replyJson(http::status::ok, answer);
}

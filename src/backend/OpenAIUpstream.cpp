/*
 * Turns client requests into upstream JSON calls and their answers into outcomes. The one-off
 * calls collect a whole answer up to a size limit, then walk down its JSON with readers that yield
 * null or empty at a missing or mistyped member, so one check at the end covers the malformed
 * shapes. Streams instead go through a parser that hands complete events to the caller's handler
 * one at a time.
 */
#include "backend/OpenAIUpstream.h"

#include <QByteArray>

namespace {
// Base64 takes 4 bytes for 3, so 48 MB of answer leave room for a picture of at most 36 MB.
constexpr std::size_t maximumImageAnswer = 48 * 1024 * 1024;
constexpr std::size_t maximumAnalysisAnswer = 4 * 1024 * 1024;
constexpr std::string_view defaultVisionModel = "gpt-4o-mini";

std::optional<json::object> parseObject(const std::string& text) {
    boost::system::error_code error;
    json::value value = json::parse(text, error);
    if (error || !value.is_object())
        return std::nullopt;
    return std::move(value.get_object());
}
} // namespace

// The view points into the object, which must outlive it; a null or a number reads like a missing
// member.
std::string_view textMember(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    return value && value->is_string() ? std::string_view(value->get_string()) : std::string_view();
}

const json::object* objectMember(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    return value ? value->if_object() : nullptr;
}

const json::object* firstObject(const json::object& object, std::string_view arrayKey) {
    const json::value* value = object.if_contains(arrayKey);
    const json::array* array = value ? value->if_array() : nullptr;
    return array && !array->empty() ? array->front().if_object() : nullptr;
}

OpenAIUpstream::OpenAIUpstream(UpstreamClient& client, Store& store, std::string modelOverride)
    : client_(client)
    , store_(store)
    , modelOverride_(std::move(modelOverride)) {}

std::string OpenAIUpstream::model(std::string_view requested) const {
    return modelOverride_.empty() ? std::string(requested) : modelOverride_;
}

UpstreamOutcome OpenAIUpstream::failure(const UpstreamResult& result) {
    using Outcome = UpstreamResult::Outcome;
    if (result.outcome == Outcome::Stopped)
        return UpstreamOutcome::clientGone();
    const http::status status = result.outcome == Outcome::Stalled ? http::status::gateway_timeout
                                                                   : http::status::bad_gateway;
    return UpstreamOutcome::failed(status, result.reason);
}

UpstreamOutcome OpenAIUpstream::malformed() {
    return UpstreamOutcome::failed(http::status::bad_gateway,
                                   "the upstream sent a malformed event stream");
}

awaitable<UpstreamResult> OpenAIUpstream::postEventStream(std::string_view path,
                                                          const json::object& body,
                                                          const EventHandler& onEvent) {
    // Lives across pieces, because an event may be split between two of them.
    SseEventParser parser;
    std::vector<SseEventParser::Event> events;
    bool lineTooLong = false;
    const UpstreamClient::BodyHandler relay = [&](std::string_view piece) -> awaitable<bool> {
        // One piece may complete several events, or none. On a line that is too long the loop is
        // skipped, so events from that piece are not delivered.
        lineTooLong = !parser.feed(piece, events);
        bool goOn = !lineTooLong;
        for (std::size_t i = 0; goOn && i < events.size(); ++i)
            goOn = co_await onEvent(events[i]);
        events.clear();
        co_return goOn;
    };
    UpstreamResult result = co_await client_.post(path, json::serialize(body), relay);
    // The relay returns false both for a long line and for a handler that stopped; the flag tells
    // them apart, so that failure() answers 502 rather than reporting a client gone.
    if (lineTooLong)
        result = {UpstreamResult::Outcome::Broken, result.status,
                  "the upstream sent an event line that is too long"};
    co_return result;
}

awaitable<UpstreamOutcome> OpenAIUpstream::generateImage(const json::object& request) {
    json::object body;
    // Copies just these members, so the client's tokens and whatever else the body holds stay
    // here.
    for (const std::string_view key : {"prompt", "model", "n", "size", "quality"}) {
        if (const json::value* value = request.if_contains(key))
            body[key] = *value;
    }
    std::string answer;
    const UpstreamResult result = co_await client_.postForBody(
        "/images/generations", json::serialize(body), maximumImageAnswer, &answer);
    if (!result.answered())
        co_return failure(result);

    const std::optional<json::object> parsed = parseObject(answer);
    const json::object* picture = parsed ? firstObject(*parsed, "data") : nullptr;
    // A URL wins over Base64 if both are present, and nothing is stored then.
    if (picture && !textMember(*picture, "url").empty())
        co_return UpstreamOutcome::success(std::string(textMember(*picture, "url")));
    const std::string_view base64 = picture ? textMember(*picture, "b64_json") : "";
    // fromRawData does not copy: the bytes belong to parsed, which lives to the end. Aborting on
    // errors matters because Qt would otherwise skip invalid characters and return a damaged
    // picture.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(base64.data(), static_cast<qsizetype>(base64.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    // Empty text decodes without error to zero bytes, hence its own test.
    if (base64.empty() || !decoded)
        co_return UpstreamOutcome::failed(http::status::bad_gateway,
                                          "the upstream's image answer holds no picture");
    const std::optional<std::string> path =
        co_await store_.addPicture(decoded.decoded.toStdString());
    if (!path)
        co_return UpstreamOutcome::pictureNotKept();
    co_return UpstreamOutcome::success(*path);
}

awaitable<UpstreamOutcome> OpenAIUpstream::analyzeImage(std::string_view base64,
                                                        std::string_view prompt) {
    // Boost.JSON makes an object of a braced list whose elements are all pairs starting with a
    // string, so this is an array of two objects.
    const json::array content = {
        {{"type", "text"}, {"text", prompt}},
        {{"type", "image_url"},
         {"image_url", {{"url", "data:image/jpeg;base64," + std::string(base64)}}}},
    };
    const json::object body = {
        {"model", model(defaultVisionModel)},
        {"messages", json::array{{{"role", "user"}, {"content", content}}}},
    };
    std::string answer;
    const UpstreamResult result = co_await client_.postForBody(
        "/chat/completions", json::serialize(body), maximumAnalysisAnswer, &answer);
    if (!result.answered())
        co_return failure(result);

    const std::optional<json::object> parsed = parseObject(answer);
    const json::object* choice = parsed ? firstObject(*parsed, "choices") : nullptr;
    const json::object* message = choice ? objectMember(*choice, "message") : nullptr;
    const json::value* text = message ? message->if_contains("content") : nullptr;
    // An empty string passes as a success; null content does not.
    if (!text || !text->is_string())
        co_return UpstreamOutcome::failed(http::status::bad_gateway,
                                          "the upstream's analysis answer holds no text");
    co_return UpstreamOutcome::success(std::string(text->get_string()));
}

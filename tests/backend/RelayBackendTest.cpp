// The backend relaying to an OpenAI-style upstream (a fake one on loopback):
// what reaches the upstream, how its answers become the clients' formats,
// conversation memory for Chat Completions, and every upstream failure.

#include "BackendHarness.h"

#include <gtest/gtest.h>

namespace http = boost::beast::http;
namespace json = boost::json;

namespace {
// The upstream gets only 500 ms before the backend gives up on it, which keeps the stalling cases
// further down short. The url is the fake upstream's base, to which the backend adds paths such as
// /responses.
QStringList relayArguments(const char* upstream, const std::string& url) {
    return {QStringLiteral("--upstream"),
            QString::fromLatin1(upstream),
            QStringLiteral("--upstream-url"),
            QString::fromStdString(url),
            QStringLiteral("--upstream-timeout-ms"),
            QStringLiteral("500")};
}

// Builds a request as a client sends it: both tokens are for the backend itself, and the messages
// go under input whichever upstream is configured. Without previousId the field is left out rather
// than sent as null, so the request starts a new conversation.
json::value chatBody(std::int64_t token, json::array messages,
                     const std::optional<std::string>& previousId = std::nullopt) {
    json::object body = {{"model", "gpt-5.2"},
                         {"token", token},
                         {"apitoken", accessToken},
                         {"input", std::move(messages)}};
    if (previousId)
        body["previous_response_id"] = *previousId;
    return body;
}

json::value userMessage(const char* text) {
    return {{"role", "user"}, {"content", text}};
}

// One chunk of a Chat Completions stream. It carries neither an id nor a finish reason, so the
// response ids a client sees cannot come from here, and a stream of such chunks alone does not say
// that the answer is finished.
json::value chatDelta(const char* text) {
    return {{"choices", json::array{{{"index", 0}, {"delta", {{"content", text}}}}}}};
}

// The fields are taken by value, so adding the type changes this function's own copy.
json::value responsesEvent(const char* type, json::object fields) {
    fields["type"] = type;
    return fields;
}
} // namespace

TEST(RelayBackend, ResponsesRelayPassesTheTurnAndTranslatesTheStream) {
    // Plays a whole Responses stream: the id, the text in two pieces, a finished picture and the
    // completion. The client should see the pieces joined as "Hel" + "lo" = "Hello" and the
    // picture's base64 unchanged.
    FakeUpstream upstream([](const FakeUpstream::Request&) {
        return FakeUpstream::events(
            {responsesEvent("response.created", {{"response", {{"id", "resp_up_1"}}}}),
             responsesEvent("response.output_text.delta", {{"delta", "Hel"}}),
             responsesEvent("response.output_text.delta", {{"delta", "lo"}}),
             responsesEvent("response.output_item.done",
                            {{"item", {{"type", "image_generation_call"}, {"result", "aGk="}}}}),
             responsesEvent("response.completed", {{"response", {{"id", "resp_up_1"}}}})},
            false);
    });
    // With true the upstream sees the upstream key as a bearer token, checked below. The Chat
    // Completions test leaves the argument out and sees an empty Authorization.
    BackendProcess backend(relayArguments("openai-responses", upstream.baseURL()), true);

    // The content is written in the Chat Completions form, with the picture's address nested as
    // image_url.url. A Responses upstream takes input_text and input_image with a flat address, so
    // this turn passes only if the backend converts it.
    json::value body = chatBody(
        currentToken(backend.port()),
        {{{"role", "user"},
          {"content", json::array{{{"type", "text"}, {"text", "What is this?"}},
                                  {{"type", "image_url"},
                                   {"image_url", {{"url", "data:image/jpeg;base64,AAAA"}}}}}}}},
        "resp_up_0");
    // A flat field here, which has to arrive upstream nested as reasoning.effort.
    body.as_object()["reasoning_effort"] = "low";
    const HttpReply reply = postJson(backend.port(), "/api52_stream.php", body);

    const StreamedAnswer answer = readStream(reply.body);
    EXPECT_EQ(answer.text, "Hello");
    EXPECT_EQ(answer.pictures, std::vector<std::string>{"aGk="});
    // The upstream names resp_up_1 twice, in response.created and in response.completed, yet the
    // client must get it once.
    EXPECT_EQ(answer.responseIds, std::vector<std::string>{"resp_up_1"});
    EXPECT_TRUE(answer.endsWithDone);

    const std::vector<FakeUpstream::Request> requests = upstream.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/v1/responses");
    EXPECT_EQ(requests[0].authorization, std::string("Bearer ") + upstreamKey);
    // The whole body is compared, not single fields, so anything extra fails the test. That is how
    // it shows that token and apitoken stay with the backend. The order of the fields does not
    // matter to the comparison.
    const json::value expected = {
        {"model", "gpt-5.2"},
        {"stream", true},
        {"previous_response_id", "resp_up_0"},
        {"reasoning", {{"effort", "low"}}},
        {"input",
         json::array{{{"role", "user"},
                      {"content", json::array{{{"type", "input_text"}, {"text", "What is this?"}},
                                              {{"type", "input_image"},
                                               {"image_url", "data:image/jpeg;base64,AAAA"}}}}}}}};
    EXPECT_EQ(requests[0].body, expected);
}

TEST(RelayBackend, ChatRelayKeepsTheConversationUnderItsOwnResponseIds) {
    // The same answer serves both turns, so the two replies differ in nothing but what the backend
    // adds, namely the response id and the format.
    FakeUpstream upstream([](const FakeUpstream::Request&) {
        return FakeUpstream::events({chatDelta("An"), chatDelta("swer")}, true);
    });
    BackendProcess backend(relayArguments("openai-chat", upstream.baseURL()));
    const std::uint16_t port = backend.port();

    // A streamed first turn without a previous id. The backend must invent the id reported here,
    // since the chunks have none, and remember the question and the joined answer under it.
    const StreamedAnswer first = readStream(
        postJson(port, "/api52_stream.php", chatBody(currentToken(port), {userMessage("Hi")}))
            .body);
    EXPECT_EQ(first.text, "Answer");
    ASSERT_EQ(first.responseIds.size(), 1u);

    // The next turn carries only its new message (with a picture in the
    // Responses form); the upstream receives the whole conversation.
    const json::value picture = {
        {"role", "user"},
        {"content",
         json::array{{{"type", "input_text"}, {"text", "And this?"}},
                     {{"type", "input_image"}, {"image_url", "data:image/jpeg;base64,AAAA"}}}}};
    // Asks the endpoint that answers in one JSON document. The upstream is still asked to stream,
    // as checked below, so the backend collects "An" and "swer" itself before it replies.
    const HttpReply second = postJson(
        port, "/api52.php", chatBody(currentToken(port), {picture}, first.responseIds.front()));
    ASSERT_EQ(second.status, 200u);
    const json::value answer = json::parse(second.body);
    EXPECT_EQ(answer.at("choices").at(0).at("message").at("content"), "Answer");
    // The second answer gets an id of its own instead of taking over the one it continues.
    EXPECT_NE(answer.at("id"), json::value(first.responseIds.front()));

    const std::vector<FakeUpstream::Request> requests = upstream.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/v1/chat/completions");
    EXPECT_EQ(requests[1].authorization, "");
    EXPECT_EQ(requests[1].body.at("stream"), true);
    // One new message came in, but three go out: the remembered question, the remembered answer as
    // an assistant message, and the new turn. The picture arrived in the Responses form and leaves
    // in the Chat Completions form, the reverse of the conversion in the test above.
    const json::value expectedMessages = json::array{
        userMessage("Hi"),
        {{"role", "assistant"}, {"content", "Answer"}},
        {{"role", "user"},
         {"content", json::array{{{"type", "text"}, {"text", "And this?"}},
                                 {{"type", "image_url"},
                                  {"image_url", {{"url", "data:image/jpeg;base64,AAAA"}}}}}}}};
    EXPECT_EQ(requests[1].body.at("messages"), expectedMessages);

    // An id the backend never issued is refused with 400 and a message naming the field. The
    // request count stays at 2, so the conversation is not silently restarted upstream without its
    // history.
    const HttpReply unknown = postJson(
        port, "/api52_stream.php", chatBody(currentToken(port), {userMessage("Hi")}, "resp_nope"));
    EXPECT_EQ(unknown.status, 400u);
    EXPECT_NE(errorMessage(unknown.body).find("previous_response_id"), std::string::npos);
    EXPECT_EQ(upstream.requests().size(), 2u);
}

TEST(RelayBackend, UpstreamFailuresEndTheClientsRequestCleanly) {
    // What the client can be told depends on when the failure comes. Before any text has been
    // passed on, the backend can still answer 502 or 504. Once "Par" has gone out, the status 200
    // is already sent, and only the missing end of the stream shows that something went wrong.
    struct Case {
        const char* name;
        FakeUpstream::Reply reply;
        unsigned status; // the client's status, or 200 for a stream that broke off
        // A part of the expected reason. It must appear in the log for each row, and also in the
        // client's error message when the status is not 200.
        const char* loggedReason;
    };
    FakeUpstream::Reply stallAtOnce;
    stallAtOnce.stallBeforeAnswer = true;
    FakeUpstream::Reply stallMidway = FakeUpstream::events({chatDelta("Par")}, false);
    stallMidway.stallAfterPieces = true;
    FakeUpstream::Reply brokenOff = FakeUpstream::events({chatDelta("Par")}, false);
    brokenOff.breakOff = true;
    FakeUpstream::Reply notJson;
    // A properly framed event whose data does not parse. No text came before it, so the client can
    // still get a 502.
    notJson.pieces = {"data: {not json\n\n"};
    // In the row "key refused" the upstream repeats the key in its own error text. Together with
    // the log check at the end of the loop, this shows that upstream error text does not carry the
    // key into the log.
    const std::vector<Case> cases = {
        {"server error", FakeUpstream::json(500, {{"error", {{"message", "boom"}}}}), 502,
         "upstream answered HTTP 500"},
        {"key refused", FakeUpstream::json(401, {{"error", {{"message", upstreamKey}}}}), 502,
         "upstream answered HTTP 401"},
        {"malformed stream", notJson, 502, "malformed event stream"},
        {"stall before answering", stallAtOnce, 504, "upstream stalled"},
        {"stall in the middle", stallMidway, 200, "upstream stalled"},
        {"broken off", brokenOff, 200, "broke off"},
        {"ended without finishing", FakeUpstream::events({chatDelta("Par")}, false), 200,
         "ended before the answer did"},
    };
    // Each row starts its own upstream and backend, so the log read at the end holds the messages
    // of this one failure.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Capturing row by reference is fine because the upstream is destroyed at the end of the
        // same loop pass.
        FakeUpstream upstream([&row](const FakeUpstream::Request&) { return row.reply; });
        BackendProcess backend(relayArguments("openai-chat", upstream.baseURL()), true);
        const HttpReply reply =
            postJson(backend.port(), "/api52_stream.php",
                     chatBody(currentToken(backend.port()), {userMessage("Hi")}));
        EXPECT_EQ(reply.status, row.status);
        if (row.status == 200) {
            const StreamedAnswer answer = readStream(reply.body);
            EXPECT_EQ(answer.text, "Par");
            EXPECT_FALSE(answer.endsWithDone);
            // Besides lacking the done marker, the transfer itself must end visibly early, so that
            // a client which looks at HTTP alone also notices.
            EXPECT_FALSE(reply.complete) << "the transfer must not look complete";
        } else {
            EXPECT_NE(errorMessage(reply.body).find(row.loggedReason), std::string::npos)
                << reply.body;
        }
        const std::string log = backend.stopAndLog();
        EXPECT_NE(log.find(row.loggedReason), std::string::npos) << log;
        // The backend was started with the key and the request carried the access token, so both
        // were at hand to be logged by mistake.
        EXPECT_EQ(log.find(upstreamKey), std::string::npos) << log;
        EXPECT_EQ(log.find(accessToken), std::string::npos) << log;
    }

    // Nothing is expected to listen on port 1 of the loopback address, so connecting fails at
    // once. This covers a failure before any HTTP exchange, which the fake upstream cannot
    // produce.
    BackendProcess unreachable(relayArguments("openai-chat", "http://127.0.0.1:1/v1"));
    const HttpReply reply =
        postJson(unreachable.port(), "/api52.php",
                 chatBody(currentToken(unreachable.port()), {userMessage("Hi")}));
    EXPECT_EQ(reply.status, 502u);
    EXPECT_NE(errorMessage(reply.body).find("cannot connect"), std::string::npos) << reply.body;
}

TEST(RelayBackend, ImageRequestsAreRelayedWithTheClientsParameters) {
    FakeUpstream upstream([](const FakeUpstream::Request& request) {
        // The path is looked at first because the analysis request is built from messages, and
        // at("prompt") throws when a body has no prompt. The prompt then decides whether the
        // picture comes back inline or as an address.
        if (request.target == "/v1/chat/completions")
            return FakeUpstream::json(
                200,
                {{"choices",
                  json::array{
                      {{"message", {{"role", "assistant"}, {"content", "A granite pebble."}}}}}}});
        if (request.body.at("prompt") == "served here")
            return FakeUpstream::json(200, {{"data", json::array{{{"b64_json", "iVBORw0KGgo="}}}}});
        return FakeUpstream::json(
            200, {{"data", json::array{{{"url", "https://pictures.test/1.png"}}}}});
    });
    // Image analysis goes to the Chat Completions path even though the Responses upstream is
    // configured here; the fake gives the expected text for that path alone.
    BackendProcess backend(relayArguments("openai-responses", upstream.baseURL()), true);
    const std::uint16_t port = backend.port();

    json::value generation = imageGenerationBody(port, "Generate as oil painting: a harbour");
    const HttpReply generated = postJson(port, "/api_generate_image.php", generation);
    EXPECT_EQ(json::parse(generated.body),
              (json::value{{"data", json::array{{{"url", "https://pictures.test/1.png"}}}}}));

    generation.as_object()["prompt"] = "served here";
    // The upstream returns this picture inline as base64, while the client expects a url. The
    // backend therefore keeps the picture and hands out an address on its own port, which is
    // fetched below to compare the bytes.
    const HttpReply kept = postJson(port, "/api_generate_image.php", generation);
    const std::string url(json::parse(kept.body).at("data").at(0).at("url").as_string());
    const std::string prefix = "http://127.0.0.1:" + std::to_string(port);
    // Must stop the test on failure, because substr below would throw for a url shorter than the
    // prefix.
    ASSERT_TRUE(url.starts_with(prefix)) << url;
    EXPECT_EQ(httpRequest(port, http::verb::get, url.substr(prefix.size())).body,
              std::string("\x89PNG\r\n\x1a\n", 8));

    const json::value analysis = {
        {"image", "AAAA"}, {"token", currentToken(port)}, {"prompt", "Which rock is this?"}};
    const HttpReply analysed = postJson(port, "/api_generic_image.php", analysis);
    EXPECT_EQ(json::parse(analysed.body).at("choices").at(0).at("message").at("content"),
              "A granite pebble.");

    const std::vector<FakeUpstream::Request> requests = upstream.requests();
    // Two generations and one analysis. Fetching the kept picture adds no request, since the
    // backend serves it itself.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/v1/images/generations");
    // The first body must have been passed on whole except for the token. The prompt is put back
    // because generation was changed for the second request after the first was sent.
    json::object expected = generation.as_object();
    expected.erase("token");
    expected["prompt"] = "Generate as oil painting: a harbour";
    EXPECT_EQ(requests[0].body, expected);
    // The client sent bare base64 and a prompt. The upstream gets one message with the text first
    // and then the picture, turned into a JPEG data address.
    const json::value& content = requests[2].body.at("messages").at(0).at("content");
    EXPECT_EQ(content.at(0).at("text"), "Which rock is this?");
    EXPECT_EQ(content.at(1).at("image_url").at("url"), "data:image/jpeg;base64,AAAA");
}

// The backend with its offline demo upstream: the token handshake, the
// remote configuration, the checks every request passes, the demo's chat
// stream and conversation memory, its pictures, and robustness against slow
// and vanishing clients.

#include "BackendHarness.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace http = boost::beast::http;
namespace json = boost::json;
using tcp = boost::asio::ip::tcp;
using namespace std::chrono_literals;

namespace {
// Builds a chat request with one user message and the right access token. The tests vary the
// token, the text and the turn to continue; without previousId the member is absent and a new
// conversation begins.
json::value chatBody(std::int64_t token, const std::string& text,
                     const std::optional<std::string>& previousId = std::nullopt) {
    json::object body = {{"model", "gpt-5.2"},
                         {"token", token},
                         {"apitoken", accessToken},
                         {"input", json::array{{{"role", "user"}, {"content", text}}}}};
    if (previousId)
        body["previous_response_id"] = *previousId;
    return body;
}

// Encodes a picture of 64 by 48 pixels in a single colour, entirely in memory. The picture test
// expects this size and colour in the backend's description, so the two have to change together.
std::string base64Picture(const QColor& colour, const char* format) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toBase64().toStdString();
}

// Counts occurrences, overlapping ones included, because the search resumes one character after
// each match: "aa" is found twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}
} // namespace

TEST(DemoBackend, TokenEndpointEncodesTheCurrentMinuteForGetAndPost) {
    BackendProcess backend({QStringLiteral("--demo-delay-ms"), QStringLiteral("0")});
    for (const http::verb method : {http::verb::get, http::verb::post}) {
        // The minute may turn while the request is under way. A request sent at 12:00:59 and
        // answered at 12:01:00 may carry either minute's token, so the times before and after are
        // both accepted.
        const auto before = std::chrono::system_clock::now();
        const HttpReply reply = httpRequest(backend.port(), method, "/tokens.php");
        const auto after = std::chrono::system_clock::now();
        EXPECT_EQ(reply.status, 200u);
        const std::optional<std::int64_t> token = tokenFromLines(reply.body);
        ASSERT_TRUE(token.has_value()) << reply.body;
        EXPECT_TRUE(*token == tokenAt(before) || *token == tokenAt(after));
    }
    const HttpReply config = httpRequest(backend.port(), http::verb::get, "/remote_config.json");
    EXPECT_EQ(config.status, 200u);
    // The whole object is compared, so a further member in the configuration would fail the test
    // too.
    EXPECT_EQ(json::parse(config.body), (json::value{{"api_token", accessToken}}));
}

TEST(DemoBackend, RefusesBadRequestsWithAOneLineReason) {
    BackendProcess backend({QStringLiteral("--demo-delay-ms"), QStringLiteral("0")});
    // One token serves every case. As the previous minute's token is accepted as well, the run may
    // cross a minute boundary.
    const std::int64_t token = currentToken(backend.port());
    // Three minutes back lies outside the accepted previous minute, even if the clock moves on
    // during the test.
    const std::int64_t staleToken = tokenAt(std::chrono::system_clock::now() - 3min);
    // Works on its own copy of the body, so each case starts from the intact request. Passing
    // nullptr sets the member to JSON null; the "missing" cases therefore send a null and do not
    // leave the member out.
    const auto withMember = [](json::value body, const char* key, json::value value) {
        body.as_object()[key] = std::move(value);
        return json::serialize(body);
    };
    // Distinctive text that travels in the chat requests, so that the log can be searched for it
    // at the end.
    const std::string secretText = "my secret message text";
    const json::value chat = chatBody(token, secretText);
    // Has no apitoken member. The same body is expected to succeed further down, which shows that
    // the refusals here come from the member that was changed.
    const json::value generation = {{"prompt", "a lighthouse"}, {"model", "dall-e-3"},
                                    {"token", token},           {"n", 1},
                                    {"size", "1024x1024"},      {"quality", "standard"}};
    // The token is a string where a number is expected. The answer has to be 401, so the token is
    // judged before anything is said about the picture.
    const json::value analysis = {{"image", "AAAA"}, {"token", "12"}, {"prompt", "What is it?"}};

    // One refused request: name appears in the failure message, and status is the answer expected.
    struct Case {
        const char* name;
        http::verb method;
        const char* path;
        std::string body;
        unsigned status;
    };
    // The wrong access token differs from the right one in its last letter alone, and the prefix
    // case catches a comparison that stops where the shorter string ends. The unknown path carries
    // a valid body, so its 404 is owed to the path.
    const std::vector<Case> cases = {
        {"stale token", http::verb::post, "/api52_stream.php",
         withMember(chat, "token", staleToken), 401},
        {"missing token", http::verb::post, "/api52.php", withMember(chat, "token", nullptr), 401},
        {"wrong access token", http::verb::post, "/api52_stream.php",
         withMember(chat, "apitoken", "Acc3ssT0kenAbCdF"), 401},
        {"access token prefix", http::verb::post, "/api52.php",
         withMember(chat, "apitoken", "Acc3ss"), 401},
        {"missing access token", http::verb::post, "/api52.php",
         withMember(chat, "apitoken", nullptr), 401},
        {"image token of the wrong type", http::verb::post, "/api_generic_image.php",
         json::serialize(analysis), 401},
        {"image with a stale token", http::verb::post, "/api_generate_image.php",
         withMember(generation, "token", staleToken), 401},
        {"malformed JSON", http::verb::post, "/api52_stream.php", "{\"token\": 1,", 400},
        {"JSON that is not an object", http::verb::post, "/api52.php", "[1, 2]", 400},
        {"no messages", http::verb::post, "/api52_stream.php", withMember(chat, "input", "hi"),
         400},
        {"message without content", http::verb::post, "/api52.php",
         withMember(chat, "input", json::array{{{"role", "user"}}}), 400},
        {"prompt missing", http::verb::post, "/api_generate_image.php",
         withMember(generation, "prompt", nullptr), 400},
        {"unknown path", http::verb::post, "/api53.php", json::serialize(chat), 404},
        {"wrong method", http::verb::get, "/api52.php", "", 405},
        {"unknown picture", http::verb::get, "/images/0123.png", "", 404},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const HttpReply reply = httpRequest(backend.port(), row.method, row.path, row.body);
        EXPECT_EQ(reply.status, row.status);
        // errorMessage returns an empty string for a body of another shape, so the check below
        // covers both the JSON form of the error and its having a reason.
        const std::string reason = errorMessage(reply.body);
        EXPECT_FALSE(reason.empty()) << reply.body;
        EXPECT_EQ(reason.find('\n'), std::string::npos);
    }

    // A token from the previous minute passes (clock skew), as does an image
    // request without an access token.
    const std::int64_t previousMinute = tokenAt(std::chrono::system_clock::now() - 1min);
    EXPECT_EQ(postJson(backend.port(), "/api52.php", chatBody(previousMinute, "hi")).status, 200u);
    EXPECT_EQ(postJson(backend.port(), "/api_generate_image.php", generation).status, 200u);

    // The log names method, path and status of a request, but must contain neither the access
    // token nor the text of a message, even for requests that were refused.
    const std::string log = backend.stopAndLog();
    EXPECT_NE(log.find("POST /api52_stream.php 401"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /api52.php 405"), std::string::npos) << log;
    EXPECT_EQ(log.find(accessToken), std::string::npos) << log;
    EXPECT_EQ(log.find(secretText), std::string::npos) << log;
}

TEST(DemoBackend, RefusesOversizedBodiesBeforeReadingThem) {
    BackendProcess backend({});
    // The header announces 26 * 1024 * 1024 = 27262976 bytes while the body stays empty. A backend
    // that waited for the body would get none of it, so the 413 has to be decided from the header.
    const HttpReply reply = httpRequest(backend.port(), http::verb::post, "/api52.php", {},
                                        {{"Content-Length", std::to_string(26 * 1024 * 1024)}});
    EXPECT_EQ(reply.status, 413u);
    EXPECT_FALSE(errorMessage(reply.body).empty());
}

TEST(DemoBackend, StreamsAnExplanationWithMarkupAndRemembersTheConversation) {
    BackendProcess backend({QStringLiteral("--demo-delay-ms"), QStringLiteral("0")});
    const std::uint16_t port = backend.port();

    const HttpReply first = postJson(port, "/api52_stream.php", chatBody(currentToken(port), "Hi"));
    ASSERT_EQ(first.status, 200u);
    EXPECT_EQ(first.contentType, "text/event-stream");
    EXPECT_TRUE(first.complete);
    const StreamedAnswer answer = readStream(first.body);
    EXPECT_TRUE(answer.endsWithDone);
    // Exactly one id per answer; it is what the next request sends as previous_response_id.
    ASSERT_EQ(answer.responseIds.size(), 1u);
    // Counts in the raw stream, where each piece of text has a content member of its own; the
    // joined text would not show how it was divided.
    EXPECT_GT(count(first.body, "\"content\""), 20u) << "streamed in small pieces";
    // Apart from the fixed phrases these are samples of markup: heading, bold, link, formula,
    // rule, code block and table. The space after "turn 1" keeps it from matching a number such as
    // 10.
    for (const char* shown : {"No model is configured", "turn 1 ", "OPENAI_API_KEY", "### ", "**",
                              "](https://", "\\(", "\\frac", "\n---\n", "```sh\n", "|:---|"})
        EXPECT_NE(answer.text.find(shown), std::string::npos) << shown;

    // Each continuation counts the user turns of its own chain.
    const std::string firstId = answer.responseIds.front();
    // Sends "More" as the continuation of the given turn, with a freshly fetched token, and
    // returns the decoded stream.
    const auto continueFrom = [&](const std::string& id) {
        const HttpReply reply =
            postJson(port, "/api52_stream.php", chatBody(currentToken(port), "More", id));
        return readStream(reply.body);
    };
    const StreamedAnswer second = continueFrom(firstId);
    ASSERT_EQ(second.responseIds.size(), 1u);
    // Each turn gets an id of its own, so the earlier one stays available as a place to branch
    // off.
    EXPECT_NE(second.responseIds.front(), firstId);
    EXPECT_NE(second.text.find("turn 2 "), std::string::npos);
    // Continuing the second turn gives turn 3, while going back to the first gives turn 2 again. A
    // counter per backend or per client would have reached 4 by then.
    EXPECT_NE(continueFrom(second.responseIds.front()).text.find("turn 3 "), std::string::npos);
    EXPECT_NE(continueFrom(firstId).text.find("turn 2 "), std::string::npos);

    const HttpReply unknown =
        postJson(port, "/api52_stream.php", chatBody(currentToken(port), "More", "resp_unknown"));
    // The unknown id is refused with a plain error status instead of an error inside a stream that
    // has already begun, and the reason names the member at fault.
    EXPECT_EQ(unknown.status, 400u);
    EXPECT_NE(errorMessage(unknown.body).find("previous_response_id"), std::string::npos);
}

TEST(DemoBackend, OneShotAnswerHasTheCompleteAnswerShape) {
    BackendProcess backend({QStringLiteral("--demo-delay-ms"), QStringLiteral("0")});
    // This request carries its text in messages, where chatBody uses input; the endpoint accepts
    // both.
    const json::value body = {{"model", "gpt-3.5-turbo"},
                              {"token", currentToken(backend.port())},
                              {"apitoken", accessToken},
                              {"messages", json::array{{{"role", "user"}, {"content", "Hi"}}}}};
    const HttpReply reply = postJson(backend.port(), "/api52.php", body);
    ASSERT_EQ(reply.status, 200u);
    // at() and as_object() throw on a missing member or another type, which ends the test as a
    // failure, so the lookups below need no checks of their own.
    const json::object answer = json::parse(reply.body).as_object();
    EXPECT_TRUE(answer.at("id").is_string());
    EXPECT_TRUE(answer.at("object").is_string());
    EXPECT_TRUE(answer.at("created").is_int64());
    // The model named in the request comes back in the answer, even though the demo answers
    // without one.
    EXPECT_EQ(answer.at("model"), "gpt-3.5-turbo");
    for (const char* key : {"prompt_tokens", "completion_tokens", "total_tokens"})
        EXPECT_TRUE(answer.at("usage").at(key).is_int64()) << key;
    // A reference into answer, which has to outlive it.
    const json::object& choice = answer.at("choices").at(0).as_object();
    EXPECT_TRUE(choice.at("index").is_int64());
    EXPECT_TRUE(choice.contains("finish_reason"));
    EXPECT_EQ(choice.at("message").at("role"), "assistant");
    EXPECT_NE(
        std::string(choice.at("message").at("content").as_string()).find("No model is configured"),
        std::string::npos);
}

TEST(DemoBackend, DrawsAndDescribesPictures) {
    BackendProcess backend({});
    const std::uint16_t port = backend.port();
    const json::value generation = imageGenerationBody(port, "Generate as watercolor: a fox");
    const HttpReply generated = postJson(port, "/api_generate_image.php", generation);
    ASSERT_EQ(generated.status, 200u);
    const std::string url(json::parse(generated.body).at("data").at(0).at("url").as_string());
    const std::string prefix = "http://127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(url.starts_with(prefix)) << url;
    // Cutting off scheme, host and port leaves the path with its leading slash, which is the form
    // httpRequest takes as its target.
    const HttpReply picture = httpRequest(port, http::verb::get, url.substr(prefix.size()));
    EXPECT_EQ(picture.contentType, "image/png");
    // fromData gives a null image when the bytes cannot be decoded as PNG, so this checks the
    // content and not just the declared type.
    EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(picture.body), "PNG").isNull());

    // JPEG is lossy and may shift the colour values slightly; the description still has to count
    // every pixel as red.
    for (const char* format : {"JPEG", "PNG"}) {
        const json::value analysis = {{"image", base64Picture(QColor(210, 20, 20), format)},
                                      {"token", currentToken(port)},
                                      {"prompt", "What is in this picture?"}};
        const HttpReply described = postJson(port, "/api_generic_image.php", analysis);
        ASSERT_EQ(described.status, 200u) << described.body;
        const std::string content(json::parse(described.body)
                                      .at("choices")
                                      .at(0)
                                      .at("message")
                                      .at("content")
                                      .as_string());
        // Width and height of the picture made by base64Picture.
        EXPECT_NE(content.find("64 x 48"), std::string::npos) << content;
        EXPECT_NE(content.find("red (100 %)"), std::string::npos) << content;
    }
    const json::value notAPicture = {{"image", "bm90IGEgcGljdHVyZQ=="},
                                     {"token", currentToken(port)},
                                     {"prompt", "What is it?"}};
    // The token is current, so the 400 concerns the image data; a token problem would give 401.
    EXPECT_EQ(postJson(port, "/api_generic_image.php", notAPicture).status, 400u);
}

TEST(DemoBackend, SlowAndVanishingClientsDoNotDisturbOtherStreams) {
    // The 5 ms delay stretches the stream so that a client can leave in the middle of it, and the
    // short client timeout lets the stalled connection run out within the test.
    BackendProcess backend({QStringLiteral("--demo-delay-ms"), QStringLiteral("5"),
                            QStringLiteral("--client-timeout-ms"), QStringLiteral("300")});
    const std::uint16_t port = backend.port();
    boost::asio::io_context context;
    const tcp::endpoint address(boost::asio::ip::make_address("127.0.0.1"), port);

    // A client that stops in the middle of its header is dropped.
    tcp::socket stalled(context);
    stalled.connect(address);
    // The bytes stop inside a header line, so the backend never gets a complete request from this
    // client. The socket stays open until the end of the test.
    boost::asio::write(stalled,
                       boost::asio::buffer(std::string("POST /api52.php HTTP/1.1\r\nHost")));

    // A client that leaves in the middle of its stream.
    tcp::socket leaving(context);
    leaving.connect(address);
    const std::string body = json::serialize(chatBody(currentToken(port), "Hi"));
    boost::asio::write(leaving,
                       boost::asio::buffer("POST /api52_stream.php HTTP/1.1\r\nHost: x\r\n"
                                           "Content-Length: " +
                                           std::to_string(body.size()) + "\r\n\r\n" + body));
    std::array<char, 64> start{};
    // Waiting for the first bytes makes sure that the answer has begun before the socket closes;
    // closing earlier would test a client that left before its stream.
    leaving.read_some(boost::asio::buffer(start));
    leaving.close();

    // Runs to its end while one connection is stalled and another has just been dropped in
    // mid-stream.
    const HttpReply other = postJson(port, "/api52_stream.php", chatBody(currentToken(port), "Hi"));
    EXPECT_TRUE(other.complete);
    EXPECT_TRUE(readStream(other.body).endsWithDone);

    std::string stalledAnswer;
    boost::system::error_code error;
    // Reads until the backend closes the connection, collecting anything it sends first. Ending
    // with eof means an orderly close and not a reset. Without the client timeout this call would
    // block.
    boost::asio::read(stalled, boost::asio::dynamic_buffer(stalledAnswer), error);
    EXPECT_EQ(error, boost::asio::error::eof);

    const std::string log = backend.stopAndLog();
    // The dashes stand where method and path appear for other requests, as the header never got
    // far enough to be evaluated.
    EXPECT_NE(log.find("- - 408"), std::string::npos) << log;
    EXPECT_NE(log.find("the client went away"), std::string::npos) << log;
}

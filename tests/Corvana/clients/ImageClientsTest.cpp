// The image generation and analysis clients against a scripted backend: the
// request bodies, the token step in front of them, the answers of every shape
// and how the screens read them.

#include "clients/OpenAIAnalyzeAPI.h"
#include "clients/OpenAIGenerateAPI.h"

#include "ConsoleCapture.h"
#include "ScriptedBackend.h"
#include "WaitUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// 1700000000 s is 2023-11-14 22:13 UTC: 2023 + 11 + 14 + 22 + 13 = 2083, factor 3.
constexpr qint64 expectedToken = 2083 * 3;
// Used to pick the clients' error lines out of the captured console output, so it has to match
// their wording.
const QString errorLinePrefix = QStringLiteral("Error in callOpenAICorvanaAPI response ");

// One row for each client, so that the same tests can run over both although their steps take
// different arguments.
struct Client {
    const char* name;
    // Serves both to script the backend's answer and to find the request that the client sent.
    QByteArray path;
    // Runs the client's two steps chained, as the screens do.
    std::function<void(const QString& tokenURL, ImageRequest::Completion)> run;
    QJsonObject expectedBody; // with "token" added by the test
};

const QString prompt = QStringLiteral("Generate as watercolor painting: a lighthouse");
// Contains a slash, a plus and an equals sign, which have to arrive in the request body unchanged.
const QString picture = QStringLiteral("/9j/4AAQSkZJRg+/abc=");

// The order matters: the analysis test picks its client by index 1.
std::vector<Client> clients() {
    return {
        {"generate",
         "/api_generate_image.php",
         [](const QString& tokenURL, ImageRequest::Completion completion) {
             const auto client = OpenAIGenerateAPI::create(tokenURL);
             // The inner lambda holds its own copy of client, because the token may arrive after
             // this function has returned and its local is gone. The completion is moved into the
             // first step, which passes it on to the second together with the token.
             client->fetchRequestToken(
                 prompt,
                 [client](const QString& p, std::int64_t token, OpenAIGenerateAPI::Completion c) {
                     client->generateImage(p, token, std::move(c));
                 },
                 std::move(completion));
         },
         {{QStringLiteral("prompt"), prompt},
          {QStringLiteral("model"), QStringLiteral("dall-e-3")},
          {QStringLiteral("n"), 1},
          {QStringLiteral("size"), QStringLiteral("1024x1024")},
          {QStringLiteral("quality"), QStringLiteral("standard")}}},
        {"analyze",
         "/api_generic_image.php",
         [](const QString& tokenURL, ImageRequest::Completion completion) {
             const auto client = OpenAIAnalyzeAPI::create(tokenURL);
             client->fetchRequestToken(
                 picture, QStringLiteral("What plant is this?"),
                 [client](const QString& image, const QString& p, std::int64_t token,
                          OpenAIAnalyzeAPI::Completion c) {
                     // The picture and the question come back as arguments next to the token, so
                     // the second step needs nothing but the client from its capture.
                     client->analyzeImage(image, p, token, std::move(c));
                 },
                 std::move(completion));
         },
         {{QStringLiteral("image"), picture},
          {QStringLiteral("prompt"), QStringLiteral("What plant is this?")}}},
    };
}

class ImageClientsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend member is constructed before SetUp runs, so its address is known here. The
        // variables are set before a test creates its first client.
        qputenv("CORVANA_BACKEND_BASE_URL", backend.baseURL().toUtf8());
        qputenv("CORVANA_TOKEN_TIME_MULTIPLIER", "60");
        qputenv("CORVANA_TOKEN_TIME_DIVISOR", "1");
        // This is the 3 in expectedToken, which makes the token 2083 * 3 = 6249. Changing one
        // means changing the other.
        qputenv("CORVANA_TOKEN_FACTOR", "3");
        // The first line is the time in seconds from which expectedToken is worked out. A test
        // that needs a failing handshake replaces this answer.
        backend.on("/tokens.php", ScriptedBackend::json("1700000000\n0\n0\n"));
    }

    // Runs one call and returns its outcome, checking that it arrived once on
    // the main thread.
    ImageRequest::Outcome run(const Client& client) {
        return run(client, backend.url(QStringLiteral("/tokens.php")).toString());
    }
    // Taking the token URL as an argument lets a test pass an address other than the backend's.
    ImageRequest::Outcome run(const Client& client, const QString& tokenURL) {
        std::optional<ImageRequest::Outcome> outcome;
        int calls = 0;
        bool onMainThread = false;
        // The lambda writes to locals of this method through references, which is why the method
        // waits for the call before it returns.
        client.run(tokenURL, [&](const ImageRequest::Outcome& received) {
            outcome = received;
            ++calls;
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        EXPECT_TRUE(waitUntil([&calls] { return calls > 0; }));
        // Going through the remaining events gives a mistaken second completion the chance to
        // arrive, so that the count of one below means something.
        EXPECT_TRUE(drainEvents());
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMainThread);
        // If nothing arrived, a blank outcome is returned, so the caller's checks can still run
        // without reading an empty optional.
        return outcome.value_or(ImageRequest::Outcome{});
    }

    ScriptedBackend backend;
    ConsoleCapture console;
};

TEST_F(ImageClientsTest, SendsExactlyTheBodyOfItsTableAfterTheHandshake) {
    for (const Client& client : clients()) {
        SCOPED_TRACE(client.name);
        backend.on(client.path, ScriptedBackend::json(R"({"ok": true})"));
        // The backend's list grows over the loop, so each client's requests are found from this
        // offset: 0 for the first client and 2 for the second.
        const std::size_t before = backend.requests().size();
        const ImageRequest::Outcome outcome = run(client);
        EXPECT_FALSE(outcome.error);
        EXPECT_EQ(outcome.value, (QJsonObject{{QStringLiteral("ok"), true}}));

        // Exactly two new requests, token first and image second. The count is fatal because the
        // next lines index into the list.
        ASSERT_EQ(backend.requests().size(), before + 2);
        const ScriptedBackend::Request& tokenRequest = backend.requests()[before];
        const ScriptedBackend::Request& imageRequest = backend.requests()[before + 1];
        EXPECT_EQ(tokenRequest.method, "POST");
        EXPECT_EQ(tokenRequest.path, "/tokens.php");
        EXPECT_EQ(imageRequest.method, "POST");
        EXPECT_EQ(imageRequest.path, client.path);
        EXPECT_EQ(imageRequest.headers.value("content-type"), "application/json");
        // Qt's indented JSON has line breaks, so a body without them is in the compact form.
        EXPECT_FALSE(imageRequest.body.contains('\n'));
        QJsonObject expected = client.expectedBody;
        // The token is added here because the table holds only what differs between the clients.
        // Comparing whole objects makes a surplus key fail as well as a missing one.
        expected.insert(QStringLiteral("token"), expectedToken);
        const QJsonObject body = QJsonDocument::fromJson(imageRequest.body).object();
        EXPECT_EQ(body, expected) << imageRequest.body.constData();
        // Integers, not texts or fractions.
        EXPECT_EQ(body.value(QStringLiteral("token")).toInteger(-1), expectedToken);
    }
}

TEST_F(ImageClientsTest, AFailedHandshakeIsLoggedAndTheRequestCarriesTokenZero) {
    ScriptedBackend::Response dropped;
    dropped.dropConnection = true;
    // Takes the place of the answer scripted in SetUp, so the token step fails for both clients.
    backend.on("/tokens.php", dropped);
    for (const Client& client : clients()) {
        SCOPED_TRACE(client.name);
        backend.on(client.path, ScriptedBackend::json("{}"));
        // The outcome is not looked at: what matters is that the image request is sent even though
        // no token was obtained.
        run(client);
        const auto requests = backend.requestsTo(client.path);
        ASSERT_EQ(requests.size(), 1u);
        const QJsonValue token = QJsonDocument::fromJson(requests[0].body)[QStringLiteral("token")];
        EXPECT_TRUE(token.isDouble());
        // toInteger(-1) gives -1 for a missing or fractional value, so a real zero can be told
        // apart from no token at all.
        EXPECT_EQ(token.toInteger(-1), 0);
    }
    const QStringList errorLines = console.lines().filter(errorLinePrefix);
    // Counted after the loop: one line for each of the two clients.
    EXPECT_EQ(errorLines.size(), 2);
}

TEST_F(ImageClientsTest, AnalysisFetchesItsTokenFromTheBackendWhateverItsTokenURL) {
    const Client analyze = clients()[1];
    backend.on(analyze.path, ScriptedBackend::json("{}"));
    // This address is not the backend's. If the client used it, the backend would not see the one
    // token request checked next.
    run(analyze, QStringLiteral("http://127.0.0.1:9/elsewhere.php"));
    EXPECT_EQ(backend.requestsTo("/tokens.php").size(), 1u);
    const auto requests = backend.requestsTo(analyze.path);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(QJsonDocument::fromJson(requests[0].body)[QStringLiteral("token")].toInteger(),
              expectedToken);
}

TEST_F(ImageClientsTest, HandsOverEveryJSONBodyAsAValueAndAnythingElseAsAnError) {
    struct Case {
        const char* name;
        ScriptedBackend::Response response;
        std::optional<QJsonValue> value; // none: an error is expected
    };
    ScriptedBackend::Response dropped;
    dropped.dropConnection = true;
    // Whether the body is a single JSON value decides, not the status: an object sent with a 500
    // is a value, while an HTML page with a 502 is an error. The null row holds a QJsonValue, so
    // it counts as an answer, unlike nullopt. The row "1, 2" guards against parsing by wrapping
    // the text in brackets, which would turn it into a valid array of two elements.
    const Case cases[] = {
        {"object", ScriptedBackend::json(R"({"data": []})"),
         QJsonObject{{QStringLiteral("data"), QJsonArray()}}},
        {"object with error status", ScriptedBackend::json(R"({"a": 1})", "500 Internal Error"),
         QJsonObject{{QStringLiteral("a"), 1}}},
        {"array", ScriptedBackend::json("[1, 2]"), QJsonArray{1, 2}},
        {"null", ScriptedBackend::json("null"), QJsonValue(QJsonValue::Null)},
        {"number", ScriptedBackend::json(" 42 "), QJsonValue(42)},
        {"string", ScriptedBackend::json(R"("busy")"), QJsonValue(QStringLiteral("busy"))},
        {"false", ScriptedBackend::json("false"), QJsonValue(false)},
        {"empty body", ScriptedBackend::json(""), std::nullopt},
        {"HTML page", ScriptedBackend::json("<html>502</html>", "502 Bad Gateway"), std::nullopt},
        {"two values", ScriptedBackend::json("1 2"), std::nullopt},
        {"two values with a comma", ScriptedBackend::json("1, 2"), std::nullopt},
        {"cut off", ScriptedBackend::json(R"({"data": [)"), std::nullopt},
        {"dropped connection", dropped, std::nullopt},
    };
    for (const Client& client : clients()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(client.name) + ", " + c.name);
            // Scripted anew for each case, because the same path has to give a different answer
            // every time.
            backend.on(client.path, c.response);
            const ImageRequest::Outcome outcome = run(client);
            if (c.value) {
                EXPECT_FALSE(outcome.error);
                EXPECT_EQ(outcome.value, *c.value);
            } else {
                // Fatal, since the next line reads the text inside the optional.
                ASSERT_TRUE(outcome.error);
                EXPECT_FALSE(outcome.error->isEmpty());
            }
        }
    }
}

// Wraps the text in an array because a QJsonDocument holds only an object or an array at its top.
// "3" becomes [3], whose first element is the number 3. Text that does not parse gives an
// undefined value and no error, so the rows must be valid JSON.
QJsonValue json(const char* text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

TEST(ImageAnswerTest, GenerationScreenReadsURLThenErrorMessage) {
    struct Case {
        const char* body;
        std::optional<QString> url;
        std::optional<QString> errorMessage;
    };
    const QString url = QStringLiteral("https://example.com/p.png");
    const QString busy = QStringLiteral("Busy");
    // A usable URL wins, and the error message is then left out even if the body has one. An empty
    // list or a URL that is not a string falls through to the message. Values of the wrong shape,
    // such as data as an object or error as a plain string, give neither.
    const Case cases[] = {
        {R"({"data": [{"url": "https://example.com/p.png"}]})", url, {}},
        {R"({"data": [{"url": "https://example.com/p.png"}], "error": {"message": "Busy"}})",
         url,
         {}},
        {R"({"data": [], "error": {"message": "Busy"}})", {}, busy},
        {R"({"data": [{"url": 7}], "error": {"message": "Busy"}})", {}, busy},
        {R"({"data": {"url": "https://example.com/p.png"}})", {}, {}},
        {R"({"data": ["https://example.com/p.png"]})", {}, {}},
        {R"({"error": {"message": null}})", {}, {}},
        {R"({"error": "Busy"})", {}, {}},
        {R"({})", {}, {}},
        {"null", {}, {}},
        {"3", {}, {}},
        {R"([{"url": "https://example.com/p.png"}])", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const OpenAIGenerateAPI::Answer answer = OpenAIGenerateAPI::read(json(c.body));
        EXPECT_EQ(answer.url, c.url);
        EXPECT_EQ(answer.errorMessage, c.errorMessage);
    }
}

TEST(ImageAnswerTest, AnalysisScreenReadsTheFirstChoicesContent) {
    struct Case {
        const char* body;
        std::optional<QString> text;
    };
    // Only the first choice counts, so the "x" of the second is ignored. An empty content is still
    // an answer: the optional holds an empty string, whereas null content or a wrong shape gives
    // no value. An object with the key "0" does not pass for a list.
    const Case cases[] = {
        {R"({"choices": [{"message": {"content": "A fern."}}, {"message": {"content": "x"}}]})",
         QStringLiteral("A fern.")},
        {R"({"choices": [{"message": {"content": ""}}]})", QString()},
        {R"({"choices": []})", {}},
        {R"({"choices": [{"message": {"content": null}}]})", {}},
        {R"({"choices": [{"message": "A fern."}]})", {}},
        {R"({"choices": {"0": {"message": {"content": "A fern."}}}})", {}},
        {R"([{"message": {"content": "A fern."}}])", {}},
        {"null", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(OpenAIAnalyzeAPI::answerText(json(c.body)), c.text);
    }
}

} // namespace

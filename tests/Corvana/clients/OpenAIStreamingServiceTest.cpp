// The streaming chat client against a scripted backend on 127.0.0.1: the
// request-token handshake, the exact request bodies and log lines of every
// turn shape, and what the delegate hears, in which order, on which thread,
// for every way a turn can end.

#include "clients/OpenAIStreamingService.h"

#include "ConsoleCapture.h"
#include "ScriptedBackend.h"
#include "StreamEvents.h"
#include "WaitUntil.h"
#include "clients/StreamEventParser.h"
#include "shared/GlobalSettings.h"
#include "shared/RequestToken.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The tests script answers and count requests by these two paths. The client asks for the first
// with a GET and, once that handshake is settled, posts the turn to the second.
const QByteArray tokenPath = "/tokens.php";
const QByteArray streamPath = "/api52_stream.php";
// Three lines whose first is an integer make a usable handshake. The third need not be a number,
// as the handshake test shows with "x".
const QByteArray tokenAnswer = "1700000000\n0\nanything\n";
// One test searches each captured console line for this text, so it has to be a string that
// ordinary log output cannot contain by chance.
const QString apiToken = QStringLiteral("Secr3tAp1T0ken42");

ScriptedBackend::Response droppedConnection() {
    ScriptedBackend::Response response;
    response.dropConnection = true;
    return response;
}

// An answer in the chunked transfer coding, whole or reset in its last chunk.
ScriptedBackend::Response chunked(std::vector<QByteArray> chunks, bool resetInLastChunk = false) {
    ScriptedBackend::Response response = ScriptedBackend::stream(std::move(chunks));
    // The chunked coding marks its own end, so a connection that breaks before the last chunk is
    // complete can be told from an answer that is over.
    response.chunkedCoding = true;
    response.resetInLastChunk = resetInLastChunk;
    return response;
}

// There is no default branch, so a compiler that checks enum switches can point at a kind missing
// here. A value outside the list yields an empty name, and the resulting "fail:" line matches no
// expected call.
QString kindName(StreamingError::Kind kind) {
    switch (kind) {
    case StreamingError::Kind::Transfer:
        return QStringLiteral("Transfer");
    case StreamingError::Kind::TimedOut:
        return QStringLiteral("TimedOut");
    case StreamingError::Kind::EventTooLarge:
        return QStringLiteral("EventTooLarge");
    case StreamingError::Kind::NoAnswer:
        return QStringLiteral("NoAnswer");
    }
    return QString();
}

// Writes every call as one line ("text:...", "image:...", "complete:<text>|<id>",
// "fail:<kind>") into a log that may outlive it.
class RecordingDelegate : public QObject, public OpenAIStreamingDelegate {
public:
    // A test that releases the delegate during a turn passes in its own log and reads it
    // afterwards. Without an argument the delegate makes a private one, read through calls().
    explicit RecordingDelegate(std::shared_ptr<QStringList> calls = std::make_shared<QStringList>())
        : m_calls(std::move(calls)) {}

    void streamingDidReceiveText(const QString& text) override {
        record(QStringLiteral("text:") + text);
    }
    void streamingDidReceiveGeneratedImage(const QString& picture) override {
        record(QStringLiteral("image:") + picture);
    }
    void streamingDidComplete(const QString& text,
                              const std::optional<QString>& responseId) override {
        // A missing id is written as "-", so it differs from an id that is present but empty:
        // "complete:a|-" against "complete:a|".
        record(QStringLiteral("complete:") + text + QLatin1Char('|') +
               responseId.value_or(QStringLiteral("-")));
    }
    void streamingDidFail(const StreamingError& error) override {
        // The wording of a description is left open, but each failure has to carry one. Only the
        // kind goes into the log, so the expected lists don't depend on the text.
        EXPECT_FALSE(error.description.isEmpty());
        record(QStringLiteral("fail:") + kindName(error.kind));
    }

    const QStringList& calls() const { return *m_calls; }
    // The filter matches anywhere in a line, here and in completions(). Streamed test text must
    // therefore not contain "fail:" or "complete:" itself, or it would be counted as an ending.
    bool hasFailed() const { return !m_calls->filter(QStringLiteral("fail:")).isEmpty(); }
    qsizetype completions() const { return m_calls->filter(QStringLiteral("complete:")).size(); }
    // Lets a test act from inside a delegate call, for instance to cancel the transfer while the
    // client is still delivering.
    std::function<void()> afterEachCall;

private:
    // Every kind of call passes through here, so this one check holds them all to the
    // application's main thread. On a mismatch it prints the call concerned.
    void record(const QString& call) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread())
            << call.toStdString();
        // The entry goes in before the hook runs, because the hook may release this delegate.
        // Whatever the hook does, the call that triggered it is already in the shared log.
        m_calls->append(call);
        if (afterEachCall)
            afterEachCall();
    }

    std::shared_ptr<QStringList> m_calls;
};

class OpenAIStreamingServiceTest : public ::testing::Test {
protected:
    // With the handshake answered here, a test needs to script only the stream path.
    void SetUp() override { m_backend.on(tokenPath, ScriptedBackend::json(tokenAnswer)); }

    std::unique_ptr<OpenAIStreamingService>
    makeClient(std::optional<QString> token = apiToken,
               std::function<void(OpenAIStreamingService::Configuration&)> adjust = {}) {
        OpenAIStreamingService::Configuration configuration;
        configuration.backendBaseURL = m_backend.baseURL();
        // The token is captured by value because the client calls this function later, after
        // makeClient has returned. An empty optional plays the part of an access token that is not
        // available.
        configuration.apiToken = [token] {
            return token;
        };
        // The default argument is an empty std::function, and calling that would throw. The
        // adjustment has to come before the constructor, which takes the finished configuration.
        if (adjust)
            adjust(configuration);
        auto client = std::make_unique<OpenAIStreamingService>(configuration);
        // Tests that need a log of their own replace this delegate with a second setDelegate call
        // before they start the turn.
        client->setDelegate(&m_delegate);
        return client;
    }

    // Runs a text turn whose answer is stream and waits until the delegate has
    // heard `calls` calls, then until everything queued has run.
    void runTurn(OpenAIStreamingService& client, qsizetype calls) {
        client.startStreaming({{QStringLiteral("user"), QStringLiteral("Hi")}}, std::nullopt);
        // Waiting for "at least" lets a turn with surplus calls go on to the caller's checks
        // instead of hanging. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(waitUntil([&] { return m_delegate.calls().size() >= calls; }));
        ASSERT_TRUE(drainEvents());
    }

    QJsonObject streamBody() const {
        const auto requests = m_backend.requestsTo(streamPath);
        // ASSERT cannot be used in a function that returns a value, so a wrong count is only
        // recorded here. That is why the next statement must check for an empty list before it
        // takes the front element.
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? QJsonObject()
                                : QJsonDocument::fromJson(requests.front().body).object();
    }

    ScriptedBackend m_backend;
    RecordingDelegate m_delegate;
};

// The expected body of a row: "@Name@" stands for a line feed and the answer
// instruction naming the model.
QJsonObject expectedBody(const char* json) {
    QString text = QString::fromUtf8(json);
    // The closing "@" is part of the search text, so "@GPT 5.2@" cannot match inside "@GPT 5.2
    // Thinking@" and the order of the names doesn't matter.
    for (const char* name : {"GPT 3.5", "GPT 5.2", "GPT 5.2 Thinking"}) {
        // The replacement happens in JSON source, before parsing. The backslash and "n" inserted
        // here are therefore a JSON escape, which the parser turns into the real line feed; a raw
        // line feed inside a string would make the document invalid.
        text.replace(QLatin1Char('@') + QLatin1String(name) + QLatin1Char('@'),
                     QStringLiteral("\\n(You are ") + QLatin1String(name) +
                         QStringLiteral(", an AI assistant by OpenAI. Serve as a helpful "
                                        "assistant. You can use Markdown formatting: **bold** for "
                                        "emphasis, [text](url) for links, ### for headers, and "
                                        "--- for horizontal rules.)"));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A typing error in a row would otherwise give an empty object and a confusing mismatch later,
    // so the parse error and the text are printed here.
    EXPECT_TRUE(document.isObject()) << error.errorString().toStdString() << text.toStdString();
    return document.object();
}

// Three messages ending with a user message. The rows count on both: the log lines name 3
// messages, and "Why?" is the text sent alone when a previous id is used.
const std::vector<Message> history = {
    {QStringLiteral("user"), QStringLiteral("Hi")},
    {QStringLiteral("assistant"), QStringLiteral("Hello!")},
    {QStringLiteral("user"), QStringLiteral("Why?")},
};
const QString previousId = QStringLiteral("resp_prev");

} // namespace

// Each row runs one whole turn against its own backend, with a handshake by GET and then the turn
// by POST. Bodies are compared as parsed objects, so member order and white space don't matter,
// but an extra or missing member does.
TEST_F(OpenAIStreamingServiceTest, EachModelAndTurnShapeSendsItsExactBodyAndLogLine) {
    using Start = std::function<void(OpenAIStreamingService&)>;
    const struct {
        const char* name;
        AIModel model;
        Start start;
        const char* body; // without "token" and "apitoken"
        QString log;      // the one "[STREAM" line; empty: none
    } cases[] = {
        {"GPT 3.5 ignores a previous id and sends the history under messages", AIModel::GPT35,
         [](OpenAIStreamingService& c) { c.startStreaming(history, previousId); },
         R"({"model":"gpt-3.5-turbo","messages":[{"role":"user","content":"Hi"},
            {"role":"assistant","content":"Hello!"},{"role":"user","content":"Why?@GPT 3.5@"}]})",
         QStringLiteral("[STREAM] No previous_response_id, sending full history (3 messages)")},
        {"a previous id sends only the last user message", AIModel::GPT52,
         [](OpenAIStreamingService& c) {
             // The added assistant message makes the last message and the last user message
             // differ. The expected input holds only "Why?", so the client has to choose by role
             // and not by position.
             std::vector<Message> messages = history;
             messages.push_back({QStringLiteral("assistant"), QStringLiteral("Later")});
             c.startStreaming(messages, previousId);
         },
         R"({"model":"gpt-5.2","previous_response_id":"resp_prev",
            "input":[{"role":"user","content":"Why?@GPT 5.2@"}]})",
         QStringLiteral(
             "[STREAM] Using previous_response_id=resp_prev, sending only new user message")},
        {"without a previous id the last message gets the instruction, whatever its role",
         AIModel::GPT52Thinking,
         [](OpenAIStreamingService& c) {
             // Here the history ends with the assistant's "Hello!". The instruction is appended to
             // that message, which shows that this path goes by position, unlike the one with a
             // previous id.
             c.startStreaming({history[0], history[1]}, std::nullopt);
         },
         R"({"model":"gpt-5.2","reasoning_effort":"low","input":[{"role":"user","content":"Hi"},
            {"role":"assistant","content":"Hello!@GPT 5.2 Thinking@"}]})",
         QStringLiteral("[STREAM] No previous_response_id, sending full history (2 messages)")},
        {"an empty history", AIModel::GPT52,
         [](OpenAIStreamingService& c) { c.startStreaming({}, std::nullopt); },
         R"({"model":"gpt-5.2","input":[]})",
         QStringLiteral("[STREAM] No previous_response_id, sending full history (0 messages)")},
        {"pictures with the history", AIModel::GPT52,
         [](OpenAIStreamingService& c) {
             // The prompt and its pictures form one new user message behind the history, so three
             // messages give four input entries. The log line counts the history alone, 3
             // messages, and names the 2 pictures separately.
             c.startStreamingWithImages(QStringLiteral("What's in this image?"),
                                        {QStringLiteral("AAA="), QStringLiteral("BBB=")}, history,
                                        std::nullopt);
         },
         R"({"model":"gpt-5.2","input":[{"role":"user","content":"Hi"},
            {"role":"assistant","content":"Hello!"},{"role":"user","content":"Why?"},
            {"role":"user","content":[
              {"type":"input_text","text":"What's in this image?@GPT 5.2@"},
              {"type":"input_image","image_url":"data:image/jpeg;base64,AAA="},
              {"type":"input_image","image_url":"data:image/jpeg;base64,BBB="}]}]})",
         QStringLiteral("[STREAM][IMAGES] No previous_response_id, sending full history (3 "
                        "messages) + 2 image(s)")},
        {"pictures with a previous id", AIModel::GPT52Thinking,
         [](OpenAIStreamingService& c) {
             // With a previous id the history passed in is left out entirely, and only the new
             // message with its picture is sent.
             c.startStreamingWithImages(QStringLiteral("Name it"), {QStringLiteral("AAA=")},
                                        history, previousId);
         },
         R"({"model":"gpt-5.2","reasoning_effort":"low","previous_response_id":"resp_prev",
            "input":[{"role":"user","content":[
              {"type":"input_text","text":"Name it@GPT 5.2 Thinking@"},
              {"type":"input_image","image_url":"data:image/jpeg;base64,AAA="}]}]})",
         QStringLiteral("[STREAM][IMAGES] Using previous_response_id=resp_prev, sending only new "
                        "user message with 1 image(s)")},
        {"pictures in the chat-completions form", AIModel::GPT35,
         [](OpenAIStreamingService& c) {
             // The previous id is given but must not show up in the body, as in the text turn for
             // this model. This form names its parts "text" and "image_url", nests the address in
             // an object, and writes no "[STREAM" line.
             c.startStreamingWithImages(QStringLiteral("Name it"), {QStringLiteral("AAA=")},
                                        {history[0]}, previousId);
         },
         R"({"model":"gpt-3.5-turbo","messages":[{"role":"user","content":"Hi"},
            {"role":"user","content":[{"type":"text","text":"Name it@GPT 3.5@"},
              {"type":"image_url","image_url":{"url":"data:image/jpeg;base64,AAA="}}]}]})",
         QString()},
    };
    const std::int64_t token = RequestToken::fromAnswer(tokenAnswer, RequestToken::Variant::Get);
    // Zero is what a failed handshake sends. If this answer also gave zero, the comparison of the
    // token below could not tell success from failure.
    ASSERT_NE(token, 0);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new backend for each row starts with an empty request list, so the check for exactly
        // two requests covers this turn only.
        ScriptedBackend backend;
        backend.on(tokenPath, ScriptedBackend::json(tokenAnswer));
        backend.on(streamPath, ScriptedBackend::stream({textEvent("ok") + doneEvent}));
        // The selection is global and outlasts the row, so it has to be set before each start.
        GlobalSettings::setSelectedModel(row.model);
        // The capture must exist before the turn starts, or the lines written while the request is
        // built would be missed.
        const ConsoleCapture console;
        RecordingDelegate delegate;
        OpenAIStreamingService client({backend.baseURL(), [] {
                                           return apiToken;
                                       }});
        client.setDelegate(&delegate);
        row.start(client);
        // Text and end marker share one chunk, so the turn completes twice: once for [DONE] and
        // once when the answer ends. Waiting for the second means the whole transfer is over.
        ASSERT_TRUE(waitUntil([&] { return delegate.completions() == 2; }));

        // This has to be an ASSERT, because the lines below index both requests.
        ASSERT_EQ(backend.requests().size(), 2u);
        const ScriptedBackend::Request& tokenRequest = backend.requests()[0];
        EXPECT_EQ(tokenRequest.method, "GET");
        EXPECT_EQ(tokenRequest.path, tokenPath);
        EXPECT_TRUE(tokenRequest.body.isEmpty());
        const ScriptedBackend::Request& streamRequest = backend.requests()[1];
        EXPECT_EQ(streamRequest.method, "POST");
        EXPECT_EQ(streamRequest.path, streamPath);
        EXPECT_EQ(streamRequest.headers.value("content-type"), "application/json");

        QJsonObject body = QJsonDocument::fromJson(streamRequest.body).object();
        // take() removes the member while reading it. Once both tokens are gone, the rest can be
        // compared with the row's body for exact equality.
        EXPECT_EQ(body.take(QStringLiteral("token")).toInteger(), token);
        EXPECT_EQ(body.take(QStringLiteral("apitoken")).toString(), apiToken);
        EXPECT_EQ(body, expectedBody(row.body))
            << QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();

        const QStringList lines = console.lines();
        // Other console output is allowed. Only lines that begin with "[STREAM" are compared, and
        // a row with an empty log expects none of them.
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\[STREAM"))),
                  row.log.isEmpty() ? QStringList() : QStringList{row.log});
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(apiToken)) << line.toStdString();
    }
}

// The settings are changed between the start of the turn and the building of its body. The body
// has to show the later values.
TEST_F(OpenAIStreamingServiceTest, ModelAndAccessTokenAreReadWhenTheRequestIsBuilt) {
    m_backend.on(streamPath, ScriptedBackend::stream({textEvent("ok")}));
    GlobalSettings::setSelectedModel(AIModel::GPT35);
    auto client = makeClient(std::nullopt);
    client->startStreaming(history, std::nullopt);
    GlobalSettings::setSelectedModel(AIModel::GPT52Thinking); // before the token answer arrives
    ASSERT_TRUE(waitUntil([&] { return m_delegate.completions() == 1; }));

    const QJsonObject body = streamBody();
    // Had the model been read at the start, this would be "gpt-3.5-turbo" and the body would have
    // no reasoning_effort.
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), QStringLiteral("gpt-5.2"));
    EXPECT_EQ(body.value(QStringLiteral("reasoning_effort")).toString(), QStringLiteral("low"));
    // No remote value: an empty text, not null.
    EXPECT_EQ(body.value(QStringLiteral("apitoken")), QJsonValue(QString()));
}

// A bad handshake does not end the turn. The request still goes out, with 0 as its token, and the
// delegate hears a normal completion.
TEST_F(OpenAIStreamingServiceTest, AFailedOrUnusableHandshakeSendsTokenZero) {
    const struct {
        const char* name;
        ScriptedBackend::Response tokenResponse;
        // The first row is the counter-example that yields a token. In the others a line is
        // missing, the first line is "17e8", which is a number but not written as an integer, or
        // no answer comes.
        bool expectNonZero;
        bool logsError;
    } cases[] = {
        {"three lines, the third not a number", ScriptedBackend::json("1700000000\n0\nx"), true,
         false},
        {"two lines", ScriptedBackend::json("1700000000\n0"), false, false},
        {"a first line that is not an integer", ScriptedBackend::json("17e8\n0\n1\n"), false,
         false},
        {"no answer at all", droppedConnection(), false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptedBackend backend;
        backend.on(tokenPath, row.tokenResponse);
        backend.on(streamPath, ScriptedBackend::stream({textEvent("ok")}));
        const ConsoleCapture console;
        RecordingDelegate delegate;
        OpenAIStreamingService client({backend.baseURL(), [] {
                                           return apiToken;
                                       }});
        client.setDelegate(&delegate);
        client.startStreaming(history, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return delegate.completions() == 1; }));

        const auto requests = backend.requestsTo(streamPath);
        ASSERT_EQ(requests.size(), 1u);
        // The default of -1 keeps a missing or non-integer member from passing as the expected
        // zero.
        const qint64 token =
            QJsonDocument::fromJson(requests.front().body)[QStringLiteral("token")].toInteger(-1);
        EXPECT_EQ(token != 0, row.expectNonZero) << token;
        // Only the lost connection is logged, and exactly once. Answers that arrive but cannot be
        // used leave no such line.
        EXPECT_EQ(console.lines()
                      .filter(QRegularExpression(
                          QStringLiteral("^Error in callOpenAICorvanaAPI response .+")))
                      .size(),
                  row.logsError ? 1 : 0);
    }
}

// Text calls carry the whole text so far, not the new piece. Within one pass the pictures and end
// markers are delivered first and the text last, so in the first row "He", "llo" and [DONE] give a
// completion, then "text:Hello", then the completion at the end of the answer.
TEST_F(OpenAIStreamingServiceTest, EveryEndingOfATurnReachesTheDelegateInOrder) {
    const struct {
        const char* name;
        ScriptedBackend::Response response;
        // The full list in order. In the row without [DONE], chopped(2) removes the blank line
        // that would close the second event, so "unterminated" never reaches the delegate. The
        // rows with an error status show that the status alone does not decide the outcome.
        QStringList calls;
    } cases[] = {
        {"the last text and [DONE] in one chunk: completion comes before the final text",
         ScriptedBackend::stream(
             {textEvent("He") + textEvent("llo") + responseIdEvent("r1") + doneEvent}),
         {QStringLiteral("complete:Hello|r1"), QStringLiteral("text:Hello"),
          QStringLiteral("complete:Hello|r1")}},
        {"pictures in stream order, before the text of their pass",
         ScriptedBackend::stream({textEvent("a") + imageEvent("P1") + imageEvent("P2")}),
         {QStringLiteral("image:P1"), QStringLiteral("image:P2"), QStringLiteral("text:a"),
          QStringLiteral("complete:a|-")}},
        {"text without [DONE] completes once at the end",
         ScriptedBackend::stream({textEvent("Hi") + textEvent("unterminated").chopped(2)}),
         {QStringLiteral("text:Hi"), QStringLiteral("complete:Hi|-")}},
        {"[DONE] without text completes once, with the empty text",
         ScriptedBackend::stream({responseIdEvent("r1") + doneEvent}),
         {QStringLiteral("complete:|r1")}},
        {"only a response id fails",
         ScriptedBackend::stream({responseIdEvent("r1")}),
         {QStringLiteral("fail:NoAnswer")}},
        {"an error page fails",
         ScriptedBackend::Response{"502 Bad Gateway", "text/html", {"<html>Bad gateway</html>"}},
         {QStringLiteral("fail:NoAnswer")}},
        {"an error status with an event stream is read like any stream",
         ScriptedBackend::Response{
             "500 Internal Server Error", "text/event-stream", {textEvent("Hi")}},
         {QStringLiteral("text:Hi"), QStringLiteral("complete:Hi|-")}},
        {"a broken connection fails", droppedConnection(), {QStringLiteral("fail:Transfer")}},
        {"a chunked answer without [DONE] completes at its last chunk",
         chunked({textEvent("Hi")}),
         {QStringLiteral("text:Hi"), QStringLiteral("complete:Hi|-")}},
        {"a chunked answer reset in the middle of a chunk fails",
         chunked({textEvent("Hi"), textEvent("!") + doneEvent}, true),
         {QStringLiteral("text:Hi"), QStringLiteral("fail:Transfer")}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        m_backend.on(streamPath, row.response);
        auto calls = std::make_shared<QStringList>();
        RecordingDelegate delegate(calls);
        auto client = makeClient();
        client->setDelegate(&delegate);
        client->startStreaming(history, std::nullopt);
        // The wait ends at the expected number of calls. Draining afterwards gives a surplus call
        // the chance to arrive, so the comparison of the whole list catches it.
        ASSERT_TRUE(waitUntil([&] { return calls->size() >= row.calls.size(); }));
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(*calls, row.calls);
    }
}

// The HTTP layer at times reports a connection reset in the middle of a chunk
// as the normal end of the answer; run often enough to meet that timing.
TEST_F(OpenAIStreamingServiceTest, AnAnswerResetInTheMiddleOfAChunkAlwaysFails) {
    // The chunk that is cut carries the end marker too. Even if those bytes come through, the turn
    // must not count as complete.
    ScriptedBackend::Response cut = chunked({textEvent("Hel"), textEvent("lo") + doneEvent}, true);
    cut.chunkPause = std::chrono::milliseconds(0); // the reset meets the answer's first bytes
    m_backend.on(streamPath, cut);
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE(run);
        auto calls = std::make_shared<QStringList>();
        RecordingDelegate delegate(calls);
        auto client = makeClient();
        client->setDelegate(&delegate);
        client->startStreaming(history, std::nullopt);
        // Either ending stops the wait, so a wrong completion is reported by the checks below and
        // not as a time-out.
        ASSERT_TRUE(waitUntil([&] { return delegate.hasFailed() || delegate.completions() > 0; }));
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(delegate.completions(), 0);
        // last() must not be called on an empty list, so this check has to stop the test.
        ASSERT_FALSE(calls->isEmpty());
        // Only the last call is fixed. Whether "text:Hel" is heard before the failure depends on
        // when the reset arrives.
        EXPECT_EQ(calls->last(), QStringLiteral("fail:Transfer"));
    }
}

TEST_F(OpenAIStreamingServiceTest, AStreamCutAtAwkwardPlacesArrivesWhole) {
    const QByteArray stream = textEvent("Grüße") + imageEvent("P1") + textEvent(" 🌍 ") +
                              responseIdEvent("r9") + imageEvent("P2") + textEvent("end") +
                              doneEvent;
    // Cuts inside a separator, inside "data: ", inside ü and inside the 4-byte 🌍.
    const qsizetype cuts[] = {stream.indexOf("\n\n") + 1,     stream.indexOf("data: ", 10) + 3,
                              stream.indexOf("\xC3\xBC") + 1, stream.indexOf("\xF0\x9F") + 2,
                              stream.indexOf("\xF0\x9F") + 3, stream.size() - 1};
    std::vector<QByteArray> chunks;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        chunks.push_back(stream.mid(from, cut - from));
        from = cut;
    }
    chunks.push_back(stream.mid(from));
    m_backend.on(streamPath, ScriptedBackend::stream(chunks));
    auto client = makeClient();
    runTurn(*client, 1);
    // One completion belongs to the [DONE] event and the second to the end of the answer. The
    // earlier wait for a single call only made sure that the turn was under way.
    ASSERT_TRUE(waitUntil([&] { return m_delegate.completions() == 2; }));
    ASSERT_TRUE(drainEvents());

    const QString answer = QStringLiteral("Grüße 🌍 end");
    QString previousText;
    QStringList images;
    // How many text calls come depends on how the network joins the chunks, so the loop checks
    // what holds for any grouping instead of a fixed list.
    for (const QString& call : m_delegate.calls()) {
        if (call.startsWith(QStringLiteral("text:"))) {
            const QString text = call.mid(5);
            // Each text must be a beginning of the answer and longer than the one before, such as
            // "Grüße" followed by "Grüße 🌍 ". A damaged character, a repeated text or a bare piece
            // would break this.
            EXPECT_TRUE(answer.startsWith(text) && text.size() > previousText.size())
                << call.toStdString();
            previousText = text;
        } else if (call.startsWith(QStringLiteral("image:"))) {
            images << call.mid(6);
        } else {
            // Whatever is neither text nor picture has to be a completion with the full answer and
            // the id. A failure call also lands here and does not match.
            EXPECT_EQ(call, QStringLiteral("complete:") + answer + QStringLiteral("|r9"));
        }
    }
    EXPECT_EQ(previousText, answer);
    EXPECT_EQ(images, QStringList({QStringLiteral("P1"), QStringLiteral("P2")}));
    EXPECT_EQ(m_delegate.calls().last(),
              QStringLiteral("complete:") + answer + QStringLiteral("|r9"));
}

TEST_F(OpenAIStreamingServiceTest, AnOversizeEventFailsTheTurnOnceWithNothingAfter) {
    // The content alone is as large as the limit, so the JSON around it takes the event over.
    const QByteArray big = "data: {\"choices\":[{\"delta\":{\"content\":\"" +
                           QByteArray(StreamEventParser::maxEventBytes, 'x') + "\"}}]}\n\n";
    std::vector<QByteArray> chunks = {textEvent("a")};
    // Pieces of 4 MiB make the event grow over several chunks; mid() shortens the last piece to
    // what is left.
    for (qsizetype at = 0; at < big.size(); at += 4 * 1024 * 1024)
        chunks.push_back(big.mid(at, 4 * 1024 * 1024));
    // A valid text and an end marker follow the oversize event, so there is something that could
    // wrongly be heard after the failure.
    chunks.push_back(textEvent("b") + doneEvent);
    m_backend.on(streamPath, ScriptedBackend::stream(chunks));
    auto client = makeClient();
    client->startStreaming(history, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return m_delegate.hasFailed(); }));
    ASSERT_TRUE(drainEvents());

    // "text:a" may come before the failure, so the position from the end is checked. Being last
    // also rules out any text from the events that follow.
    EXPECT_EQ(m_delegate.calls().last(), QStringLiteral("fail:EventTooLarge"));
    EXPECT_EQ(m_delegate.calls().filter(QStringLiteral("fail:")).size(), 1);
    EXPECT_EQ(m_delegate.completions(), 0);
}

// Each row makes one limit short and sets the other to 60 seconds, so only the limit under test
// can end the turn.
TEST_F(OpenAIStreamingServiceTest, AStalledOrOverlongTransferTimesOut) {
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        std::chrono::milliseconds stall;
        std::chrono::milliseconds transfer;
        std::chrono::milliseconds chunkPause;
    } cases[] = {
        {"no data for longer than the stall time-out", 100ms, 60s, 60s},
        {"steady data past the transfer time-out", 60s, 300ms, 20ms},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A thousand events at 20 ms apart would take about 20 seconds, far beyond the 300 ms
        // allowed. The second row therefore cannot finish by itself before the time-out.
        ScriptedBackend::Response response =
            ScriptedBackend::stream(std::vector<QByteArray>(1000, textEvent("a")));
        response.chunkPause = row.chunkPause;
        m_backend.on(streamPath, response);
        auto calls = std::make_shared<QStringList>();
        RecordingDelegate delegate(calls);
        auto client = makeClient(apiToken, [&](OpenAIStreamingService::Configuration& c) {
            c.stallTimeout = row.stall;
            c.transferTimeout = row.transfer;
        });
        client->setDelegate(&delegate);
        client->startStreaming(history, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return delegate.hasFailed(); }));
        ASSERT_TRUE(drainEvents());
        // The number of text calls before the time-out varies from run to run, so only the ending
        // is compared.
        EXPECT_EQ(calls->last(), QStringLiteral("fail:TimedOut"));
        EXPECT_EQ(delegate.completions(), 0);
    }
}

// The turn is stopped from inside its first delegate call, while the client is still in the middle
// of delivering. After that the log must not grow.
TEST_F(OpenAIStreamingServiceTest, NothingIsHeardAfterCancelOrRelease) {
    using Stop = std::function<void(std::unique_ptr<OpenAIStreamingService>&,
                                    std::unique_ptr<RecordingDelegate>&)>;
    const struct {
        const char* name;
        // The owning pointers are passed by reference, so a row can destroy the client or the
        // delegate itself and not just a copy of the pointer.
        Stop stop; // run inside the first text call
    } cases[] = {
        {"the transfer is cancelled",
         [](auto& client, auto&) {
             client->cancel();
         }},
        {"the client is released",
         [](auto& client, auto&) {
             client.reset();
         }},
        {"the delegate is released",
         [](auto&, auto& delegate) {
             delegate.reset();
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<QByteArray> chunks;
        // Twenty texts and an end marker leave plenty to deliver after the first call. With a
        // shorter answer, silence could simply mean that nothing was left.
        for (int i = 0; i < 20; ++i)
            chunks.push_back(textEvent("a"));
        chunks.push_back(doneEvent);
        m_backend.on(streamPath, ScriptedBackend::stream(chunks));
        auto calls = std::make_shared<QStringList>();
        auto delegate = std::make_unique<RecordingDelegate>(calls);
        auto client = makeClient();
        client->setDelegate(delegate.get());
        bool stopped = false;
        delegate->afterEachCall = [&] {
            // exchange() sets the flag and returns its old value, so the stop runs once only. On
            // an unwanted second call client may already be null, and cancelling through it would
            // crash.
            if (!std::exchange(stopped, true))
                row.stop(client, delegate);
        };
        client->startStreaming(history, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return stopped; }));
        // Gives the rest of the stream the time to arrive; nothing may come of it.
        bool waited = false;
        QTimer::singleShot(std::chrono::milliseconds(500), Qt::PreciseTimer,
                           [&] { waited = true; });
        // A second call ends the wait at once; otherwise the full 500 ms pass before the count is
        // taken.
        ASSERT_TRUE(waitUntil([&] { return waited || calls->size() > 1; }));
        ASSERT_EQ(calls->size(), 1);
        // The first pass may already hold several chunks, so "text:aaa" is as valid as "text:a".
        EXPECT_TRUE(calls->front().startsWith(QStringLiteral("text:a")))
            << calls->front().toStdString();
    }
}

TEST_F(OpenAIStreamingServiceTest, AClientReleasedDuringTheHandshakeSendsNothing) {
    m_backend.on(streamPath, ScriptedBackend::stream({textEvent("ok")}));
    auto released = makeClient();
    released->startStreaming(history, std::nullopt);
    // The request has reached the backend, so the handshake is really under way when the client is
    // released.
    ASSERT_TRUE(waitUntil([&] { return m_backend.requestsTo(tokenPath).size() == 1; }));
    released.reset(); // before its token answer is read
    auto client = makeClient();
    // A complete turn by a second client gives the first one's request time to appear if it were
    // sent. "ok" without [DONE] makes two calls, the text and one completion.
    runTurn(*client, 2);
    EXPECT_EQ(m_backend.requestsTo(tokenPath).size(), 2u);
    // Both clients asked for a token, but the single stream request is the second client's.
    EXPECT_EQ(m_backend.requestsTo(streamPath).size(), 1u);
}

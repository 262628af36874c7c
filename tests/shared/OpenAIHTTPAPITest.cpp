// The one-shot chat client against a scripted backend: the exact request
// bodies, the handshake in front of them, the answer decoding, the log lines
// and the order of completion and log.

#include "shared/OpenAIHTTPAPI.h"

#include "ConsoleCapture.h"
#include "ScriptedBackend.h"
#include "WaitUntil.h"
#include "shared/GlobalSettings.h"
#include "shared/RemoteConfigValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Planted through the environment in SetUp(), then looked for in the request body, where it must
// appear, and in the console lines, where it must not.
const QString accessToken = QStringLiteral("Ab0pAc0nJb0eUz2t");
// Failures of the token exchange and of the chat request are both logged with this prefix, so a
// test tells them apart by which path it made fail.
const QString errorLinePrefix = QStringLiteral("Error in callOpenAICorvanaAPI response ");
const QString successLinePrefix = QStringLiteral("Success in callOpenAICorvanaAPI response ");

// 1700000000 s is 2023-11-14 22:13 UTC: 2023 + 11 + 14 + 22 + 13 = 2083, factor 3.
const QByteArray tokenAnswer = "1700000000\n0\n0\n";
constexpr qint64 expectedToken = 2083 * 3;

// The backend's standard chat answer and also the base of the decoding test, which edits it key by
// key. The digits 1700000000 occur once in it, which the text replacement in that test relies on.
const QByteArray validAnswer = R"({"id": "chatcmpl-1", "object": "chat.completion",
    "created": 1700000000, "model": "gpt-3.5-turbo",
    "usage": {"prompt_tokens": 5, "completion_tokens": 7, "total_tokens": 12},
    "choices": [{"message": {"role": "assistant", "content": "Hello there"},
                 "finish_reason": "stop", "index": 0}]})";

// Builds the content expected for the last message of a request: the original text, a line feed
// and the instruction naming the model. The role does not matter; with an assistant message last,
// its "4" gets the instruction and the user's question before it stays as it was.
QString withInstruction(const QString& content, const QString& name) {
    return content + QStringLiteral("\n(You are ") + name +
           QStringLiteral(", an AI assistant by OpenAI. Serve as a helpful assistant. You can use "
                          "Markdown formatting: **bold** for emphasis, [text](url) for links, ### "
                          "for headers, and --- for horizontal rules.)");
}

// Text that is no JSON object gives an empty object, so a malformed body shows up as a failed
// comparison in the caller.
QJsonObject jsonObject(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// Filled in by the completion inside call(). The call count reveals a completion that runs twice,
// and the saved console lines tell whether something was logged before or after the completion.
struct CallResult {
    std::optional<GPTResponse> answer;
    int calls = 0;
    bool onMainThread = false;
    QStringList linesAtCompletion; // the console as the completion saw it
};

// Gives each test its own scripted backend and console capture, with working answers for both
// exchanges. A test changes one of them by scripting the same path again and then runs the whole
// exchange through call().
class OpenAIHTTPAPITest : public ::testing::Test {
protected:
    void SetUp() override {
        // With these values the scripted answer gives (1700000000 + 0 x 60) / 1 seconds, so the
        // calendar sum is 2083 and the token 2083 x 3 = 6249. They have to be in the environment
        // before the process first computes a token.
        qputenv("CORVANA_TOKEN_TIME_MULTIPLIER", "60");
        qputenv("CORVANA_TOKEN_TIME_DIVISOR", "1");
        qputenv("CORVANA_TOKEN_FACTOR", "3");
        // This only supplies the default. It reaches a request once RemoteConfigValues exists, so
        // tests that need the access token call RemoteConfigValues::shared() first.
        qputenv("CORVANA_API_TOKEN_DEFAULT", accessToken.toUtf8());
        // Unscripted: the fetch fails and the default stays active.
        qputenv("CORVANA_REMOTE_CONFIG_URL",
                backend.url(QStringLiteral("/remote_config.json")).toString().toUtf8());
        backend.on("/tokens.php", ScriptedBackend::json(tokenAnswer, "200 OK"));
        backend.on("/api52.php", ScriptedBackend::json(validAnswer));
    }

    // Runs one full exchange, token request and then chat request, and waits for its completion.
    // It also checks for each caller that the completion ran exactly once and on the main thread.
    CallResult call(const OpenAIHTTPAPI::Messages& messages) {
        CallResult result;
        {
            // The caller lets go at once: the exchanges keep the client alive.
            const auto client =
                OpenAIHTTPAPI::create(backend.url(QStringLiteral("/api52.php")).toString().toUtf8(),
                                      backend.url(QStringLiteral("/tokens.php")).toString());
            // The client hands the messages, the derived token and the completion to the second
            // argument, which starts the chat request. That function owns a reference to the
            // client, so the client outlives the local pointer that goes away at the end of this
            // block.
            client->fetchRequestToken(
                messages,
                [client](const OpenAIHTTPAPI::Messages& m, std::int64_t token,
                         OpenAIHTTPAPI::Completion completion) {
                    client->callOpenAICorvanaAPI(m, token, std::move(completion));
                },
                [&result, this](const std::optional<GPTResponse>& answer) {
                    // The completion writes into a local of call() by reference, which is why
                    // call() waits for it below before returning the result.
                    result.answer = answer;
                    ++result.calls;
                    result.onMainThread =
                        QThread::currentThread() == QCoreApplication::instance()->thread();
                    // Has to be read inside the completion: lines logged later would otherwise
                    // look as if they had been there already.
                    result.linesAtCompletion = console.lines();
                });
        }
        EXPECT_TRUE(waitUntil([&result] { return result.calls > 0; }));
        // The wait ends at the first completion. Handling the remaining events gives a second
        // completion, or a line logged after the first, the chance to show up before the checks.
        EXPECT_TRUE(drainEvents());
        EXPECT_EQ(result.calls, 1);
        EXPECT_TRUE(result.onMainThread);
        return result;
    }

    // Meant for tests that make a single call, since it expects exactly one chat request on the
    // backend. With none it returns an empty object, so the caller's checks fail without reading
    // the last element of an empty list.
    QJsonObject chatBody() const {
        const auto requests = backend.requestsTo("/api52.php");
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? QJsonObject() : jsonObject(requests.back().body);
    }

    // The requests of the clients, without the remote-configuration fetch.
    std::vector<ScriptedBackend::Request> clientRequests() const {
        // The configuration fetch runs independently of the client and may land before, between or
        // after its two requests. Leaving it out keeps the positions used by the tests stable.
        std::vector<ScriptedBackend::Request> requests;
        for (const ScriptedBackend::Request& request : backend.requests()) {
            if (request.path != "/remote_config.json")
                requests.push_back(request);
        }
        return requests;
    }

    ScriptedBackend backend;
    ConsoleCapture console;
};

TEST_F(OpenAIHTTPAPITest, SendsTheBodyOfTheSelectedModelAfterTheHandshake) {
    // Creating the holder registers the access token default; without it the body would carry null
    // for "apitoken", as the next test shows.
    RemoteConfigValues::shared();
    const Message user{QStringLiteral("user"), QStringLiteral("What is 2+2?")};
    const Message assistant{QStringLiteral("assistant"), QStringLiteral("4")};
    const Message system{QStringLiteral("system"), QStringLiteral("Be brief.")};
    const QString gpt35 = QStringLiteral("GPT 3.5");
    const QString gpt52 = QStringLiteral("GPT 5.2");
    const QString thinking = QStringLiteral("GPT 5.2 Thinking");
    const auto messagesJSON = [](const QList<std::pair<QString, QString>>& pairs) {
        QJsonArray array;
        for (const auto& [role, content] : pairs)
            array.append(
                QJsonObject{{QStringLiteral("role"), role}, {QStringLiteral("content"), content}});
        return array;
    };
    // One model and message list with the body it must produce. The token and the access token are
    // the same for each row and are therefore left out of the table.
    struct Case {
        const char* name;
        AIModel model;
        OpenAIHTTPAPI::Messages messages;
        QJsonObject expected; // "token" and "apitoken" are added below
    };
    // GPT35 sends its list under "messages", the 5.2 models under "input". GPT52Thinking uses the
    // same model name as GPT52 and differs by "reasoning_effort" and by the name in the
    // instruction. An empty list stays an empty array: there is no last message to carry the
    // instruction.
    const Case cases[] = {
        {"3.5, one user message",
         AIModel::GPT35,
         {user},
         {{QStringLiteral("model"), QStringLiteral("gpt-3.5-turbo")},
          {QStringLiteral("messages"),
           messagesJSON({{QStringLiteral("user"), withInstruction(user.content, gpt35)}})}}},
        {"3.5, no messages",
         AIModel::GPT35,
         {},
         {{QStringLiteral("model"), QStringLiteral("gpt-3.5-turbo")},
          {QStringLiteral("messages"), QJsonArray()}}},
        {"5.2, assistant last",
         AIModel::GPT52,
         {system, user, assistant},
         {{QStringLiteral("model"), QStringLiteral("gpt-5.2")},
          {QStringLiteral("input"),
           messagesJSON({{system.role, system.content},
                         {user.role, user.content},
                         {assistant.role, withInstruction(assistant.content, gpt52)}})}}},
        {"5.2 Thinking",
         AIModel::GPT52Thinking,
         {user},
         {{QStringLiteral("model"), QStringLiteral("gpt-5.2")},
          {QStringLiteral("input"),
           messagesJSON({{QStringLiteral("user"), withInstruction(user.content, thinking)}})},
          {QStringLiteral("reasoning_effort"), QStringLiteral("low")}}},
        {"5.2 Thinking, no messages",
         AIModel::GPT52Thinking,
         {},
         {{QStringLiteral("model"), QStringLiteral("gpt-5.2")},
          {QStringLiteral("input"), QJsonArray()},
          {QStringLiteral("reasoning_effort"), QStringLiteral("low")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalSettings::setSelectedModel(c.model);
        // The backend keeps the requests of earlier rows, so each row looks only at the two it
        // added: indexes 0 and 1 in the first row, 2 and 3 in the second.
        const std::size_t before = clientRequests().size();
        ASSERT_TRUE(call(c.messages).answer);

        // Token exchange first, then the chat request.
        const std::vector<ScriptedBackend::Request> requests = clientRequests();
        // Must stop the row on failure, because the two index accesses below need both requests to
        // be there.
        ASSERT_EQ(requests.size(), before + 2);
        const ScriptedBackend::Request& tokenRequest = requests[before];
        const ScriptedBackend::Request& chatRequest = requests[before + 1];
        EXPECT_EQ(tokenRequest.path, "/tokens.php");
        EXPECT_EQ(tokenRequest.method, "POST");
        EXPECT_EQ(chatRequest.path, "/api52.php");
        EXPECT_EQ(chatRequest.method, "POST");
        EXPECT_EQ(chatRequest.headers.value("content-type"), "application/json");
        // Compact JSON.
        EXPECT_FALSE(chatRequest.body.contains('\n'));

        QJsonObject expected = c.expected;
        // The token goes in as a JSON number, so a body carrying it as text would not compare
        // equal. The comparison is made on parsed objects and does not depend on the order of the
        // keys.
        expected.insert(QStringLiteral("token"), expectedToken);
        expected.insert(QStringLiteral("apitoken"), accessToken);
        EXPECT_EQ(jsonObject(chatRequest.body), expected) << chatRequest.body.constData();
    }
    // The access token never reaches the console.
    for (const QString& line : console.lines())
        EXPECT_FALSE(line.contains(accessToken)) << line.toStdString();
}

TEST_F(OpenAIHTTPAPITest, WithoutAnAccessTokenValueSendsNull) {
    // No remote-configuration holder in this process: no default is registered.
    GlobalSettings::setSelectedModel(AIModel::GPT35);
    // The answer is of no interest here, only the body that was sent.
    call({{QStringLiteral("user"), QStringLiteral("Hi")}});
    const QJsonObject body = chatBody();
    // The key has to be present with a null value. Looking it up when it is missing would give
    // Undefined, which is not null, so this check separates a dropped key from a wrong value.
    ASSERT_TRUE(body.contains(QStringLiteral("apitoken")));
    EXPECT_TRUE(body.value(QStringLiteral("apitoken")).isNull());
}

TEST_F(OpenAIHTTPAPITest, AFailedHandshakeStillSendsTheChatWithTokenZero) {
    RemoteConfigValues::shared();
    ScriptedBackend::Response dropped;
    dropped.dropConnection = true;
    // Scripting the path again replaces the working token answer from SetUp(); the chat path keeps
    // its own, so the second exchange can still succeed.
    backend.on("/tokens.php", dropped);
    const CallResult result = call({{QStringLiteral("user"), QStringLiteral("Hi")}});
    EXPECT_TRUE(result.answer);
    const QJsonValue token = chatBody().value(QStringLiteral("token"));
    EXPECT_TRUE(token.isDouble());
    // The fallback of -1 keeps a token that is no integer from being taken for the expected 0.
    EXPECT_EQ(token.toInteger(-1), 0);
    // Filtered by prefix because the chat that follows succeeds and logs a line of its own.
    const QStringList errorLines = console.lines().filter(errorLinePrefix);
    ASSERT_EQ(errorLines.size(), 1);
    EXPECT_TRUE(errorLines.first().startsWith(errorLinePrefix));
    EXPECT_GT(errorLines.first().size(), errorLinePrefix.size()); // the error follows
}

TEST_F(OpenAIHTTPAPITest, DeliversAnyDecodableBodyAndLogsBeforeCompleting) {
    // The body decodes although the status is 500, and the answer must still be delivered: what
    // counts is the body, not the status.
    backend.on("/api52.php", ScriptedBackend::json(validAnswer, "500 Internal Server Error"));
    const CallResult result = call({{QStringLiteral("user"), QStringLiteral("Hi")}});
    ASSERT_TRUE(result.answer);
    ASSERT_EQ(result.answer->choices.size(), 1u);
    EXPECT_EQ(result.answer->choices[0].message.content, QStringLiteral("Hello there"));

    // The line was already there when the completion ran, so logging comes first on this path. No
    // configuration holder is created in this test, so its fetch adds no lines to the count.
    ASSERT_EQ(result.linesAtCompletion.size(), 1);
    const QString& line = result.linesAtCompletion.first();
    EXPECT_TRUE(line.startsWith(successLinePrefix + QStringLiteral("GPTResponse(")));
    // The count is the size of the received body in bytes, taken here from the very text the
    // backend sent.
    EXPECT_TRUE(line.endsWith(QStringLiteral(" %1 bytes").arg(validAnswer.size())));
    EXPECT_TRUE(line.contains(QStringLiteral("\"chatcmpl-1\"")));
    EXPECT_FALSE(line.contains(QStringLiteral("\"token\""))); // the request is not logged
}

TEST_F(OpenAIHTTPAPITest, AnUndecodableBodyCompletesWithNoAnswerAfterTheSuccessLine) {
    // An answer that arrives but cannot be decoded is no transport failure, so it is logged with
    // the success prefix and "nil" in place of the decoded answer. The body has 6 + 11 + 7 = 24
    // bytes.
    backend.on("/api52.php", ScriptedBackend::json("<html>Bad Gateway</html>", "502 Bad Gateway"));
    const CallResult result = call({{QStringLiteral("user"), QStringLiteral("Hi")}});
    EXPECT_FALSE(result.answer);
    ASSERT_EQ(result.linesAtCompletion.size(), 1);
    EXPECT_EQ(result.linesAtCompletion.first(),
              successLinePrefix + QStringLiteral("nil <html>Bad Gateway</html> 24 bytes"));
}

TEST_F(OpenAIHTTPAPITest, AChatTransportFailureCompletesWithNoAnswerBeforeLogging) {
    ScriptedBackend::Response dropped;
    dropped.dropConnection = true;
    // The token path still works, so the one error line checked below belongs to the chat request.
    backend.on("/api52.php", dropped);
    const CallResult result = call({{QStringLiteral("user"), QStringLiteral("Hi")}});
    EXPECT_FALSE(result.answer);
    // The order is the reverse of the path with a body: the completion sees an empty console and
    // the error line follows. call() has handled the remaining events by the time the console is
    // read again.
    EXPECT_TRUE(result.linesAtCompletion.isEmpty());
    const QStringList lines = console.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(errorLinePrefix));
}

TEST(GPTResponseTest, DecodesAllOrNothing) {
    // The fields follow the answer's id, object, created, model, usage and choices. This value is
    // also the starting point for the expected results of the edited answers.
    const GPTResponse full{QStringLiteral("chatcmpl-1"),
                           QStringLiteral("chat.completion"),
                           1700000000,
                           QStringLiteral("gpt-3.5-turbo"),
                           {5, 7, 12},
                           {{{QStringLiteral("assistant"), QStringLiteral("Hello there")},
                             QStringLiteral("stop"),
                             0}}};
    EXPECT_EQ(GPTResponse::decoded(validAnswer), full);

    // Each case edits the valid answer; expected is none unless given.
    struct Case {
        const char* name;
        const char* path; // dotted path into the answer; "choices.0.x" for the first choice
        QJsonValue value; // Undefined removes the key
        std::optional<GPTResponse> expected;
    };
    GPTResponse noFinishReason = full;
    // A null finish reason is accepted and leaves the field without a value, whereas a missing key
    // rejects the answer, as the two rows in the table show.
    noFinishReason.choices[0].finishReason.reset();
    GPTResponse noChoices = full;
    noChoices.choices.clear();
    GPTResponse bigCreated = full;
    bigCreated.created = 9007199254740993; // 2^53 + 1: exact only as an integer
    // Only a null finish reason, an empty list of choices and an unknown key still decode. Numbers
    // are not converted from text, 1.5 is no integer, and 1e19 lies above the 64-bit limit of
    // about 9.22e18.
    const Case cases[] = {
        {"null finish reason", "choices.0.finish_reason", QJsonValue::Null, noFinishReason},
        {"empty choices", "choices", QJsonArray(), noChoices},
        {"unknown key ignored", "system_fingerprint", QStringLiteral("fp"), full},
        {"missing finish reason", "choices.0.finish_reason", QJsonValue::Undefined, {}},
        {"finish reason a number", "choices.0.finish_reason", 1, {}},
        {"missing id", "id", QJsonValue::Undefined, {}},
        {"null id", "id", QJsonValue::Null, {}},
        {"created as text", "created", QStringLiteral("1700000000"), {}},
        {"fractional created", "created", 1.5, {}},
        {"created beyond 64 bits", "created", 1e19, {}},
        {"missing usage", "usage", QJsonValue::Undefined, {}},
        {"usage not an object", "usage", QJsonArray{5, 7, 12}, {}},
        {"missing total tokens", "usage.total_tokens", QJsonValue::Undefined, {}},
        {"choices not an array", "choices", QJsonObject(), {}},
        {"choice not an object", "choices.0", QStringLiteral("Hello"), {}},
        {"null content", "choices.0.message.content", QJsonValue::Null, {}},
        {"missing role", "choices.0.message.role", QJsonValue::Undefined, {}},
        {"index as text", "choices.0.index", QStringLiteral("0"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject answer = jsonObject(validAnswer);
        // Rebuild the edited answer from the innermost level outwards.
        const QStringList steps = QString::fromLatin1(c.path).split(QLatin1Char('.'));
        // A std::function lets the lambda call itself by name. For "choices.0.message.role" it
        // goes down through the object, the array element and the message, removes the role there,
        // and puts each changed copy back into its parent on the way up. Copies are needed because
        // Qt's JSON values do not refer back to their container.
        std::function<QJsonValue(const QJsonValue&, qsizetype)> edit =
            [&](const QJsonValue& level, qsizetype depth) -> QJsonValue {
            const QString& step = steps[depth];
            const bool last = depth + 1 == steps.size();
            // The value found at this level, not the spelling of the step, decides whether the
            // step is an index or a key.
            if (level.isArray()) {
                QJsonArray array = level.toArray();
                const qsizetype i = step.toInt();
                // The index must exist in the array. Removing by Undefined is handled only in the
                // object branch, so a path that removes something has to end in an object key.
                array.replace(i, last ? c.value : edit(array.at(i), depth + 1));
                return array;
            }
            QJsonObject object = level.toObject();
            // A last step that does not exist yet is simply added, which is how
            // "system_fingerprint" gets into the answer.
            const QJsonValue replacement = last ? c.value : edit(object.value(step), depth + 1);
            if (replacement.isUndefined())
                object.remove(step);
            else
                object.insert(step, replacement);
            return object;
        };
        const QByteArray body = QJsonDocument(edit(answer, 0).toObject()).toJson();
        EXPECT_EQ(GPTResponse::decoded(body), c.expected) << body.constData();
    }
    // Edited as text so that the digits reach the decoder exactly as written. As a double,
    // 9007199254740993 would be rounded to 9007199254740992 and the comparison would fail.
    QByteArray big = validAnswer;
    big.replace("1700000000", "9007199254740993");
    EXPECT_EQ(GPTResponse::decoded(big), bigCreated);

    // Empty input, valid JSON whose top level is no object, a string that merely contains braces,
    // and the valid answer cut off in the middle of its "object" text.
    for (const QByteArray& notAnAnswer : {QByteArray(), QByteArray("null"), QByteArray("[]"),
                                          QByteArray("\"{}\""), validAnswer.left(40)}) {
        SCOPED_TRACE(notAnAnswer.constData());
        EXPECT_FALSE(GPTResponse::decoded(notAnAnswer));
    }
}

} // namespace

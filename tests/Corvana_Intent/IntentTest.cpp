// corvana-intent end to end: the process speaks JSON lines on its standard
// input and output against a scripted backend; its hand-over bytes are read
// back by an independent property-list reader (python3's plistlib).

#include "ScriptedBackend.h"
#include "WaitUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the corvana-intent binary as a child process with a temporary home and a scripted backend,
// and checks both its JSON answer lines and the requests the backend received. SetUp scripts the
// routes and the environment before the start, since a process gets its environment only then.
// Tests send a line through ask, or write directly when several requests must overlap, and
// outputLines collects what comes back. A successful handle answer goes through handOver and
// readByPlistlib to be compared with exchange. endInput comes last, and standard error is read
// after it, when the log is complete.
const QString accessToken = QStringLiteral("Ab0pAc0nJb0eUz2t");

// A completion with exactly one choice, whatever the content. The test for unusable answers takes
// it as a template and empties its choices.
QByteArray answerWithContent(const QString& content) {
    const QJsonObject answer{
        {QStringLiteral("id"), QStringLiteral("chatcmpl-1")},
        {QStringLiteral("object"), QStringLiteral("chat.completion")},
        {QStringLiteral("created"), 1700000000},
        {QStringLiteral("model"), QStringLiteral("gpt-3.5-turbo")},
        {QStringLiteral("usage"), QJsonObject{{QStringLiteral("prompt_tokens"), 1},
                                              {QStringLiteral("completion_tokens"), 1},
                                              {QStringLiteral("total_tokens"), 2}}},
        {QStringLiteral("choices"),
         QJsonArray{QJsonObject{{QStringLiteral("message"),
                                 QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                             {QStringLiteral("content"), content}}},
                                {QStringLiteral("finish_reason"), QStringLiteral("stop")},
                                {QStringLiteral("index"), 0}}}},
    };
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// The message is a JSON value and not a string, so that a case can also send null or a number.
QJsonObject request(const char* method, const QJsonValue& userMessage) {
    return {{QStringLiteral("method"), QString::fromLatin1(method)},
            {QStringLiteral("userMessage"), userMessage}};
}

// Compact JSON escapes line feeds inside strings, so the one appended here is the only one and an
// object stays a single request line.
QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// The hand-over bytes as python3's plistlib reads them, as JSON.
QJsonValue readByPlistlib(const QByteArray& bytes) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, plistlib, sys; "
                                 "print(json.dumps(plistlib.loads(sys.stdin.buffer.read(), "
                                 "fmt=plistlib.FMT_BINARY)))")});
    python.write(bytes);
    // The script reads until the end of its input, so without closing the channel it would never
    // print and the wait below would run out.
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished());
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    // The brackets make any printed value a valid document, as QJsonDocument parses only an object
    // or an array at the top level. If python printed nothing, the array is empty and first()
    // gives an undefined value, which equals no expected exchange.
    return QJsonDocument::fromJson(QByteArray("[") + python.readAllStandardOutput() + "]")
        .array()
        .first();
}

// The hand-over of one exchange as plistlib reads it.
QJsonValue exchange(const QString& question, const QString& answer) {
    // Comparison ignores the order of keys in an object but not the order of the array, so the
    // question must come before the answer.
    return QJsonObject{
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                {QStringLiteral("content"), question}},
                    QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                {QStringLiteral("content"), answer}}}}};
}

// Each test gets a fresh home, backend and process. A failed assertion in SetUp skips the test
// body, but TearDown still runs.
class IntentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        backend.on("/tokens.php", ScriptedBackend::json("1700000000\n0\n0\n"));
        // The default answer; a test that needs another one scripts the same path again before
        // sending its request.
        backend.on("/api52.php", ScriptedBackend::json(answerWithContent(QStringLiteral("Hi"))));
        // Starting from the system environment keeps what the binary needs to run, such as search
        // paths, while the inserts below replace inherited values of the same names.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CORVANA_HOME"), home.path());
        environment.insert(QStringLiteral("CORVANA_BACKEND_BASE_URL"), backend.baseURL());
        // Unscripted: the fetch fails and the default access token stays active.
        environment.insert(QStringLiteral("CORVANA_REMOTE_CONFIG_URL"),
                           backend.baseURL() + QStringLiteral("/remote_config.json"));
        environment.insert(QStringLiteral("CORVANA_API_TOKEN_DEFAULT"), accessToken);
        // With these settings and the constant reply of /tokens.php the token is predictable, so a
        // test can compare it with a fixed number.
        environment.insert(QStringLiteral("CORVANA_TOKEN_TIME_MULTIPLIER"), QStringLiteral("60"));
        environment.insert(QStringLiteral("CORVANA_TOKEN_TIME_DIVISOR"), QStringLiteral("1"));
        environment.insert(QStringLiteral("CORVANA_TOKEN_FACTOR"), QStringLiteral("3"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(CORVANA_BINARY_DIR "/corvana-intent"), QStringList());
        ASSERT_TRUE(process.waitForStarted());
    }

    // Starts the process again with a backend time-out of the given seconds.
    void restartWithBackendTimeout(int seconds) {
        // The old process must be gone first, because QProcess refuses to start while one is
        // running. Call this before sending requests, as those the killed process had taken are
        // lost.
        process.kill();
        process.waitForFinished();
        // Taken from the process and not from the system, so the settings made in SetUp are kept.
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert(QStringLiteral("CORVANA_BACKEND_TIMEOUT_SECONDS"),
                           QString::number(seconds));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(CORVANA_BINARY_DIR "/corvana-intent"), QStringList());
        ASSERT_TRUE(process.waitForStarted());
    }

    // A test that failed before endInput leaves the process waiting for input, so it is killed
    // here.
    void TearDown() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // Every line the process has written to standard output so far.
    QList<QByteArray> outputLines() {
        // Reading empties the process's buffer, so the bytes are gathered in m_output. Lines
        // therefore keep their index from one call to the next, which ask relies on. For "a\nb"
        // the split gives a and b, and b is held back until its line feed arrives; with no output
        // the split gives one empty element, so there is always one to remove.
        m_output += process.readAllStandardOutput();
        QList<QByteArray> lines = m_output.split('\n');
        lines.removeLast(); // the unfinished rest
        return lines;
    }

    // Sends one request and returns its answer.
    QJsonObject ask(const QByteArray& requestLine) {
        // Counted before writing, so that earlier answers are not taken for this one. A request
        // still open is allowed only if its answer comes later than this one, as with the handle
        // in the time-out test.
        const qsizetype before = outputLines().size();
        process.write(requestLine);
        EXPECT_TRUE(waitUntil([&] { return outputLines().size() > before; }));
        const QList<QByteArray> lines = outputLines();
        EXPECT_EQ(lines.size(), before + 1);
        // After a time-out there is no line at this index, so an empty object is returned and the
        // caller's own checks fail in turn.
        return lines.size() > before ? answerOf(lines[before]) : QJsonObject();
    }

    // Closes the input and waits for the process to exit by itself.
    void endInput() {
        // The end of input tells the process to finish. Requests already written are still
        // answered before it exits, so a test may write several, call this and then count the
        // lines.
        process.closeWriteChannel();
        EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. A
    // line that is no JSON object gives an empty object.
    static QJsonObject answerOf(const QByteArray& answerLine) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(answerLine, &error);
        EXPECT_TRUE(document.isObject()) << answerLine.constData();
        return document.object();
    }

    // The checks every successful handle answer must pass; returns the
    // hand-over conversation as plistlib reads it.
    static QJsonValue handOver(const QJsonObject& answer) {
        EXPECT_EQ(answer.value(QStringLiteral("code")).toInt(), 4);
        const QJsonObject activity = answer.value(QStringLiteral("userActivity")).toObject();
        EXPECT_EQ(activity.value(QStringLiteral("activityType")).toString(),
                  QStringLiteral("ChatWithAIIntent"));
        const QJsonObject userInfo = activity.value(QStringLiteral("userInfo")).toObject();
        // The whole key list is compared, so an additional entry fails as well.
        EXPECT_EQ(userInfo.keys(), QStringList{QStringLiteral("conversationData")});
        const QByteArray data = QByteArray::fromBase64(
            userInfo.value(QStringLiteral("conversationData")).toString().toLatin1());
        return readByPlistlib(data);
    }

    // Members are destroyed in reverse order, so the process goes before the backend it talks to
    // and the home folder it uses.
    QTemporaryDir home;
    ScriptedBackend backend;
    QProcess process;

private:
    // Standard output read so far, including a last line that is not yet complete.
    QByteArray m_output;
};

TEST_F(IntentTest, AnswersWithTheTrimmedTextAndAHandOverOfTheExchange) {
    backend.on("/api52.php",
               ScriptedBackend::json(answerWithContent(QStringLiteral(" \n  Four.\n\n "))));
    const QJsonObject answer = ask(line(request("handle", QStringLiteral("What is 2+2?"))));
    EXPECT_EQ(answer.value(QStringLiteral("responseMessage")).toString(), QStringLiteral("Four."));
    EXPECT_EQ(handOver(answer), exchange(QStringLiteral("What is 2+2?"), QStringLiteral("Four.")));

    // The request went out as for GPT 3.5, with the access token and the token.
    const auto chats = backend.requestsTo("/api52.php");
    ASSERT_EQ(chats.size(), 1u);
    const QJsonObject body = QJsonDocument::fromJson(chats[0].body).object();
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), QStringLiteral("gpt-3.5-turbo"));
    EXPECT_EQ(body.value(QStringLiteral("apitoken")).toString(), accessToken);
    // 2083 * 3 is 6249, the result for the token reply and token settings from SetUp.
    EXPECT_EQ(body.value(QStringLiteral("token")).toInteger(), 2083 * 3);
    EXPECT_FALSE(body.contains(QStringLiteral("input")));
    // The question is sent with an instruction appended after a line feed, whereas the hand-over
    // checked above holds the bare question.
    const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0][QStringLiteral("content")].toString().startsWith(
        QStringLiteral("What is 2+2?\n(You are GPT 3.5, an AI assistant by OpenAI.")));

    endInput();
    // Still unread at this point, because endInput takes standard error only when its exit code
    // check fails.
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // The log shows the content before trimming, with its line feed written as a backslash and an
    // n, so the entry stays on one line.
    EXPECT_TRUE(errors.contains(QStringLiteral("Adding a message about:  \\n  Four.")))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(accessToken));
    // Standard output carries nothing but the one answer line.
    EXPECT_EQ(outputLines().size(), 1);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

TEST_F(IntentTest, ServesEveryKindOfRequestInOneProcess) {
    struct Case {
        const char* name;
        QByteArray requestLine;
        QJsonObject expected; // compared whole
    };
    const QJsonObject needsValue{{QStringLiteral("resolution"), QStringLiteral("needsValue")}};
    // Both other fields must be present as null; leaving them out would not compare equal.
    const QJsonObject failure{{QStringLiteral("code"), 5},
                              {QStringLiteral("responseMessage"), QJsonValue()},
                              {QStringLiteral("userActivity"), QJsonValue()}};
    // An empty expected object marks a line the process cannot use. Its answer must hold a single
    // error string, whose wording is left open. The cases share one process, so a bad line must
    // not end it or disturb the next request.
    const Case cases[] = {
        {"resolve a message",
         line(request("resolveUserMessage", QStringLiteral("Hello"))),
         {{QStringLiteral("resolution"), QStringLiteral("success")},
          {QStringLiteral("value"), QStringLiteral("Hello")}}},
        {"resolve an empty message", line(request("resolveUserMessage", QString())), needsValue},
        {"resolve no message", line(request("resolveUserMessage", QJsonValue())), needsValue},
        {"handle no message", line(request("handle", QJsonValue())), failure},
        {"not JSON", "hello\n", {}},
        {"empty line", "\n", {}},
        {"unknown method", line(request("confirm", QStringLiteral("Hi"))), {}},
        {"message of the wrong type", line(request("handle", 5)), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject answer = ask(c.requestLine);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(answer.keys(), QStringList{QStringLiteral("error")});
            EXPECT_TRUE(answer.value(QStringLiteral("error")).isString());
        } else {
            EXPECT_EQ(answer, c.expected);
        }
    }
    // None of these reached the network.
    EXPECT_TRUE(backend.requestsTo("/tokens.php").empty());
    EXPECT_TRUE(backend.requestsTo("/api52.php").empty());
    endInput();
}

TEST_F(IntentTest, AnswersWithoutAUsableChoiceFail) {
    // Valid JSON of the usual shape but with no choice in it. The other two answers are an HTTP
    // error with a body that is not JSON and a connection dropped without an answer.
    QJsonObject noChoices = QJsonDocument::fromJson(answerWithContent(QString())).object();
    noChoices.insert(QStringLiteral("choices"), QJsonArray());
    ScriptedBackend::Response dropped;
    dropped.dropConnection = true;
    const ScriptedBackend::Response answers[] = {
        ScriptedBackend::json(QJsonDocument(noChoices).toJson()),
        ScriptedBackend::json("<html>Bad Gateway</html>", "502 Bad Gateway"),
        dropped,
    };
    for (const ScriptedBackend::Response& response : answers) {
        backend.on("/api52.php", response);
        const QJsonObject answer = ask(line(request("handle", QStringLiteral("Hi"))));
        EXPECT_EQ(answer.value(QStringLiteral("code")).toInt(), 5);
        EXPECT_TRUE(answer.value(QStringLiteral("responseMessage")).isNull());
        EXPECT_TRUE(answer.value(QStringLiteral("userActivity")).isNull());
    }
    // A later intent starts from an empty conversation again.
    backend.on("/api52.php", ScriptedBackend::json(answerWithContent(QStringLiteral("Yes"))));
    // The exchange holds only this question and its answer, so a question left over from the three
    // failed handles would make the comparison fail.
    EXPECT_EQ(handOver(ask(line(request("handle", QStringLiteral("Again?"))))),
              exchange(QStringLiteral("Again?"), QStringLiteral("Yes")));
    endInput();
}

TEST_F(IntentTest, HandlesSentTogetherAreServedInOrderWithoutMixing) {
    // All at once, the last one without a final line feed.
    process.write(line(request("handle", QStringLiteral("First?"))) +
                  line(request("resolveUserMessage", QStringLiteral("x"))) +
                  line(request("handle", QStringLiteral("Second?"))).chopped(1));
    // Without its line feed the last request is complete only once the input ends, so this call is
    // also what lets it be served.
    endInput();
    const QList<QByteArray> lines = outputLines();
    // Answers come in the order they are ready: the resolution sent second overtakes the first
    // handle, while the two handles keep their order.
    ASSERT_EQ(lines.size(), 3);
    // The resolution does not wait for the first handle's backend exchange.
    EXPECT_EQ(answerOf(lines[0]).value(QStringLiteral("resolution")).toString(),
              QStringLiteral("success"));
    EXPECT_EQ(handOver(answerOf(lines[1])),
              exchange(QStringLiteral("First?"), QStringLiteral("Hi")));
    EXPECT_EQ(handOver(answerOf(lines[2])),
              exchange(QStringLiteral("Second?"), QStringLiteral("Hi")));
    // Each chat request carried its own question only.
    const auto chats = backend.requestsTo("/api52.php");
    ASSERT_EQ(chats.size(), 2u);
    // Pairs each request with the question expected at its position, so swapped requests fail too.
    for (const auto& [chat, question] : {std::pair{chats[0], QStringLiteral("First?")},
                                         std::pair{chats[1], QStringLiteral("Second?")}}) {
        const QJsonArray messages =
            QJsonDocument::fromJson(chat.body)[QStringLiteral("messages")].toArray();
        // A single message shows that the first exchange was not sent along with the second
        // question.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0][QStringLiteral("content")].toString().startsWith(question + u'\n'));
    }
}

// A backend that accepts every connection and never answers: each exchange
// times out, the handle fails, and a resolution meanwhile is answered at once.
TEST_F(IntentTest, ABackendThatNeverAnswersTimesOutWithoutBlockingResolution) {
    // One second keeps the test short, as the handle has to sit through two time-outs in a row.
    restartWithBackendTimeout(1);
    ScriptedBackend::Response silent;
    silent.neverAnswer = true;
    backend.on("/tokens.php", silent);
    backend.on("/api52.php", silent);

    process.write(line(request("handle", QStringLiteral("Anyone?"))));
    // Makes sure the handle is already waiting for the backend before the resolution is sent;
    // otherwise the test would not show that the two overlap.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/tokens.php").size() == 1; }));
    EXPECT_EQ(ask(line(request("resolveUserMessage", QStringLiteral("x"))))
                  .value(QStringLiteral("resolution"))
                  .toString(),
              QStringLiteral("success"));
    EXPECT_TRUE(backend.requestsTo("/api52.php").empty()); // still waiting for the token

    // The token exchange times out, the chat request goes out with token 0 and
    // times out too.
    ASSERT_TRUE(waitUntil([&] { return outputLines().size() == 2; }));
    // Index 0 is the resolution answered meanwhile, so the handle's failure is the second line.
    const QJsonObject answer = answerOf(outputLines()[1]);
    EXPECT_EQ(answer.value(QStringLiteral("code")).toInt(), 5);
    EXPECT_TRUE(answer.value(QStringLiteral("userActivity")).isNull());
    const auto chats = backend.requestsTo("/api52.php");
    ASSERT_EQ(chats.size(), 1u);
    // The default of -1 tells a token that is missing or not a number from a real 0.
    EXPECT_EQ(QJsonDocument::fromJson(chats[0].body)[QStringLiteral("token")].toInteger(-1), 0);
    endInput();
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // One entry for the token exchange and one for the chat request, each ended by its own
    // time-out of 1 s.
    EXPECT_EQ(errors.count(QStringLiteral("Error in callOpenAICorvanaAPI response The backend did "
                                          "not answer within 1 s.")),
              2)
        << errors.toStdString();
}

} // namespace

// Language detection: the Translation service's request and the decoding of
// its answers into the three outcomes, and the detection on this machine
// (CLD2) that stands in for it without a key.

#include "speech/LanguageDetector.h"
#include "speech/LocalLanguageDetection.h"

#include "LocalHttpServer.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

// Only letters, digits, '-' and '_', which need no escaping in a URL, so the request line can be
// compared with the key as it stands.
const QString apiKey = QStringLiteral("AIzaTestKey-0123456789_abcdefghijklmno");

// What a detection's completion received.
struct Outcome {
    std::optional<QString> language;
    std::optional<float> confidence;
    std::optional<Failure> error;
    // Counts completions, so that a second one shows up as 2 instead of silently overwriting the
    // first.
    int calls = 0;
    // Starts true and can only turn false: one completion on another thread is enough, whatever
    // later ones do. It says something only once calls is above 0.
    bool onMainThread = true;
};

// Runs one detection to its end and checks the rules that hold for every outcome: the completion
// comes later, once, and on the main thread. The callback writes to a local variable by reference,
// so it must have run before this function returns.
Outcome detect(LanguageDetector& detector, const QString& text) {
    Outcome outcome;
    detector.detectLanguage(text, [&outcome](std::optional<QString> language,
                                             std::optional<float> confidence,
                                             std::optional<Failure> error) {
        outcome.language = std::move(language);
        outcome.confidence = confidence;
        outcome.error = std::move(error);
        ++outcome.calls;
        outcome.onMainThread = outcome.onMainThread &&
                               QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    // No event has been processed since the call, so a count above 0 here can only come from a
    // completion run too early.
    EXPECT_EQ(outcome.calls, 0) << "the completion never runs inside detectLanguage";
    EXPECT_TRUE(waitUntil([&outcome] { return outcome.calls > 0; }));
    // Gives a wrongly queued second completion the chance to arrive before the count is compared
    // with 1.
    EXPECT_TRUE(drainEvents());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onMainThread);
    return outcome;
}

// The service --------------------------------------------------------------

TEST(LanguageDetectorTest, PostsTheTextAsJsonWithTheKeyInTheQuery) {
    // The outer list has an entry for each text sent, the inner one the candidates for that text;
    // one text is sent, so the answer sits at [0][0].
    LocalHttpServer server("200 OK", R"({"data": {"detections": [[
        {"confidence": 0.87, "isReliable": true, "language": "de"}]]}})");
    LanguageDetector detector(apiKey, server.url(QStringLiteral("/translate")).toString());
    // Quotes, a line break, '&', braces and letters outside ASCII would each come out changed if
    // the text were pasted into the body without proper JSON escaping and UTF-8.
    const QString text = QStringLiteral("Grüß \"dich\" & {alle}\nzusammen");

    const Outcome outcome = detect(detector, text);

    EXPECT_EQ(outcome.language, QStringLiteral("de"));
    // The f matters: 0.87 has no exact binary form, so a float holding it does not equal the
    // double 0.87.
    EXPECT_EQ(outcome.confidence, 0.87f);
    EXPECT_FALSE(outcome.error);
    // Stops the test here if nothing was sent, since first() below needs a list that is not empty.
    ASSERT_EQ(server.requestLines().size(), 1);
    // The path given to the detector, /translate, is kept, and the method's own path is appended
    // to it.
    EXPECT_EQ(server.requestLines().first(),
              QStringLiteral("POST /translate/language/translate/v2/detect?key=") + apiKey +
                  QStringLiteral(" HTTP/1.1"));
    // The line breaks on both sides make this match a whole header line, so a value with something
    // added, such as a charset, fails. Header names may come in either case.
    EXPECT_TRUE(server.requestHeads().first().contains(
        QStringLiteral("\r\ncontent-type: application/json\r\n"), Qt::CaseInsensitive))
        << server.requestHeads().first().toStdString();
    // Compared as parsed JSON, so spacing and the style of escapes do not matter, but a member
    // besides "q" would fail.
    const QJsonDocument body = QJsonDocument::fromJson(server.requestBodies().first());
    EXPECT_EQ(body.object(), (QJsonObject{{QStringLiteral("q"), text}}));
}

// One scripted HTTP answer and the outcome it must lead to. The rows below fill it by position, so
// the order of the fields counts. With language and error both empty, the expected outcome is that
// no language was found, which is not a failure.
struct AnswerCase {
    const char* what;
    QByteArray status;
    QByteArray body;
    std::optional<QString> language;
    std::optional<float> confidence;
    // The start of the failure's reason, when the outcome is a failure.
    std::optional<QString> error;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// AnswerCase. Without it, a failing row would be printed as raw bytes.
void PrintTo(const AnswerCase& answer, std::ostream* out) {
    *out << answer.what;
}

class LanguageDetectorAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(LanguageDetectorAnswerTest, GivesTheFirstCandidateOrNothingOrTheFailure) {
    const AnswerCase& answer = GetParam();
    SCOPED_TRACE(answer.what);
    LocalHttpServer server(answer.status, answer.body);
    LanguageDetector detector(apiKey, server.url(QString()).toString());

    // The text plays no part in the result, as the server's answer is fixed by the row.
    const Outcome outcome = detect(detector, QStringLiteral("Guten Tag"));

    EXPECT_EQ(outcome.language, answer.language);
    EXPECT_EQ(outcome.confidence, answer.confidence);
    // Has to be an ASSERT: the block below reads outcome.error whenever the row expects one.
    ASSERT_EQ(outcome.error.has_value(), answer.error.has_value());
    if (answer.error) {
        // Only the start is compared, so a reason may go on with details. "The answer has no data"
        // is also the start of "The answer has no data.detections", so a row should give enough
        // text to tell its failure from others.
        EXPECT_TRUE(outcome.error->reason.startsWith(*answer.error))
            << outcome.error->reason.toStdString();
    }
}

// The rows fix how an answer is read. Only the first text's list gives a result, so [[], [es]]
// yields nothing. Its first candidate wins even at 0.25 against 0.98, and isReliable must be
// present but false does not reject it. Later candidates still have to decode: a bad [0][1] fails
// the whole answer. The HTTP status does not decide: a 503 with a good body gives "it", while a
// 400 fails because its body has no data.
const AnswerCase answerCases[] = {
    {"no confidence", "200 OK",
     R"({"data": {"detections": [[{"isReliable": false, "language": "fr"}]]}})",
     QStringLiteral("fr"), std::nullopt, std::nullopt},
    {"null confidence", "200 OK",
     R"({"data": {"detections": [[{"confidence": null, "isReliable": false, "language": "fr"}]]}})",
     QStringLiteral("fr"), std::nullopt, std::nullopt},
    {"the first of several candidates, though a later one is surer", "200 OK",
     R"({"data": {"detections": [[{"confidence": 0.25, "isReliable": false, "language": "nl"},
         {"confidence": 0.98, "isReliable": true, "language": "de"}]]}})",
     QStringLiteral("nl"), 0.25f, std::nullopt},
    {"other keys are ignored", "200 OK",
     R"({"kind": "detect", "data": {"more": [1], "detections": [[
         {"confidence": 1, "isReliable": true, "language": "ja", "script": "Jpan"}]]}})",
     QStringLiteral("ja"), 1.0f, std::nullopt},
    {"an empty inner list", "200 OK", R"({"data": {"detections": [[]]}})", std::nullopt,
     std::nullopt, std::nullopt},
    {"no detections", "200 OK", R"({"data": {"detections": []}})", std::nullopt, std::nullopt,
     std::nullopt},
    {"only a later text has candidates", "200 OK",
     R"({"data": {"detections": [[], [{"isReliable": true, "language": "es"}]]}})", std::nullopt,
     std::nullopt, std::nullopt},
    {"no isReliable", "200 OK",
     R"({"data": {"detections": [[{"confidence": 0.5, "language": "fr"}]]}})", std::nullopt,
     std::nullopt, QStringLiteral("The answer has no data.detections[0][0].isReliable")},
    {"no language", "200 OK", R"({"data": {"detections": [[{"isReliable": true}]]}})", std::nullopt,
     std::nullopt, QStringLiteral("The answer has no data.detections[0][0].language")},
    {"a later candidate that does not decode fails all", "200 OK",
     R"({"data": {"detections": [[{"isReliable": true, "language": "fr"},
         {"isReliable": "yes", "language": "en"}]]}})",
     std::nullopt, std::nullopt,
     QStringLiteral("In the answer, data.detections[0][1].isReliable is not a boolean")},
    {"confidence as text", "200 OK",
     R"({"data": {"detections": [[{"confidence": "0.5", "isReliable": true, "language": "fr"}]]}})",
     std::nullopt, std::nullopt,
     QStringLiteral("In the answer, data.detections[0][0].confidence is not a number")},
    {"language as a number", "200 OK",
     R"({"data": {"detections": [[{"isReliable": true, "language": 7}]]}})", std::nullopt,
     std::nullopt, QStringLiteral("In the answer, data.detections[0][0].language is not a string")},
    {"candidates not in an inner list", "200 OK",
     R"({"data": {"detections": [{"isReliable": true, "language": "fr"}]}})", std::nullopt,
     std::nullopt, QStringLiteral("In the answer, data.detections[0] is not an array")},
    {"no detections key", "200 OK", R"({"data": {}})", std::nullopt, std::nullopt,
     QStringLiteral("The answer has no data.detections")},
    {"an error status with the service's error body is a decoding failure", "400 Bad Request",
     R"({"error": {"code": 400, "message": "API key not valid. Please pass a valid API key.",
         "status": "INVALID_ARGUMENT"}})",
     std::nullopt, std::nullopt, QStringLiteral("The answer has no data")},
    {"an error status with a good body is read", "503 Service Unavailable",
     R"({"data": {"detections": [[{"isReliable": true, "language": "it"}]]}})",
     QStringLiteral("it"), std::nullopt, std::nullopt},
    {"not JSON", "502 Bad Gateway", "<html>Bad Gateway</html>", std::nullopt, std::nullopt,
     QStringLiteral("The answer is not JSON")},
    {"an array", "200 OK", R"([{"data": {"detections": []}}])", std::nullopt, std::nullopt,
     QStringLiteral("The answer is not a JSON object")},
    {"an empty body", "204 No Content", "", std::nullopt, std::nullopt,
     QStringLiteral("The answer is not JSON")},
};

INSTANTIATE_TEST_SUITE_P(Answers, LanguageDetectorAnswerTest, testing::ValuesIn(answerCases),
                         [](const testing::TestParamInfo<AnswerCase>& param) {
                             // Test names may hold only letters, digits and underscores, which the
                             // descriptions do not keep to, so the index is used: the first row is
                             // case0. A row inserted in the middle renumbers those after it.
                             return "case" + std::to_string(param.index);
                         });

TEST(LanguageDetectorTest, ATransportFailureIsReportedWithoutTheKey) {
    // The key travels in the URL's query, so an error text that quotes the requested URL would
    // carry it into the reason.
    LanguageDetector detector(apiKey, LocalHttpServer::unreachableUrl().toString());

    const Outcome outcome = detect(detector, QStringLiteral("Guten Tag"));

    EXPECT_FALSE(outcome.language);
    EXPECT_FALSE(outcome.confidence);
    ASSERT_TRUE(outcome.error);
    // Checked as well because an empty reason would pass the next check without telling the user
    // anything.
    EXPECT_FALSE(outcome.error->reason.isEmpty());
    EXPECT_FALSE(outcome.error->reason.contains(apiKey)) << outcome.error->reason.toStdString();
}

// On this machine ----------------------------------------------------------

TEST(LocalLanguageDetectionTest, NamesTheLanguageOfASentence) {
    struct Case {
        const char* language;
        QString text;
    };
    const Case cases[] = {
        {"en", QStringLiteral("Hello! I'm your artificial intelligence assistant. How can I help "
                              "you today?")},
        {"fr", QStringLiteral("Bonjour ! Je suis votre assistant d'intelligence artificielle. "
                              "Comment puis-je vous aider aujourd'hui ?")},
        {"de", QStringLiteral("Hallo! Ich bin dein Assistent für künstliche Intelligenz. Wie kann "
                              "ich dir heute helfen?")},
        {"es", QStringLiteral("¡Hola! Soy tu asistente de inteligencia artificial. ¿Cómo puedo "
                              "ayudarte hoy?")},
        {"ru", QStringLiteral("Привет! Я ваш ассистент искусственного интеллекта. Чем могу вам "
                              "помочь?")},
        {"ja", QStringLiteral("こんにちは！私はあなたの人工知能アシスタントです。今日はどのように"
                              "お手伝いできますか？")},
        // CLD2's legacy code "iw", in the form the voices know.
        {"he", QStringLiteral("שלום! אני העוזר של הבינה המלאכותית שלך. איך אוכל לעזור לך היום?")},
        {"zh-Hant", QStringLiteral("我們今天去哪裡吃飯？這個問題讓我們想了很久。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Called directly, without the detector, so the result is there at once and no event loop
        // is needed.
        const auto detection = LocalLanguageDetection::detect(c.text);
        ASSERT_TRUE(detection);
        // An exact match: "iw" would fail for the Hebrew row, and a bare "zh" for the Chinese one,
        // which must name the traditional script.
        EXPECT_EQ(detection->language, QLatin1String(c.language));
        EXPECT_TRUE(detection->isReliable);
        ASSERT_TRUE(detection->confidence);
        // The confidence is a fraction, not a percentage: 0.97 passes, 97 fails the upper bound.
        EXPECT_GT(*detection->confidence, 0.5f);
        EXPECT_LE(*detection->confidence, 1.0f);
    }
}

TEST(LocalLanguageDetectionTest, KnowsNoLanguageForTooLittleText) {
    // A null string, a short word, letters that form no words, digits with punctuation, and white
    // space alone: each must give no detection at all, not a guess marked as unreliable.
    for (const QString& text : {QString(), QStringLiteral("ok"), QStringLiteral("asdf qwer zxcv"),
                                QStringLiteral("12345 67 !!! ???"), QStringLiteral("   \n\t")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(LocalLanguageDetection::detect(text));
    }
}

TEST(LanguageDetectorTest, WithoutAKeyDetectsOnThisMachineAndAnswersLater) {
    // The scripted answer names no language, so if the detector did ask the server, the check for
    // "fr" below would fail too.
    LocalHttpServer server("200 OK", R"({"data": {"detections": [[]]}})");
    LanguageDetector detector(QString(), server.url().toString());

    // Goes through the same helper as the service tests, so the local result must also arrive
    // later, once and on the main thread, though nothing has to be fetched.
    const Outcome french = detect(detector, QStringLiteral("Bonjour ! Comment puis-je vous aider "
                                                           "aujourd'hui avec votre question ?"));
    EXPECT_EQ(french.language, QStringLiteral("fr"));
    EXPECT_TRUE(french.confidence);
    EXPECT_FALSE(french.error);

    // Text too short to judge ends like an empty list from the service: no language, no confidence
    // and no error.
    const Outcome nothing = detect(detector, QStringLiteral("ok"));
    EXPECT_FALSE(nothing.language);
    EXPECT_FALSE(nothing.confidence);
    EXPECT_FALSE(nothing.error);

    // Checked last, so that it covers both detections above.
    EXPECT_TRUE(server.requestLines().isEmpty()) << "nothing is sent without a key";
}

} // namespace

// The voice list client against a local stand-in of the service: the request
// and its headers, the answer or the error, delivered once on the main thread.

#include "speech/TextToSpeechService.h"

#include "speech/LocalSpeechEngine.h"

#include "FakeTextToSpeechServer.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString apiKey = QStringLiteral("AIzaSyTest-key_0123456789abcdefghijklm");

Voice voice(const char* name, const char* languageCode, texttospeech::SsmlVoiceGender gender) {
    Voice result;
    result.set_name(name);
    result.add_language_codes(languageCode);
    result.set_ssml_gender(gender);
    return result;
}

// What one call of the completion received. The tests expect one of the two to be set: the
// response after a success, the error after a failure.
struct Outcome {
    std::optional<ListVoicesResponse> response;
    std::optional<Failure> error;
};

class TextToSpeechServiceTest : public ::testing::Test {
protected:
    // Asks for the voices of languageCode and returns the outcome, checking
    // that it arrived once, on the main thread.
    Outcome listVoices(TextToSpeechService& service, const QString& languageCode) {
        // Keeps all deliveries, not just the latest, so that a second call of the completion is
        // noticed by the size check after the remaining events have run.
        std::vector<Outcome> outcomes;
        bool onMainThread = true;
        service.listVoices(languageCode, [&](std::optional<ListVoicesResponse> response,
                                             std::optional<Failure> error) {
            outcomes.push_back({std::move(response), std::move(error)});
            onMainThread =
                onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        EXPECT_TRUE(waitUntil([&outcomes] { return !outcomes.empty(); }));
        EXPECT_TRUE(drainEvents());
        EXPECT_EQ(outcomes.size(), 1u);
        EXPECT_TRUE(onMainThread);
        return outcomes.empty() ? Outcome{} : outcomes.front();
    }

    FakeTextToSpeechServer server;
};

TEST_F(TextToSpeechServiceTest, SendsTheLanguageWithTheKeyAndTheAppIdentifier) {
    TextToSpeechService service(apiKey, server.host());
    listVoices(service, QStringLiteral("de-DE"));
    const auto calls = server.listVoicesCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request.language_code(), "de-DE");
    EXPECT_EQ(calls[0].metadata.values("x-goog-api-key"), QList<QByteArray>{apiKey.toUtf8()});
    EXPECT_EQ(calls[0].metadata.values("x-ios-bundle-identifier"),
              QList<QByteArray>{"com.corvana.app"});
}

TEST_F(TextToSpeechServiceTest, AKeyAHeaderCannotCarryIsSentEmpty) {
    // A line break, a letter outside ASCII and the DEL character: none is allowed in a text header
    // of gRPC, which takes printable ASCII. The header is still sent, once and with an empty
    // value, and since the key itself is not empty the call still goes to the server, not to the
    // voices of this machine.
    const QString keys[] = {QStringLiteral("AIza\nSy"), QStringLiteral("Schl\u00fcssel"),
                            QStringLiteral("AIza\u007fSy")};
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        TextToSpeechService service(key, server.host());
        listVoices(service, QStringLiteral("en"));
        const auto calls = server.listVoicesCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().metadata.values("x-goog-api-key"), QList<QByteArray>{""});
        EXPECT_EQ(calls.back().metadata.values("x-ios-bundle-identifier"),
                  QList<QByteArray>{"com.corvana.app"});
    }
}

TEST_F(TextToSpeechServiceTest, HandsOverTheServicesVoicesInTheirOrder) {
    ListVoicesResponse voices;
    *voices.add_voices() = voice("de-DE-Wavenet-A", "de-DE", texttospeech::FEMALE);
    *voices.add_voices() = voice("de-DE-Wavenet-B", "de-DE", texttospeech::MALE);
    server.answerListVoices(voices);
    TextToSpeechService service(apiKey, server.host());

    const Outcome outcome = listVoices(service, QStringLiteral("de"));
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.response);
    // Protobuf messages have no operator==, so the serialized bytes are compared. That covers the
    // order of the voices as well as all their fields.
    EXPECT_EQ(outcome.response->SerializeAsString(), voices.SerializeAsString());
}

TEST_F(TextToSpeechServiceTest, AnErrorIsHandedOverWithItsDescriptionAndNoResponse) {
    struct Case {
        const char* name;
        grpc::Status status;
        QString description;
    };
    const Case cases[] = {
        {"with a message",
         {grpc::StatusCode::PERMISSION_DENIED, "API key not valid. Please pass a valid API key."},
         QStringLiteral("API key not valid. Please pass a valid API key.")},
        {"without a message",
         {grpc::StatusCode::RESOURCE_EXHAUSTED, ""},
         QStringLiteral("gRPC status RESOURCE_EXHAUSTED")},
    };
    // One client serves both cases, so the second also shows that a failed call leaves it usable.
    TextToSpeechService service(apiKey, server.host());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.failListVoices(c.status);
        const Outcome outcome = listVoices(service, QStringLiteral("en"));
        EXPECT_FALSE(outcome.response);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->reason, c.description);
    }
}

TEST_F(TextToSpeechServiceTest, AServiceThatCannotBeReachedIsAnError) {
    // The host is copied out of the block, where the server ends. This gives an address in the
    // usual form at which the server no longer answers.
    QString stoppedHost;
    {
        const FakeTextToSpeechServer stopped;
        stoppedHost = stopped.host();
    }
    TextToSpeechService service(apiKey, stoppedHost);
    const Outcome outcome = listVoices(service, QStringLiteral("en"));
    EXPECT_FALSE(outcome.response);
    ASSERT_TRUE(outcome.error);
    // The wording comes from gRPC and can differ between systems, so it is enough that there is
    // some.
    EXPECT_FALSE(outcome.error->reason.isEmpty());
}

TEST_F(TextToSpeechServiceTest, TheCallGoesOnWhenItsClientIsDropped) {
    ListVoicesResponse voices;
    *voices.add_voices() = voice("fr-FR-Neural2-A", "fr-FR", texttospeech::FEMALE);
    server.answerListVoices(voices);
    server.setHoldingAnswers(true);
    // Declared outside the block because the completion writes to it after the service has been
    // destroyed. The answers are held before the call is made, so it cannot complete while the
    // service still exists.
    std::optional<Outcome> outcome;
    {
        TextToSpeechService service(apiKey, server.host());
        service.listVoices(QStringLiteral("fr"), [&outcome](std::optional<ListVoicesResponse> r,
                                                            std::optional<Failure> e) {
            outcome = Outcome{std::move(r), std::move(e)};
        });
    }
    // By now the client is gone. A call that ended with it would not be held at the server, or
    // would not deliver its answer after the release.
    ASSERT_TRUE(waitUntil([this] { return server.heldAnswers() == 1; }));
    server.releaseHeldAnswers();
    ASSERT_TRUE(waitUntil([&outcome] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->error);
    ASSERT_TRUE(outcome->response);
    EXPECT_EQ(outcome->response->voices_size(), 1);
}

TEST_F(TextToSpeechServiceTest, WithoutAKeyTheVoicesComeFromThisMachine) {
    TextToSpeechService service(QString(), server.host());
    const Outcome outcome = listVoices(service, QStringLiteral("fr"));
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.response);
    // Without this check an empty list would pass the loop below without testing a single name.
    ASSERT_GT(outcome.response->voices_size(), 0);
    for (const Voice& voice : outcome.response->voices()) {
        SCOPED_TRACE(voice.name());
        EXPECT_NE(voice.name().find(LocalSpeechEngine::voiceNameMarker), std::string::npos);
    }
    EXPECT_TRUE(server.listVoicesCalls().empty());
}

} // namespace

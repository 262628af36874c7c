// The synthesis client against a local stand-in of the service: the requests
// of its two forms, the headers, the audio handed back on the main thread,
// the log line of each failure, and calls that overlap.

#include "speech/TextToSpeechRecognitionService.h"

#include "platform/DefaultsStore.h"
#include "storage/AppSettings.h"

#include "ConsoleCapture.h"
#include "FakeTextToSpeechServer.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using AudioCompletion = TextToSpeechRecognitionService::AudioCompletion;

// A key that is not empty makes the synthesizer call the server; with an empty one, as in the last
// test, the speech is made on this machine.
const QString apiKey = QStringLiteral("AIzaSyTest-key_0123456789abcdefghijklm");
// The umlauts, the sharp s and an emoji that takes two UTF-16 units make a wrong conversion
// between QString and the request's UTF-8 show up in the comparison.
const QString text = QStringLiteral("Grüße aus Köln! 👋");

Voice voice(const char* name, std::vector<const char*> languageCodes,
            texttospeech::SsmlVoiceGender gender) {
    Voice result;
    result.set_name(name);
    for (const char* code : languageCodes)
        result.add_language_codes(code);
    result.set_ssml_gender(gender);
    return result;
}

// The audio a synthesis handed back, and whether every hand-over ran on the main thread.
struct Deliveries {
    std::vector<QByteArray> audio;
    bool onMainThread = true;
};

// The callback holds a reference to deliveries, so that object must outlive any hand-over still to
// come. The thread check is and-ed with the earlier result, so a single call on another thread
// leaves it false for good.
AudioCompletion recordInto(Deliveries& deliveries) {
    return [&deliveries](const QByteArray& audio) {
        deliveries.audio.push_back(audio);
        deliveries.onMainThread =
            deliveries.onMainThread &&
            QThread::currentThread() == QCoreApplication::instance()->thread();
    };
}

// One of the two forms of synthesis, with the words of its failure lines.
struct Form {
    const char* name;
    std::function<void(TextToSpeechRecognitionService&, AudioCompletion)> start;
    // Goes in front of the failure's description, while noAudioLine is a complete line. For
    // "Connection reset" the preview logs "TTS Error: Connection reset" and reading aloud just
    // "Connection reset".
    QString errorPrefix;
    QString noAudioLine;
};

// The order matters to the test of overlapping calls, which takes reading aloud as index 0 and the
// preview as index 1.
std::vector<Form> forms() {
    return {
        {"reading aloud",
         [](TextToSpeechRecognitionService& service, AudioCompletion completion) {
             service.synthesizeSpeech(text, QStringLiteral("de-DE"), std::move(completion));
         },
         QString(), QStringLiteral("no audio data received")},
        {"preview",
         [](TextToSpeechRecognitionService& service, AudioCompletion completion) {
             service.synthesizeSpeech(text,
                                      voice("de-DE-Wavenet-F", {"de-DE"}, texttospeech::FEMALE),
                                      std::move(completion));
         },
         QStringLiteral("TTS Error: "), QStringLiteral("TTS: No audio data received")},
    };
}

class TextToSpeechRecognitionServiceTest : public ::testing::Test {
protected:
    // Runs one synthesis to its end and returns the audio handed back,
    // checking that it came once, on the main thread.
    QByteArray synthesize(const std::function<void(AudioCompletion)>& start) {
        Deliveries deliveries;
        start(recordInto(deliveries));
        EXPECT_TRUE(waitUntil([&deliveries] { return !deliveries.audio.empty(); }));
        // The first hand-over ends the wait. Running the remaining events lets a second one arrive
        // before the count is checked.
        EXPECT_TRUE(drainEvents());
        EXPECT_EQ(deliveries.audio.size(), 1u);
        EXPECT_TRUE(deliveries.onMainThread);
        // A failed EXPECT does not stop the function, so after a time-out the list is empty here,
        // and front() on an empty vector is undefined.
        return deliveries.audio.empty() ? QByteArray() : deliveries.audio.front();
    }

    // The request of the latest synthesis call.
    texttospeech::SynthesizeSpeechRequest lastRequest() const {
        const auto calls = server.synthesisCalls();
        return calls.empty() ? texttospeech::SynthesizeSpeechRequest() : calls.back().request;
    }

    // Members are built in this order and destroyed in reverse. The synthesizer is given the
    // server's host and the settings, so it has to come after both, and it is gone before the
    // server stops.
    AppSettings settings{DefaultsStore::standard()};
    FakeTextToSpeechServer server;
    TextToSpeechRecognitionService synthesizer{apiKey, server.host(), settings};
    ConsoleCapture console;
};

TEST_F(TextToSpeechRecognitionServiceTest, BothFormsHandBackTheAudioOnceOnTheMainThread) {
    for (const Form& form : forms()) {
        SCOPED_TRACE(form.name);
        // The length is given because the bytes contain a zero: 3 for "ID3", 2 escapes and 11 for
        // " mp3 frames" make 16. Without it QByteArray would end at the zero and hold 4 bytes.
        const QByteArray audio("ID3\x04\x00 mp3 frames", 16);
        server.answerSynthesis(FakeTextToSpeechServer::audio(audio));
        EXPECT_EQ(synthesize([&](AudioCompletion c) { form.start(synthesizer, std::move(c)); }),
                  audio);
    }
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(TextToSpeechRecognitionServiceTest, BothFormsSendTheKeyAndTheAppIdentifier) {
    server.answerSynthesis(FakeTextToSpeechServer::audio("audio"));
    for (const Form& form : forms()) {
        SCOPED_TRACE(form.name);
        synthesize([&](AudioCompletion c) { form.start(synthesizer, std::move(c)); });
        // The server keeps the calls of both rounds, so back() is the one just made. Comparing the
        // whole list of values also fails if a header is sent twice.
        const auto calls = server.synthesisCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().metadata.values("x-goog-api-key"),
                  QList<QByteArray>{apiKey.toUtf8()});
        EXPECT_EQ(calls.back().metadata.values("x-ios-bundle-identifier"),
                  QList<QByteArray>{"com.corvana.app"});
    }
}

TEST_F(TextToSpeechRecognitionServiceTest, ReadingAloudAsksForTheSettingsVoiceInTheGivenLanguage) {
    struct Case {
        const char* name;
        std::optional<QString> voiceDetectorOverride;
        std::optional<QString> voiceName;
        std::optional<float> voiceSpeed;
        std::string sentName; // empty: none
        double sentRate;
    };
    const QString detected = QStringLiteral("fr-FR-Wavenet-C");
    const QString chosen = QStringLiteral("en-GB-Neural2-B");
    // An override with text names the voice. An override that is set but empty hands the choice to
    // voiceName, so QString() here is not the same as std::nullopt: without any override no name
    // is sent, even though voiceName is set. An unset speed is sent as 1.0.
    const Case cases[] = {
        {"override names the voice", detected, chosen, 1.0f, "fr-FR-Wavenet-C", 1.0},
        {"empty override: voiceName", QString(), chosen, 1.5f, "en-GB-Neural2-B", 1.5},
        {"empty override, no voiceName", QString(), std::nullopt, 0.5f, "", 0.5},
        {"no override", std::nullopt, chosen, 2.0f, "", 2.0},
        {"speed unset", detected, chosen, std::nullopt, "fr-FR-Wavenet-C", 1.0},
    };
    server.answerSynthesis(FakeTextToSpeechServer::audio("audio"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The synthesizer was built before these values are set, so it has to read the settings at
        // the time of the call, not keep those of its construction.
        settings.voiceDetectorOverride = c.voiceDetectorOverride;
        settings.voiceName = c.voiceName;
        settings.voiceSpeed = c.voiceSpeed;
        synthesize([&](AudioCompletion completion) {
            synthesizer.synthesizeSpeech(text, QStringLiteral("fr-FR"), std::move(completion));
        });
        const texttospeech::SynthesizeSpeechRequest request = lastRequest();
        EXPECT_EQ(QString::fromStdString(request.input().text()), text);
        EXPECT_EQ(request.voice().language_code(), "fr-FR");
        EXPECT_EQ(request.voice().name(), c.sentName);
        EXPECT_EQ(request.voice().ssml_gender(), texttospeech::SSML_VOICE_GENDER_UNSPECIFIED);
        EXPECT_EQ(request.audio_config().audio_encoding(), texttospeech::MP3);
        // Exact comparison works because 0.5, 1.0, 1.5 and 2.0 have exact binary forms; a float
        // such as 1.1f would differ from the double 1.1.
        EXPECT_EQ(request.audio_config().speaking_rate(), c.sentRate);
    }
    EXPECT_EQ(server.synthesisCalls().size(), std::size(cases));
}

TEST_F(TextToSpeechRecognitionServiceTest, APreviewAsksForItsVoiceWhateverTheSettingsVoice) {
    struct Case {
        const char* name;
        Voice voice;
        std::optional<float> voiceSpeed;
        std::string sentLanguageCode;
        double sentRate;
    };
    // The language sent is the first code of the voice, "de-DE" out of de-DE and de-AT, or empty
    // when it has none. Unlike reading aloud, a preview sends the voice's gender too. The speed
    // still comes from the settings.
    const Case cases[] = {
        {"first of its languages",
         voice("de-DE-Wavenet-F", {"de-DE", "de-AT"}, texttospeech::FEMALE), 1.5f, "de-DE", 1.5},
        {"no language", voice("xx-Local-M1", {}, texttospeech::MALE), 1.0f, "", 1.0},
        {"neutral, speed unset", voice("en-US-Standard-N", {"en-US"}, texttospeech::NEUTRAL),
         std::nullopt, "en-US", 1.0},
    };
    settings.voiceDetectorOverride = QStringLiteral("fr-FR-Wavenet-C");
    settings.voiceName = QStringLiteral("en-GB-Neural2-B");
    server.answerSynthesis(FakeTextToSpeechServer::audio("audio"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.voiceSpeed = c.voiceSpeed;
        synthesize([&](AudioCompletion completion) {
            synthesizer.synthesizeSpeech(text, c.voice, std::move(completion));
        });
        const texttospeech::SynthesizeSpeechRequest request = lastRequest();
        EXPECT_EQ(QString::fromStdString(request.input().text()), text);
        EXPECT_EQ(request.voice().language_code(), c.sentLanguageCode);
        EXPECT_EQ(request.voice().name(), c.voice.name());
        EXPECT_EQ(request.voice().ssml_gender(), c.voice.ssml_gender());
        EXPECT_EQ(request.audio_config().audio_encoding(), texttospeech::MP3);
        EXPECT_EQ(request.audio_config().speaking_rate(), c.sentRate);
    }
    EXPECT_EQ(server.synthesisCalls().size(), std::size(cases));
}

TEST_F(TextToSpeechRecognitionServiceTest,
       EachFailureIsLoggedInItsFormsWordsAndNothingIsHandedBack) {
    struct Outcome {
        const char* name;
        std::function<void()> script;
        std::optional<QString> description; // none: no audio in the response
    };
    const Outcome outcomes[] = {
        {"error with a message",
         [this] {
             server.failSynthesis({grpc::StatusCode::UNAVAILABLE, "Connection reset"});
         },
         QStringLiteral("Connection reset")},
        {"error without a message",
         [this] {
             server.failSynthesis({grpc::StatusCode::INTERNAL, ""});
         },
         QStringLiteral("gRPC status INTERNAL")},
        {"no audio", [this] { server.answerSynthesis(FakeTextToSpeechServer::audio("")); },
         std::nullopt},
    };
    for (const Form& form : forms()) {
        for (const Outcome& outcome : outcomes) {
            SCOPED_TRACE(std::string(form.name) + ", " + outcome.name);
            outcome.script();
            const QString line =
                outcome.description ? form.errorPrefix + *outcome.description : form.noAudioLine;
            // The console collects lines over all rounds, so the new line is compared with what
            // stood there before. Waiting for a count of 1 works because the six pairs of form and
            // outcome log six different lines.
            const QStringList before = console.lines();
            Deliveries deliveries;
            form.start(synthesizer, recordInto(deliveries));
            ASSERT_TRUE(waitUntil([&] { return console.count(line) == 1; }));
            EXPECT_TRUE(drainEvents());
            EXPECT_EQ(console.lines(), before + QStringList{line});
            EXPECT_TRUE(deliveries.audio.empty());
        }
    }
}

TEST_F(TextToSpeechRecognitionServiceTest, ALaterSynthesisDoesNotCancelAnEarlierOne) {
    server.setHoldingAnswers(true);
    server.answerSynthesis(FakeTextToSpeechServer::audio("first"));
    Deliveries first;
    forms()[0].start(synthesizer, recordInto(first));
    // The first call must be held at the server before holding is switched off and the answer
    // replaced. Otherwise it could be answered at once, or with "second", and the two calls would
    // not overlap.
    ASSERT_TRUE(waitUntil([this] { return server.heldAnswers() == 1; }));

    server.setHoldingAnswers(false);
    server.answerSynthesis(FakeTextToSpeechServer::audio("second"));
    Deliveries second;
    forms()[1].start(synthesizer, recordInto(second));
    ASSERT_TRUE(waitUntil([&second] { return !second.audio.empty(); }));
    EXPECT_TRUE(first.audio.empty());

    server.releaseHeldAnswers();
    ASSERT_TRUE(waitUntil([&first] { return !first.audio.empty(); }));
    EXPECT_TRUE(drainEvents());
    EXPECT_EQ(first.audio, std::vector<QByteArray>{"first"});
    EXPECT_EQ(second.audio, std::vector<QByteArray>{"second"});
    EXPECT_TRUE(first.onMainThread && second.onMainThread);
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(TextToSpeechRecognitionServiceTest, WithoutAKeyBothFormsAreSpokenOnThisMachine) {
    // The server's host is passed although no call should reach it, so that a request sent by
    // mistake would be seen in synthesisCalls(). The local audio is a WAV file, which starts with
    // "RIFF", not the MP3 asked of the service.
    TextToSpeechRecognitionService local(QString(), server.host(), settings);
    for (const Form& form : forms()) {
        SCOPED_TRACE(form.name);
        const QByteArray audio =
            synthesize([&](AudioCompletion c) { form.start(local, std::move(c)); });
        EXPECT_TRUE(audio.startsWith("RIFF")) << audio.left(16).toHex().constData();
    }
    EXPECT_TRUE(server.synthesisCalls().empty());
    EXPECT_TRUE(console.lines().isEmpty());
}

} // namespace

// Reading a text aloud: the voice choice, and the whole reading against a
// local detection server and a local Text-to-Speech server.

#include "speech/ReadAloud.h"

#include "platform/DefaultsStore.h"
#include "speech/LanguageDetector.h"
#include "storage/AppSettings.h"

#include "ConsoleCapture.h"
#include "FakeTextToSpeechServer.h"
#include "LocalHttpServer.h"
#include "WaitUntil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace {

// One row of a voice list, plain enough to write the lists of the tests as nested braces.
struct ListedVoice {
    const char* name;
    texttospeech::SsmlVoiceGender gender;
    const char* languageCode; // none when empty
};

// Builds the response a server would give, with the voices in the order written. That order
// matters, because the choice depends on which voice is first and which is last.
ListVoicesResponse voiceList(std::initializer_list<ListedVoice> voices) {
    ListVoicesResponse response;
    for (const ListedVoice& listed : voices) {
        // The response owns the new voice; the pointer is only for filling it in.
        Voice* voice = response.add_voices();
        voice->set_name(listed.name);
        voice->set_ssml_gender(listed.gender);
        // An empty code adds no entry at all. One empty entry would be a different message: a
        // voice that has a language code, though a blank one.
        if (*listed.languageCode)
            voice->add_language_codes(listed.languageCode);
    }
    return response;
}

// The first two members after the description go into the choice; voiceName and languageCode are
// what must come out.
struct ChoiceCase {
    const char* description;
    ListVoicesResponse voices;
    // Without a value when the user has set no gender, which is not the same as an empty string.
    std::optional<QString> voiceGender;
    // Without a value when no voice can be chosen, which happens for the empty list.
    std::optional<QString> voiceName;
    QString languageCode;
};

// The first voice is the fallback whatever its gender, and a later voice of the wanted gender
// replaces it. In the first case A is the fallback, B replaces it and C replaces B, so C is chosen
// together with its own language.
TEST(ReadAloudTest, ChoosesTheLastVoiceOfTheWantedGenderAfterTheFirst) {
    using texttospeech::FEMALE;
    using texttospeech::MALE;
    using texttospeech::NEUTRAL;
    const QString male = QStringLiteral("Male");
    const QString female = QStringLiteral("Female");
    const ChoiceCase cases[] = {
        {"male wanted: the last male voice, with its language",
         voiceList({{"de-DE-Wavenet-A", FEMALE, "de-DE"},
                    {"de-DE-Wavenet-B", MALE, "de-DE"},
                    {"de-AT-Standard-C", MALE, "de-AT"}}),
         male, QStringLiteral("de-AT-Standard-C"), QStringLiteral("de-AT")},
        {"female wanted, only male voices: the first voice",
         voiceList({{"en-GB-Wavenet-B", MALE, "en-GB"}, {"en-GB-Wavenet-D", MALE, "en-GB"}}),
         female, QStringLiteral("en-GB-Wavenet-B"), QStringLiteral("en-GB")},
        {"no gender set: female wanted",
         voiceList({{"fr-FR-Wavenet-B", MALE, "fr-FR"},
                    {"fr-FR-Wavenet-A", FEMALE, "fr-FR"},
                    {"fr-FR-Wavenet-D", MALE, "fr-FR"}}),
         std::nullopt, QStringLiteral("fr-FR-Wavenet-A"), QStringLiteral("fr-FR")},
        {"a gender other than exactly \"Male\" wants female",
         voiceList({{"es-ES-Standard-B", MALE, "es-ES"}, {"es-ES-Standard-A", FEMALE, "es-ES"}}),
         QStringLiteral("male"), QStringLiteral("es-ES-Standard-A"), QStringLiteral("es-ES")},
        {"a neutral first voice is still accepted",
         voiceList({{"ja-JP-Neural2-X", NEUTRAL, "ja-JP"}, {"ja-JP-Neural2-C", FEMALE, "ja-JP"}}),
         male, QStringLiteral("ja-JP-Neural2-X"), QStringLiteral("ja-JP")},
        {"an accepted voice without language codes leaves the code empty",
         voiceList({{"xx-Wavenet-A", MALE, ""}}), male, QStringLiteral("xx-Wavenet-A"), QString()},
        {"an empty list: en-us and no voice", voiceList({}), male, std::nullopt,
         QStringLiteral("en-us")},
    };
    for (const ChoiceCase& test : cases) {
        SCOPED_TRACE(test.description);
        const ReadAloud::VoiceChoice choice = ReadAloud::chooseVoice(test.voices, test.voiceGender);
        // Compares optionals, so "no voice" matches only a missing name and never an empty one.
        EXPECT_EQ(choice.voiceName, test.voiceName);
        EXPECT_EQ(choice.languageCode, test.languageCode);
    }
}

// The key read() uses by default. The last test passes an empty one, which keeps the whole reading
// on this machine.
const QString apiKey = QStringLiteral("AIzaSyTest-key_0123456789abcdefghijklm");

// A detection answer with a single candidate. The language is pasted into the JSON as it is, so it
// must be a plain code such as "de" that needs no escaping.
QByteArray detectionOf(const char* language) {
    return QByteArray(R"({"data":{"detections":[[{"language":")") + language +
           R"(","isReliable":true,"confidence":0.9}]]}})";
}

// A reading against a detection server answering detectionBody and a
// Text-to-Speech stand-in: what it logged, the audio it gave, the calls made.
class ReadAloudFlowTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running with settings that have nowhere to be
    // stored.
    void SetUp() override { ASSERT_TRUE(directory.isValid()); }

    // Reads text and waits until the audio arrived or a step failed.
    void read(const QByteArray& detectionBody, const QString& key = apiKey) {
        // Server and clients are made anew on each call. The answer is fixed when the detection
        // server is made, and the clients take their addresses when they are made, so a test that
        // replaces speechServer gets a client for the new one.
        detectionServer = std::make_unique<LocalHttpServer>("200 OK", detectionBody);
        detector =
            std::make_unique<LanguageDetector>(key, detectionServer->url(QString()).toString());
        synthesizer =
            std::make_unique<TextToSpeechRecognitionService>(key, speechServer->host(), settings);
        const ReadAloud::Services services{*detector, *synthesizer, settings, key,
                                           speechServer->host()};
        // The result arrives through one of the two callbacks while the wait below runs the event
        // loop. The clients are members and not locals, so they are still there for as long as the
        // reading needs them.
        ReadAloud::start(
            text, services, &owner, [this](const QByteArray& bytes) { audio = bytes; },
            [this](const QString& line) { failure = line; });
        // Both members must be empty before the call, or the wait would end at once on an earlier
        // result. If it runs out, ASSERT leaves only this function and the test goes on to its own
        // checks.
        ASSERT_TRUE(waitUntil([this] { return !audio.isEmpty() || !failure.isEmpty(); }));
    }

    // German on purpose. The detection server answers what it is told whatever the text says, but
    // the reading without a key has to recognize the language from these words.
    const QString text = QStringLiteral("Guten Morgen, wie geht es dir heute?");
    // The next three members depend on each other in this order: the store's file lies in the
    // directory, and the settings use the store. Members are made from top to bottom and destroyed
    // in reverse, so the directory goes last of the three.
    QTemporaryDir directory;
    DefaultsStore defaults{directory.filePath(QStringLiteral("defaults.plist"))};
    AppSettings settings{defaults};
    // The object the reading is tied to. It lives as long as the test; the test about a vanished
    // owner brings its own.
    QObject owner;
    // Made with the fixture, so a test can set its answers before read(). Declared before the
    // clients, it is also destroyed after them.
    std::unique_ptr<FakeTextToSpeechServer> speechServer =
        std::make_unique<FakeTextToSpeechServer>();
    std::unique_ptr<LocalHttpServer> detectionServer;
    std::unique_ptr<LanguageDetector> detector;
    std::unique_ptr<TextToSpeechRecognitionService> synthesizer;
    // Collects what is logged, so a test can check that a failure was written there and not just
    // passed to the callback.
    ConsoleCapture console;
    QByteArray audio;
    QString failure;
};

TEST_F(ReadAloudFlowTest, ReadsInTheChosenVoiceOfTheDetectedLanguage) {
    using texttospeech::FEMALE;
    using texttospeech::MALE;
    // The last male voice is Austrian while the detected language is "de", so the request below
    // shows whether the language is taken from the voice or from the detection.
    speechServer->answerListVoices(voiceList({{"de-DE-Wavenet-A", FEMALE, "de-DE"},
                                              {"de-DE-Wavenet-B", MALE, "de-DE"},
                                              {"de-AT-Standard-C", MALE, "de-AT"}}));
    speechServer->answerSynthesis(FakeTextToSpeechServer::audio("ID3 audio"));
    settings.voiceGender = QStringLiteral("Male");
    // 1.5 is exact in float and in double, so the request can be compared for equality; 1.1f would
    // change when widened.
    settings.voiceSpeed = 1.5f;

    read(detectionOf("de"));

    EXPECT_EQ(audio, QByteArray("ID3 audio"));
    EXPECT_EQ(failure, QString());
    ASSERT_EQ(detectionServer->requestBodies().size(), 1);
    // The text goes out as the only member, "q", of a compact JSON object, with no language hint.
    EXPECT_EQ(
        detectionServer->requestBodies().first(),
        QJsonDocument(QJsonObject{{QStringLiteral("q"), text}}).toJson(QJsonDocument::Compact));
    // The counts are fatal because the first call is indexed right after.
    ASSERT_EQ(speechServer->listVoicesCalls().size(), 1u);
    EXPECT_EQ(speechServer->listVoicesCalls()[0].request.language_code(), "de");
    ASSERT_EQ(speechServer->synthesisCalls().size(), 1u);
    const texttospeech::SynthesizeSpeechRequest request = speechServer->synthesisCalls()[0].request;
    EXPECT_EQ(request.input().text(), text.toStdString());
    EXPECT_EQ(request.voice().name(), "de-AT-Standard-C");
    EXPECT_EQ(request.voice().language_code(), "de-AT");
    EXPECT_EQ(request.audio_config().speaking_rate(), 1.5);
    // The reading also stores the name of the chosen voice in the settings.
    EXPECT_EQ(settings.voiceDetectorOverride, QStringLiteral("de-AT-Standard-C"));
}

// No voice list is set on the server, so the reading gets an empty one. It then speaks "en-us"
// despite the detected German, and takes the voice name from the settings.
TEST_F(ReadAloudFlowTest, AnEmptyVoiceListReadsInEnglishWithTheSavedVoice) {
    speechServer->answerSynthesis(FakeTextToSpeechServer::audio("ID3 audio"));
    settings.voiceName = QStringLiteral("en-GB-Wavenet-D");

    read(detectionOf("de"));

    ASSERT_EQ(speechServer->synthesisCalls().size(), 1u);
    const texttospeech::SynthesizeSpeechRequest request = speechServer->synthesisCalls()[0].request;
    EXPECT_EQ(request.voice().language_code(), "en-us");
    EXPECT_EQ(request.voice().name(), "en-GB-Wavenet-D");
    // No voice was chosen from the list, so nothing may be stored as the override.
    EXPECT_EQ(settings.voiceDetectorOverride, QString());
}

// Each failing step is logged, ends the reading and makes no further call.
TEST_F(ReadAloudFlowTest, AFailingStepIsLoggedAndEndsTheReading) {
    // The failing step of each case is told by the call counts: 0 and 0 when the detection fails,
    // 1 and 0 when the voice list does.
    struct Case {
        const char* description;
        QByteArray detection;
        bool voicesFail;
        // Only the start of the line, since the detail after "Error detecting language: " depends
        // on how the decoding fails.
        QString line;
        std::size_t voiceCalls;
        std::size_t synthesisCalls;
    };
    const Case cases[] = {
        {"no candidate", R"({"data":{"detections":[[]]}})", false,
         QStringLiteral("No language detected."), 0, 0},
        {"an answer that does not decode", R"({"error":{"code":400}})", false,
         QStringLiteral("Error detecting language: "), 0, 0},
        {"the voice list fails", detectionOf("de"), true,
         QStringLiteral("Error fetching voices: no voices here"), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // A new server for each case, so its call counts start from 0 and an earlier failure
        // setting doesn't carry over.
        speechServer = std::make_unique<FakeTextToSpeechServer>();
        if (c.voicesFail)
            speechServer->failListVoices(
                grpc::Status(grpc::StatusCode::UNAVAILABLE, "no voices here"));
        // Leftovers from the case before would end the wait in read() before this case has done
        // anything.
        audio.clear();
        failure.clear();
        read(c.detection);
        EXPECT_TRUE(audio.isEmpty());
        EXPECT_TRUE(failure.startsWith(c.line)) << failure.toStdString();
        // The callback's line must also be in the log word for word. The log grows over the cases,
        // so it is searched rather than compared.
        EXPECT_TRUE(console.lines().contains(failure));
        EXPECT_EQ(speechServer->listVoicesCalls().size(), c.voiceCalls);
        EXPECT_EQ(speechServer->synthesisCalls().size(), c.synthesisCalls);
    }
}

// Sets up the reading by hand, because read() uses the fixture's owner and waits for a result, and
// here none may come.
TEST_F(ReadAloudFlowTest, EndsQuietlyWhenItsOwnerIsGone) {
    speechServer->answerSynthesis(FakeTextToSpeechServer::audio("ID3 audio"));
    detectionServer = std::make_unique<LocalHttpServer>("200 OK", detectionOf("de"));
    detector =
        std::make_unique<LanguageDetector>(apiKey, detectionServer->url(QString()).toString());
    synthesizer =
        std::make_unique<TextToSpeechRecognitionService>(apiKey, speechServer->host(), settings);
    auto reader = std::make_unique<QObject>();
    // Both callbacks set it, so neither audio nor a failure may be reported.
    bool called = false;
    ReadAloud::start(
        text, {*detector, *synthesizer, settings, apiKey, speechServer->host()}, reader.get(),
        [&](const QByteArray&) { called = true; }, [&](const QString&) { called = true; });
    // Destroyed before the test runs the event loop again, so the detection's answer can only
    // arrive after the owner is gone.
    reader.reset();
    // The request itself still reaches the server. Waiting for it, and then draining the events,
    // gives the answer a chance to come in; checking at once would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return detectionServer->requestBodies().size() == 1; }));
    drainEvents();
    EXPECT_FALSE(called);
    EXPECT_TRUE(speechServer->listVoicesCalls().empty());
}

// Without a key: CLD2, espeak-ng's voices and a WAV file, nothing sent.
TEST_F(ReadAloudFlowTest, WithoutAKeyReadsOnThisMachine) {
    settings.voiceGender = QStringLiteral("Female");
    // The server would answer "en", so the German voice expected below can only come from a
    // detection on this machine.
    read(detectionOf("en"), QString());

    EXPECT_EQ(failure, QString());
    // In a WAV file "WAVE" stands at offset 8, after the 4-byte "RIFF" tag and the 4-byte size.
    EXPECT_TRUE(audio.startsWith("RIFF") && audio.mid(8, 4) == "WAVE");
    EXPECT_GT(audio.size(), 20'000); // about a second of speech at least
    // The German text in the plainest female German voice.
    EXPECT_EQ(settings.voiceDetectorOverride, QStringLiteral("de-DE-Local-F1"));
    // Both servers are running and would have recorded a call, so empty lists mean that neither
    // the text nor a request for voices was sent to them.
    EXPECT_TRUE(detectionServer->requestBodies().isEmpty());
    EXPECT_TRUE(speechServer->listVoicesCalls().empty());
    EXPECT_TRUE(speechServer->synthesisCalls().empty());
}

} // namespace

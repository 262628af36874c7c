// corvana-speech end to end, run as a user runs it: on this machine without a
// key (CLD2, espeak-ng), and with a key against local stand-ins of the
// Translation and Text-to-Speech services.

#include "platform/DefaultsStore.h"
#include "storage/AppSettings.h"

#include "FakeTextToSpeechServer.h"
#include "LocalHttpServer.h"
#include "WaitUntil.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

class CorvanaSpeechTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(directory.isValid()); }

    // Runs corvana-speech on the test's data directory, with the event loop
    // running meanwhile (the stand-in servers answer on it).
    ToolRun corvanaSpeech(QStringList arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The user's own settings file is not read.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           directory.filePath(QStringLiteral("config")));
        // Removed first, so that a key or host exported in the developer's shell cannot turn the
        // keyless test into one that calls real services. The test's own values go in afterwards
        // and therefore survive.
        for (const QString& name : {QStringLiteral("CORVANA_GOOGLE_CLOUD_API_KEY"),
                                    QStringLiteral("CORVANA_TEXT_TO_SPEECH_HOST"),
                                    QStringLiteral("CORVANA_TRANSLATION_BASE_URL")})
            environment.remove(name);
        for (auto setting = buildSettings.cbegin(); setting != buildSettings.cend(); ++setting)
            environment.insert(setting.key(), setting.value());
        QProcess process;
        process.setProcessEnvironment(environment);
        // Added to every run, so even an empty argument list reaches the tool as two arguments,
        // and an option left last by a test is followed by --data-dir.
        arguments << QStringLiteral("--data-dir") << directory.filePath(QStringLiteral("data"));
        process.start(QStringLiteral(CORVANA_BINARY_DIR "/corvana-speech"), arguments);
        waitUntil([&] { return process.state() == QProcess::NotRunning; },
                  std::chrono::seconds(60));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir directory;
    // Names and values put into the child's environment on each run; left empty, the tool runs
    // without a key.
    QHash<QString, QString> buildSettings;
};

TEST_F(CorvanaSpeechTest, WithoutAKeyDetectsListsAndSpeaksOnThisMachine) {
    const ToolRun detected =
        corvanaSpeech({QStringLiteral("detect"),
                       QStringLiteral("Bonjour tout le monde, comment allez-vous aujourd'hui ?")});
    EXPECT_EQ(detected.exitCode, 0) << detected.errors.toStdString();
    EXPECT_EQ(detected.output, QStringLiteral("fr\n"));

    const ToolRun voices = corvanaSpeech({QStringLiteral("voices"), QStringLiteral("fr")});
    EXPECT_EQ(voices.exitCode, 0) << voices.errors.toStdString();
    // Only these lines are looked for, since the list may hold other voices too.
    EXPECT_TRUE(voices.output.contains(QStringLiteral("fr-FR-Local-F1\tfemale\tfr-FR\n")));
    EXPECT_TRUE(voices.output.contains(QStringLiteral("fr-FR-Local-M1\tmale\tfr-FR\n")));

    const QString file = directory.filePath(QStringLiteral("hello.wav"));
    const ToolRun said =
        corvanaSpeech({QStringLiteral("say"), QStringLiteral("Bonjour tout le monde"),
                       QStringLiteral("-o"), file});
    EXPECT_EQ(said.exitCode, 0) << said.errors.toStdString();
    QFile audio(file);
    ASSERT_TRUE(audio.open(QIODevice::ReadOnly));
    const QByteArray bytes = audio.readAll();
    // A WAV file has RIFF in bytes 0 to 3, a length in bytes 4 to 7 and WAVE in bytes 8 to 11.
    EXPECT_TRUE(bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE");
    // Far larger than a WAV header, so a file with a header and no samples fails here.
    EXPECT_GT(bytes.size(), 20'000);
}

TEST_F(CorvanaSpeechTest, WithAKeySpeaksThroughTheServicesInTheSettingsVoice) {
    LocalHttpServer translation(
        "200 OK", R"({"data":{"detections":[[{"language":"en","isReliable":true}]]}})");
    FakeTextToSpeechServer speech;
    ListVoicesResponse voices;
    // The only female voice stands second, so choosing simply the first entry would give
    // en-US-Wavenet-A and fail the voice check below.
    for (const auto& [name, gender] : {std::pair{"en-US-Wavenet-A", texttospeech::MALE},
                                       std::pair{"en-US-Wavenet-C", texttospeech::FEMALE},
                                       std::pair{"en-US-Wavenet-D", texttospeech::MALE}}) {
        Voice* voice = voices.add_voices();
        voice->set_name(name);
        voice->set_ssml_gender(gender);
        voice->add_language_codes("en-US");
    }
    speech.answerListVoices(voices);
    speech.answerSynthesis(FakeTextToSpeechServer::audio("ID3 the audio"));
    buildSettings = {
        {QStringLiteral("CORVANA_GOOGLE_CLOUD_API_KEY"),
         QStringLiteral("AIzaSyTest-key_0123456789abcdefghijklm")},
        {QStringLiteral("CORVANA_TEXT_TO_SPEECH_HOST"), speech.host()},
        {QStringLiteral("CORVANA_TRANSLATION_BASE_URL"), translation.url(QString()).toString()}};
    // The voice settings come from the data directory.
    {
        // The scope ends before the tool starts, and flush has put the settings on disk by then;
        // the child is another process and can see them only in the file.
        DefaultsStore defaults(
            directory.filePath(QStringLiteral("data/Preferences/com.corvana.app.plist")));
        AppSettings settings(defaults);
        settings.voiceGender = QStringLiteral("Female");
        // 1.25 has an exact binary form, so the speaking rate can be compared with EXPECT_EQ after
        // its trip through the file and the request.
        settings.voiceSpeed = 1.25f;
        settings.save();
        ASSERT_TRUE(defaults.flush());
    }

    const ToolRun listed = corvanaSpeech({QStringLiteral("voices"), QStringLiteral("en-US")});
    EXPECT_EQ(listed.exitCode, 0) << listed.errors.toStdString();
    EXPECT_EQ(listed.output, QStringLiteral("en-US-Wavenet-A\tmale\ten-US\n"
                                            "en-US-Wavenet-C\tfemale\ten-US\n"
                                            "en-US-Wavenet-D\tmale\ten-US\n"));

    const QString file = directory.filePath(QStringLiteral("hello.mp3"));
    const ToolRun said = corvanaSpeech(
        {QStringLiteral("say"), QStringLiteral("**Hello** there"), QStringLiteral("-o"), file});
    EXPECT_EQ(said.exitCode, 0) << said.errors.toStdString();
    QFile audio(file);
    ASSERT_TRUE(audio.open(QIODevice::ReadOnly));
    // The bytes are no playable MP3; equality shows that the service's audio reaches the file
    // unchanged.
    EXPECT_EQ(audio.readAll(), QByteArray("ID3 the audio"));
    // Fatal on a mismatch, because the next line indexes the first call. The earlier voices run
    // must not have added one.
    ASSERT_EQ(speech.synthesisCalls().size(), 1u);
    const texttospeech::SynthesizeSpeechRequest request = speech.synthesisCalls()[0].request;
    EXPECT_EQ(request.input().text(), "Hello there"); // without its markup
    EXPECT_EQ(request.voice().name(), "en-US-Wavenet-C");
    EXPECT_EQ(request.audio_config().speaking_rate(), 1.25f);
    // The key is in no line the tool writes.
    EXPECT_FALSE(said.errors.contains(QStringLiteral("AIzaSy")));
}

TEST_F(CorvanaSpeechTest, FailuresAndBadUsageEndWithTheirExitCodes) {
    FakeTextToSpeechServer speech;
    speech.failSynthesis(grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "API key not valid"));
    // No Translation address is set here: the command names its voice, and the language code
    // expected below, en-US, is the front part of en-US-Wavenet-C.
    buildSettings = {{QStringLiteral("CORVANA_GOOGLE_CLOUD_API_KEY"),
                      QStringLiteral("AIzaSyTest-key_0123456789abcdefghijklm")},
                     {QStringLiteral("CORVANA_TEXT_TO_SPEECH_HOST"), speech.host()}};
    const ToolRun failed =
        corvanaSpeech({QStringLiteral("say"), QStringLiteral("Hello"), QStringLiteral("--voice"),
                       QStringLiteral("en-US-Wavenet-C"), QStringLiteral("-o"),
                       directory.filePath(QStringLiteral("x.mp3"))});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.errors.contains(QStringLiteral("API key not valid")))
        << failed.errors.toStdString();
    // A failed synthesis must not leave an empty or partial file behind.
    EXPECT_FALSE(QFile::exists(directory.filePath(QStringLiteral("x.mp3"))));
    ASSERT_EQ(speech.synthesisCalls().size(), 1u);
    EXPECT_EQ(speech.synthesisCalls()[0].request.voice().language_code(), "en-US");

    // In order: no command, no text, an unknown command, -o given to detect, --voice without a
    // value, and --speed.
    const QList<QStringList> badUsage = {
        {},
        {QStringLiteral("say")},
        {QStringLiteral("speak"), QStringLiteral("Hello")},
        {QStringLiteral("detect"), QStringLiteral("Hello"), QStringLiteral("-o"),
         QStringLiteral("x")},
        {QStringLiteral("say"), QStringLiteral("Hello"), QStringLiteral("--voice")},
        {QStringLiteral("say"), QStringLiteral("Hello"), QStringLiteral("--speed"),
         QStringLiteral("2")},
    };
    for (const QStringList& arguments : badUsage) {
        // Names the argument list in a failure message, as all the lists share the same checks.
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = corvanaSpeech(arguments);
        // Bad usage gives 2, apart from the 1 of a failed request above, so a calling script can
        // tell them apart.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("usage: corvana-speech")));
    }
}

} // namespace

/*
 * Turns a command line into one asynchronous speech request and waits for its outcome. The
 * argument list is checked in full first, then one of three commands starts its work and blocks in
 * a local event loop until a callback ends that loop with the exit code. Results go to standard
 * output or to the named file, and failure lines to standard error, so scripts can read the two
 * apart. The callbacks point into the waiting function's locals, which stay valid because that
 * function returns only after the loop has ended.
 */
#include "tools/corvana-speech/SpeechCommands.h"

#include "platform/audio/AudioPlayer.h"
#include "rendering/UtilityFunctions.h"
#include "speech/LanguageDetector.h"
#include "speech/ReadAloud.h"
#include "speech/TextToSpeechService.h"
#include "storage/AppSettings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace SpeechCommands {

namespace {

// One command's run: the event loop it waits in and how it ended.
class Run {
public:
    // Blocks until succeed, fail or failQuietly ends the loop and returns the code they gave.
    // QEventLoop::exit acts only on a loop that is already running, so the outcome has to arrive
    // after this call has begun.
    int wait() { return m_loop.exec(); }
    void succeed() { m_loop.exit(0); }
    void fail(const QString& reason) {
        std::fprintf(stderr, "corvana-speech: %s\n", qUtf8Printable(reason));
        m_loop.exit(failureExitCode);
    }
    // The failure of a step that has already logged its line.
    void failQuietly() { m_loop.exit(failureExitCode); }

private:
    QEventLoop m_loop;
};

// The text and its line feed leave as UTF-8 whatever the locale, since qUtf8Printable does the
// conversion.
void printLine(const QString& line) {
    std::fputs(qUtf8Printable(line + QLatin1Char('\n')), stdout);
}

QString genderName(texttospeech::SsmlVoiceGender gender) {
    switch (gender) {
    case texttospeech::MALE:
        return QStringLiteral("male");
    case texttospeech::FEMALE:
        return QStringLiteral("female");
    case texttospeech::NEUTRAL:
        return QStringLiteral("neutral");
    // Also takes in values this build has no name for, which a protobuf enum field can carry.
    default:
        return QStringLiteral("unspecified");
    }
}

int listVoices(const QString& languageCode) {
    Run run;
    // The service object is a temporary, gone before wait() starts; the callback therefore holds
    // on to nothing but run.
    TextToSpeechService().listVoices(
        languageCode,
        [&run](std::optional<ListVoicesResponse> response, std::optional<Failure> error) {
            if (error)
                return run.fail(QStringLiteral("the voices cannot be listed: ") + error->reason);
            if (!response)
                return run.fail(QStringLiteral("no voices data received"));
            // An empty list prints nothing and still counts as success. Languages are joined with
            // commas, so the tab keeps separating exactly three fields.
            for (const Voice& voice : response->voices()) {
                QStringList languages;
                for (const std::string& code : voice.language_codes())
                    languages << QString::fromStdString(code);
                printLine(QString::fromStdString(voice.name()) + QLatin1Char('\t') +
                          genderName(voice.ssml_gender()) + QLatin1Char('\t') +
                          languages.join(QLatin1Char(',')));
            }
            run.succeed();
        });
    return run.wait();
}

int detectLanguage(const QString& text) {
    Run run;
    LanguageDetector::shared().detectLanguage(text, [&run](std::optional<QString> language,
                                                           std::optional<float>,
                                                           std::optional<Failure> error) {
        if (error)
            return run.fail(QStringLiteral("the language cannot be detected: ") + error->reason);
        if (!language)
            return run.fail(QStringLiteral("no language detected"));
        printLine(*language);
        run.succeed();
    });
    return run.wait();
}

// The language of a voice's name: its first two parts ("fr-FR-Wavenet-A" -> "fr-FR").
QString languageOfVoice(const QString& voiceName) {
    // A name without a hyphen comes back whole, as section() finds no separator to cut at.
    return voiceName.section(QLatin1Char('-'), 0, 1);
}

bool writeAudio(const QString& fileName, const QByteArray& audio, QString* error) {
    // QSaveFile collects the bytes in a temporary file and puts it in place only on commit(), so a
    // failed write leaves an earlier file of that name as it was. *error is set only when the
    // result is false.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(audio) != audio.size() || !file.commit()) {
        *error = fileName + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// Writes the audio, or plays it to its end.
void deliverAudio(Run& run, const QString& outputFile, const QByteArray& audio,
                  std::unique_ptr<AudioPlayer>& player) {
    if (!outputFile.isEmpty()) {
        QString error;
        return writeAudio(outputFile, audio, &error) ? run.succeed() : run.fail(error);
    }
    Result<std::unique_ptr<AudioPlayer>> created = AudioPlayer::create(audio);
    if (!created)
        return run.fail(QStringLiteral("the audio cannot be played: ") + created.error());
    // The caller's pointer takes ownership, because playback goes on after this function returns.
    player = std::move(*created);
    // Both signals are connected before play(), so that an end or failure reported at once is not
    // missed.
    QObject::connect(player.get(), &AudioPlayer::finishedPlaying, [&run] { run.succeed(); });
    QObject::connect(player.get(), &AudioPlayer::failed, [&run](const QString& reason) {
        run.fail(QStringLiteral("the audio cannot be played: ") + reason);
    });
    player->play();
}

int say(const Arguments& arguments) {
    AppSettings& settings = AppSettings::shared();
    settings.load();
    const ReadAloud::Services services = ReadAloud::Services::shared();
    const QString text = UtilityFunctions::plainTextForSpeech(arguments.subject);
    const QPointer<QObject> owner(QCoreApplication::instance());

    Run run;
    // Declared after run so that it is destroyed first: its signal handlers refer to run.
    std::unique_ptr<AudioPlayer> player;
    auto onAudio = [&](const QByteArray& audio) {
        deliverAudio(run, arguments.outputFile, audio, player);
    };
    auto onFailure = [&run](const QString&) {
        run.failQuietly();
    };
    if (!arguments.voice.isEmpty()) {
        settings.voiceDetectorOverride = arguments.voice;
        // An explicit language wins over the one in the name: fr-FR-Wavenet-A with --language
        // fr-CA is sent as fr-CA.
        const QString language =
            arguments.language.isEmpty() ? languageOfVoice(arguments.voice) : arguments.language;
        services.synthesizer.synthesizeSpeech(text, language, onAudio, onFailure);
    } else if (!arguments.language.isEmpty()) {
        ReadAloud::speakInLanguage(text, arguments.language, services, owner, onAudio, onFailure);
    } else {
        ReadAloud::start(text, services, owner, onAudio, onFailure);
    }
    return run.wait();
}

} // namespace

// Sorts the arguments into options and positionals in one pass, then checks the whole. For "say
// Hello -o a.mp3", say and Hello become positionals, -o takes a.mp3 and the loop steps past it,
// leaving the two positionals required. A repeated option keeps its last value.
std::optional<Arguments> parse(const QStringList& arguments) {
    Arguments parsed;
    QStringList positional;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        QString* option = argument == QLatin1String("--voice")      ? &parsed.voice
                          : argument == QLatin1String("--language") ? &parsed.language
                          : argument == QLatin1String("-o")         ? &parsed.outputFile
                          : argument == QLatin1String("--data-dir") ? &parsed.dataDirectory
                                                                    : nullptr;
        if (option) {
            // The value is taken as it stands, even with a leading hyphen. Empty values are
            // refused, so an empty field in the result means the option was not given.
            if (!hasValue || arguments.at(i + 1).isEmpty())
                return std::nullopt;
            *option = arguments.at(++i);
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return std::nullopt;
        } else {
            positional << argument;
        }
    }
    if (positional.size() != 2 || positional.at(1).isEmpty())
        return std::nullopt;
    parsed.command = positional.at(0);
    parsed.subject = positional.at(1);
    // --data-dir is left out of this test because every command accepts it.
    const bool sayOptions =
        !parsed.voice.isEmpty() || !parsed.language.isEmpty() || !parsed.outputFile.isEmpty();
    const QStringList commands{QStringLiteral("voices"), QStringLiteral("detect"),
                               QStringLiteral("say")};
    if (!commands.contains(parsed.command) ||
        (sayOptions && parsed.command != QLatin1String("say")))
        return std::nullopt;
    return parsed;
}

// Expects arguments that parse() accepted: a command other than the two tested here is run as say.
// The data directory is not applied here, so the caller sets it beforehand, before say loads the
// settings.
int run(const Arguments& arguments) {
    if (arguments.command == QLatin1String("voices"))
        return listVoices(arguments.subject);
    if (arguments.command == QLatin1String("detect"))
        return detectLanguage(arguments.subject);
    return say(arguments);
}

} // namespace SpeechCommands

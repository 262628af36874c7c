// corvana-speech: Corvana's speech from the command line, for users checking
// their configuration and for scripts.
//
//   corvana-speech voices LANGUAGE                  one voice a line: name, gender, languages
//   corvana-speech detect TEXT                      the language code of TEXT
//   corvana-speech say TEXT [--voice NAME] [--language CODE] [-o FILE]
//
// "say" reads TEXT as the app reads an answer aloud: the language detected,
// the voices of that language listed and one chosen by the voice gender of
// the settings, the text synthesised at the settings' speed. --language skips
// the detection; --voice names the voice (its language is --language, or the
// first two parts of its name: "fr-FR-Wavenet-A" speaks "fr-FR"). The audio
// goes to FILE (MP3 from the Text-to-Speech service, WAV from the speech
// engine on this machine when no Google key is configured) or is played.
//
// The service's key and hosts come from the build settings (the settings
// file, CORVANA_GOOGLE_CLOUD_API_KEY, CORVANA_TEXT_TO_SPEECH_HOST,
// CORVANA_TRANSLATION_BASE_URL); the voice gender, speed and voice from the
// data directory (--data-dir, else as the app finds it). Log lines and
// failures go to standard error; a failure exits with 1, bad usage with 2.

#include "platform/AppPaths.h"
#include "platform/Logging.h"
#include "tools/corvana-speech/SpeechCommands.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    Logging::install(stderr);
    QCoreApplication application(argc, argv);
    const std::optional<SpeechCommands::Arguments> arguments =
        SpeechCommands::parse(application.arguments());
    if (!arguments) {
        std::fputs(SpeechCommands::usage, stderr);
        return SpeechCommands::usageExitCode;
    }
    if (!arguments->dataDirectory.isEmpty())
        AppPaths::setDataDirectory(arguments->dataDirectory);
    return SpeechCommands::run(*arguments);
}

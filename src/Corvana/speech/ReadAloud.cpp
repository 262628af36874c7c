/*
 * Chains three asynchronous steps, each started in the callback of the one before, so a step that
 * fails ends the chain by not starting the next. Text, services, owner and both handlers are
 * copied from callback to callback, because the caller's frame is gone by the time they run. The
 * chosen voice's name does not travel as an argument: it goes through the settings, where the
 * synthesiser looks it up, while the language code is passed directly.
 */
#include "speech/ReadAloud.h"

#include "AppLogging.h"
#include "platform/BuildSettings.h"
#include "speech/LanguageDetector.h"
#include "speech/TextToSpeechService.h"
#include "storage/AppSettings.h"

namespace ReadAloud {

namespace {

// Logs the line of a failed step and tells the caller.
void fail(const QString& line, const FailureHandler& onFailure) {
    qCInfo(lcSpeech).noquote() << line;
    if (onFailure)
        onFailure(line);
}

} // namespace

// The braces fill the fields in their declared order. The first three are references, so copies of
// a Services share the same objects, which must outlive every reading; key and host are copied.
Services Services::shared() {
    const BuildSettings& build = BuildSettings::current();
    return {LanguageDetector::shared(), TextToSpeechRecognitionService::shared(),
            AppSettings::shared(), build.googleCloudApiKey, build.textToSpeechHost};
}

VoiceChoice chooseVoice(const ListVoicesResponse& response,
                        const std::optional<QString>& voiceGender) {
    // An unset gender compares unequal to the string, so it counts as FEMALE.
    const texttospeech::SsmlVoiceGender wanted =
        voiceGender == QStringLiteral("Male") ? texttospeech::MALE : texttospeech::FEMALE;
    VoiceChoice choice{QStringLiteral("en-us"), std::nullopt};
    for (int index = 0; index < response.voices_size(); ++index) {
        const Voice& voice = response.voices(index);
        // Index 0 skips the gender test, which gives a fallback when no voice matches. With "Male"
        // and the voices A female, B male, C male, D female, A is taken, B and C replace it, D is
        // skipped and C is returned.
        if (index > 0 && voice.ssml_gender() != wanted)
            continue;
        choice.voiceName = QString::fromStdString(voice.name());
        choice.languageCode = voice.language_codes_size() > 0
                                  ? QString::fromStdString(voice.language_codes(0))
                                  : QString();
    }
    return choice;
}

void start(const QString& text, const Services& services, QPointer<QObject> owner,
           TextToSpeechRecognitionService::AudioCompletion onAudio, FailureHandler onFailure) {
    services.detector.detectLanguage(text, [text, services, owner, onAudio = std::move(onAudio),
                                            onFailure = std::move(onFailure)](
                                               std::optional<QString> language,
                                               std::optional<float>, std::optional<Failure> error) {
        // The owner is tested before anything else, so a reading whose owner is gone does not even
        // log its failure.
        if (!owner)
            return;
        if (error)
            return fail(QStringLiteral("Error detecting language: ") + error->reason, onFailure);
        if (!language)
            return fail(QStringLiteral("No language detected."), onFailure);
        speakInLanguage(text, *language, services, owner, onAudio, onFailure);
    });
}

void speakInLanguage(const QString& text, const QString& languageCode, const Services& services,
                     QPointer<QObject> owner,
                     TextToSpeechRecognitionService::AudioCompletion onAudio,
                     FailureHandler onFailure) {
    // A new voice list client for this reading; its call outlives it.
    TextToSpeechService(services.apiKey, services.textToSpeechHost)
        .listVoices(languageCode, [text, services, owner, onAudio = std::move(onAudio),
                                   onFailure = std::move(onFailure)](
                                      std::optional<ListVoicesResponse> response,
                                      std::optional<Failure> error) {
            if (!owner)
                return;
            if (error)
                return fail(QStringLiteral("Error fetching voices: ") + error->reason, onFailure);
            if (!response)
                return fail(QStringLiteral("No voices data received"), onFailure);
            // The name must be stored before the synthesis starts, since the request is built from
            // the settings during that call. An empty list stores nothing and leaves the override
            // as it was.
            const VoiceChoice choice = chooseVoice(*response, services.settings.voiceGender);
            if (choice.voiceName)
                services.settings.voiceDetectorOverride = choice.voiceName;
            services.synthesizer.synthesizeSpeech(
                text, choice.languageCode,
                [owner, onAudio](const QByteArray& audio) {
                    if (owner)
                        onAudio(audio);
                },
                [owner, onFailure](const QString& line) {
                    if (owner && onFailure)
                        onFailure(line);
                });
        });
}

} // namespace ReadAloud

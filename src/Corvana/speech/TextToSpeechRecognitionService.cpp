/*
 * Turns text into MP3 audio, either for reading aloud, with the voice name taken from the
 * settings, or for a preview, with the voice given by the caller. Both overloads build a request
 * and hand it to start with a Form that holds their log wording. From there it goes to the local
 * engine when the API key is empty, otherwise to the remote service over gRPC. Both routes end in
 * Form::deliver, which picks between the completion and the failure handler. The members client
 * and call hold just the latest remote call; each callback keeps what it needs itself.
 */
#include "speech/TextToSpeechRecognitionService.h"

#include "AppLogging.h"
#include "platform/BuildSettings.h"
#include "platform/Result.h"
#include "speech/LocalSpeechEngine.h"
#include "speech/TextToSpeechConnection.h"
#include "storage/AppSettings.h"

// What one call needs until its outcome arrives. Its context keeps the
// channel alive, so the call outlives the replacement of client and call.
struct TextToSpeechRecognitionService::Call {
    // gRPC works on these three through plain pointers until the call's callback runs, so they
    // must stay in place that long. A context serves one call and cannot be reused, hence a new
    // Call for each synthesis.
    grpc::ClientContext context;
    texttospeech::SynthesizeSpeechRequest request;
    texttospeech::SynthesizeSpeechResponse response;
};

// How a form of synthesis ends: the audio goes to the caller; a failure is
// logged in the form's own words.
struct TextToSpeechRecognitionService::Form {
    QString errorPrefix;
    QString noAudioLine;

    // Runs the completion or the failure path, never both. An answer without audio counts as a
    // failure with its own line; a failed call gets the prefix, as in "TTS Error: gRPC status
    // UNAVAILABLE" for a preview. The completion is called unchecked and must be set, while failed
    // may be empty.
    void deliver(const Result<texttospeech::SynthesizeSpeechResponse>& outcome,
                 const AudioCompletion& completion, const FailureHandler& failed) const {
        if (outcome && !outcome->audio_content().empty())
            return completion(QByteArray::fromStdString(outcome->audio_content()));
        const QString line = outcome ? noAudioLine : errorPrefix + outcome.error();
        qCInfo(lcSpeech).noquote() << line;
        if (failed)
            failed(line);
    }
};

namespace {
// The text as MP3 at the settings' speed; the voice is the caller's.
texttospeech::SynthesizeSpeechRequest mp3Request(const QString& text, const AppSettings& settings) {
    texttospeech::SynthesizeSpeechRequest request;
    request.mutable_input()->set_text(text.toStdString());
    request.mutable_audio_config()->set_audio_encoding(texttospeech::MP3);
    request.mutable_audio_config()->set_speaking_rate(
        settings.voiceSpeed.value_or(AppSettings::defaultVoiceSpeed));
    return request;
}

// The voice for reading aloud: the override when it names one, voiceName when
// it is empty, none without an override.
std::optional<QString> readingVoiceName(const AppSettings& settings) {
    const std::optional<QString>& override = settings.voiceDetectorOverride;
    if (!override)
        return std::nullopt;
    // Three cases: no override gives no name, so the request carries the language code alone; an
    // empty override falls back to voiceName; any other override is used as it is.
    return override->isEmpty() ? settings.voiceName : override;
}
} // namespace

// Keeps a pointer to the settings, not a copy: they must outlive the service, and a changed speed
// or voice applies from the next synthesis on.
TextToSpeechRecognitionService::TextToSpeechRecognitionService(QString apiKey, QString host,
                                                               AppSettings& settings)
    : m_apiKey(std::move(apiKey))
    , m_host(std::move(host))
    , m_settings(&settings) {}

TextToSpeechRecognitionService& TextToSpeechRecognitionService::shared() {
    // Built on the first call, which fixes key and host for the rest of the process.
    static TextToSpeechRecognitionService service(BuildSettings::current().googleCloudApiKey,
                                                  BuildSettings::current().textToSpeechHost,
                                                  AppSettings::shared());
    return service;
}

void TextToSpeechRecognitionService::synthesizeSpeech(const QString& text,
                                                      const QString& languageCode,
                                                      AudioCompletion completion,
                                                      FailureHandler failed) {
    static const Form readingAloud{QString(), QStringLiteral("no audio data received")};
    texttospeech::SynthesizeSpeechRequest request = mp3Request(text, *m_settings);
    request.mutable_voice()->set_language_code(languageCode.toStdString());
    if (const std::optional<QString> name = readingVoiceName(*m_settings))
        request.mutable_voice()->set_name(name->toStdString());
    start(std::move(request), readingAloud, std::move(completion), std::move(failed));
}

void TextToSpeechRecognitionService::synthesizeSpeech(const QString& text, const Voice& voice,
                                                      AudioCompletion completion,
                                                      FailureHandler failed) {
    static const Form preview{QStringLiteral("TTS Error: "),
                              QStringLiteral("TTS: No audio data received")};
    texttospeech::SynthesizeSpeechRequest request = mp3Request(text, *m_settings);
    // A voice may list no language codes, and reading index 0 would then be out of range, so the
    // code is sent empty.
    request.mutable_voice()->set_language_code(
        voice.language_codes().empty() ? std::string() : voice.language_codes(0));
    request.mutable_voice()->set_name(voice.name());
    request.mutable_voice()->set_ssml_gender(voice.ssml_gender());
    start(std::move(request), preview, std::move(completion), std::move(failed));
}

// Must be called on the main thread, which newClient requires. A new synthesis does not cancel an
// earlier one: both run on and each delivers to its own handlers.
void TextToSpeechRecognitionService::start(texttospeech::SynthesizeSpeechRequest request,
                                           const Form& form, AudioCompletion completion,
                                           FailureHandler failed) {
    if (m_apiKey.isEmpty()) {
        // Drops the members' hold on the last remote call; if that call is still running, its
        // callback keeps it alive.
        client.reset();
        call.reset();
        LocalSpeechEngine::shared().synthesizeSpeech(
            request, [form, completion = std::move(completion), failed = std::move(failed)](
                         Result<texttospeech::SynthesizeSpeechResponse> outcome) {
                form.deliver(outcome, completion, failed);
            });
        return;
    }
    client = TextToSpeechConnection::newClient(m_host);
    call = std::make_shared<Call>();
    // The request moves into the Call before its address is handed over, because the parameter
    // ends with this function while the call goes on. The headers too must be added before the
    // call starts.
    call->request = std::move(request);
    TextToSpeechConnection::applyAuthHeaders(call->context, m_apiKey);
    // Returns at once; the callback comes later on one of gRPC's threads. It holds a shared
    // pointer to the Call, so replacing the member does not free the buffers in use. It is mutable
    // so that this pointer can be moved on rather than copied, and status is copied because the
    // reference ends with the callback.
    client->async()->SynthesizeSpeech(
        &call->context, &call->request, &call->response,
        [state = call, form, completion = std::move(completion),
         failed = std::move(failed)](const grpc::Status& status) mutable {
            // The call is released on the main thread, not on gRPC's.
            TextToSpeechConnection::onMainThread([state = std::move(state), form,
                                                  completion = std::move(completion),
                                                  failed = std::move(failed), status] {
                // An ok status can still come with empty audio, which deliver sorts out; the
                // response is not looked at after a failed status.
                if (status.ok())
                    form.deliver(state->response, completion, failed);
                else
                    form.deliver(Failure{TextToSpeechConnection::describe(status)}, completion,
                                 failed);
            });
        });
}

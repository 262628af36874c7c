#pragma once

// TextToSpeechRecognitionService: speech synthesis by the Text-to-Speech
// service, one instance for the process. Two forms: for reading an answer
// aloud (a language code; the voice from the settings) and for a voice's
// preview (that voice). Each request gets a new client and call, which
// replace the previous ones here; an earlier call in flight is not cancelled
// and its completion still runs. With an empty key the speech engine on this
// machine (LocalSpeechEngine) synthesises instead: WAV in place of MP3.

#include "speech/Voice.h"

#include "google/cloud/texttospeech/v1/cloud_tts.grpc.pb.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class AppSettings;

class TextToSpeechRecognitionService {
public:
    // The audio (MP3 from the service, WAV from the local engine). Runs on
    // the main thread, and only on success: failures are logged.
    using AudioCompletion = std::function<void(const QByteArray& audioContent)>;
    // Runs after a failure has been logged, with the logged line, for the
    // callers that must know (the command-line tool); optional.
    using FailureHandler = std::function<void(const QString& line)>;

    // A synthesiser on the service at host with apiKey, reading the voice,
    // speed and voiceDetectorOverride from settings at each request.
    TextToSpeechRecognitionService(QString apiKey, QString host, AppSettings& settings);

    // The process's instance: the build settings' key and host,
    // AppSettings::shared().
    static TextToSpeechRecognitionService& shared();

    // Reading aloud: text in languageCode, the voice voiceDetectorOverride,
    // else voiceName (none when the override is absent), at voiceSpeed.
    void synthesizeSpeech(const QString& text, const QString& languageCode,
                          AudioCompletion completion, FailureHandler failed = {});
    // A voice's preview: text in that voice, at voiceSpeed.
    void synthesizeSpeech(const QString& text, const Voice& voice, AudioCompletion completion,
                          FailureHandler failed = {});

private:
    struct Call;
    struct Form;

    // Starts request on a new client and call, which replace the previous ones.
    void start(texttospeech::SynthesizeSpeechRequest request, const Form& form,
               AudioCompletion completion, FailureHandler failed);

    std::shared_ptr<texttospeech::TextToSpeech::Stub> client;
    std::shared_ptr<Call> call;
    QString m_apiKey;
    QString m_host;
    AppSettings* m_settings;
};

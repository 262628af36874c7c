#pragma once

// TextToSpeechService: the voice list of the Text-to-Speech service. Every
// call carries the authentication headers (see TextToSpeechConnection.h).
// With an empty key the voices come from the speech engine on this machine
// (LocalSpeechEngine) instead; the completion is the same.

#include "platform/Result.h"
#include "speech/Voice.h"

#include "google/cloud/texttospeech/v1/cloud_tts.grpc.pb.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TextToSpeechService {
public:
    // The service's answer, or the error's description; both absent when the
    // call ended with neither.
    using ListVoicesCompletion = std::function<void(std::optional<ListVoicesResponse> response,
                                                    std::optional<Failure> error)>;

    // A client of the service at host ("texttospeech.googleapis.com", or
    // "127.0.0.1:PORT" for a plain channel on this machine) with apiKey.
    TextToSpeechService(QString apiKey, const QString& host);
    // With the build settings' googleCloudApiKey and textToSpeechHost.
    TextToSpeechService();

    // Asks for the voices of languageCode. The completion runs once, on the
    // main thread; the call goes on if this client is dropped meanwhile.
    void listVoices(const QString& languageCode, ListVoicesCompletion completion);

private:
    std::shared_ptr<texttospeech::TextToSpeech::Stub> service; // absent without a key
    QString apiKey;
};

#pragma once

// ReadAloud: the steps of reading a text aloud up to its audio. The text's
// language is detected, the voices of that language are listed (a new voice
// list client for each reading), one is chosen by the wanted gender and the
// text is synthesised in it. Every failure is logged and ends the reading
// quietly; nothing is cached between readings.

#include "speech/TextToSpeechRecognitionService.h"
#include "speech/Voice.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AppSettings;
class LanguageDetector;

namespace ReadAloud {

// What the voice list decided: the language code of the synthesis and the
// accepted voice's name (absent when the list was empty).
struct VoiceChoice {
    QString languageCode;
    std::optional<QString> voiceName;
};

// The services a reading uses: the process's own, or a test's.
struct Services {
    LanguageDetector& detector;
    TextToSpeechRecognitionService& synthesizer;
    AppSettings& settings;
    // For the voice list client made for each reading.
    QString apiKey;
    QString textToSpeechHost;

    static Services shared();
};

// The first voice is always accepted; each later one only if it has the
// wanted gender (MALE when voiceGender is exactly "Male", else FEMALE); the
// last acceptance wins. An empty list keeps "en-us" and no voice.
VoiceChoice chooseVoice(const ListVoicesResponse& response,
                        const std::optional<QString>& voiceGender);

// Called after a step's failure has been logged, with the logged line;
// optional (the chat screen only logs).
using FailureHandler = std::function<void(const QString& line)>;

// Reads text (already the plain form of the answer): detection, then
// speakInLanguage. onAudio runs on the main thread with the audio unless
// owner is gone by then; every step also ends quietly without its owner.
void start(const QString& text, const Services& services, QPointer<QObject> owner,
           TextToSpeechRecognitionService::AudioCompletion onAudio, FailureHandler onFailure = {});

// The steps after detection: the voices of languageCode, the choice (the
// accepted voice goes into settings.voiceDetectorOverride), the synthesis.
void speakInLanguage(const QString& text, const QString& languageCode, const Services& services,
                     QPointer<QObject> owner,
                     TextToSpeechRecognitionService::AudioCompletion onAudio,
                     FailureHandler onFailure = {});

} // namespace ReadAloud

#include "speech/LocalSpeechEngine.h"

#include "speech/LocalVoices.h"
#include "speech/WavFile.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;

// espeak-ng hands over the audio of a synthesis in pieces; the synthesis's
// user data is the buffer they go into.
int collectSamples(short* samples, int count, espeak_EVENT* events) {
    auto* collected = events ? static_cast<Samples*>(events->user_data) : nullptr;
    if (samples && collected)
        collected->insert(collected->end(), samples, samples + count);
    return 0; // go on
}

// A speaking rate of the service (1 is normal; 0 or less: unset) in
// espeak-ng's words per minute.
int wordsPerMinute(double speakingRate) {
    if (speakingRate <= 0)
        return espeakRATE_NORMAL;
    const auto rate = static_cast<int>(std::lround(espeakRATE_NORMAL * speakingRate));
    return std::clamp(rate, espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

// espeak-ng's "languages": a priority byte and a language, repeated, ended by
// a zero byte.
QStringList languagesOf(const espeak_VOICE& voice) {
    QStringList languages;
    for (const char* entry = voice.languages; entry && *entry; entry += std::strlen(entry + 1) + 2)
        languages << QString::fromUtf8(entry + 1);
    return languages;
}

// espeak-ng's state belongs to the process, not to an engine: the library is
// started once, by the first engine thread that needs it, and every job holds
// the lock while it talks to it, so that two engines' threads never
// interleave their calls.
class EspeakLibrary {
public:
    static EspeakLibrary& instance() {
        static EspeakLibrary library;
        return library;
    }

    Result<ListVoicesResponse> listVoices(const texttospeech::ListVoicesRequest& request) {
        const std::lock_guard lock(m_mutex);
        if (!m_voices)
            return notStarted();
        return m_voices->voices(QString::fromStdString(request.language_code()));
    }

    Result<texttospeech::SynthesizeSpeechResponse>
    synthesize(const texttospeech::SynthesizeSpeechRequest& request) {
        const std::lock_guard lock(m_mutex);
        if (!m_voices)
            return notStarted();
        const QByteArray text = QByteArray::fromStdString(request.input().text());
        if (text.trimmed().isEmpty())
            return Failure{QStringLiteral("There is no text to speak")};
        const std::optional<QByteArray> voice = voiceFor(request.voice());
        if (!voice)
            return noVoiceFor(request.voice());
        if (espeak_SetVoiceByName(voice->constData()) != EE_OK)
            return Failure{QStringLiteral("espeak-ng cannot load the voice ") +
                           QString::fromUtf8(*voice)};
        espeak_SetParameter(espeakRATE, wordsPerMinute(request.audio_config().speaking_rate()), 0);
        Samples samples;
        const espeak_ERROR status =
            espeak_Synth(text.constData(), static_cast<size_t>(text.size()) + 1, 0, POS_CHARACTER,
                         0, espeakCHARS_UTF8, nullptr, &samples);
        if (status != EE_OK)
            return Failure{
                QStringLiteral("espeak-ng cannot speak the text (error %1)").arg(status)};
        if (samples.empty())
            return Failure{QStringLiteral("espeak-ng gave no audio for the text")};
        texttospeech::SynthesizeSpeechResponse response;
        response.set_audio_content(WavFile::pcm16Mono(samples, m_sampleRate).toStdString());
        return response;
    }

private:
    EspeakLibrary() {
        m_sampleRate =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (m_sampleRate <= 0)
            return;
        espeak_SetSynthCallback(collectSamples);
        QList<LocalVoices::EspeakVoice> described;
        for (const espeak_VOICE** voice = espeak_ListVoices(nullptr); *voice; ++voice)
            described.append({QString::fromUtf8((*voice)->identifier), languagesOf(**voice)});
        m_voices.emplace(described, m_sampleRate);
    }

    static Failure notStarted() {
        return Failure{QStringLiteral("espeak-ng could not be started")};
    }

    // Why neither the named voice nor the language leads to a local voice.
    static Failure noVoiceFor(const texttospeech::VoiceSelectionParams& wanted) {
        const QString speaks = QStringLiteral("speaks the language \"") +
                               QString::fromStdString(wanted.language_code()) + QLatin1Char('"');
        if (wanted.name().empty())
            return Failure{QStringLiteral("No voice on this machine ") + speaks};
        return Failure{QStringLiteral("No voice on this machine is named \"") +
                       QString::fromStdString(wanted.name()) + QStringLiteral("\" or ") + speaks};
    }

    // The named local voice, else the voice espeak-ng prefers for the
    // language in the variant of the gender.
    std::optional<QByteArray> voiceFor(const texttospeech::VoiceSelectionParams& wanted) const {
        if (auto named = m_voices->espeakVoiceNamed(QString::fromStdString(wanted.name())))
            return named;
        const QByteArray language = QByteArray::fromStdString(wanted.language_code()).toLower();
        if (language.isEmpty())
            return std::nullopt;
        espeak_VOICE selector{};
        selector.languages = language.constData();
        for (const espeak_VOICE** voice = espeak_ListVoices(&selector); *voice; ++voice) {
            const QString identifier = QString::fromUtf8((*voice)->identifier);
            if (m_voices->contains(identifier)) // not an mbrola voice or a variant
                return LocalVoices::espeakVoice(identifier, wanted.ssml_gender());
        }
        return std::nullopt;
    }

    std::mutex m_mutex;
    int m_sampleRate = 0;
    std::optional<LocalVoices> m_voices; // none when espeak-ng could not start
};

template <typename Completion, typename Response>
void deliverOnMainThread(Completion completion, Response response) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [completion = std::move(completion), response = std::move(response)] {
            completion(response);
        },
        Qt::QueuedConnection);
}

} // namespace

// One thread that never expires runs the engine's jobs in order.
struct LocalSpeechEngine::Worker {
    QThreadPool pool;

    Worker() {
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1);
    }
    ~Worker() {
        pool.clear(); // jobs not yet started are dropped
        pool.waitForDone();
    }
};

LocalSpeechEngine& LocalSpeechEngine::shared() {
    static LocalSpeechEngine engine;
    return engine;
}

LocalSpeechEngine::LocalSpeechEngine()
    : m_worker(std::make_unique<Worker>()) {}

LocalSpeechEngine::~LocalSpeechEngine() = default;

void LocalSpeechEngine::listVoices(const texttospeech::ListVoicesRequest& request,
                                   ListVoicesCompletion completion) {
    m_worker->pool.start([request, completion = std::move(completion)] {
        deliverOnMainThread(completion, EspeakLibrary::instance().listVoices(request));
    });
}

void LocalSpeechEngine::synthesizeSpeech(const texttospeech::SynthesizeSpeechRequest& request,
                                         SynthesisCompletion completion) {
    m_worker->pool.start([request, completion = std::move(completion)] {
        deliverOnMainThread(completion, EspeakLibrary::instance().synthesize(request));
    });
}

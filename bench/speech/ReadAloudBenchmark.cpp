// Reading an answer aloud, from the tap to the first audio bytes, by step:
// the language detection, the voice list and the synthesis, with the
// Text-to-Speech service and the Translation service stood in for by local
// test servers (their own threads), beside the same steps on this machine
// (CLD2 and espeak-ng, what a reading does without a Google key), measured
// in the same run.
//
//   detection, voices, synthesis: each step alone, called as a reading calls it
//   tap to audio: the whole reading (ReadAloud::start to the audio bytes)
//   main thread:  the main thread's CPU time during the whole reading
//
// Each figure is the median (and 90th percentile) of the runs, after one
// warm-up reading.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bin/read_aloud_benchmark [runs]

#include "FakeTextToSpeechServer.h"
#include "LocalHttpServer.h"
#include "platform/DefaultsStore.h"
#include "speech/LanguageDetector.h"
#include "speech/ReadAloud.h"
#include "speech/TextToSpeechRecognitionService.h"
#include "speech/TextToSpeechService.h"
#include "storage/AppSettings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A French answer of about 600 characters, as an assistant would give it.
const QString answer = QStringLiteral(
    "La photosynthèse est le processus par lequel les plantes, les algues et certaines bactéries "
    "transforment l'énergie lumineuse en énergie chimique. Dans les chloroplastes, la "
    "chlorophylle capte la lumière du soleil, qui sert à décomposer l'eau en oxygène, en protons "
    "et en électrons. L'oxygène est libéré dans l'atmosphère, tandis que l'énergie récupérée est "
    "stockée sous forme d'ATP et de NADPH. Ensuite, au cours du cycle de Calvin, ces molécules "
    "permettent de fixer le dioxyde de carbone de l'air pour fabriquer des sucres. Ces sucres "
    "nourrissent la plante et, à travers la chaîne alimentaire, presque tous les êtres vivants.");

const QByteArray detectionBody = R"({"data":{"detections":[[{"language":"fr",)"
                                 R"("isReliable":true,"confidence":0.98}]]}})";

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double mainThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs start(done) and waits in the event loop until done() is called.
void waitFor(const std::function<void(std::function<void()>)>& start) {
    QEventLoop loop;
    start([&loop] { loop.quit(); });
    loop.exec();
}

// The detection server on a thread of its own, so that its work is not
// counted as the main thread's.
class DetectionServerThread : public QThread {
public:
    DetectionServerThread() {
        std::future<QString> url = m_url.get_future();
        start();
        m_address = url.get();
    }
    ~DetectionServerThread() override {
        quit();
        wait();
    }
    QString url() const { return m_address; }

protected:
    void run() override {
        LocalHttpServer server("200 OK", detectionBody);
        m_url.set_value(server.url(QString()).toString());
        exec();
    }

private:
    std::promise<QString> m_url;
    QString m_address;
};

struct Figures {
    std::vector<double> detection, voices, synthesis, total, mainThread;
};

struct Percentiles {
    double median;
    double p90;
};

Percentiles percentiles(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
    };
    return {at(0.5), at(0.9)};
}

// One reading, step by step and then whole.
void measure(const ReadAloud::Services& services, Figures& figures, bool record) {
    Clock::time_point start = Clock::now();
    QString language;
    waitFor([&](std::function<void()> done) {
        services.detector.detectLanguage(answer,
                                         [&, done](std::optional<QString> detected,
                                                   std::optional<float>, std::optional<Failure>) {
                                             language = detected.value_or(QString());
                                             done();
                                         });
    });
    const double detection = millisecondsSince(start);

    start = Clock::now();
    ListVoicesResponse voices;
    waitFor([&](std::function<void()> done) {
        TextToSpeechService(services.apiKey, services.textToSpeechHost)
            .listVoices(language, [&, done](std::optional<ListVoicesResponse> response,
                                            std::optional<Failure>) {
                voices = response.value_or(ListVoicesResponse());
                done();
            });
    });
    const double voiceList = millisecondsSince(start);

    const ReadAloud::VoiceChoice choice =
        ReadAloud::chooseVoice(voices, services.settings.voiceGender);
    services.settings.voiceDetectorOverride = choice.voiceName;
    start = Clock::now();
    waitFor([&](std::function<void()> done) {
        services.synthesizer.synthesizeSpeech(answer, choice.languageCode,
                                              [done](const QByteArray&) { done(); });
    });
    const double synthesis = millisecondsSince(start);

    const double cpuStart = mainThreadCpuMilliseconds();
    start = Clock::now();
    QByteArray audio;
    waitFor([&](std::function<void()> done) {
        ReadAloud::start(
            answer, services, QCoreApplication::instance(),
            [&, done](const QByteArray& bytes) {
                audio = bytes;
                done();
            },
            [done](const QString& line) {
                std::fprintf(stderr, "reading failed: %s\n", qUtf8Printable(line));
                std::exit(1);
            });
    });
    if (!record)
        return;
    figures.total.push_back(millisecondsSince(start));
    figures.mainThread.push_back(mainThreadCpuMilliseconds() - cpuStart);
    figures.detection.push_back(detection);
    figures.voices.push_back(voiceList);
    figures.synthesis.push_back(synthesis);
}

Figures run(const ReadAloud::Services& services, int runs) {
    Figures figures;
    measure(services, figures, false);
    for (int i = 0; i < runs; ++i)
        measure(services, figures, true);
    return figures;
}

void printRow(const char* step, const std::vector<double>& service,
              const std::vector<double>& local) {
    const Percentiles s = percentiles(service);
    const Percentiles l = percentiles(local);
    std::printf("| %-22s | %9.2f / %9.2f ms | %9.2f / %9.2f ms |\n", step, s.median, s.p90,
                l.median, l.p90);
}

// The service's answer for French: 40 voices, as many as it lists.
ListVoicesResponse frenchVoices() {
    ListVoicesResponse response;
    const char* kinds[] = {"Wavenet", "Standard", "Neural2", "Studio", "Polyglot"};
    for (const char* region : {"fr-FR", "fr-CA"}) {
        for (const char* kind : kinds) {
            for (char letter = 'A'; letter <= 'D'; ++letter) {
                Voice* voice = response.add_voices();
                voice->set_name(std::string(region) + '-' + kind + '-' + letter);
                voice->add_language_codes(region);
                voice->set_ssml_gender(letter % 2 ? texttospeech::FEMALE : texttospeech::MALE);
            }
        }
    }
    return response;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir directory;
    DefaultsStore defaults(directory.filePath(QStringLiteral("defaults.plist")));
    AppSettings settings(defaults);

    DetectionServerThread detectionServer;
    FakeTextToSpeechServer speechServer;
    speechServer.answerListVoices(frenchVoices());
    // About 30 s of 32 kbit/s MP3, what the service gives for such an answer.
    speechServer.answerSynthesis(FakeTextToSpeechServer::audio(QByteArray(120'000, '\x55')));

    const QString key = QStringLiteral("benchmark-key");
    LanguageDetector serviceDetector(key, detectionServer.url());
    TextToSpeechRecognitionService serviceSynthesizer(key, speechServer.host(), settings);
    const ReadAloud::Services service{serviceDetector, serviceSynthesizer, settings, key,
                                      speechServer.host()};

    LanguageDetector localDetector{QString(), QString()};
    TextToSpeechRecognitionService localSynthesizer(QString(), QString(), settings);
    const ReadAloud::Services local{localDetector, localSynthesizer, settings, QString(),
                                    QString()};

    const Figures serviceFigures = run(service, runs);
    const Figures localFigures = run(local, runs);

    std::printf("Reading a %lld-character French answer aloud, %d runs (median / 90th "
                "percentile)\n\n",
                static_cast<long long>(answer.size()), runs);
    std::printf("| %-22s | %-25s | %-25s |\n", "step", "service (local servers)",
                "on this machine (no key)");
    std::printf("|------------------------|---------------------------|----------------------"
                "-----|\n");
    printRow("detection", serviceFigures.detection, localFigures.detection);
    printRow("voices", serviceFigures.voices, localFigures.voices);
    printRow("synthesis", serviceFigures.synthesis, localFigures.synthesis);
    printRow("tap to audio", serviceFigures.total, localFigures.total);
    printRow("main thread CPU", serviceFigures.mainThread, localFigures.mainThread);
    return 0;
}

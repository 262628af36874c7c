// Speech on this machine with espeak-ng: the voice list, and syntheses
// checked by listening to them the way a test can (the WAV's format, its
// length, the pitch of the voice).

#include "speech/LocalSpeechEngine.h"

#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using texttospeech::SynthesizeSpeechRequest;
using texttospeech::SynthesizeSpeechResponse;

// The text a Speech carries unless a case sets its own. At the normal rate it has to last over a
// second, because the WAV test measures that.
const QString frenchText = QStringLiteral("Bonjour ! Je suis votre assistant d'intelligence "
                                          "artificielle. Comment puis-je vous aider aujourd'hui ?");

// Runs an engine call and waits for its one completion on the main thread.
template <typename Response, typename Call> Result<Response> await(Call call) {
    // Empty until the completion has run, so the wait below can tell "not yet answered" from an
    // answer that is itself a failure.
    std::optional<Result<Response>> outcome;
    bool onMainThread = false;
    call([&](Result<Response> response) {
        // Checked before the emplace, which would otherwise silently replace the first outcome
        // with the second.
        EXPECT_FALSE(outcome) << "a second completion";
        outcome.emplace(std::move(response));
        // Recorded inside the completion, since only there is the calling thread the one in
        // question. It stays false if no completion comes, so the check after the wait fails as
        // well.
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(onMainThread);
    // After a wait that ran out there is no outcome to unwrap. The caller then gets an ordinary
    // failed Result, and its own ASSERT reports "no completion".
    return outcome.value_or(Failure{QStringLiteral("no completion")});
}

// An empty languageCode asks for the voices of every language. The request can be a local because
// await returns only after the completion has run or the wait has run out.
Result<ListVoicesResponse> listVoices(LocalSpeechEngine& engine, const QString& languageCode) {
    texttospeech::ListVoicesRequest request;
    request.set_language_code(languageCode.toStdString());
    return await<ListVoicesResponse>(
        [&](auto completion) { engine.listVoices(request, completion); });
}

// One synthesis as the tests describe it. Every member has a default, so a case names with
// designated initializers just the fields it is about, in the order declared here.
struct Speech {
    QString text = frenchText;
    QString voiceName = QString();
    QString languageCode = QString();
    texttospeech::SsmlVoiceGender gender = texttospeech::SSML_VOICE_GENDER_UNSPECIFIED;
    // 1.0 is the normal rate. A rate of 0.0 is what a message with the field left unset reads as,
    // and one test sends it for that reason.
    double speakingRate = 1.0;
};

// Every field is set, also from an empty string or an unspecified gender. The engine reads those
// the same as fields left out, so a case can mean "not given" by keeping the defaults.
Result<SynthesizeSpeechResponse> synthesize(LocalSpeechEngine& engine, const Speech& speech) {
    SynthesizeSpeechRequest request;
    request.mutable_input()->set_text(speech.text.toStdString());
    request.mutable_voice()->set_name(speech.voiceName.toStdString());
    request.mutable_voice()->set_language_code(speech.languageCode.toStdString());
    request.mutable_voice()->set_ssml_gender(speech.gender);
    request.mutable_audio_config()->set_speaking_rate(speech.speakingRate);
    return await<SynthesizeSpeechResponse>(
        [&](auto completion) { engine.synthesizeSpeech(request, completion); });
}

// What readWav decodes. The default, rate 0 and no samples, is also what spoken returns after a
// failure.
struct Wav {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;
};

// The samples of a RIFF WAVE file of 16-bit mono PCM with the canonical
// 44-byte header; none for anything else.
std::optional<Wav> readWav(const QByteArray& bytes) {
    // RIFF numbers are little-endian while QDataStream reads big-endian by default, so without the
    // next line every size and sample would come out byte-swapped.
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    // Reads the next four raw bytes and moves the stream on. The buffer starts as zeros, so a file
    // that ends early gives a tag that matches none of the expected ones.
    const auto tag = [&in] {
        QByteArray read(4, '\0');
        in.readRawData(read.data(), 4);
        return read;
    };
    quint32 riffSize = 0, fmtSize = 0, sampleRate = 0, byteRate = 0, dataSize = 0;
    quint16 format = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
    // From here the reads must follow the order of the header: 12 bytes up to "WAVE", 24 for the
    // fmt chunk with its tag and size, 8 for the data tag and size, 44 together.
    const QByteArray riff = tag();
    in >> riffSize;
    const QByteArray wave = tag();
    const QByteArray fmt = tag();
    in >> fmtSize >> format >> channels >> sampleRate >> byteRate >> blockAlign >> bitsPerSample;
    const QByteArray data = tag();
    in >> dataSize;
    const auto size = static_cast<quint32>(bytes.size());
    // The RIFF size leaves out its own tag and size field, hence minus 8. One second at 22050 Hz
    // has 44100 data bytes, a file of 44144, a RIFF size of 44136 and a byte rate of 44100. The
    // status comes first: a file under 44 bytes has already failed there, before the unsigned
    // subtractions could wrap around.
    if (in.status() != QDataStream::Ok || riff != "RIFF" || riffSize != size - 8 ||
        wave != "WAVE" || fmt != "fmt " || fmtSize != 16 || format != 1 || channels != 1 ||
        bitsPerSample != 16 || blockAlign != 2 || byteRate != sampleRate * 2 || data != "data" ||
        dataSize != size - 44)
        return std::nullopt;
    Wav wav{static_cast<int>(sampleRate), {}};
    while (!in.atEnd()) {
        qint16 sample = 0;
        in >> sample;
        // An odd number of data bytes leaves half a sample at the end. Reading it fails, and the
        // whole file is refused rather than a made-up last sample kept.
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        wav.samples.push_back(sample);
    }
    return wav;
}

// Synthesizes and decodes in one step for the tests that listen. It returns a value, so it can't
// use gtest's ASSERT macros, which need a void function. It records the failure with EXPECT and
// returns an empty Wav.
Wav spoken(LocalSpeechEngine& engine, const Speech& speech) {
    const Result<SynthesizeSpeechResponse> response = synthesize(engine, speech);
    EXPECT_TRUE(response) << response.error().toStdString();
    if (!response)
        return {};
    // The conversion goes by the string's length, so the many zero bytes in audio don't cut it
    // short.
    const std::optional<Wav> wav = readWav(QByteArray::fromStdString(response->audio_content()));
    EXPECT_TRUE(wav) << "not a 16-bit mono PCM WAV file";
    return wav.value_or(Wav{});
}

// The voice's median pitch in Hz: the strongest autocorrelation lag between
// 60 and 400 Hz over the loud frames.
double medianPitch(const Wav& wav) {
    const std::vector<std::int16_t>& s = wav.samples;
    // A frame is 40 ms, 882 samples at 22050 Hz. That holds two full periods even of a 60 Hz
    // voice, which the comparison with a shifted copy needs.
    const int frame = wav.sampleRate / 25;
    const int peak =
        s.empty() ? 0 : std::abs(*std::max_element(s.begin(), s.end(), [](auto a, auto b) {
            // Compared by magnitude, so a deep negative swing counts as the peak too. std::abs
            // works on int here, which keeps -32768 from overflowing.
            return std::abs(a) < std::abs(b);
        }));
    std::vector<double> pitches;
    // Frames overlap by half. An empty Wav has a frame and a step of 0, but the condition 0 < 0 is
    // false at once, so the loop never runs.
    for (std::size_t start = 0; start + frame < s.size(); start += frame / 2) {
        double energy = 0;
        for (int i = 0; i < frame; ++i)
            energy += double(s[start + i]) * s[start + i];
        // Skips pauses and faint sounds by their root mean square: with a peak of 10000, a frame
        // below 1000 is left out.
        if (std::sqrt(energy / frame) < peak * 0.1)
            continue;
        // 0 means no lag was convincing, and the frame then gives no pitch.
        int bestLag = 0;
        double best = 0.5; // weaker correlations are no voiced sound
        // A lag is a period in samples, so the highest pitch is the shortest lag. At 22050 Hz this
        // runs from 55 (400 Hz) to 367 (60 Hz).
        for (int lag = wav.sampleRate / 400; lag <= wav.sampleRate / 60; ++lag) {
            double product = 0, first = 0, second = 0;
            // The longer the lag, the fewer pairs fit in the frame. Both stretches' energies are
            // therefore summed anew over the same pairs, so that long lags aren't marked down for
            // having fewer.
            for (int i = 0; i + lag < frame; ++i) {
                product += double(s[start + i]) * s[start + i + lag];
                first += double(s[start + i]) * s[start + i];
                second += double(s[start + i + lag]) * s[start + i + lag];
            }
            // Normalized to between -1 and 1, whatever the loudness. The tiny addend avoids 0 / 0
            // where a stretch is all zeros.
            const double correlation = product / (std::sqrt(first * second) + 1e-9);
            // Strictly greater, so of equally good lags the shortest stays. Twice the period
            // matches nearly as well as the period itself and would halve the pitch.
            if (correlation > best) {
                best = correlation;
                bestLag = lag;
            }
        }
        // A best lag of 110 samples at 22050 Hz is a pitch of about 200 Hz.
        if (bestLag > 0)
            pitches.push_back(double(wav.sampleRate) / bestLag);
    }
    // Without a voiced frame there is no middle element to take, and 0 stands for "no pitch
    // found".
    if (pitches.empty())
        return 0;
    // The median rather than the mean, so that a few frames an octave off don't move the result. A
    // partial sort is enough; with four pitches index 2 is taken, the upper of the middle two.
    std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
    return pitches[pitches.size() / 2];
}

// Asks for a region and expects voices of other regions of French too, each with a name that
// agrees with its tag and gender.
TEST(LocalSpeechEngineTest, ListsTheVoicesOfALanguageInBothGenders) {
    LocalSpeechEngine engine;
    const Result<ListVoicesResponse> french = listVoices(engine, QStringLiteral("fr-CA"));
    ASSERT_TRUE(french) << french.error().toStdString();

    // Captures the language tag and the gender letter, which the checks below compare with the
    // message's own fields.
    const QRegularExpression naming(QStringLiteral("^(fr-[A-Z]{2})-Local-([FM])[1-3]$"));
    QStringList names;
    QSet<QString> tags;
    for (const Voice& voice : french->voices()) {
        const QString name = QString::fromStdString(voice.name());
        SCOPED_TRACE(name.toStdString());
        names << name;
        const QRegularExpressionMatch match = naming.match(name);
        // Fatal, because the checks that follow mean nothing without the captures.
        ASSERT_TRUE(match.hasMatch());
        tags << match.captured(1);
        ASSERT_EQ(voice.language_codes_size(), 1);
        EXPECT_EQ(QString::fromStdString(voice.language_codes(0)), match.captured(1));
        EXPECT_EQ(voice.ssml_gender(),
                  match.captured(2) == u'F' ? texttospeech::FEMALE : texttospeech::MALE);
        EXPECT_EQ(voice.natural_sample_rate_hertz(), french->voices(0).natural_sample_rate_hertz());
    }
    EXPECT_TRUE(names.contains(QStringLiteral("fr-FR-Local-F1")));
    EXPECT_TRUE(names.contains(QStringLiteral("fr-FR-Local-M1")));
    EXPECT_TRUE(tags.contains(QStringLiteral("fr-BE")));

    const Result<ListVoicesResponse> anyCase = listVoices(engine, QStringLiteral("FR-ca"));
    ASSERT_TRUE(anyCase);
    // Comparing the serialized messages covers every field and also the order of the voices.
    EXPECT_EQ(anyCase->SerializeAsString(), french->SerializeAsString());
    // The detected language alone: the voices of France only.
    const Result<ListVoicesResponse> detected = listVoices(engine, QStringLiteral("fr"));
    ASSERT_TRUE(detected);
    for (const Voice& voice : detected->voices())
        EXPECT_EQ(voice.language_codes(0), "fr-FR");
}

TEST(LocalSpeechEngineTest, ListsEveryLanguageWithoutALanguageCodeAndNoneForAnUnknownOne) {
    LocalSpeechEngine engine;
    const Result<ListVoicesResponse> all = listVoices(engine, QString());
    ASSERT_TRUE(all) << all.error().toStdString();
    QSet<QString> names;
    QSet<QString> languages;
    for (const Voice& voice : all->voices()) {
        names << QString::fromStdString(voice.name());
        languages << QString::fromStdString(voice.language_codes(0));
    }
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(names.size(), all->voices_size()) << "every name once";
    // Counts distinct tags, so en-US and en-GB are two.
    EXPECT_GT(languages.size(), 50);
    for (const char* name :
         {"en-US-Local-F1", "en-GB-Local-M1", "de-DE-Local-F2", "es-ES-Local-M3", "ja-JP-Local-F1",
          "ru-RU-Local-M1", "pt-BR-Local-F1", "pt-PT-Local-M1"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;

    // A language nobody speaks is no error: the call succeeds with an empty list.
    const Result<ListVoicesResponse> unknown = listVoices(engine, QStringLiteral("xx-XX"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->voices_size(), 0);
}

TEST(LocalSpeechEngineTest, SpeaksIntoAWavFileAtTheEnginesRate) {
    LocalSpeechEngine engine;
    const Result<ListVoicesResponse> voices = listVoices(engine, QStringLiteral("fr"));
    ASSERT_TRUE(voices && voices->voices_size() > 0);

    const Wav wav = spoken(engine, {.voiceName = QStringLiteral("fr-FR-Local-F1")});

    EXPECT_EQ(wav.sampleRate, voices->voices(0).natural_sample_rate_hertz());
    // As many samples as the rate make one second, so at 22050 Hz there must be more than 22050.
    EXPECT_GT(wav.samples.size(), static_cast<std::size_t>(wav.sampleRate)) << "over a second";
    const auto loudest = std::max_element(wav.samples.begin(), wav.samples.end(),
                                          [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    // Without samples max_element returns the end, which must not be dereferenced below.
    ASSERT_NE(loudest, wav.samples.end());
    // 3000 is about a tenth of the 16-bit full scale of 32767.
    EXPECT_GT(std::abs(*loudest), 3000) << "not silence";
}

TEST(LocalSpeechEngineTest, TheSpeakingRateScalesTheLengthOfTheSpeech) {
    LocalSpeechEngine engine;
    // The number of samples stands for the duration, which works because each call uses the same
    // voice and text and only the rate changes.
    const auto length = [&](double rate) {
        return double(
            spoken(engine, {.voiceName = QStringLiteral("fr-FR-Local-M1"), .speakingRate = rate})
                .samples.size());
    };
    const double normal = length(1.0);
    // Fatal: with a length of 0 the bounds below, all multiples of it, would compare nothing.
    ASSERT_GT(normal, 0);
    // The bounds are loose because pauses and rounding needn't scale exactly. For a normal length
    // of 100000 samples, double speed must stay under 70000, half speed must pass 140000, and the
    // unset rate must lie between 85000 and 115000.
    EXPECT_LT(length(2.0), normal * 0.7);
    EXPECT_GT(length(0.5), normal * 1.4);
    EXPECT_NEAR(length(0.0), normal, normal * 0.15) << "unset is the normal rate";
}

TEST(LocalSpeechEngineTest, FemaleVariantsSpeakHigherThanMaleOnes) {
    // Each case says how the voice is picked and which pitch range the result must fall in. A
    // known local name wins over the language; otherwise language and gender decide, and only
    // FEMALE gives a female voice.
    const struct {
        const char* what;
        Speech speech;
        bool female;
    } cases[] = {
        {"female voice by name", {.voiceName = QStringLiteral("fr-FR-Local-F1")}, true},
        {"male voice by name", {.voiceName = QStringLiteral("fr-FR-Local-M1")}, false},
        {"the name before the language",
         {.voiceName = QStringLiteral("fr-FR-Local-F2"), .languageCode = QStringLiteral("de-DE")},
         true},
        {"female by language",
         {.languageCode = QStringLiteral("fr-FR"), .gender = texttospeech::FEMALE},
         true},
        {"unset gender by language", {.languageCode = QStringLiteral("fr-FR")}, false},
        {"neutral by language",
         {.languageCode = QStringLiteral("fr"), .gender = texttospeech::NEUTRAL},
         false},
        {"another service's voice name: by language",
         {.voiceName = QStringLiteral("fr-FR-Wavenet-A"),
          .languageCode = QStringLiteral("fr-CA"),
          .gender = texttospeech::FEMALE},
         true},
    };
    // One engine speaks all cases in turn, so a voice left over from the case before would show up
    // wherever the expected gender changes.
    LocalSpeechEngine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double pitch = medianPitch(spoken(engine, c.speech));
        // espeak-ng's male variants speak around 90 to 110 Hz, its female ones 170 to 210 Hz.
        if (c.female)
            EXPECT_GT(pitch, 140.0);
        else
            EXPECT_LT(pitch, 130.0);
    }
}

TEST(LocalSpeechEngineTest, FailsWithAReasonWhenThereIsNothingToSayOrNoVoice) {
    const struct {
        const char* what;
        Speech speech;
        // The whole message, compared exactly. The last case ends in empty quotes because it gives
        // no language.
        const char* reason;
    } cases[] = {
        {"no text",
         {.text = QString(), .voiceName = QStringLiteral("fr-FR-Local-F1")},
         "There is no text to speak"},
        {"only spaces",
         {.text = QStringLiteral(" \n "), .languageCode = QStringLiteral("fr")},
         "There is no text to speak"},
        {"an unknown language",
         {.languageCode = QStringLiteral("xx-XX")},
         "No voice on this machine speaks the language \"xx-XX\""},
        {"neither a local voice nor a language",
         {.voiceName = QStringLiteral("en-US-Wavenet-B")},
         "No voice on this machine is named \"en-US-Wavenet-B\" or speaks the language \"\""},
    };
    LocalSpeechEngine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<SynthesizeSpeechResponse> response = synthesize(engine, c.speech);
        // Fatal, since a successful result has no error to compare.
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error(), QLatin1String(c.reason));
    }
}

} // namespace

#include "platform/audio/AudioPlayer.h"

#include <QUrl>

namespace {

bool isWav(const QByteArray& bytes) {
    return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE";
}

// An MPEG audio frame header: eleven sync bits, then a version, a layer, a
// bit rate and a sample rate that are not the reserved or invalid values.
bool startsWithMpegFrame(const QByteArray& bytes) {
    if (bytes.size() < 4)
        return false;
    const auto byte = [&bytes](int index) {
        return static_cast<unsigned char>(bytes.at(index));
    };
    const bool sync = byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0;
    const bool version = ((byte(1) >> 3) & 0x03) != 0x01;
    const bool layer = ((byte(1) >> 1) & 0x03) != 0x00;
    const bool bitRate = (byte(2) >> 4) != 0x0F;
    const bool sampleRate = ((byte(2) >> 2) & 0x03) != 0x03;
    return sync && version && layer && bitRate && sampleRate;
}

} // namespace

std::optional<AudioPlayer::Format> AudioPlayer::format(const QByteArray& bytes) {
    if (isWav(bytes))
        return Format::WAV;
    if (bytes.startsWith("ID3") || startsWithMpegFrame(bytes))
        return Format::MP3;
    return std::nullopt;
}

Result<std::unique_ptr<AudioPlayer>> AudioPlayer::create(QByteArray bytes) {
    if (bytes.isEmpty())
        return Failure{QStringLiteral("The audio data is empty.")};
    const std::optional<Format> sound = format(bytes);
    if (!sound)
        return Failure{QStringLiteral("The audio data is neither an MP3 stream nor a WAV file.")};
    return std::make_unique<AudioPlayer>(Key(), std::move(bytes), *sound);
}

AudioPlayer::AudioPlayer(Key, QByteArray bytes, Format format)
    : m_format(format) {
    m_buffer.setData(std::move(bytes));
    m_buffer.open(QIODevice::ReadOnly);
    m_player.setAudioOutput(&m_output);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, &AudioPlayer::mediaStatusChanged);
    connect(&m_player, &QMediaPlayer::errorOccurred, this, &AudioPlayer::errorOccurred);
    // Qt 6.4's GStreamer backend ignores a device handed over without a
    // name; the name only needs to say what kind of sound it is.
    m_player.setSourceDevice(&m_buffer, QUrl(format == Format::WAV ? QStringLiteral("sound.wav")
                                                                   : QStringLiteral("sound.mp3")));
}

AudioPlayer::~AudioPlayer() {
    disconnect(&m_player, nullptr, this, nullptr);
    m_player.stop();
}

void AudioPlayer::play() {
    m_failureReported = false;
    m_player.play();
}

void AudioPlayer::stop() {
    m_player.stop();
}

bool AudioPlayer::isPlaying() const {
    return m_player.playbackState() == QMediaPlayer::PlayingState;
}

void AudioPlayer::mediaStatusChanged(QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::EndOfMedia)
        emit finishedPlaying();
}

// The backend can report one fault several times ("Could not determine type
// of stream." and then "Internal data stream error."): the first one counts.
void AudioPlayer::errorOccurred(QMediaPlayer::Error error, const QString& description) {
    if (error == QMediaPlayer::NoError || m_failureReported)
        return;
    m_failureReported = true;
    emit failed(description);
}

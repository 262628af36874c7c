#pragma once

// AudioPlayer: plays one sound held in memory, the bytes of an MP3 stream or
// of a WAV file, through the default audio output. Bytes that cannot be a
// sound give no player at all: empty data, or data that starts neither as a
// WAV file ("RIFF", a size, "WAVE") nor as an MP3 stream (an ID3 tag or an
// MPEG audio frame header). What the decoder finds wrong later, once it
// plays, is reported by failed(). Destroying the player stops its sound.
//
// Qt Multimedia decodes and plays (GStreamer on Linux). Without an audio
// device the sound still plays to its end, silently, and finishedPlaying()
// follows as usual. Main thread only.

#include "platform/Result.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QByteArray>
#include <QMediaPlayer>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class AudioPlayer : public QObject {
    Q_OBJECT

    struct Key {
        explicit Key() = default;
    };

public:
    enum class Format { MP3, WAV };

    // What the bytes hold, judged by their first bytes; none when neither.
    static std::optional<Format> format(const QByteArray& bytes);

    // A stopped player for the sound, or why the bytes cannot be one.
    static Result<std::unique_ptr<AudioPlayer>> create(QByteArray bytes);

    AudioPlayer(Key, QByteArray bytes, Format format);
    ~AudioPlayer() override;

    Format soundFormat() const { return m_format; }
    void play();
    // Ends the sound early; finishedPlaying() is not emitted.
    void stop();
    bool isPlaying() const;

signals:
    // The sound played to its end.
    void finishedPlaying();
    // The sound cannot be decoded or played; once per play().
    void failed(const QString& description);

private:
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void errorOccurred(QMediaPlayer::Error error, const QString& description);

    Format m_format;
    QBuffer m_buffer;
    QAudioOutput m_output;
    QMediaPlayer m_player;
    bool m_failureReported = false;
};

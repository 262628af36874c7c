// The sound player: which bytes give a player at all, real MP3 and WAV
// sounds decoded and played to their end (on any machine: without an audio
// device they play silently), decoder faults reported once, and stop().

#include "platform/audio/AudioPlayer.h"

#include "SampleSounds.h"
#include "WaitUntil.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// See fixtures/make_tone.py.
QByteArray toneMp3() {
    QFile file(QStringLiteral(CORVANA_TEST_SOURCE_DIR "/fixtures/tone.mp3"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray bytes(std::initializer_list<unsigned char> values) {
    QByteArray made;
    for (const unsigned char value : values)
        made.append(static_cast<char>(value));
    return made;
}

TEST(AudioPlayerTest, OnlyBytesThatStartAsASoundGiveAPlayer) {
    using Format = AudioPlayer::Format;
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<Format> format;
    } cases[] = {
        {"empty", QByteArray(), std::nullopt},
        {"text", QByteArray("Hello, this is no sound"), std::nullopt},
        {"WAV header", QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16), Format::WAV},
        {"RIFF of another kind",
         QByteArray("RIFF\x24\x00\x00\x00"
                    "AVI LIST",
                    16),
         std::nullopt},
        {"RIFF cut short", QByteArray("RIFF\x24\x00\x00\x00WAV"), std::nullopt},
        {"ID3 tag", QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10), Format::MP3},
        {"MPEG-1 layer III frame", bytes({0xFF, 0xFB, 0x90, 0x64}), Format::MP3},
        {"MPEG-2 layer III frame", bytes({0xFF, 0xF3, 0x44, 0xC4}), Format::MP3},
        {"sync with the reserved version", bytes({0xFF, 0xEB, 0x90, 0x64}), std::nullopt},
        {"sync with the reserved layer", bytes({0xFF, 0xF9, 0x90, 0x64}), std::nullopt},
        {"sync with an invalid bit rate", bytes({0xFF, 0xFB, 0xF0, 0x64}), std::nullopt},
        {"sync with the reserved sample rate", bytes({0xFF, 0xFB, 0x9C, 0x64}), std::nullopt},
        {"frame header cut short", bytes({0xFF, 0xFB, 0x90}), std::nullopt},
        {"sync bits not at the start", bytes({0x00, 0xFF, 0xFB, 0x90, 0x64}), std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(AudioPlayer::format(each.bytes), each.format);
        const Result<std::unique_ptr<AudioPlayer>> player = AudioPlayer::create(each.bytes);
        ASSERT_EQ(player.ok(), each.format.has_value()) << player.error().toStdString();
        if (player)
            EXPECT_EQ((*player)->soundFormat(), *each.format);
        else
            EXPECT_FALSE(player.error().isEmpty());
    }
}

TEST(AudioPlayerTest, EmptyAndUnknownBytesFailWithDifferentReasons) {
    const Result<std::unique_ptr<AudioPlayer>> empty = AudioPlayer::create({});
    const Result<std::unique_ptr<AudioPlayer>> unknown = AudioPlayer::create("<html>");
    ASSERT_FALSE(empty);
    ASSERT_FALSE(unknown);
    EXPECT_NE(empty.error(), unknown.error());
}

TEST(AudioPlayerTest, RealSoundsPlayToTheirEnd) {
    const struct {
        const char* name;
        QByteArray bytes;
    } sounds[] = {{"MP3", toneMp3()}, {"WAV", toneWav()}};
    for (const auto& sound : sounds) {
        SCOPED_TRACE(sound.name);
        ASSERT_FALSE(sound.bytes.isEmpty());
        Result<std::unique_ptr<AudioPlayer>> created = AudioPlayer::create(sound.bytes);
        ASSERT_TRUE(created) << created.error().toStdString();
        AudioPlayer& player = **created;
        QSignalSpy finished(&player, &AudioPlayer::finishedPlaying);
        QSignalSpy failed(&player, &AudioPlayer::failed);

        player.play();

        ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty() || !failed.isEmpty(); }));
        EXPECT_TRUE(failed.isEmpty()) << failed.constFirst().constFirst().toString().toStdString();
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(player.isPlaying());
    }
}

TEST(AudioPlayerTest, BytesTheDecoderCannotReadFailOnce) {
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(static_cast<char>((i * 37 + 11) % 251));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"MP3 frame header, then garbage", bytes({0xFF, 0xFB, 0x90, 0x64}) + garbage},
        {"WAV header without chunks", QByteArray("RIFF\x04\x10\x00\x00WAVE", 12) + garbage},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Result<std::unique_ptr<AudioPlayer>> created = AudioPlayer::create(each.bytes);
        ASSERT_TRUE(created);
        AudioPlayer& player = **created;
        QSignalSpy finished(&player, &AudioPlayer::finishedPlaying);
        QSignalSpy failed(&player, &AudioPlayer::failed);

        player.play();

        ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }));
        EXPECT_FALSE(failed.constFirst().constFirst().toString().isEmpty());
        // The backend's follow-up reports of the same fault are not repeated.
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(failed.size(), 1);
        EXPECT_TRUE(finished.isEmpty());
    }
}

TEST(AudioPlayerTest, StoppedSoundDoesNotCountAsFinished) {
    Result<std::unique_ptr<AudioPlayer>> created = AudioPlayer::create(toneWav());
    ASSERT_TRUE(created);
    AudioPlayer& player = **created;
    QSignalSpy finished(&player, &AudioPlayer::finishedPlaying);

    player.play();
    EXPECT_TRUE(player.isPlaying());
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    // Played again, it ends once: the stop above did not finish it.
    player.play();
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(finished.size(), 1);
}

} // namespace

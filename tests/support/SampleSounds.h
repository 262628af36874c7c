#pragma once

// Sounds for tests that play audio: a WAV file made on the spot, and bytes
// that look like MP3 but do not decode.

#include <QByteArray>
#include <QtEndian>

#include <cmath>
#include <numbers>

// A 440 Hz tone of the given length as a WAV file, 16-bit mono PCM at 22.05 kHz.
inline QByteArray toneWav(int milliseconds = 250) {
    constexpr quint32 sampleRate = 22050;
    const auto samples = static_cast<quint32>(sampleRate * milliseconds / 1000);
    const auto u32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    const auto u16 = [](quint16 value) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    QByteArray pcm;
    pcm.reserve(static_cast<qsizetype>(samples) * 2);
    for (quint32 i = 0; i < samples; ++i) {
        const double phase = 2 * std::numbers::pi * 440 * i / sampleRate;
        pcm += u16(static_cast<quint16>(static_cast<qint16>(8000 * std::sin(phase))));
    }
    QByteArray wav = "RIFF" + u32(36 + static_cast<quint32>(pcm.size())) + "WAVE";
    wav += "fmt " + u32(16) + u16(1) + u16(1) + u32(sampleRate) + u32(sampleRate * 2) + u16(2) +
           u16(16);
    wav += "data" + u32(static_cast<quint32>(pcm.size())) + pcm;
    return wav;
}

// An MPEG audio frame header followed by noise: taken for MP3 by its first
// bytes, turned down by the decoder.
inline QByteArray undecodableMp3() {
    QByteArray bytes("\xFF\xFB\x90\x64", 4);
    for (int i = 0; i < 4096; ++i)
        bytes.append(static_cast<char>((i * 37 + 11) % 251));
    return bytes;
}

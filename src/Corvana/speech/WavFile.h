#pragma once

// WavFile: audio samples as the bytes of a WAV file, for players that read
// whole files from memory.

#include <QByteArray>

#include <cstdint>
#include <span>

namespace WavFile {

// A RIFF WAVE file of 16-bit signed mono PCM samples at sampleRate.
QByteArray pcm16Mono(std::span<const std::int16_t> samples, int sampleRate);

} // namespace WavFile

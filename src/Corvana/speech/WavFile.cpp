/*
 * Writes a fixed 44-byte header and then the samples into one byte array, with every number in
 * little-endian order whatever the machine's own order.
 */
#include "speech/WavFile.h"

#include <QtEndian>

namespace {

constexpr int headerSize = 44;
constexpr int bytesPerSample = 2;

void append32(QByteArray& bytes, std::uint32_t value) {
    char little[4];
    qToLittleEndian(value, little);
    bytes.append(little, sizeof little);
}

void append16(QByteArray& bytes, std::uint16_t value) {
    char little[2];
    qToLittleEndian(value, little);
    bytes.append(little, sizeof little);
}

} // namespace

QByteArray WavFile::pcm16Mono(std::span<const std::int16_t> samples, int sampleRate) {
    // WAV sizes are 32-bit fields, so the samples and header together must stay below 4 GiB.
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    QByteArray bytes;
    bytes.reserve(headerSize + static_cast<qsizetype>(dataSize));
    bytes.append("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes: 100 samples give 200 data
    // bytes, a value of 236 and a file of 244.
    append32(bytes, headerSize - 8 + dataSize);
    bytes.append("WAVE");
    bytes.append("fmt ");
    append32(bytes, 16); // size of the format chunk
    append16(bytes, 1);  // PCM
    append16(bytes, 1);  // channels
    append32(bytes, static_cast<std::uint32_t>(sampleRate));
    append32(bytes, static_cast<std::uint32_t>(sampleRate * bytesPerSample)); // bytes per second
    append16(bytes, bytesPerSample);                                          // bytes per frame
    append16(bytes, 16);                                                      // bits per sample
    bytes.append("data");
    append32(bytes, dataSize);
    // The cast keeps the bit pattern: -2 becomes 0xFFFE, stored as FE FF. Without samples the
    // result is the header alone.
    for (const std::int16_t sample : samples)
        append16(bytes, static_cast<std::uint16_t>(sample));
    return bytes;
}

// The WAV file written around 16-bit mono samples.

#include "speech/WavFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WavFileTest, WritesTheRiffHeaderAndLittleEndianSamples) {
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768};

    const QByteArray wav = WavFile::pcm16Mono(samples, 22050);

    const QByteArray expected = QByteArray::fromHex("52494646" // "RIFF"
                                                    "2e000000" // 36 + 10 bytes follow
                                                    "57415645" // "WAVE"
                                                    "666d7420" // "fmt "
                                                    "10000000" // 16 bytes of format
                                                    "0100"     // PCM
                                                    "0100"     // one channel
                                                    "22560000" // 22050 samples per second
                                                    "44ac0000" // 44100 bytes per second
                                                    "0200"     // 2 bytes per frame
                                                    "1000"     // 16 bits per sample
                                                    "64617461" // "data"
                                                    "0a000000" // 10 bytes of samples
                                                    "0000"
                                                    "0100"
                                                    "ffff"
                                                    "ff7f"
                                                    "0080");
    EXPECT_EQ(wav.toHex().toStdString(), expected.toHex().toStdString());
}

TEST(WavFileTest, NoSamplesGiveAHeaderOnly) {
    const QByteArray wav = WavFile::pcm16Mono({}, 16000);
    ASSERT_EQ(wav.size(), 44);
    EXPECT_EQ(wav.mid(4, 4), QByteArray::fromHex("24000000"));
    EXPECT_EQ(wav.mid(40, 4), QByteArray::fromHex("00000000"));
}

} // namespace

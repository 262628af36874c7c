// Preparing attached pictures: the size rule, drawing at a pixel ratio of 1
// over white, pictures that cannot be encoded, and the stored (JPEG 70) and
// sent (Base64 JPEG 80) forms.

#include "storage/ChatPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QImage decodedJpeg(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    if (reader.format() != "jpeg")
        return {};
    return reader.read();
}

// Fine detail, so that the JPEG quality shows in the encoded size.
QImage noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator generator(42);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xFF000000 | generator.bounded(0x1000000u));
    }
    return image;
}

QImage filled(QSize size, QColor colour, qreal devicePixelRatio = 1) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

bool near(QColor actual, QColor expected) {
    const int tolerance = 8; // JPEG is lossy
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace

TEST(ChatPicturesTest, PicturesAboveTheLimitShrinkToALongerSideOf1024) {
    const struct {
        QSize original;
        QSize stored;
    } cases[] = {
        {{3000, 1000}, {1024, 341}},
        {{1000, 3000}, {341, 1024}},
        {{2048, 1536}, {1024, 768}},
        {{1024, 1024}, {1024, 1024}},
        {{500, 400}, {500, 400}},
        {{1025, 10}, {1024, 10}},
        {{1, 1}, {1, 1}},
        // A sliver keeps at least one pixel.
        {{5000, 2}, {1024, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChatPictures::storedSize(c.original), c.stored)
            << c.original.width() << "x" << c.original.height();
    }
}

TEST(ChatPicturesTest, StoredJpegIsDrawnAtTheStoredSizeInLogicalPixels) {
    const struct {
        QImage picture;
        QSize decoded;
    } cases[] = {
        {filled({3000, 1000}, Qt::red), {1024, 341}},
        {filled({500, 400}, Qt::red), {500, 400}},
        // Twice the pixels of a 1024-point picture: drawn at scale 1, it
        // comes out at 1024 pixels, not 2048.
        {filled({2048, 2048}, Qt::red, 2), {1024, 1024}},
        // Half as many pixels as points: 1500 points, so it is reduced.
        {filled({750, 300}, Qt::red, 0.5), {1024, 410}},
    };
    for (const auto& c : cases) {
        const std::vector<QByteArray> stored = ChatPictures::preparedForStoring({c.picture});
        ASSERT_EQ(stored.size(), 1u);
        const QImage decoded = decodedJpeg(stored.front());
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.size(), c.decoded);
        EXPECT_TRUE(near(decoded.pixelColor(decoded.width() / 2, decoded.height() / 2), Qt::red));
    }
}

TEST(ChatPicturesTest, PicturesThatCannotBeEncodedAreSkippedAndTheOrderKept) {
    const std::vector<QImage> pictures = {filled({40, 20}, Qt::red), QImage(),
                                          filled({20, 40}, Qt::blue)};
    EXPECT_FALSE(ChatPictures::jpegData(QImage(), ChatPictures::storingQuality));

    const std::vector<QByteArray> stored = ChatPictures::preparedForStoring(pictures);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(decodedJpeg(stored[0]).size(), QSize(40, 20));
    EXPECT_EQ(decodedJpeg(stored[1]).size(), QSize(20, 40));

    const QStringList sent = ChatPictures::preparedForSending(pictures);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(decodedJpeg(QByteArray::fromBase64(sent[0].toLatin1())).size(), QSize(40, 20));
    EXPECT_EQ(decodedJpeg(QByteArray::fromBase64(sent[1].toLatin1())).size(), QSize(20, 40));
}

TEST(ChatPicturesTest, TransparentPartsBecomeWhiteAndOpaquePartsKeepTheirColour) {
    // Left half transparent, right half opaque green, large enough to be
    // scaled down on the way.
    QImage picture = filled({2000, 1000}, Qt::transparent);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = picture.width() / 2; x < picture.width(); ++x)
            picture.setPixelColor(x, y, Qt::green);
    }
    const std::optional<QByteArray> jpeg =
        ChatPictures::jpegData(picture, ChatPictures::storingQuality);
    ASSERT_TRUE(jpeg);
    const QImage decoded = decodedJpeg(*jpeg);
    ASSERT_EQ(decoded.size(), QSize(1024, 512));
    EXPECT_TRUE(near(decoded.pixelColor(100, 256), Qt::white));
    EXPECT_TRUE(near(decoded.pixelColor(900, 256), Qt::green));
}

TEST(ChatPicturesTest, SentFormIsOneLineOfStandardBase64OfAJpegAtHigherQuality) {
    const QImage picture = noise({1200, 300});
    const QStringList sent = ChatPictures::preparedForSending({picture});
    ASSERT_EQ(sent.size(), 1);
    const QString& text = sent.front();
    EXPECT_GT(text.size(), 76); // longer than a MIME line, yet unbroken
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));

    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(result);
    const QByteArray& decoded = *result;
    EXPECT_EQ(decodedJpeg(decoded).size(), QSize(1024, 256));

    // The stored file of the same picture is the quality-70 JPEG, the sent one
    // the quality-80 JPEG, which keeps more of the detail.
    const std::vector<QByteArray> stored = ChatPictures::preparedForStoring({picture});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front(), ChatPictures::jpegData(picture, 70));
    EXPECT_EQ(decoded, ChatPictures::jpegData(picture, 80));
    EXPECT_GT(decoded.size(), stored.front().size());
}

#pragma once

// Getting a photo ready to send for analysis: redrawn so that its longer side
// is 1024 (smaller photos are enlarged), then JPEG-encoded at quality 0.8,
// lowered in steps of 0.1 while the bytes are over the limit. Then the bytes
// as the text the analysis request carries, and the console line that reports
// their size.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace PhotoPreparation {

constexpr int longerSide = 1024;
constexpr qsizetype defaultByteLimit = 1'500'000;

struct PreparedPhoto {
    QByteArray jpeg;
    QSize size;      // in pixels, at pixel scale 1
    int quality = 0; // the writer's quality (0...100) of the encoding kept
};

// The redrawn size of a picture of `size` points: both sides times
// min(1024 / width, 1024 / height), a fraction of a pixel counting as a whole
// one. Empty for an empty size.
QSize preparedSize(QSizeF size);

// The picture redrawn at preparedSize() on a transparent canvas with pixel
// scale 1; nullopt for a null picture.
std::optional<QImage> redraw(const QImage& image);

// The writer's quality for a quality between 0 and 1: the nearest whole
// percent. The last step of the loop, a hair above 0, becomes 0, which the
// JPEG library treats as its lowest quality (1).
int writerQuality(double quality);

// The JPEG bytes of image at the writer's quality; nullopt when encoding fails.
std::optional<QByteArray> encodeJpeg(const QImage& image, int quality);

// Redraws and encodes: quality 0.8, then 0.7, 0.6 ... 0.1 and one last step
// just above 0 (floating-point steps of 0.1) while the bytes are over
// byteLimit; the last encoding is kept whatever its size. nullopt when the
// redraw or an encoding fails.
std::optional<PreparedPhoto> prepare(const QImage& image, qsizetype byteLimit = defaultByteLimit);

// The request's picture text: Base64 (standard alphabet, padded, one line),
// percent-encoded with the URL query character set, which leaves Base64 as it is.
QString requestText(const QByteArray& jpeg);

// "Optimized image size: 0.523412MB" for 523,412 bytes: the megabytes in the
// shortest form that reads back as the same number.
QString sizeLine(qsizetype byteCount);

} // namespace PhotoPreparation

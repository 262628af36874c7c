/*
 * Turns a picture into a JPEG of limited size and then into request text. prepare() redraws the
 * picture once through redraw() and encodes that canvas with encodeJpeg(), again at lower quality
 * while the result is too large. Failures travel up as nullopt. requestText() and sizeLine() work
 * on the finished bytes and are called separately.
 */
#include "images/PhotoPreparation.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace PhotoPreparation {

namespace {
constexpr double firstQuality = 0.8;
constexpr double qualityStep = 0.1;
constexpr double lowestSteppedQuality = 0.1;
// The sub-delimiters and the other characters a URL query may hold as they
// are, beyond the unreserved ones that are never encoded.
constexpr char queryCharacters[] = "!$&'()*+,/:;=?@";

// Scaling a side by longerSide / side can land a rounding error above a
// whole number; that error is no fraction of a pixel.
int wholePixels(double length) {
    // 682.67 becomes 683, while 1024.0000000000002 stays 1024 instead of becoming 1025.
    return static_cast<int>(std::ceil(length - 1e-9));
}
} // namespace

QSize preparedSize(QSizeF size) {
    if (size.isEmpty())
        return {};
    // The smaller factor makes the longer side 1024: 3000 x 2000 gives 1024 x 683, and 512 x 256
    // grows to 1024 x 512.
    const double scale = std::min(longerSide / size.width(), longerSide / size.height());
    return {wholePixels(size.width() * scale), wholePixels(size.height() * scale)};
}

std::optional<QImage> redraw(const QImage& image) {
    const QSize size = preparedSize(image.deviceIndependentSize());
    if (image.isNull() || size.isEmpty())
        return std::nullopt;
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    // A new QImage holds uninitialised pixels.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    // Without this the painter would still be active on the canvas while the return value is built
    // from it.
    painter.end();
    return canvas;
}

int writerQuality(double quality) {
    return std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100);
}

std::optional<QByteArray> encodeJpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to take it from.
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

std::optional<PreparedPhoto> prepare(const QImage& image, qsizetype byteLimit) {
    const std::optional<QImage> redrawn = redraw(image);
    if (!redrawn)
        return std::nullopt;
    double quality = firstQuality;
    PreparedPhoto prepared{{}, redrawn->size(), writerQuality(quality)};
    std::optional<QByteArray> jpeg = encodeJpeg(*redrawn, prepared.quality);
    // Each pass encodes the redrawn canvas, not the previous JPEG, so losses do not add up.
    // Rounding leaves the seventh step slightly above 0.1, which lets an eighth through: at most
    // nine encodings, at 80, 70 and so on to 10, then 0. A failed encoding ends the loop at once.
    while (jpeg && jpeg->size() > byteLimit && quality > lowestSteppedQuality) {
        quality -= qualityStep;
        prepared.quality = writerQuality(quality);
        jpeg = encodeJpeg(*redrawn, prepared.quality);
    }
    if (!jpeg)
        return std::nullopt;
    prepared.jpeg = std::move(*jpeg);
    return prepared;
}

QString requestText(const QByteArray& jpeg) {
    // Without the list, the "+", "/" and "=" of Base64 would be escaped, "+" as "%2B".
    return QString::fromLatin1(jpeg.toBase64().toPercentEncoding(queryCharacters));
}

QString sizeLine(qsizetype byteCount) {
    // A megabyte is 1,000,000 bytes here, so 1,500,000 bytes read as 1.5MB.
    return QStringLiteral("Optimized image size: ") +
           QString::number(static_cast<double>(byteCount) / 1e6, 'g',
                           QLocale::FloatingPointShortest) +
           QStringLiteral("MB");
}

} // namespace PhotoPreparation

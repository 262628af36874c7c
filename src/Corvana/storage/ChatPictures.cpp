/*
 * Turns attached pictures into JPEG bytes for storing or Base64 text for sending. Both paths go
 * through jpegData, which picks the size, redraws the picture on an opaque canvas and encodes it
 * in memory; they differ only in quality and in the final form. A picture that fails is skipped,
 * so the results can be fewer than the pictures and their positions need not match.
 */
#include "storage/ChatPictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The picture redrawn at `size` pixels with a device pixel ratio of 1, opaque:
// transparent parts show white, as they would on a page, instead of the black
// that dropping the alpha channel would leave.
QImage flattened(const QImage& picture, QSize size) {
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture already at the target size is drawn as it is, without a needless resampling.
    const QImage scaled = picture.size() == size ? picture
                                                 : picture.scaled(size, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation);
    painter.drawImage(QRect(QPoint(0, 0), size), scaled);
    // The painter has to finish before the canvas it paints on is handed out.
    painter.end();
    return canvas;
}

} // namespace

QSize ChatPictures::storedSize(QSize size) {
    if (size.width() <= maximumSide && size.height() <= maximumSide)
        return size;
    // The smaller ratio wins so that both sides fit: 4000 x 3000 gives min(0.256, 0.341) = 0.256
    // and thus 1024 x 768.
    const double scale =
        std::min(double(maximumSide) / size.width(), double(maximumSide) / size.height());
    const auto side = [scale](int length) {
        // A very thin picture would round to nothing: 5000 x 1 scales its height to 0.2, which is
        // raised to 1.
        return std::max(1, int(std::lround(length * scale)));
    };
    return {side(size.width()), side(size.height())};
}

std::optional<QByteArray> ChatPictures::jpegData(const QImage& picture, int quality) {
    if (picture.isNull())
        return std::nullopt;
    // The logical size counts, not the pixels: 3000 x 2000 pixels at a ratio of 2 are 1500 x 1000,
    // drawn at 1024 x 683.
    const QImage drawn = flattened(picture, storedSize(picture.deviceIndependentSize().toSize()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(drawn))
        return std::nullopt;
    return bytes;
}

std::vector<QByteArray> ChatPictures::preparedForStoring(const std::vector<QImage>& pictures) {
    std::vector<QByteArray> files;
    for (const QImage& picture : pictures) {
        if (std::optional<QByteArray> jpeg = jpegData(picture, storingQuality))
            files.push_back(std::move(*jpeg));
    }
    return files;
}

QStringList ChatPictures::preparedForSending(const std::vector<QImage>& pictures) {
    QStringList encoded;
    for (const QImage& picture : pictures) {
        if (const std::optional<QByteArray> jpeg = jpegData(picture, sendingQuality))
            encoded.append(QString::fromLatin1(jpeg->toBase64()));
    }
    return encoded;
}

#include "images/PictureDownload.h"

#include "shared/BackendExchange.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace PictureDownload {

namespace {

qint64 pixelCount(QSize size) {
    return static_cast<qint64>(size.width()) * size.height();
}

// Runs completion on the main thread, unless the receiver is gone by then.
void deliver(const QPointer<QObject>& receiver, const Completion& completion,
             const std::optional<QImage>& picture) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [receiver, completion, picture] {
            if (receiver)
                completion(picture);
        },
        Qt::QueuedConnection);
}

} // namespace

std::optional<QUrl> parseURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

bool isFetchable(const QUrl& url) {
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

std::optional<QImage> decodePicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Formats that announce their size are refused before anything is
    // decoded; the others are checked once decoded.
    const QSize announced = reader.size();
    if (announced.isValid() && pixelCount(announced) > maximumPixels)
        return std::nullopt;
    const QImage picture = reader.read();
    if (picture.isNull() || pixelCount(picture.size()) > maximumPixels)
        return std::nullopt;
    return picture;
}

void fetch(const QUrl& url, QObject* receiver, Completion completion) {
    const QPointer<QObject> guard(receiver);
    if (!isFetchable(url)) {
        deliver(guard, completion, std::nullopt);
        return;
    }
    QNetworkReply* reply = BackendExchange::network().get(QNetworkRequest(url));
    QTimer::singleShot(timeoutMilliseconds, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply](qint64 received, qint64 total) {
                         if (received > maximumBytes || total > maximumBytes)
                             reply->abort();
                     });
    const auto handler = std::make_shared<QMetaObject::Connection>();
    *handler = QObject::connect(reply, &QNetworkReply::finished, reply, [reply, guard, completion] {
        reply->deleteLater();
        // An aborted transfer (too large, too slow) fails as an exchange too;
        // a body that arrived whole before it could be aborted is measured here.
        QByteArray bytes;
        if (!BackendExchange::failedAsExchange(*reply))
            bytes = reply->read(maximumBytes + 1);
        if (bytes.isEmpty() || bytes.size() > maximumBytes) {
            completion(std::nullopt);
            return;
        }
        QThreadPool::globalInstance()->start([guard, completion, bytes = std::move(bytes)] {
            deliver(guard, completion, decodePicture(bytes));
        });
    });
    // A widget is still half there while it tells that it is destroyed: the
    // handler goes before the transfer is aborted, so nothing reaches it.
    QObject::connect(receiver, &QObject::destroyed, reply, [reply, handler] {
        QObject::disconnect(*handler);
        reply->abort();
        reply->deleteLater();
    });
}

} // namespace PictureDownload

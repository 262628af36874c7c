/*
 * Answers requests for small pictures from a cache and, unless told to decode on the calling
 * thread, fills the gaps from a small pool. A miss returns nothing and marks the key as pending;
 * the worker decodes and posts the result back to the loader's thread, which stores and announces
 * it. The cache and the pending set are touched only on that thread, so neither needs a lock.
 */
#include "images/ThumbnailLoader.h"

#include <QImageReader>
#include <QMetaObject>

#include <algorithm>

namespace {

constexpr int workerThreads = 2;

// An empty thumbnail still takes a place in the cache.
qsizetype costOf(const QImage& image) {
    return std::max<qsizetype>(1, image.sizeInBytes());
}

} // namespace

ThumbnailLoader::ThumbnailLoader(QSize pixelSize, QObject* parent)
    : QObject(parent)
    , m_pixelSize(pixelSize)
    , m_cache(defaultCacheBytes) {
    m_pool.setMaxThreadCount(workerThreads);
}

// Queued decodes are dropped; running ones finish before the loader goes, so
// no worker ever posts to a deleted loader.
ThumbnailLoader::~ThumbnailLoader() {
    m_pool.clear();
    m_pool.waitForDone();
}

std::optional<QImage> ThumbnailLoader::thumbnail(const QString& key,
                                                 const std::optional<QString>& path) {
    // Returned by value, as the cache owns the object and may delete it at a later insert. A hit
    // ignores the path.
    if (const QImage* cached = m_cache.object(key))
        return *cached;
    if (!path) {
        store(key, QImage());
        return QImage();
    }
    if (m_decodesOnMainThread) {
        const QImage decoded = decodeThumbnail(*path, m_pixelSize);
        store(key, decoded);
        return decoded;
    }
    if (m_pending.contains(key))
        return std::nullopt;
    m_pending.insert(key);
    m_pool.start([this, key, file = *path, size = m_pixelSize] {
        const QImage decoded = decodeThumbnail(file, size);
        QMetaObject::invokeMethod(
            this,
            [this, key, decoded] {
                // Cleared and stored before the signal, so a slot that asks for this key again
                // finds the loader up to date.
                m_pending.remove(key);
                store(key, decoded);
                emit thumbnailReady(key, decoded);
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

void ThumbnailLoader::store(const QString& key, const QImage& thumbnail) {
    m_cache.insert(key, new QImage(thumbnail), costOf(thumbnail));
}

QImage ThumbnailLoader::decodeThumbnail(const QString& path, QSize size) {
    if (size.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    // The size that fills the target with no gaps: 400 x 200 for a 100 x 100 thumbnail becomes 200
    // x 100, and the crop below starts at x = 50.
    QSize covering = size;
    if (original.isValid() && !original.isEmpty()) {
        covering = original.scaled(size, Qt::KeepAspectRatioByExpanding);
        reader.setScaledSize(covering);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // The reader reports its size before the automatic rotation, so a picture turned by 90 degrees
    // arrives with its sides swapped and is scaled again here.
    if (image.size() != covering)
        image = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect centre((image.width() - size.width()) / 2, (image.height() - size.height()) / 2,
                       size.width(), size.height());
    return image.copy(centre).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

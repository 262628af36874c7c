#pragma once

// ThumbnailLoader: small pictures of the history's entries, decoded from
// their files on a thread pool and scaled to fill one size (cropped to it,
// centred). Finished thumbnails come back to the main thread with a queued
// call and are announced by thumbnailReady(); a list row that shows another
// entry by then simply ignores it. The most recently used thumbnails are kept
// up to a byte budget, so memory stays bounded by what the list shows, not
// by the length of the history. A file that cannot be read gives an empty
// thumbnail (kept too, so it is not tried again and again).
//
// Main thread only; the pool's workers touch nothing but their own file and
// picture, and the loader waits for them when it goes.

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <optional>

class ThumbnailLoader : public QObject {
    Q_OBJECT

public:
    // About three screens of rows on a tall window at twice the pixel density.
    static constexpr qsizetype defaultCacheBytes = 6 * 1024 * 1024;

    explicit ThumbnailLoader(QSize pixelSize, QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    QSize pixelSize() const { return m_pixelSize; }

    // The thumbnail for `key` when it is at hand. Otherwise none, and the file
    // at `path` is decoded (once, however often it is asked for meanwhile);
    // thumbnailReady() follows. No path: the empty thumbnail at once.
    std::optional<QImage> thumbnail(const QString& key, const std::optional<QString>& path);

    // Decodes right here, on the calling thread, instead of on the pool: the
    // benchmark's peer, to show what the pool saves the main thread.
    void setDecodesOnMainThread(bool onMainThread) { m_decodesOnMainThread = onMainThread; }
    void setCacheBytes(qsizetype bytes) { m_cache.setMaxCost(bytes); }
    qsizetype cachedBytes() const { return m_cache.totalCost(); }
    int cachedCount() const { return static_cast<int>(m_cache.count()); }
    int pendingCount() const { return static_cast<int>(m_pending.size()); }

    // The picture at `path` scaled to cover `size` and cropped to it; empty
    // when the file cannot be read. JPEG files are decoded at a reduced
    // scale straight away, so a large picture costs little.
    static QImage decodeThumbnail(const QString& path, QSize size);

signals:
    void thumbnailReady(const QString& key, const QImage& thumbnail);

private:
    void store(const QString& key, const QImage& thumbnail);

    QSize m_pixelSize;
    QCache<QString, QImage> m_cache;
    QSet<QString> m_pending;
    bool m_decodesOnMainThread = false;
    QThreadPool m_pool;
};

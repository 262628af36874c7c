#pragma once

// The image history: every generated picture with its prompt and style and
// every analysed photo with its question and answer. The list is JSON under
// "historyItems" in the defaults store; each picture is a JPEG file in the
// documents directory. Main thread only.

#include "storage/HistoryItem.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

class DefaultsStore;

class HistoryManager {
public:
    // The app's history on the standard defaults store and documents directory.
    static HistoryManager& shared();

    // Creates the documents directory when it is missing.
    HistoryManager(DefaultsStore& defaults, QString documentsDirectory);

    void saveGeneratedImage(const QImage& image, const QString& prompt,
                            const std::optional<QString>& style);
    void saveAnalyzedImage(const QImage& image, const QString& question,
                           const std::optional<QString>& answer);

    // The entries of one type, newest first (equal times keep their stored order).
    std::vector<HistoryItem> getGeneratedItems() const;
    std::vector<HistoryItem> getAnalyzedItems() const;

    // The picture of an entry, from the cache or its file; a picture that
    // cannot be read is not cached, so a later call tries the file again.
    std::optional<QImage> loadImage(const QString& fileName);
    // Where an entry's picture file is, for readers that decode it elsewhere
    // (the history's thumbnails); none for a name that is not a plain file name.
    std::optional<QString> imagePath(const QString& fileName) const;
    // Removes every entry with the item's id, then the item's picture file.
    void deleteItem(const HistoryItem& item);
    // Removes the list and every ".jpg" file at the top of the documents directory.
    void clearHistory();

    // The stored list; empty when there is none or it cannot be decoded.
    std::vector<HistoryItem> loadHistoryItems() const;
    void saveHistoryItem(const HistoryItem& item);

private:
    void addItem(HistoryItemType type, const QImage& image, const QString& prompt,
                 const std::optional<QString>& response, const std::optional<QString>& style);
    std::vector<HistoryItem> itemsNewestFirst(HistoryItemType type) const;
    std::optional<std::vector<HistoryItem>> storedItems() const;
    void storeItems(const std::vector<HistoryItem>& items, bool replacesReadableValue);

    DefaultsStore& m_defaults;
    QString m_documentsDirectory;
    // No limit of its own: pictures stay until the process ends.
    QHash<QString, QImage> m_imageCache;
};

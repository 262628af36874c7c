/*
 * Keeps the history as one encoded list that each save or deletion reads, changes in memory and
 * writes back whole, while the pictures are separate files tied to their entries by file name. The
 * two public save methods for pictures meet in addItem, which tries to write the file before it
 * records the entry. Reading starts in storedItems, which tells an absent list from one that does
 * not decode; the writing methods pass that difference on to storeItems, so an unreadable value is
 * copied aside before it is replaced. Loaded pictures go into a cache keyed by file name.
 */
#include "storage/HistoryManager.h"

#include "AppLogging.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/DefaultsStore.h"
#include "storage/StoredFileName.h"
#include "storage/UnreadableStoredValue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>

namespace {
const QString historyKey = QStringLiteral("historyItems");
// On Qt's scale from 0 (smallest file) to 100 (least compression).
constexpr int jpegQuality = 80;

QString newUuidText() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Encodes into memory, so addItem holds the complete bytes before it touches a file. A null image
// and a failed encoding both give nullopt.
std::optional<QByteArray> jpegBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG", jpegQuality))
        return std::nullopt;
    return bytes;
}

// A top-level entry that clearing removes: not a folder, name ending in ".jpg".
bool isPictureFile(const std::filesystem::directory_entry& entry) {
    // With an error code a failing status query does not throw; is_directory then returns false
    // and the entry counts as a file.
    std::error_code ignored;
    return entry.path().filename().native().ends_with(".jpg") && !entry.is_directory(ignored);
}
} // namespace

HistoryManager& HistoryManager::shared() {
    // Built on the first call, so the store and the directory are not looked up before someone
    // needs the history.
    static HistoryManager manager(DefaultsStore::standard(), AppPaths::documentsDirectory());
    return manager;
}

HistoryManager::HistoryManager(DefaultsStore& defaults, QString documentsDirectory)
    : m_defaults(defaults)
    , m_documentsDirectory(std::move(documentsDirectory)) {
    // mkpath also creates missing parent folders and leaves an existing folder as it is.
    QDir().mkpath(m_documentsDirectory);
}

void HistoryManager::saveGeneratedImage(const QImage& image, const QString& prompt,
                                        const std::optional<QString>& style) {
    addItem(HistoryItemType::generated, image, prompt, std::nullopt, style);
}

void HistoryManager::saveAnalyzedImage(const QImage& image, const QString& question,
                                       const std::optional<QString>& answer) {
    addItem(HistoryItemType::analyzed, image, question, answer, std::nullopt);
}

void HistoryManager::addItem(HistoryItemType type, const QImage& image, const QString& prompt,
                             const std::optional<QString>& response,
                             const std::optional<QString>& style) {
    // The entry and its file get separate UUIDs: the file name cannot be worked out from the id,
    // and imageUrl is the only link between the two.
    const QString itemId = newUuidText();
    const QString fileName = newUuidText() + QStringLiteral(".jpg");
    // The entry is recorded even without its picture; the picture then loads as nothing.
    if (const std::optional<QByteArray> jpeg = jpegBytes(image))
        std::ignore = AtomicFile::write(m_documentsDirectory + QLatin1Char('/') + fileName, *jpeg);
    saveHistoryItem(HistoryItem{itemId, type, fileName, prompt, response,
                                QDateTime::currentDateTimeUtc(), style, std::nullopt,
                                std::nullopt});
}

std::vector<HistoryItem> HistoryManager::getGeneratedItems() const {
    return itemsNewestFirst(HistoryItemType::generated);
}

std::vector<HistoryItem> HistoryManager::getAnalyzedItems() const {
    return itemsNewestFirst(HistoryItemType::analyzed);
}

std::vector<HistoryItem> HistoryManager::itemsNewestFirst(HistoryItemType type) const {
    std::vector<HistoryItem> items = loadHistoryItems();
    std::erase_if(items, [type](const HistoryItem& item) { return item.type != type; });
    // The comparison must stay a strict "greater than", as sorting needs equal times to count as
    // equivalent. Times stored as 5, 9, 5 come out as 9, 5, 5, with the two fives in their stored
    // order.
    std::stable_sort(items.begin(), items.end(), [](const HistoryItem& a, const HistoryItem& b) {
        return a.timestamp > b.timestamp;
    });
    return items;
}

std::optional<QImage> HistoryManager::loadImage(const QString& fileName) {
    // The cache can be asked before the name is checked, because a name is inserted only after it
    // has passed pathInFolder and its file has decoded.
    if (const auto cached = m_imageCache.constFind(fileName); cached != m_imageCache.constEnd())
        return *cached;
    const std::optional<QString> path =
        StoredFileName::pathInFolder(m_documentsDirectory, fileName);
    if (!path)
        return std::nullopt;
    const QImage image(*path);
    if (image.isNull())
        return std::nullopt;
    // QImage shares its pixels implicitly, so the cache and the caller use the same memory until
    // one of them changes its copy.
    m_imageCache.insert(fileName, image);
    return image;
}

std::optional<QString> HistoryManager::imagePath(const QString& fileName) const {
    return StoredFileName::pathInFolder(m_documentsDirectory, fileName);
}

void HistoryManager::deleteItem(const HistoryItem& item) {
    const std::optional<std::vector<HistoryItem>> stored = storedItems();
    std::vector<HistoryItem> items = stored.value_or(std::vector<HistoryItem>{});
    std::erase_if(items, [&item](const HistoryItem& entry) { return entry.id == item.id; });
    // The flag is true also when nothing was stored, since storedItems then gives an empty list;
    // it is false only for a value that does not decode.
    storeItems(items, stored.has_value());
    // Removed even when no entry matched; a failure is of no consequence.
    if (const std::optional<QString> path =
            StoredFileName::pathInFolder(m_documentsDirectory, item.imageUrl))
        QFile::remove(*path);
}

void HistoryManager::clearHistory() {
    namespace fs = std::filesystem;
    // Removed without being decoded, so an unreadable list goes as well, with no copy set aside.
    m_defaults.removeObject(historyKey);
    std::error_code error;
    // Starts as the folder, so an error from opening or advancing the iterator is logged with the
    // folder's path; only a failed removal puts a file's path here.
    fs::path failedPath = QFile::encodeName(m_documentsDirectory).toStdString();
    fs::directory_iterator entry(failedPath, error);
    while (!error && entry != fs::directory_iterator()) {
        // remove also returns false, but without an error, when the file is already gone; only
        // false together with an error ends the loop.
        if (isPictureFile(*entry) && !fs::remove(entry->path(), error) && error) {
            failedPath = entry->path();
            break;
        }
        // Reports a failure through error instead of throwing, and the loop condition checks it
        // before entry is used again.
        entry.increment(error);
    }
    if (error)
        qCInfo(lcStorage).noquote() << QStringLiteral("Error clearing history files: ") +
                                           QFile::decodeName(failedPath.c_str()) +
                                           QStringLiteral(": ") +
                                           QString::fromStdString(error.message());
}

std::vector<HistoryItem> HistoryManager::loadHistoryItems() const {
    // Callers cannot tell an absent list from an unreadable one here, so code that writes the list
    // back has to start from storedItems instead.
    return storedItems().value_or(std::vector<HistoryItem>{});
}

void HistoryManager::saveHistoryItem(const HistoryItem& item) {
    const std::optional<std::vector<HistoryItem>> stored = storedItems();
    std::vector<HistoryItem> items = stored.value_or(std::vector<HistoryItem>{});
    // Appended without looking for an equal id: saving one item twice stores two entries, and
    // deleteItem later removes both.
    items.push_back(item);
    storeItems(items, stored.has_value());
}

// The stored list: empty when there is none, nullopt when a value is stored
// that does not decode.
std::optional<std::vector<HistoryItem>> HistoryManager::storedItems() const {
    const PlistValue* stored = m_defaults.object(historyKey);
    if (!stored)
        return std::vector<HistoryItem>{};
    // Null when the stored value is not data; that counts as unreadable, just like bytes that fail
    // to decode.
    const QByteArray* bytes = stored->data();
    return bytes ? HistoryItem::decodeList(*bytes) : std::nullopt;
}

void HistoryManager::storeItems(const std::vector<HistoryItem>& items, bool replacesReadableValue) {
    // When the copy cannot be written, the new list is not stored and the old value stays under
    // its key.
    if (!replacesReadableValue &&
        !UnreadableStoredValue::keepAside(m_defaults, historyKey, QStringLiteral("json")))
        return;
    m_defaults.setObject(historyKey, HistoryItem::encodeList(items));
}

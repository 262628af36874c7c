#include "tools/corvana-data/StoredData.h"

#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "shared/PlistRecords.h"

namespace {
template <typename Record>
bool readRecords(const PlistDictionary& values, const QString& key, std::vector<Record>& records,
                 QString* error) {
    const PlistValue* stored = values.find(key);
    if (!stored)
        return true;
    const QByteArray* bytes = stored->data();
    std::optional<std::vector<Record>> decoded =
        bytes ? PlistRecords::decodeArray<Record>(*bytes) : std::nullopt;
    if (!decoded) {
        *error = QStringLiteral("the stored value \"%1\" cannot be decoded").arg(key);
        return false;
    }
    records = std::move(*decoded);
    return true;
}

bool readHistory(const PlistDictionary& values, std::vector<HistoryItem>& items, QString* error) {
    const PlistValue* stored = values.find(u"historyItems");
    if (!stored)
        return true;
    const QByteArray* bytes = stored->data();
    std::optional<std::vector<HistoryItem>> decoded =
        bytes ? HistoryItem::decodeList(*bytes) : std::nullopt;
    if (!decoded) {
        *error = QStringLiteral("the stored value \"historyItems\" cannot be decoded");
        return false;
    }
    items = std::move(*decoded);
    return true;
}
} // namespace

std::optional<StoredData> StoredData::read(QString* error) {
    const QString file = AppPaths::preferencesFile();
    const std::optional<PlistDictionary> values = DefaultsStore::readFile(file, error);
    if (!values) {
        *error = file + QStringLiteral(" cannot be read: ") + *error;
        return std::nullopt;
    }
    StoredData data;
    if (!readRecords(*values, QStringLiteral("allSavedChats"), data.chats, error) ||
        !readRecords(*values, QStringLiteral("allSavedFavorites"), data.favorites, error) ||
        !readHistory(*values, data.imageHistory, error))
        return std::nullopt;
    return data;
}

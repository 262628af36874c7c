/*
 * Loads the preferences file into a dictionary and decodes three lists from it, each held as a
 * block of bytes under its own key. An absent key gives an empty list, while a value that is not
 * bytes or does not decode is a failure. read stops at the first failure, so a caller gets all
 * three lists or one error text, never a partial set.
 */
#include "tools/corvana-data/StoredData.h"

#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "shared/PlistRecords.h"

namespace {
template <typename Record>
Result<std::vector<Record>> readRecords(const PlistDictionary& values, const QString& key) {
    const PlistValue* stored = values.find(key);
    if (!stored)
        return std::vector<Record>();
    // Null for a value that holds no bytes, which then ends in the same failure as bytes that do
    // not decode.
    const QByteArray* bytes = stored->data();
    std::optional<std::vector<Record>> decoded =
        bytes ? PlistRecords::decodeArray<Record>(*bytes) : std::nullopt;
    if (!decoded)
        return Failure{QStringLiteral("the stored value \"%1\" cannot be decoded").arg(key)};
    return std::move(*decoded);
}

// Follows the same rules as readRecords but is separate from it, because history items are decoded
// by their own decodeList and not by PlistRecords.
Result<std::vector<HistoryItem>> readHistory(const PlistDictionary& values) {
    const PlistValue* stored = values.find(u"historyItems");
    if (!stored)
        return std::vector<HistoryItem>();
    const QByteArray* bytes = stored->data();
    std::optional<std::vector<HistoryItem>> decoded =
        bytes ? HistoryItem::decodeList(*bytes) : std::nullopt;
    if (!decoded)
        return Failure{QStringLiteral("the stored value \"historyItems\" cannot be decoded")};
    return std::move(*decoded);
}
} // namespace

Result<StoredData> StoredData::read() {
    const QString file = AppPaths::preferencesFile();
    const Result<PlistDictionary> values = DefaultsStore::readFile(file);
    if (!values)
        return Failure{file + QStringLiteral(" cannot be read: ") + values.error()};
    Result<std::vector<Chat>> chats = readRecords<Chat>(*values, QStringLiteral("allSavedChats"));
    if (!chats)
        return Failure{chats.error()};
    Result<std::vector<Favorite>> favorites =
        readRecords<Favorite>(*values, QStringLiteral("allSavedFavorites"));
    if (!favorites)
        return Failure{favorites.error()};
    Result<std::vector<HistoryItem>> history = readHistory(*values);
    if (!history)
        return Failure{history.error()};
    return StoredData{std::move(*chats), std::move(*favorites), std::move(*history)};
}

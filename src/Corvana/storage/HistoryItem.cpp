/*
 * Converts history items to JSON and back, as single objects and as one compact array. Reading is
 * strict: a missing required field, a wrong type or an unknown type text rejects the item, and one
 * rejected item rejects the whole list. Timestamps are stored as seconds counted from the start of
 * 2001, with milliseconds as the fraction. The writing and reading functions share key names and
 * type texts, so a change to one side needs the same change on the other.
 */
#include "storage/HistoryItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTimeZone>

#include <cmath>

namespace {
// 2001-01-01T00:00:00Z in milliseconds since 1970.
constexpr qint64 referenceDateMSecs = 978307200000;

// For example, 978307201500 ms since 1970 becomes 1.5; earlier instants become negative.
double secondsSince2001(const QDateTime& dateTime) {
    return static_cast<double>(dateTime.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
}

// Outside input: only numbers within a few million years map to an instant.
std::optional<QDateTime> timestampFromJson(const QJsonValue& value) {
    // In seconds: times 1000 this is 1e17 ms, far below the qint64 maximum of about 9.2e18, so
    // neither the rounding nor the added offset below can overflow.
    constexpr double limit = 1e14;
    const double seconds = value.toDouble();
    if (!value.isDouble() || !(std::abs(seconds) < limit))
        return std::nullopt;
    // Rounds because the product can fall just below the whole millisecond: 1.005 * 1000.0 is
    // slightly less than 1005 and would truncate to 1004.
    const auto milliseconds = static_cast<qint64>(std::llround(seconds * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(milliseconds + referenceDateMSecs, QTimeZone::utc());
}

std::optional<QString> requiredString(const QJsonObject& object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// Outer nullopt: a wrong type; inner nullopt: missing or null.
std::optional<std::optional<QString>> optionalString(const QJsonObject& object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    // The typed empty optional fills the outer one, so the caller sees a valid field without a
    // value; a bare nullopt here would mean a wrong type.
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>{};
    if (value.isString())
        return std::optional(value.toString());
    return std::nullopt;
}

void insertOptional(QJsonObject& object, QLatin1String key, const std::optional<QString>& value) {
    // Without a value the key is left out instead of written as null; optionalString() reads both
    // the same way.
    if (value)
        object.insert(key, *value);
}
} // namespace

QString historyItemTypeText(HistoryItemType type) {
    return type == HistoryItemType::generated ? QStringLiteral("generated")
                                              : QStringLiteral("analyzed");
}

// The match is exact and case-sensitive, and the texts must stay those that historyItemTypeText()
// writes, or stored items no longer load.
std::optional<HistoryItemType> historyItemTypeFromText(QStringView text) {
    if (text == u"generated")
        return HistoryItemType::generated;
    if (text == u"analyzed")
        return HistoryItemType::analyzed;
    return std::nullopt;
}

QJsonObject HistoryItem::toJson() const {
    QJsonObject object;
    object.insert(QLatin1String("id"), id);
    object.insert(QLatin1String("type"), historyItemTypeText(type));
    object.insert(QLatin1String("imageUrl"), imageUrl);
    object.insert(QLatin1String("prompt"), prompt);
    insertOptional(object, QLatin1String("response"), response);
    object.insert(QLatin1String("timestamp"), secondsSince2001(timestamp));
    insertOptional(object, QLatin1String("style"), style);
    return object;
}

std::optional<HistoryItem> HistoryItem::fromJson(const QJsonObject& object) {
    const std::optional<QString> itemId = requiredString(object, QLatin1String("id"));
    const std::optional<QString> typeText = requiredString(object, QLatin1String("type"));
    const std::optional<HistoryItemType> itemType =
        typeText ? historyItemTypeFromText(*typeText) : std::nullopt;
    const std::optional<QString> url = requiredString(object, QLatin1String("imageUrl"));
    const std::optional<QString> itemPrompt = requiredString(object, QLatin1String("prompt"));
    const auto itemResponse = optionalString(object, QLatin1String("response"));
    const std::optional<QDateTime> time =
        timestampFromJson(object.value(QLatin1String("timestamp")));
    const auto itemStyle = optionalString(object, QLatin1String("style"));
    // For response and style this tests only the outer optional: a missing response passes, a
    // numeric one rejects the item.
    if (!itemId || !itemType || !url || !itemPrompt || !itemResponse || !time || !itemStyle)
        return std::nullopt;
    // The values are positional, so their order matters. The last two are not part of the JSON and
    // start out empty.
    return HistoryItem{*itemId, *itemType,  *url,         *itemPrompt, *itemResponse,
                       *time,   *itemStyle, std::nullopt, std::nullopt};
}

QByteArray HistoryItem::encodeList(const std::vector<HistoryItem>& items) {
    QJsonArray array;
    for (const HistoryItem& item : items)
        array.append(item.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<std::vector<HistoryItem>> HistoryItem::decodeList(QByteArrayView bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray());
    // Bytes that do not parse give a null document and end here too, while "[]" is valid and
    // yields an empty list.
    if (!document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    std::vector<HistoryItem> items;
    items.reserve(static_cast<std::size_t>(array.size()));
    for (const QJsonValue& element : array) {
        std::optional<HistoryItem> item =
            element.isObject() ? fromJson(element.toObject()) : std::nullopt;
        // Gives up the items read so far, so a caller gets the complete list or nothing.
        if (!item)
            return std::nullopt;
        items.push_back(std::move(*item));
    }
    return items;
}

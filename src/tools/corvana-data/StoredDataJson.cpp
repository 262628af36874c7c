/*
 * Converts records to JSON and back by way of property-list values. Export sends a record's
 * toPlist through toJsonValue; import sends each array element through toPlistValue and gives the
 * dictionary to the record's fromPlist, which has the last word on whether it is accepted. JSON
 * has no date type, so a date travels as text or a number and is recognised on the way back by its
 * key alone. History items only go out, through their own toJson.
 */
#include "tools/corvana-data/StoredDataJson.h"

#include <QJsonValue>
#include <QTimeZone>

namespace {
// Stored keys whose property-list values are dates.
const QString dateKey = QStringLiteral("lastUpdated");

// Calls itself for nested values. Each case dereferences only the accessor that matches the type
// just tested, so a new type needs its own case.
QJsonValue toJsonValue(const PlistValue& value) {
    switch (value.type()) {
    case PlistValue::Type::Boolean:
        return *value.toBool();
    case PlistValue::Type::Integer:
        // Stays an integer instead of passing through a double, which would round a value such as
        // 9007199254740993.
        return qint64{*value.toInteger()};
    case PlistValue::Type::Real:
        return *value.toReal();
    case PlistValue::Type::String:
        return *value.string();
    case PlistValue::Type::Data:
        return QString::fromLatin1(value.data()->toBase64());
    case PlistValue::Type::Date:
        return StoredDataJson::dateJson(value.toDate()->toDateTime());
    case PlistValue::Type::Array: {
        QJsonArray array;
        for (const PlistValue& element : *value.array())
            array.append(toJsonValue(element));
        return array;
    }
    case PlistValue::Type::Dictionary: {
        QJsonObject object;
        for (const auto& [key, element] : *value.dictionary())
            object.insert(key, toJsonValue(element));
        return object;
    }
    }
    return {};
}

// The number when it is a whole qint64, every one of them included: asked with
// two different defaults, only a whole number answers the same both times.
std::optional<qint64> wholeNumber(const QJsonValue& value) {
    // For 5 both calls give 5. For 2.5 they give 0 and 1, which differ, so there is no whole
    // number. A real 0 gives 0 twice, which one call alone could not tell from its default.
    const qint64 integer = value.toInteger(0);
    return integer == value.toInteger(1) ? std::optional(integer) : std::nullopt;
}

// The two forms that StoredDataJson::dateJson writes.
std::optional<PlistValue> dateFromJson(const QJsonValue& value) {
    // A number that is not whole, such as 1.5, leaves msecs empty and goes on to the text form;
    // toString gives an empty text for it, so the date is invalid and refused. Null ends the same
    // way.
    const std::optional<qint64> msecs = value.isDouble() ? wholeNumber(value) : std::nullopt;
    const QDateTime dateTime = msecs ? QDateTime::fromMSecsSinceEpoch(*msecs, QTimeZone::utc())
                                     : QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!dateTime.isValid())
        return std::nullopt;
    return PlistValue(PlistDate::fromDateTime(dateTime));
}

// JSON to property-list values of the stored records: whole numbers become
// integers, values under a date key become dates; null has no stored form.
std::optional<PlistValue> toPlistValue(const QJsonValue& value, const QString& key) {
    // Tested before the type, at every depth: otherwise a date text would be kept as a string and
    // milliseconds as an integer.
    if (key == dateKey)
        return dateFromJson(value);
    switch (value.type()) {
    case QJsonValue::Bool:
        return PlistValue(value.toBool());
    case QJsonValue::Double: {
        // 3 and 3.0 both become the integer 3; 2.5 stays a real.
        if (const std::optional<qint64> integer = wholeNumber(value))
            return PlistValue(std::int64_t{*integer});
        return PlistValue(value.toDouble());
    }
    case QJsonValue::String:
        return PlistValue(value.toString());
    case QJsonValue::Array: {
        PlistArray array;
        for (const QJsonValue element : value.toArray()) {
            // Elements have no key of their own, so a date text directly inside an array stays a
            // string.
            std::optional<PlistValue> converted = toPlistValue(element, {});
            if (!converted)
                return std::nullopt;
            array.push_back(std::move(*converted));
        }
        return PlistValue(std::move(array));
    }
    case QJsonValue::Object: {
        PlistDictionary dictionary;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // The key goes along so that the date rule can apply to the member. One member that
            // cannot be converted, at any depth, refuses everything around it.
            std::optional<PlistValue> converted = toPlistValue(it.value(), it.key());
            if (!converted)
                return std::nullopt;
            dictionary.append(it.key(), std::move(*converted));
        }
        return PlistValue(std::move(dictionary));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    }
    return std::nullopt;
}

template <typename Record>
std::optional<std::vector<Record>> recordsFromJson(const QJsonArray& array, const char* kind,
                                                   QString* error) {
    std::vector<Record> records;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const std::optional<PlistValue> value = toPlistValue(array.at(i), {});
        // Points into value, which must therefore stay alive until fromPlist has run. An element
        // that is not an object, such as a bare 5, gives null here and is reported like an
        // incomplete record.
        const PlistDictionary* dictionary = value ? value->dictionary() : nullptr;
        std::optional<Record> record = dictionary ? Record::fromPlist(*dictionary) : std::nullopt;
        // The first bad element ends the whole conversion. Its position is counted from 1 in the
        // message, so index 0 of the chats is "chat 1".
        if (!record) {
            *error = QStringLiteral("%1 %2 is not a complete record (a required key is missing, "
                                    "null or of the wrong type)")
                         .arg(QLatin1String(kind))
                         .arg(i + 1);
            return std::nullopt;
        }
        records.push_back(std::move(*record));
    }
    return records;
}
} // namespace

// Converted to UTC first, so that the text ends in Z whatever zone the date came in: 20:40 at
// +02:00 is written as 18:40.
QString StoredDataJson::isoText(const QDateTime& dateTime) {
    return dateTime.toUTC().toString(Qt::ISODateWithMs);
}

// The start of the year 10000 has no ISO text here and is written as 253402300800000. dateFromJson
// tells the two forms apart by their JSON type.
QJsonValue StoredDataJson::dateJson(const QDateTime& dateTime) {
    const QString text = isoText(dateTime);
    if (!text.isEmpty())
        return text;
    return qint64{dateTime.toMSecsSinceEpoch()};
}

// Wrapped in a PlistValue so that the top level takes the same path as nested values; the
// Dictionary case returns the object that toObject unwraps.
QJsonObject StoredDataJson::toJson(const Chat& chat) {
    return toJsonValue(PlistValue(chat.toPlist())).toObject();
}

QJsonObject StoredDataJson::toJson(const Favorite& favorite) {
    return toJsonValue(PlistValue(favorite.toPlist())).toObject();
}

QJsonObject StoredDataJson::toJson(const HistoryItem& item) {
    QJsonObject object = item.toJson();
    // insert replaces a timestamp that is already in the object, so history dates have the same
    // form as those of chats.
    object.insert(QStringLiteral("timestamp"), dateJson(item.timestamp));
    return object;
}

std::optional<std::vector<Chat>> StoredDataJson::chatsFromJson(const QJsonArray& array,
                                                               QString* error) {
    return recordsFromJson<Chat>(array, "chat", error);
}

std::optional<std::vector<Favorite>> StoredDataJson::favoritesFromJson(const QJsonArray& array,
                                                                       QString* error) {
    return recordsFromJson<Favorite>(array, "favorite", error);
}

/*
 * Implements the typed reads of Reader and the writers for optional keys. A read looks the key up,
 * runs one of the converters below and folds the outcome into the shared m_ok flag. Once that flag
 * is false it stays false, so a record can read its fields in any order and ask ok() at the end.
 */
#include "shared/PlistRecords.h"

namespace {
std::optional<std::int64_t> asInteger(const PlistValue& value) {
    return value.toInteger();
}

std::optional<bool> asBoolean(const PlistValue& value) {
    return value.toBool();
}

std::optional<QString> asString(const PlistValue& value) {
    // string() yields a pointer that is null for other types; the text is copied out, so the
    // result does not depend on the property list's lifetime.
    return value.string() ? std::optional(*value.string()) : std::nullopt;
}

std::optional<QStringList> asStringList(const PlistValue& value) {
    const PlistArray* array = value.array();
    if (!array)
        return std::nullopt;
    QStringList strings;
    strings.reserve(static_cast<qsizetype>(array->size()));
    for (const PlistValue& element : *array) {
        // One element of another type rejects the whole list: ["a", 3] gives nullopt, not ["a"].
        // An empty array gives an empty list.
        if (!element.string())
            return std::nullopt;
        strings.append(*element.string());
    }
    return strings;
}

std::optional<QDateTime> asDate(const PlistValue& value) {
    const std::optional<PlistDate> date = value.toDate();
    return date ? std::optional(date->toDateTime()) : std::nullopt;
}
} // namespace

namespace PlistRecords {

const PlistValue* Reader::required(QStringView key) {
    const PlistValue* value = m_dictionary.find(key);
    // Notes a missing key at once; a key holding the wrong type is caught later, by checked().
    m_ok = m_ok && value;
    return value;
}

template <typename T> T Reader::requiredValue(QStringView key, Converter<T> convert) {
    const PlistValue* value = required(key);
    // A missing key and a failed conversion both end in T{}: 0, false or an empty string. Since
    // these are also legal stored values, only ok() tells a failure from real data.
    return checked(value ? convert(*value) : std::nullopt).value_or(T{});
}

template <typename T>
std::optional<T> Reader::optionalValue(QStringView key, Converter<T> convert) {
    const PlistValue* value = m_dictionary.find(key);
    // A missing key bypasses checked() and leaves m_ok alone; a present key of the wrong type goes
    // through it and fails the record.
    return value ? checked(convert(*value)) : std::nullopt;
}

std::int64_t Reader::integer(QStringView key) {
    return requiredValue(key, &asInteger);
}

bool Reader::boolean(QStringView key) {
    return requiredValue(key, &asBoolean);
}

QString Reader::string(QStringView key) {
    return requiredValue(key, &asString);
}

std::optional<QString> Reader::optionalString(QStringView key) {
    return optionalValue(key, &asString);
}

std::optional<QStringList> Reader::optionalStringList(QStringView key) {
    return optionalValue(key, &asStringList);
}

std::optional<QDateTime> Reader::optionalDate(QStringView key) {
    // An invalid QDateTime is still a value to checked(), so a damaged date is dropped here
    // without failing the record. A value that is no date at all does fail it.
    const std::optional<QDateTime> date = optionalValue(key, &asDate);
    // A damaged stored date (NaN, infinite, out of any calendar) is no instant: absent.
    return date && date->isValid() ? date : std::nullopt;
}

void appendOptional(PlistDictionary& dictionary, const QString& key,
                    const std::optional<QString>& value) {
    if (value)
        dictionary.append(key, *value);
}

void appendOptional(PlistDictionary& dictionary, const QString& key,
                    const std::optional<QStringList>& value) {
    if (!value)
        return;
    // An empty list is written as an empty array, so it reads back as present and empty, unlike an
    // absent one.
    PlistArray strings(value->cbegin(), value->cend());
    dictionary.append(key, std::move(strings));
}

void appendOptional(PlistDictionary& dictionary, const QString& key,
                    const std::optional<QDateTime>& value) {
    if (value)
        dictionary.append(key, PlistDate::fromDateTime(*value));
}

} // namespace PlistRecords

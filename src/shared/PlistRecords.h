#pragma once

// Records stored as property-list dictionaries: a reader for their typed keys
// and the arrays of records that are stored as a whole. A record type provides
// `PlistDictionary toPlist() const` and
// `static std::optional<Record> fromPlist(const PlistDictionary&)`.
//
// Decoding is all or nothing: a required key that is missing, or any known key
// holding a value of the wrong type, makes the record undecodable, and one
// undecodable record makes its whole array undecodable. Unknown keys are ignored.

#include "platform/plist/BinaryPropertyList.h"
#include "platform/plist/PlistValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace PlistRecords {

template <typename Record>
std::optional<std::vector<Record>> recordsFromPlist(const PlistValue& value) {
    const PlistArray* array = value.array();
    if (!array)
        return std::nullopt;
    std::vector<Record> records;
    records.reserve(array->size());
    for (const PlistValue& element : *array) {
        const PlistDictionary* dictionary = element.dictionary();
        std::optional<Record> record = dictionary ? Record::fromPlist(*dictionary) : std::nullopt;
        if (!record)
            return std::nullopt;
        records.push_back(std::move(*record));
    }
    return records;
}

template <typename Record> PlistArray recordsToPlist(const std::vector<Record>& records) {
    PlistArray array;
    array.reserve(records.size());
    for (const Record& record : records)
        array.emplace_back(record.toPlist());
    return array;
}

// An array of records in its stored form: the bytes of a binary property list
// whose top level is that array.
template <typename Record> std::optional<std::vector<Record>> decodeArray(QByteArrayView bytes) {
    const std::optional<PlistValue> root = BinaryPropertyList::decode(bytes);
    return root ? recordsFromPlist<Record>(*root) : std::nullopt;
}

template <typename Record>
std::optional<QByteArray> encodeArray(const std::vector<Record>& records) {
    return BinaryPropertyList::encode(PlistValue(recordsToPlist(records)));
}

// Reads the keys of one record's dictionary and remembers whether all of them
// were usable: read every field, then ask ok(). A failed read returns an empty value.
class Reader {
public:
    explicit Reader(const PlistDictionary& dictionary)
        : m_dictionary(dictionary) {}

    bool ok() const { return m_ok; }

    std::int64_t integer(QStringView key);
    bool boolean(QStringView key);
    QString string(QStringView key);

    template <typename Record> std::vector<Record> records(QStringView key) {
        const PlistValue* value = required(key);
        std::optional<std::vector<Record>> result =
            value ? recordsFromPlist<Record>(*value) : std::nullopt;
        return checked(std::move(result)).value_or(std::vector<Record>{});
    }

    // Optional keys: a missing key gives nullopt; a present key of the wrong type fails.
    std::optional<QString> optionalString(QStringView key);
    std::optional<QStringList> optionalStringList(QStringView key);
    // A date that is no instant (see PlistDate::toDateTime) reads as missing.
    std::optional<QDateTime> optionalDate(QStringView key);

private:
    template <typename T> using Converter = std::optional<T> (*)(const PlistValue&);

    const PlistValue* required(QStringView key);
    template <typename T> T requiredValue(QStringView key, Converter<T> convert);
    template <typename T> std::optional<T> optionalValue(QStringView key, Converter<T> convert);

    template <typename T> std::optional<T> checked(std::optional<T> value) {
        m_ok = m_ok && value.has_value();
        return value;
    }

    const PlistDictionary& m_dictionary;
    bool m_ok = true;
};

// Writers for the optional keys: an absent value is written as a missing key.
void appendOptional(PlistDictionary& dictionary, const QString& key,
                    const std::optional<QString>& value);
void appendOptional(PlistDictionary& dictionary, const QString& key,
                    const std::optional<QStringList>& value);
void appendOptional(PlistDictionary& dictionary, const QString& key,
                    const std::optional<QDateTime>& value);

} // namespace PlistRecords

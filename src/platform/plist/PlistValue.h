#pragma once

// A property-list value: the typed values of the defaults store and of the
// binary property lists that hold chats, favourites and hand-over records.
// A plain value type: copies are deep (strings and data share their buffers).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class PlistValue;

// An instant as a property list stores it: seconds since 2001-01-01 00:00:00 UTC.
struct PlistDate {
    double secondsSince2001 = 0;

    // An invalid date time gives NaN.
    static PlistDate fromDateTime(const QDateTime& dateTime);
    // To the nearest millisecond, in UTC. A stored value that is no instant a
    // QDateTime can hold (NaN, infinite, beyond its range of about 292 million
    // years) gives an invalid QDateTime.
    QDateTime toDateTime() const;
    bool operator==(const PlistDate&) const = default;
};

using PlistArray = std::vector<PlistValue>;

// String-keyed entries in insertion order; keys are unique (insert replaces).
class PlistDictionary {
public:
    using Entry = std::pair<QString, PlistValue>;

    const PlistValue* find(QStringView key) const;
    PlistValue* find(QStringView key);
    void insert(const QString& key, PlistValue value);
    // Adds an entry without looking for the key: the caller knows it is new.
    void append(const QString& key, PlistValue value);
    bool remove(QStringView key);

    std::size_t size() const;
    bool empty() const;
    void reserve(std::size_t count);
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(const PlistDictionary& other) const;

private:
    std::vector<Entry> m_entries;
};

class PlistValue {
public:
    enum class Type { Boolean, Integer, Real, String, Data, Date, Array, Dictionary };

    PlistValue()
        : m_value(false) {}
    PlistValue(bool value)
        : m_value(value) {}
    PlistValue(std::int64_t value)
        : m_value(value) {}
    PlistValue(int value)
        : m_value(std::int64_t{value}) {}
    PlistValue(double value)
        : m_value(value) {}
    PlistValue(QString value)
        : m_value(std::move(value)) {}
    PlistValue(QByteArray value)
        : m_value(std::move(value)) {}
    PlistValue(PlistDate value)
        : m_value(value) {}
    PlistValue(PlistArray value)
        : m_value(std::move(value)) {}
    PlistValue(PlistDictionary value)
        : m_value(std::move(value)) {}
    PlistValue(const char*) = delete; // say QStringLiteral or QByteArray explicitly

    Type type() const { return static_cast<Type>(m_value.index()); }

    // Typed access: a value of another type gives nullopt / nullptr.
    std::optional<bool> toBool() const;
    std::optional<std::int64_t> toInteger() const;
    std::optional<double> toReal() const;
    std::optional<PlistDate> toDate() const;
    const QString* string() const { return std::get_if<QString>(&m_value); }
    const QByteArray* data() const { return std::get_if<QByteArray>(&m_value); }
    const PlistArray* array() const { return std::get_if<PlistArray>(&m_value); }
    PlistArray* array() { return std::get_if<PlistArray>(&m_value); }
    const PlistDictionary* dictionary() const { return std::get_if<PlistDictionary>(&m_value); }
    PlistDictionary* dictionary() { return std::get_if<PlistDictionary>(&m_value); }

    bool operator==(const PlistValue& other) const;

private:
    // The order of the alternatives follows Type.
    std::variant<bool, std::int64_t, double, QString, QByteArray, PlistDate, PlistArray,
                 PlistDictionary>
        m_value;
};

// Defined here, where PlistValue is complete: clang instantiates the vector's
// constexpr members as soon as an inline body names them.
inline std::size_t PlistDictionary::size() const {
    return m_entries.size();
}
inline bool PlistDictionary::empty() const {
    return m_entries.empty();
}

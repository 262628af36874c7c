/*
 * Converts date times to and from seconds since 2001, and finds, edits and compares dictionary
 * entries and typed values. Entries sit in one vector in insertion order, so lookup is a linear
 * scan that stops at the first matching key. insert relies on find to keep keys unique and falls
 * back to append for a new one. The typed getters ask the variant for one exact alternative and
 * convert nothing, so an integer read with toReal gives nullopt.
 */
#include "platform/plist/PlistValue.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// 2001-01-01T00:00:00Z in milliseconds since 1970.
constexpr std::int64_t referenceDateMSecs = 978307200000;
} // namespace

// For example, 1.5 s after the reference date is 978307201500 ms since 1970, which gives 1.5.
PlistDate PlistDate::fromDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return {std::numeric_limits<double>::quiet_NaN()};
    // In double: the difference of two qint64 may not fit a qint64.
    return {(static_cast<double>(dateTime.toMSecsSinceEpoch()) -
             static_cast<double>(referenceDateMSecs)) /
            1000.0};
}

QDateTime PlistDate::toDateTime() const {
    // Rounded, not truncated: seconds * 1000 may land a hair below the whole millisecond.
    const double msecs =
        std::round(secondsSince2001 * 1000.0 + static_cast<double>(referenceDateMSecs));
    // Also false for NaN. 2^63 itself is out of range; -2^63 is in.
    constexpr double limit = 0x1p63;
    // Casting a double outside the qint64 range is undefined behaviour, so such values must leave
    // before the cast below.
    if (!(msecs >= -limit && msecs < limit))
        return {};
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs), QTimeZone::utc());
}

const PlistValue* PlistDictionary::find(QStringView key) const {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [key](const Entry& entry) { return entry.first == key; });
    return it == m_entries.end() ? nullptr : &it->second;
}

// The pointer aims into the vector, so adding or removing entries may invalidate it.
PlistValue* PlistDictionary::find(QStringView key) {
    return const_cast<PlistValue*>(std::as_const(*this).find(key));
}

void PlistDictionary::insert(const QString& key, PlistValue value) {
    if (PlistValue* existing = find(key)) {
        *existing = std::move(value);
        // The replaced entry keeps its place in the order.
        return;
    }
    append(key, std::move(value));
}

// A key already present would leave the new entry hidden behind the first one.
void PlistDictionary::append(const QString& key, PlistValue value) {
    m_entries.emplace_back(key, std::move(value));
}

bool PlistDictionary::remove(QStringView key) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [key](const Entry& entry) { return entry.first == key; });
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

void PlistDictionary::reserve(std::size_t count) {
    m_entries.reserve(count);
}

std::vector<PlistDictionary::Entry>::const_iterator PlistDictionary::begin() const {
    return m_entries.begin();
}

std::vector<PlistDictionary::Entry>::const_iterator PlistDictionary::end() const {
    return m_entries.end();
}

// Dictionaries are equal when they hold the same keys with equal values, in any order.
bool PlistDictionary::operator==(const PlistDictionary& other) const {
    if (size() != other.size())
        return false;
    // With equal sizes and unique keys one direction is enough: if each entry here has an equal
    // match, other has no key left over.
    return std::all_of(m_entries.begin(), m_entries.end(), [&other](const Entry& entry) {
        const PlistValue* match = other.find(entry.first);
        return match && *match == entry.second;
    });
}

std::optional<bool> PlistValue::toBool() const {
    if (const bool* value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<std::int64_t> PlistValue::toInteger() const {
    if (const std::int64_t* value = std::get_if<std::int64_t>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> PlistValue::toReal() const {
    if (const double* value = std::get_if<double>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<PlistDate> PlistValue::toDate() const {
    if (const PlistDate* value = std::get_if<PlistDate>(&m_value))
        return *value;
    return std::nullopt;
}

// The variant compares the held type first, so integer 1 and real 1.0 differ; a NaN real is
// unequal even to itself.
bool PlistValue::operator==(const PlistValue& other) const {
    return m_value == other.m_value;
}

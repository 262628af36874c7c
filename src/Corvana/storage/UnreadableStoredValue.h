#pragma once

// A stored value that could not be decoded is kept, not silently lost: before
// a save replaces it, a copy is written next to the defaults store file as
// "<key>.<UTC time>.corrupt.<extension>" and a console line says where.

#include <QString>

class DefaultsStore;

namespace UnreadableStoredValue {
// Copies the value under key (its bytes when it is data, else the value as a
// binary property list). True when the copy was written or there was no value;
// false (with a console line) when the copy could not be written.
bool keepAside(const DefaultsStore& defaults, const QString& key, const QString& extension);
} // namespace UnreadableStoredValue

#pragma once

// Reading and writing the binary property-list format ("bplist00").
//
// The reader is safe on hostile input: every offset, count and reference is
// bounds-checked with overflow-checked arithmetic, reference cycles and
// nesting deeper than maxDepth are rejected, and the number of values it
// builds is bounded by the input's size, so a crafted file cannot make it
// crash, loop or exhaust memory.

#include "platform/plist/PlistValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace BinaryPropertyList {

// Containers nested deeper than this are refused by the reader and the writer.
inline constexpr int maxDepth = 128;

// The value stored in bytes, or nullopt with a one-line reason in *error. A
// dictionary that holds a key more than once keeps the key's first position
// and last value; *repeatedKeys (when given) counts the values left out.
std::optional<PlistValue> decode(QByteArrayView bytes, QString* error = nullptr,
                                 qsizetype* repeatedKeys = nullptr);

// The bytes of a binary property list holding value; nullopt when the value
// nests deeper than maxDepth.
std::optional<QByteArray> encode(const PlistValue& value);

} // namespace BinaryPropertyList

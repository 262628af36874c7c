#pragma once

// Parsing a backend answer as JSON text of any kind: an object, an array or a
// bare scalar (null, a number, a string, true, false) at top level.

#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace JSONText {

// The value of text; none (with error set when given) when text is not one
// JSON value. An empty text is not JSON.
std::optional<QJsonValue> parse(QByteArrayView text, QString* error = nullptr);

// The number as a 64-bit integer when it is one exactly; none for any other
// value, fractional numbers and numbers out of range included.
std::optional<qint64> integer(const QJsonValue& value);

} // namespace JSONText

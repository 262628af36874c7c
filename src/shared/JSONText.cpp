#include "shared/JSONText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace JSONText {

std::optional<QJsonValue> parse(QByteArrayView text, QString* error) {
    // The document parser wants an object or an array at top level: wrap the
    // text in an array and require exactly one element inside.
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray("[") + text.toByteArray() + "]", &parseError);
    if (parseError.error != QJsonParseError::NoError || document.array().size() != 1) {
        if (error) {
            *error = parseError.error != QJsonParseError::NoError
                         ? parseError.errorString()
                         : QStringLiteral("The data is not a single JSON value.");
        }
        return std::nullopt;
    }
    return document.array().first();
}

std::optional<qint64> integer(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    // toInteger falls back to its argument for anything that is not exactly
    // an integer in range; two different fallbacks tell it apart.
    const qint64 first = value.toInteger(0);
    if (first != value.toInteger(1))
        return std::nullopt;
    return first;
}

} // namespace JSONText

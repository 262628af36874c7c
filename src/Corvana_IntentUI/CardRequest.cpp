/*
 * Builds a CardRequest from one JSON object by checking its parts in turn: parameters,
 * interaction, placement. The first part that does not fit ends the reading with its reason in
 * *error, so the caller gets a whole request or none. The response is the exception: it is passed
 * on to its own reader and never refused here.
 */
#include "Corvana_IntentUI/CardRequest.h"

#include <QJsonArray>

namespace {

// The whole number in value, if it is one.
std::optional<int> wholeNumber(const QJsonValue& value) {
    // toInt() gives 0 for a number that is not whole or does not fit an int, so the comparison
    // rejects both: 2.5 is compared with 0 and fails, while 3.0 equals 3 and passes.
    if (!value.isDouble() || value.toDouble() != value.toInt())
        return std::nullopt;
    return value.toInt();
}

std::optional<IntentViewController::Parameters> readParameters(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    IntentViewController::Parameters parameters;
    for (const QJsonValue& name : value.toArray()) {
        if (!name.isString())
            return std::nullopt;
        // The set drops duplicates: ["a", "a"] gives one parameter.
        parameters.insert(name.toString());
    }
    return parameters;
}

} // namespace

std::optional<CardRequest> CardRequest::fromJSON(const QJsonObject& object, QString* error) {
    // error is written without a check, so the caller must pass a valid pointer.
    const auto refuse = [error](const QString& reason) {
        *error = reason;
        return std::nullopt;
    };
    CardRequest request;

    const std::optional<IntentViewController::Parameters> parameters =
        readParameters(object.value(QStringLiteral("parameters")));
    if (!parameters)
        return refuse(QStringLiteral("\"parameters\" must be an array of texts."));
    request.parameters = *parameters;

    const QJsonValue interaction = object.value(QStringLiteral("interaction"));
    if (!interaction.isObject())
        return refuse(QStringLiteral("\"interaction\" must be an object."));
    const QJsonValue intent = interaction[QStringLiteral("intent")];
    // Indexing a value that is no object gives undefined, so the message can be read before the
    // check on the intent.
    const QJsonValue message = intent[QStringLiteral("userMessage")];
    if (!(intent.isObject() || intent.isUndefined()) ||
        !(message.isString() || message.isNull() || message.isUndefined()))
        return refuse(QStringLiteral("\"intent\" must be an object whose \"userMessage\" is a "
                                     "text or null."));
    if (message.isString())
        request.interaction.intent.userMessage = message.toString();
    // toObject() turns anything but an object into an empty one.
    request.interaction.response =
        ChatWithAIIntentResponse::fromJSON(interaction[QStringLiteral("response")].toObject());

    const QJsonValue placement = object.value(QStringLiteral("placement"));
    const std::optional<int> x = wholeNumber(placement[QStringLiteral("x")]);
    const std::optional<int> y = wholeNumber(placement[QStringLiteral("y")]);
    if (!placement.isObject() || !x || !y)
        return refuse(QStringLiteral("\"placement\" must be an object with the whole numbers "
                                     "\"x\" and \"y\"."));
    request.position = {*x, *y};
    const QJsonValue width = placement[QStringLiteral("width")];
    // Only a width left out keeps the default; null is refused like a text.
    if (!width.isUndefined()) {
        const std::optional<int> pixels = wholeNumber(width);
        if (!pixels || *pixels <= 0)
            return refuse(QStringLiteral("\"width\" must be a positive whole number."));
        request.width = *pixels;
    }
    return request;
}

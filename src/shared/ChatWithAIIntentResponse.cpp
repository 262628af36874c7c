/*
 * Converts the intent's response to JSON and back. Both directions use the same three keys, and
 * fromJSON() checks them in turn and stops at the first one it cannot accept, giving back no
 * response rather than a partial one.
 */
#include "shared/ChatWithAIIntentResponse.h"

ChatWithAIIntentResponse::ChatWithAIIntentResponse(ChatWithAIIntentResponseCode responseCode,
                                                   std::optional<UserActivity> activity)
    : code(responseCode)
    , userActivity(std::move(activity)) {}

// Absent values are written as null, so the three keys are always there; fromJSON() reads null and
// a missing key alike.
QJsonObject ChatWithAIIntentResponse::toJSON() const {
    return {
        {QStringLiteral("code"), static_cast<int>(code)},
        {QStringLiteral("responseMessage"),
         responseMessage ? QJsonValue(*responseMessage) : QJsonValue()},
        {QStringLiteral("userActivity"), userActivity ? userActivity->toJSON() : QJsonValue()},
    };
}

std::optional<ChatWithAIIntentResponse>
ChatWithAIIntentResponse::fromJSON(const QJsonObject& object, QString* error) {
    // Callers may pass a null error pointer when they do not need the reason.
    const auto refuse = [error](const QString& reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const QJsonValue rawCode = object.value(QStringLiteral("code"));
    // Only whole numbers go on to the code lookup: for 3.5 toInt() gives 0, the two differ and the
    // value is refused, while 3.0 passes as 3.
    const std::optional<ChatWithAIIntentResponseCode> code =
        rawCode.isDouble() && rawCode.toDouble() == rawCode.toInt()
            ? chatWithAIIntentResponseCode(rawCode.toInt())
            : std::nullopt;
    if (!code)
        return refuse(QStringLiteral("\"code\" is not a response code."));
    ChatWithAIIntentResponse response;
    response.code = *code;

    const QJsonValue message = object.value(QStringLiteral("responseMessage"));
    if (message.isString())
        response.responseMessage = message.toString();
    else if (!message.isNull() && !message.isUndefined())
        return refuse(QStringLiteral("\"responseMessage\" is not a text."));

    const QJsonValue activity = object.value(QStringLiteral("userActivity"));
    if (activity.isObject()) {
        // The error pointer is handed on, so the reason for a refused activity is left to
        // UserActivity::fromJSON().
        response.userActivity = UserActivity::fromJSON(activity.toObject(), error);
        if (!response.userActivity)
            return std::nullopt;
    } else if (!activity.isNull() && !activity.isUndefined()) {
        return refuse(QStringLiteral("\"userActivity\" is not an object."));
    }
    return response;
}

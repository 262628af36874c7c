#pragma once

// The intent's response: an outcome code, the answer text the system shows
// and speaks, and the activity handed over when the user continues in the app.
// On the intent protocol's lines it travels as the JSON object
// {"code": N, "responseMessage": TEXT or null, "userActivity": null or ACTIVITY}
// (the activity in its JSON form).

#include "platform/intents/UserActivity.h"
#include "shared/ChatWithAIIntentResponseCode.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct ChatWithAIIntentResponse {
    ChatWithAIIntentResponseCode code = ChatWithAIIntentResponseCode::Unspecified;
    std::optional<QString> responseMessage;
    std::optional<UserActivity> userActivity;

    ChatWithAIIntentResponse() = default; // code 0
    ChatWithAIIntentResponse(ChatWithAIIntentResponseCode responseCode,
                             std::optional<UserActivity> activity);

    QJsonObject toJSON() const;
    // nullopt with a one-line reason in *error when object is no response.
    static std::optional<ChatWithAIIntentResponse> fromJSON(const QJsonObject& object,
                                                            QString* error = nullptr);

    bool operator==(const ChatWithAIIntentResponse&) const = default;
};

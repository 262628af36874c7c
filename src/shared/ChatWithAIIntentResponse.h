#pragma once

// The intent's response: an outcome code, the answer text the system shows
// and speaks, and the activity handed over when the user continues in the app.

#include "platform/intents/UserActivity.h"
#include "shared/ChatWithAIIntentResponseCode.h"

#include <QString>

#include <optional>

struct ChatWithAIIntentResponse {
    ChatWithAIIntentResponseCode code = ChatWithAIIntentResponseCode::Unspecified;
    std::optional<QString> responseMessage;
    std::optional<UserActivity> userActivity;

    ChatWithAIIntentResponse() = default; // code 0
    ChatWithAIIntentResponse(ChatWithAIIntentResponseCode responseCode,
                             std::optional<UserActivity> activity);
};

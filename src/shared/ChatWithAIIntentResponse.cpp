#include "shared/ChatWithAIIntentResponse.h"

ChatWithAIIntentResponse::ChatWithAIIntentResponse(ChatWithAIIntentResponseCode responseCode,
                                                   std::optional<UserActivity> activity)
    : code(responseCode)
    , userActivity(std::move(activity)) {}

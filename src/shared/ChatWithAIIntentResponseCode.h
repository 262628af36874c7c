#pragma once

// The response codes of the custom intent: the platform's standard set 0 to 6.
// The handler answers with Success (4) or Failure (5).

#include <optional>

enum class ChatWithAIIntentResponseCode {
    Unspecified = 0,
    Ready = 1,
    ContinueInApp = 2,
    InProgress = 3,
    Success = 4,
    Failure = 5,
    FailureRequiringAppLaunch = 6,
};

// The code with raw value; none for values outside 0 to 6.
inline std::optional<ChatWithAIIntentResponseCode> chatWithAIIntentResponseCode(int raw) {
    if (raw < static_cast<int>(ChatWithAIIntentResponseCode::Unspecified) ||
        raw > static_cast<int>(ChatWithAIIntentResponseCode::FailureRequiringAppLaunch))
        return std::nullopt;
    return static_cast<ChatWithAIIntentResponseCode>(raw);
}

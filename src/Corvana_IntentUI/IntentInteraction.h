#pragma once

// What the system hands to the answer card: the interaction (the intent as it
// was asked and the response it got), how the card may react to the user, and
// where it is shown.

#include "shared/ChatWithAIIntent.h"
#include "shared/ChatWithAIIntentResponse.h"

#include <optional>

struct IntentInteraction {
    ChatWithAIIntent intent;
    // The intent's own response; none when the response is of another kind.
    std::optional<ChatWithAIIntentResponse> response;
};

// Whether the card reacts to the user beyond showing itself.
enum class IntentInteractiveBehavior { None, NextView, Launch, GenericAction };

// Where the system shows the card.
enum class IntentHostedViewContext { AssistantSnippet, MapsCard };

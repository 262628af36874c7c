#pragma once

// One chat request as the clients send it to the chat endpoints: the model,
// the messages ("messages" in Chat-Completions form or "input" in Responses
// form, each with a text or a list of text and picture parts), the optional
// id of the answer it continues and the optional reasoning effort.

#include "backend/Asio.h"

#include <optional>
#include <string>

struct ChatTurn {
    std::string model;
    json::array messages;
    std::optional<std::string> previousResponseId;
    std::optional<std::string> reasoningEffort;

    // nullopt with *reason (one line) when the body does not have this shape.
    static std::optional<ChatTurn> fromBody(json::object& body, std::string* reason);
};

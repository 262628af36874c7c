#pragma once

// Conversions between the two message forms the clients send: Chat
// Completions ("text" and "image_url": {"url"} parts) and Responses
// ("input_text" and "input_image": url parts). Text-only contents are the same
// in both and pass unchanged.

#include "backend/Asio.h"

#include <string>

class MessageFormat {
public:
    static json::array toChatCompletions(const json::array& messages);
    static json::array toResponsesInput(const json::array& messages);

    // The text parts of a content joined by line feeds, and its picture count.
    static std::string text(const json::value& content);
    static std::size_t pictureCount(const json::value& content);
};

/*
 * Rewrites messages part by part into one API's form, and reads the text and picture count out of
 * a content. Both conversions share convert and differ only in the part function they pass.
 * Messages must already be well formed: the part's type alone decides how it is read, and a
 * missing member throws.
 */
#include "backend/MessageFormat.h"

namespace {
std::string_view partType(const json::object& part) {
    return part.at("type").as_string();
}

bool isText(const json::object& part) {
    return partType(part) == "text" || partType(part) == "input_text";
}

// The picture URL of a part in either form.
json::string pictureURL(const json::object& part) {
    // The Responses form holds the URL as a string, the Chat Completions form as an object with a
    // "url" member.
    const json::value& url = part.at("image_url");
    return url.is_string() ? url.get_string() : url.at("url").as_string();
}

json::object chatPart(const json::object& part) {
    if (isText(part))
        return {{"type", "text"}, {"text", part.at("text")}};
    return {{"type", "image_url"}, {"image_url", {{"url", pictureURL(part)}}}};
}

json::object responsesPart(const json::object& part) {
    if (isText(part))
        return {{"type", "input_text"}, {"text", part.at("text")}};
    return {{"type", "input_image"}, {"image_url", pictureURL(part)}};
}

template <class Convert> json::array convert(const json::array& messages, Convert convertPart) {
    json::array result;
    result.reserve(messages.size());
    for (const json::value& value : messages) {
        const json::object& message = value.as_object();
        // Only role and content are carried over; other members of a message are dropped.
        json::object converted{{"role", message.at("role")}};
        const json::value& content = message.at("content");
        if (content.is_array()) {
            json::array parts;
            for (const json::value& part : content.get_array())
                parts.push_back(convertPart(part.as_object()));
            converted["content"] = std::move(parts);
        } else {
            converted["content"] = content;
        }
        result.push_back(std::move(converted));
    }
    return result;
}
} // namespace

json::array MessageFormat::toChatCompletions(const json::array& messages) {
    return convert(messages, chatPart);
}

json::array MessageFormat::toResponsesInput(const json::array& messages) {
    return convert(messages, responsesPart);
}

std::string MessageFormat::text(const json::value& content) {
    if (content.is_string())
        return std::string(content.get_string());
    std::string joined;
    for (const json::value& part : content.as_array()) {
        if (!isText(part.as_object()))
            continue;
        // No line feed goes before the first non-empty text: "a" and "b" give "a", a line feed,
        // then "b".
        if (!joined.empty())
            joined += '\n';
        joined += part.at("text").as_string();
    }
    return joined;
}

std::size_t MessageFormat::pictureCount(const json::value& content) {
    if (!content.is_array())
        return 0;
    std::size_t count = 0;
    // Whatever is not text counts as a picture, matching the fallback in chatPart and
    // responsesPart.
    for (const json::value& part : content.get_array())
        count += isText(part.as_object()) ? 0 : 1;
    return count;
}

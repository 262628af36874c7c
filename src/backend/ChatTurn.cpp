/*
 * Checks the JSON body of a chat request and takes a ChatTurn out of it. The small predicates test
 * the shape of a message from the outside in: message, content, then each part. fromBody() checks
 * the model, the messages and the optional texts in that order and stops at the first fault with
 * its reason. The messages are moved out of the body, not copied.
 */
#include "backend/ChatTurn.h"

namespace {
bool isTextPart(const json::object& part) {
    const json::value* type = part.if_contains("type");
    const json::value* text = part.if_contains("text");
    // Comparing with a text is false for a "type" that is not a string, so no separate check is
    // needed.
    return type && (*type == "text" || *type == "input_text") && text && text->is_string();
}

bool isPicturePart(const json::object& part) {
    const json::value* type = part.if_contains("type");
    const json::value* url = part.if_contains("image_url");
    if (!type || !url)
        return false;
    // The two picture types hold the address differently: "input_image" has it directly as a
    // string in "image_url", while "image_url" has an object there with a string "url".
    if (*type == "input_image")
        return url->is_string();
    const json::object* nested = url->if_object();
    return *type == "image_url" && nested && nested->contains("url") &&
           nested->at("url").is_string();
}

// An empty string and an empty array both pass; one part of an unknown kind refuses the whole
// content.
bool isContent(const json::value& content) {
    if (content.is_string())
        return true;
    const json::array* parts = content.if_array();
    if (!parts)
        return false;
    for (const json::value& part : *parts) {
        const json::object* object = part.if_object();
        if (!object || !(isTextPart(*object) || isPicturePart(*object)))
            return false;
    }
    return true;
}

bool isMessage(const json::value& value) {
    const json::object* message = value.if_object();
    if (!message)
        return false;
    const json::value* role = message->if_contains("role");
    const json::value* content = message->if_contains("content");
    return role && role->is_string() && content && isContent(*content);
}

// An optional text member: absent and null give nullopt; other types fail.
bool optionalText(const json::object& body, std::string_view key,
                  std::optional<std::string>& into) {
    const json::value* value = body.if_contains(key);
    if (!value || value->is_null())
        return true;
    // An empty text is an error and not the same as leaving the member out.
    if (!value->is_string() || value->get_string().empty())
        return false;
    into = std::string(value->get_string());
    return true;
}
} // namespace

std::optional<ChatTurn> ChatTurn::fromBody(json::object& body, std::string* reason) {
    ChatTurn turn;
    const json::value* model = body.if_contains("model");
    if (!model || !model->is_string() || model->get_string().empty()) {
        *reason = "\"model\" must be a non-empty string";
        return std::nullopt;
    }
    turn.model = std::string(model->get_string());

    json::value* messages = body.if_contains("input");
    // "messages" is looked at only when "input" is absent. An "input" of the wrong type, even
    // null, is refused without trying the other.
    if (!messages)
        messages = body.if_contains("messages");
    if (!messages || !messages->is_array()) {
        *reason = "\"messages\" or \"input\" must be an array of messages";
        return std::nullopt;
    }
    for (const json::value& message : messages->get_array()) {
        if (!isMessage(message)) {
            *reason = "every message needs a string \"role\" and a text or parts \"content\"";
            return std::nullopt;
        }
    }
    // Moved only after every message has passed. From here on the body no longer holds them, even
    // if the check below fails.
    turn.messages = std::move(messages->get_array());

    if (!optionalText(body, "previous_response_id", turn.previousResponseId) ||
        !optionalText(body, "reasoning_effort", turn.reasoningEffort)) {
        *reason = "\"previous_response_id\" and \"reasoning_effort\" must be non-empty strings";
        return std::nullopt;
    }
    return turn;
}
